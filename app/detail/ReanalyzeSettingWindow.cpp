/*
 * Re-runs the song analysis with the channel flags chosen in the popup and records the outcome as
 * an undo command. onTapReanalyeButton secures a before-state, copies the flags from the two
 * models into the core, starts the analysis and pushes a command with the project text from before
 * and after. Any failure once the flags are written goes through rollBack, which restores the core
 * and refreshes the models from it.
 */
#include "app/detail/ReanalyzeSettingWindow.h"

#include <QDebug>
#include <QQmlContext>
#include <QUndoStack>

#include "app/detail/AssignPartModel.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/UpdateDetailEditCommand.h"
#include "app/detail/internal/detailLog.h"
#include "app/detail/internal/newestAfterState.h"
#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/MessageDialog.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"
#include "core/model/midiBytes.h"

namespace DetailEdit {
namespace {

const QString kTitle = QStringLiteral("Tavirel");

}  // namespace

ReanalyzeSettingWindow::ReanalyzeSettingWindow(TavirelCore& core, QQmlContext* context,
                                               QUndoStack* undoStack, PlayerController* player,
                                               UsageLogIF* log, QObject* parent)
    : QObject(parent),
      core_(core),
      undoStack_(undoStack),
      player_(player),
      log_(log),
      melodyPartModel_(std::make_unique<MelodyPartModel>(core)),
      assignPartModel_(std::make_unique<AssignPartModel>(core)) {
  if (context != nullptr) {
    context->setContextProperty("reanalyzeSettingWindow", this);
    context->setContextProperty("reanalyzeSettingWindow_melodyPartModel", melodyPartModel_.get());
    context->setContextProperty("reanalyzeSettingWindow_assignPartModel", assignPartModel_.get());
  }
}

ReanalyzeSettingWindow::~ReanalyzeSettingWindow() = default;

void ReanalyzeSettingWindow::update() {
  melodyPartModel_->update();
  assignPartModel_->update();
}

bool ReanalyzeSettingWindow::isReanalyzeOK() {
  // Index 0 is the first button, "YES"; any other result counts as a refusal.
  return showMessageDialog(AlertLevelQuestion, kTitle,
                           QStringLiteral("This operation will delete your edit. Do you continue?"),
                           QStringLiteral("YES"), QStringLiteral("NO")) == 0;
}

void ReanalyzeSettingWindow::beginEdit(int editType, int inSectionID) {
  qCDebug(detailLog) << "beginEdit" << editType << inSectionID;
  if (player_ != nullptr) player_->stylePlayStop();
  // Stops the song as well as the style preview, and does so even without a player.
  LF_Smf_Stop();
}

bool ReanalyzeSettingWindow::takeBeforeState(XmlNodes& before) const {
  bool hasCommand = false;
  if (newestAfterState(*undoStack_, before, hasCommand)) return true;
  // The core's present state serves as the before-state only when newestAfterState reports no
  // command. With a command whose state could not be obtained, the call fails.
  return !hasCommand && core_.createCurrentXmlNodes(before) == kOk;
}

void ReanalyzeSettingWindow::rollBack(const XmlNodes& before) {
  // The core comes first, because update() makes the models read their flags from it again.
  core_.parseXmlForUndo(before);
  update();
  emit signalFinishReanalyze();
}

void ReanalyzeSettingWindow::onTapReanalyeButton() {
  emit signalStartReanalyze();
  XmlNodes before;
  // Nothing has been written to the core yet, so this exit needs only the finish signal and no
  // roll-back.
  if (!takeBeforeState(before)) {
    emit signalFinishReanalyze();
    return;
  }
  const QList<bool> melody = melodyPartModel_->validities();
  const QList<bool> assign = assignPartModel_->validities();
  for (int ch = 0; ch < midi::kChannelCount; ++ch) {
    // A channel beyond the end of a list counts as false, so both flags are written for every
    // channel and no old value survives.
    core_.setSmfInfoTrkMelo(ch, ch < melody.size() && melody[ch]);
    core_.setSmfInfoTrkEnable(ch, ch < assign.size() && assign[ch]);
  }
  if (core_.reanalyzeSmfFromReanalyzeSetting() != kOk) {
    // Copied before the roll-back, which works on the same core. The dialog follows the roll-back,
    // so the progress display has been told to finish before the user reads the message.
    const QString reason = QString::fromStdString(core_.getStrErr());
    rollBack(before);
    showMessageDialog(AlertLevelError, kTitle, reason, QStringLiteral("OK"), QStringLiteral("OK"));
    return;
  }
  std::string after;
  if (core_.createCurrentXmlText(after) != kOk) {
    rollBack(before);
    return;
  }
  auto command = std::make_unique<UpdateDetailEditCommand>(before.sourceText, after, this);
  // Checked while the unique_ptr still owns the command, so a rejected one is deleted on return
  // and never reaches the stack.
  if (!command->holdsBothSnapshots()) {
    rollBack(before);
    return;
  }
  // The push runs redo, which re-reads the flags and ends the progress display.
  undoStack_->push(command.release());
  if (log_ != nullptr) {
    log_->logUsageEvent("reanalyze_on_tap_reanalyze", {"Method"},
                        {"ReanalyzeSettingWindow::onTapReanalyeButton"});
  }
}

}  // namespace DetailEdit
