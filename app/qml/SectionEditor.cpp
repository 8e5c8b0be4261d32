#include "app/qml/SectionEditor.h"

#include <QDebug>
#include <QUndoStack>
#include <array>

#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/AssignSectionCommand.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/RemoveSectionCommand.h"
#include "app/qml/SectionInfoHelper.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/SwapSectionCommand.h"
#include "app/qml/UpdateSectionAreaCommand.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"

namespace {

constexpr int kSnapshotEditType = 10;
constexpr int kOneBar = 1;
constexpr std::array<const char*, 4> kLetters = {"A", "B", "C", "D"};

const QString kTitle = QStringLiteral("Tavirel");

QString letterOf(int mainOrFill) {
  return QString::fromLatin1(kLetters[static_cast<size_t>(mainOrFill & 3)]);
}

void showError(const QString& message) {
  showMessageDialog(AlertLevelError, kTitle, message, QStringLiteral("OK"), QStringLiteral("OK"));
}

void refuseFillWithoutMain(int fill) {
  showError(QStringLiteral("Fill%1 cannot be assigned. Assign Main%1 first.")
                .arg(letterOf(SectionInfoHelper::mainOfFill(fill))));
}

}  // namespace

SectionEditor::SectionEditor(const SectionEditViews& views, QUndoStack& undoStack,
                             UsageLogIF* usageLog, QObject* parent)
    : QObject(parent), views_(views), undoStack_(undoStack), usageLog_(usageLog) {}

int SectionEditor::beginEdit(int editType, int inSectionID) {
  qDebug() << "beginEdit" << editType << inSectionID;
  if (editType == kSnapshotEditType) {
    editSnapshot_.clearNodes();
    return static_cast<int>(views_.core().createCurrentXmlNodes(editSnapshot_));
  }
  views_.player().stylePlayStop();
  LF_Smf_Stop();
  return 0;
}

void SectionEditor::selectSection(int inSectionID) {
  views_.sections().selectSection(inSectionID);
}

bool SectionEditor::takeBeforeState(XmlNodes& before) {
  const int index = undoStack_.index();
  if (index > 0) {
    const auto* newest = static_cast<const TavirelUndoCommandZlib*>(undoStack_.command(index - 1));
    return TavirelUndoCommandZlib::restoreXmlNodes(newest->afterXml(), before) == kOk;
  }
  return views_.core().createCurrentXmlNodes(before) == kOk;
}

void SectionEditor::rollBack(const XmlNodes& before) {
  views_.core().parseXmlForUndo(before);
  views_.reselect(views_.sections().selectedSectionId());
  views_.relayerLabels();
}

template <typename Command, typename... Leading>
bool SectionEditor::commit(const XmlNodes& before, Leading... leading) {
  XmlNodes after;
  if (views_.core().createCurrentXmlNodes(after) != kOk) {
    rollBack(before);
    return false;
  }
  auto command = std::make_unique<Command>(leading..., before, after, this);
  if (!command->holdsBothSnapshots()) {
    rollBack(before);
    return false;
  }
  undoStack_.push(command.release());
  return true;
}

void SectionEditor::logSectionEvent(const char* name, const char* method, int section) {
  if (usageLog_ == nullptr) return;
  usageLog_->logUsageEvent(name, {"Method", "Section"},
                           {method, usageLog_->usageSectionName(section)});
}

bool SectionEditor::confirmRemovingFillOf(int main) {
  const int answer = showMessageDialog(
      AlertLevelQuestion, kTitle,
      QStringLiteral("Deleting Main%1 will also delete Fill%1 at the same time. Are you sure you "
                     "want to continue?")
          .arg(letterOf(main)),
      QStringLiteral("YES"), QStringLiteral("NO"));
  if (answer != 0) return false;
  views_.core().clearSectionByIdx(main + 4);
  return true;
}

void SectionEditor::updateSectionArea(int inSectionID, int begTime, int endTime) {
  XmlNodes before;
  if (!takeBeforeState(before)) return;
  // Widened with their sign, as the engine's tick type is wider.
  if (views_.core().updateSectionByIdx(
          inSectionID, static_cast<unsigned long>(static_cast<long>(begTime)),
          static_cast<unsigned long>(static_cast<long>(endTime))) != kOk) {
    rollBack(before);
    return;
  }
  if (!commit<UpdateSectionAreaCommand>(before, inSectionID)) return;
  logSectionEvent("edit_section_update_area", "SectionEditor::updateSectionArea", inSectionID);
}

