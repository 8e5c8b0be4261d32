// Bringing a song in from the menu and analysing it again from the widget editor, and the
// refresh every change of the song or style content ends with.

#include <QFile>
#include <QTextEdit>

#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "ui_mainwindow.h"

namespace {

// The flags of a re-analysis, without melody estimation.
constexpr unsigned long kReanalysisFlags = 16;

}  // namespace

// Playback stops before the dialog opens, so cancelling the choice still leaves both the song and
// the style stopped.
void MainWindow::onActionOpenSMF() {
  LF_Smf_Stop();
  playerController_.stylePlayStop();
  const QString path = chooseFile(
      {FileDialogKind::kOpen, this, tr("Open SMF"), storedFileFolder(), tr("SMF (*.mid *.midi)")});
  if (path.isEmpty()) return;
  if (!QFile::exists(path)) {
    show();
    raise();
    activateWindow();
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"), fileNotFoundText(path),
                      QStringLiteral("OK"), QStringLiteral("OK"));
    return;
  }
  openFilesWithConfirmation(0, {QUrl::fromLocalFile(path)});
  // Set without looking at the outcome of the open call, so the preview is marked for a rebuild
  // either way.
  needsPreviewRebuild_ = true;
}

void MainWindow::releasedBtnAnalyze() {
  const auto alert = [this](const char* text) {
    show();
    raise();
    activateWindow();
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"), QString::fromLatin1(text),
                      QStringLiteral("OK"), QStringLiteral("OK"));
  };
  // A path or text in the info field is enough to go on; the alert needs both to be empty.
  if (currentFilePaths_.isEmpty() && ui_->file1Info->toPlainText().isEmpty()) {
    alert("no file is specified!");
    return;
  }
  // A failure returns here, before the widgets are refreshed or the preview is marked for a
  // rebuild.
  if (failed(gTavirelCore.analyzeSmf(kReanalysisFlags, false))) {
    alert("error in analyzing process");
    return;
  }
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->refreshAll(false);
  needsPreviewRebuild_ = true;
}

void MainWindow::refreshAfterContentChange() {
  if (mainUiCtrl_ != nullptr) {
    mainUiCtrl_->refreshAll(true);
    // setCurrentIndex emits its change signal synchronously when the index differs, so the flag
    // must be up around the call for slots to tell this update from a user's choice.
    programmaticChange_ = true;
    ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(currentSection()));
    programmaticChange_ = false;
  }
  applyPlayMode();
  previewLoadState_ = kPreviewStale;
  needsPreviewRebuild_ = true;
  // The chord state is set up from the section key before onChordChanged runs, so keep this order.
  LF_Chord_InitFromSectionKey();
  onChordChanged();
}