void SectionEditor::assignSection(int inSectionID, int currentSectionID, int begTime, int endTime) {
  const SectionInfoHelper helper(views_.core());
  if (helper.fillLacksMain(inSectionID)) {
    refuseFillWithoutMain(inSectionID);
    return;
  }
  const int previousSectionId = helper.getSecArea(inSectionID) ? inSectionID : -1;
  XmlNodes before;
  if (!takeBeforeState(before)) return;
  qDebug() << "assignSection" << inSectionID << currentSectionID << begTime << endTime;

  if (SectionInfoHelper::isLengthLimited(inSectionID)) {
    s32 snapped = 0;
    if (begTime != 0) {
      if (LF_Smf_SnapBarLengthNear(inSectionID, snapped, endTime, begTime, kOneBar) == 0) {
        begTime = snapped;
      }
    } else if (LF_Smf_SnapBarLengthNear(inSectionID, snapped, 0, endTime, kOneBar) == 0 &&
               snapped < endTime) {
      endTime = snapped;
    }
  }
  if (views_.core().updateSectionByIdx(inSectionID, static_cast<unsigned long>(begTime),
                                       static_cast<unsigned long>(endTime)) != kOk) {
    rollBack(before);
    return;
  }
  if (!commit<AssignSectionCommand>(before, inSectionID, previousSectionId)) return;
  logSectionEvent("edit_section_assign", "SectionEditor::assignSection", inSectionID);
}

void SectionEditor::swapSection(int srcSectionID, int dstSectionID) {
  const SectionInfoHelper helper(views_.core());
  if (helper.fillLacksMain(srcSectionID)) {
    refuseFillWithoutMain(srcSectionID);
    return;
  }
  if (SectionInfoHelper::isLengthLimited(srcSectionID) !=
      SectionInfoHelper::isLengthLimited(dstSectionID)) {
    showError(QStringLiteral(
        "It is not possible to interchange between Fill/Break (having a length limit) and "
        "Main/Intro/Ending (not having that limit)."));
    return;
  }
  XmlNodes before;
  if (!takeBeforeState(before)) return;
  if (!helper.getSecArea(srcSectionID) && SectionInfoHelper::isMain(dstSectionID) &&
      helper.mainHasFill(dstSectionID) && !confirmRemovingFillOf(dstSectionID)) {
    return;
  }
  calvento::err error = calvento::kErrNone;
  if (views_.core().swapSectionByIdx(srcSectionID, dstSectionID, error) != kOk) {
    rollBack(before);
    if (error == calvento::kErrStyleRule) {
      showMessageDialog(AlertLevelQuestion, kTitle,
                        QStringLiteral("There are cross part assigning between Main and Fill "
                                       "sections."),
                        QStringLiteral("OK"), QStringLiteral("OK"));
    }
    return;
  }
  if (srcSectionID != dstSectionID &&
      !commit<SwapSectionCommand>(before, srcSectionID, dstSectionID)) {
    return;
  }
  if (usageLog_ != nullptr) {
    usageLog_->logUsageEvent(
        "edit_section_swap", {"Method", "Source Section", "Destination Section"},
        {"SectionEditor::swapSection", usageLog_->usageSectionName(srcSectionID),
         usageLog_->usageSectionName(dstSectionID)});
  }
}

void SectionEditor::removeSection(int inSectionID) {
  XmlNodes before;
  if (!takeBeforeState(before)) return;
  const SectionInfoHelper helper(views_.core());
  if (SectionInfoHelper::isMain(inSectionID) && helper.mainHasFill(inSectionID) &&
      !confirmRemovingFillOf(inSectionID)) {
    return;
  }
  if (views_.core().clearSectionByIdx(inSectionID) != kOk) {
    rollBack(before);
    return;
  }
  if (!commit<RemoveSectionCommand>(before, inSectionID)) return;
  logSectionEvent("edit_section_remove", "SectionEditor::removeSection", inSectionID);
}
