/*
 * Carries out the user's edits of a style's sections, parts, meters, keys and volumes as undo
 * steps made of two project texts. An edit takes the before text, changes the core, then takes the
 * after text and pushes a command that holds both. When a checked step fails after the change has
 * begun, rollBack parses the before text into the core again, so no half-done edit stays without
 * an undo step. Usage events are logged last, once the edit has gone through.
 */
#include "app/qml/SectionEditor.h"

#include <QDebug>
#include <QUndoStack>
#include <array>

#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/AssignSectionCommand.h"
#include "app/qml/EditPartCommand.h"
#include "app/qml/EditSectionKeySigCommand.h"
#include "app/qml/EditSectionTimeSigCommand.h"
#include "app/qml/EditStyleVolumeCommand.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/RemoveSectionCommand.h"
#include "app/qml/ResetStyleVolumeCommand.h"
#include "app/qml/SectionInfoHelper.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/SwapPartCommand.h"
#include "app/qml/SwapSectionCommand.h"
#include "app/qml/UpdateSectionAreaCommand.h"
#include "app/qml/UsageLogIF.h"
#include "app/qml/internal/qmlLog.h"
#include "core/convert/TavirelCore.h"
#include "core/project/XmlNodes.h"

namespace {

constexpr int kSnapshotEditType = 10;
constexpr int kSnapBars = 1;
// Given to stylePartChanged in place of a part, this takes the channel's part away.
constexpr int kNoPart = 16;
constexpr int kChannelCount = 16;
constexpr int kMinorKeyOffset = 12;
constexpr std::array<const char*, 4> kLetters = {"A", "B", "C", "D"};

const QString kTitle = QStringLiteral("Tavirel");

// A Fill's number is its Main's plus 4, so the low two bits give both the same letter: 2 and 6
// both give C.
QString letterOf(int mainOrFill) {
  return QString::fromLatin1(kLetters[static_cast<size_t>(mainOrFill & 3)]);
}

void showError(const QString& message) {
  showMessageDialog(AlertLevelError, kTitle, message, QStringLiteral("OK"), QStringLiteral("OK"));
}

// The single arg call replaces both %1 marks, so the Fill and the Main are shown with the same
// letter.
void refuseFillWithoutMain(int fill) {
  showError(QStringLiteral("Fill%1 cannot be assigned. Assign Main%1 first.")
                .arg(letterOf(SectionInfoHelper::mainOfFill(fill))));
}

void refuseStyleRule() {
  showMessageDialog(AlertLevelQuestion, kTitle,
                    QStringLiteral("This Part cannot be assigned. \nFor this selected format mode, "
                                   "Rhythm Parts of Fill Sections and non-Rhythm Parts of Main "
                                   "Sections cannot be assigned to the same Channel."),
                    QStringLiteral("OK"), QStringLiteral("OK"));
}

}  // namespace

// The views are copied, so a later setDetailWindows on the caller's object does not reach this
// one. The beat applier is built from the copy, which is why views_ has to be declared before
// beatApplier_ in the class.
SectionEditor::SectionEditor(const SectionEditViews& views, QUndoStack& undoStack,
                             UsageLogIF* usageLog, QObject* parent)
    : QObject(parent),
      views_(views),
      undoStack_(undoStack),
      usageLog_(usageLog),
      beatApplier_(views_.core()) {}

// Edit type 10 saves the project text that editStyleVolume uses as its before state while the undo
// stack stands at 0, and leaves playback running. Any other type stops both the style and the song
// player. The result is the status of writing the text, or 0.
int SectionEditor::beginEdit(int editType, int inSectionID) {
  qCDebug(qmlLog) << "beginEdit" << editType << inSectionID;
  if (editType == kSnapshotEditType) {
    return static_cast<int>(views_.core().createCurrentXmlText(editSnapshot_));
  }
  views_.player().stylePlayStop();
  LF_Smf_Stop();
  return 0;
}

void SectionEditor::selectSection(int inSectionID) {
  views_.sections().selectSection(inSectionID);
}

// The last applied command's after text is the before text of the next edit, so neighbouring steps
// join without a gap. After an undo from index 3 to 2, that is command 1. The project is written
// out afresh only at index 0. The cast is unchecked, so the stack must hold nothing but
// TavirelUndoCommandZlib commands, and a project change made without a command is not in the text.
bool SectionEditor::takeBeforeState(std::string& before) {
  const int index = undoStack_.index();
  if (index > 0) {
    const auto* newest = static_cast<const TavirelUndoCommandZlib*>(undoStack_.command(index - 1));
    return TavirelUndoCommandZlib::snapshotText(newest->afterXml(), before) == kOk;
  }
  return views_.core().createCurrentXmlText(before) == kOk;
}

// Puts the project back to the before text. When the text cannot be parsed, the core and the views
// are left as they are.
void SectionEditor::rollBack(const std::string& before) {
  // A tree of no elements would clear the engine rather than restore it.
  XmlNodes nodes;
  if (nodes.remakeXmlNodesFromText(before) != kOk || nodes.nodes.empty()) return;
  views_.core().parseXmlForUndo(nodes);
  // Parsing replaced the project under the views, so the areas are read again, with the same
  // section selected if it still exists.
  views_.reselect(views_.sections().selectedSectionId());
  views_.relayerLabels();
}

// Without an after text there can be no undo step, so the edit itself is taken back and the caller
// only has to return.
bool SectionEditor::takeAfterState(const std::string& before, std::string& after) {
  if (views_.core().createCurrentXmlText(after) == kOk) return true;
  rollBack(before);
  return false;
}

// A command lacking either snapshot could not undo or redo its edit, so it is dropped here and the
// project restored.
bool SectionEditor::push(std::unique_ptr<TavirelUndoCommandZlib> command,
                         const std::string& before) {
  if (!command->holdsBothSnapshots()) {
    rollBack(before);
    return false;
  }
  // The stack takes ownership and calls the command's redo at once, so redo also runs for an edit
  // that the core already holds. Any undone commands above the index are deleted.
  undoStack_.push(command.release());
  return true;
}

// The leading arguments go before the two texts in the command's constructor:
// commit<RemoveSectionCommand>(before, 3) builds RemoveSectionCommand(3, before, after, this).
// Commands that take their part number after the texts are built by hand.
template <typename Command, typename... Leading>
bool SectionEditor::commit(const std::string& before, Leading... leading) {
  std::string after;
  if (!takeAfterState(before, after)) return false;
  return push(std::make_unique<Command>(leading..., before, after, this), before);
}

// The usage log is optional; without one the edits work the same and log nothing.
void SectionEditor::logTextEvent(const char* name, const char* method) {
  if (usageLog_ == nullptr) return;
  usageLog_->logUsageEvent(name, {"Method"}, {method});
}

void SectionEditor::logSectionEvent(const char* name, const char* method, int section) {
  if (usageLog_ == nullptr) return;
  usageLog_->logUsageEvent(name, {"Method", "Section"},
                           {method, usageLog_->usageSectionName(section)});
}

// Clears the Fill as soon as the user agrees, ahead of the caller's own change. The caller must
// therefore hold the before text already, and its one commit then covers both sections, so a
// single undo brings both back. On a refusal nothing has changed and the caller can return without
// a rollback.
bool SectionEditor::confirmRemovingFillOf(int main) {
  const int answer = showMessageDialog(
      AlertLevelQuestion, kTitle,
      QStringLiteral("Deleting Main%1 will also delete Fill%1 at the same time. Are you sure you "
                     "want to continue?")
          .arg(letterOf(main)),
      QStringLiteral("YES"), QStringLiteral("NO"));
  // The answer is the index of the button, with 0 for YES.
  if (answer != 0) return false;
  views_.core().clearSectionByIdx(main + 4);
  return true;
}

// The two ticks are passed on as given: unlike assignSection, this snaps nothing to bars and
// leaves the meter alone.
void SectionEditor::updateSectionArea(int inSectionID, int begTime, int endTime) {
  std::string before;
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

// Gives the section the range begTime to endTime. The range may first be refitted to a meter taken
// from the current section, then cut to one bar for a Fill or Break, and only the result is
// stored.
void SectionEditor::assignSection(int inSectionID, int currentSectionID, int begTime, int endTime) {
  const SectionInfoHelper helper(views_.core());
  if (helper.fillLacksMain(inSectionID)) {
    refuseFillWithoutMain(inSectionID);
    return;
  }
  // Read before anything below can create the section; -1 tells the command that it did not exist.
  const int previousSectionId = helper.getSecArea(inSectionID) ? inSectionID : -1;
  std::string before;
  if (!takeBeforeState(before)) return;
  qCDebug(qmlLog) << "assignSection" << inSectionID << currentSectionID << begTime << endTime;

  // With one meter throughout there is nothing to take over. Otherwise the section gets the
  // current section's meter, and both ticks may move to fit its bars.
  if (!beatApplier_.beats().areAllBeatsEqual()) {
    auto begin = static_cast<unsigned long>(begTime);
    auto end = static_cast<unsigned long>(endTime);
    takeMeterOf(currentSectionID, inSectionID, begin, end);
    begTime = static_cast<int>(begin);
    endTime = static_cast<int>(end);
  }

  if (SectionInfoHelper::isLengthLimited(inSectionID)) {
    s32 snapped = 0;
    // A range that starts later keeps its end and moves its start. One that starts at 0 keeps the
    // start, and its end may only move down: with a snapped end of 1920, a range of 0 to 5000
    // becomes 0 to 1920, while 0 to 1000 stays. A failed snap leaves the ticks as they are.
    if (begTime != 0) {
      if (LF_Smf_SnapBarLengthNear(inSectionID, snapped, endTime, begTime, kSnapBars) == 0) {
        begTime = snapped;
      }
    } else if (LF_Smf_SnapBarLengthNear(inSectionID, snapped, 0, endTime, kSnapBars) == 0 &&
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

// Both ticks are read and written back. The area that placeNewSection gives an absent section is
// temporary, as assignSection overwrites it with the fitted range. It is still needed for the fit,
// because fitAreaToBars returns at once for a section that does not exist.
void SectionEditor::takeMeterOf(int currentSection, int section, unsigned long& begTime,
                                unsigned long& endTime) {
  SectionBeatAccessor beats = beatApplier_.beats();
  const tTS ts = beats.getSectionModeBeat(static_cast<MAX_SECTION_T>(currentSection));
  // A section must exist before it can carry a meter of its own.
  if (!SectionInfoHelper(views_.core()).getSecArea(section)) {
    beatApplier_.placeNewSection(section, ts);
  }
  beats.setSectionBeat(ts, static_cast<MAX_SECTION_T>(section));
  beatApplier_.fitAreaToBars(section, begTime, endTime);
}

void SectionEditor::swapSection(int srcSectionID, int dstSectionID) {
  const SectionInfoHelper helper(views_.core());
  if (helper.fillLacksMain(srcSectionID)) {
    refuseFillWithoutMain(srcSectionID);
    return;
  }
  // A swap moves each area into the other's place, so a Fill or Break with its length limit may
  // not trade with a section that has none.
  if (SectionInfoHelper::isLengthLimited(srcSectionID) !=
      SectionInfoHelper::isLengthLimited(dstSectionID)) {
    showError(QStringLiteral(
        "It is not possible to interchange between Fill/Break (having a length limit) and "
        "Main/Intro/Ending (not having that limit)."));
    return;
  }
  std::string before;
  if (!takeBeforeState(before)) return;
  // With an empty source the swap would leave the Main empty and its Fill without a Main, so the
  // Fill has to go first, with the user's consent.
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
  // Swapping a section with itself pushes no undo step.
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
  std::string before;
  // Taken ahead of the question below, since a YES clears the Fill straight away. If clearing the
  // Main then fails, the rollback restores the Fill too.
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

void SectionEditor::assignPart(int inSectionID, int trkNo, int partID) {
  std::string before;
  if (!takeBeforeState(before)) return;
  TavirelCore& core = views_.core();
  // Receives the channel that already plays this part in the section; a value outside 0 to 15
  // means there is none to release.
  int otherTrack = -1;
  if (core.isAssignedSpecPartInSec(inSectionID, trkNo, partID, otherTrack) != kOk) {
    showError(QStringLiteral("error in changePartAssign( sec=%1, trk=%2, part=%3 )")
                  .arg(inSectionID)
                  .arg(trkNo)
                  .arg(partID));
    return;
  }
  calvento::err error = calvento::kErrNone;
  // The part moves from one channel to the other, so the user is asked first. Tracks count from 0
  // and the message from 1: track 9 is shown as Channel10.
  if (otherTrack >= 0 && otherTrack < kChannelCount) {
    const std::string partName = usageLog_ != nullptr ? usageLog_->usagePartName(partID) : "";
    const int answer = showMessageDialog(
        AlertLevelQuestion, kTitle,
        QStringLiteral("The %1 part already has Channel%2 assigned. Do you want to unassign "
                       "Channel%2 and assign Channel%3 instead?")
            .arg(QString::fromStdString(partName))
            .arg(otherTrack + 1)
            .arg(trkNo + 1),
        QStringLiteral("YES"), QStringLiteral("NO"));
    // Nothing has been changed up to here, so a NO needs no rollback.
    if (answer != 0) return;
    if (core.stylePartChanged(inSectionID, otherTrack, kNoPart, true, error) != kOk) {
      rollBack(before);
      return;
    }
  }
  // A refusal here also gives the other channel its part back.
  if (core.stylePartChanged(inSectionID, trkNo, partID, true, error) != kOk) {
    rollBack(before);
    if (error == calvento::kErrStyleRule) refuseStyleRule();
    return;
  }
  if (!commit<EditPartCommand>(before, inSectionID, trkNo)) return;
  if (usageLog_ != nullptr) {
    usageLog_->logUsageEvent("edit_part_assign", {"Method", "Section", "Part"},
                             {"SectionEditor::assignPart", usageLog_->usageSectionName(inSectionID),
                              usageLog_->usagePartName(partID)});
  }
}

// Uses the same command type as assignPart, as removing a part is an assignment of kNoPart.
void SectionEditor::removePart(int inSectionID, int trkNo) {
  std::string before;
  if (!takeBeforeState(before)) return;
  calvento::err error = calvento::kErrNone;
  if (views_.core().stylePartChanged(inSectionID, trkNo, kNoPart, true, error) != kOk) {
    rollBack(before);
    return;
  }
  if (!commit<EditPartCommand>(before, inSectionID, trkNo)) return;
  logTextEvent("edit_part_remove", "SectionEditor::removePart");
}

void SectionEditor::swapPart(int inSectionID, int srcTrkNo, int dstTrkNo) {
  std::string before;
  if (!takeBeforeState(before)) return;
  calvento::err error = calvento::kErrNone;
  if (views_.core().swapPart(inSectionID, srcTrkNo, dstTrkNo, error) != kOk) {
    rollBack(before);
    if (error == calvento::kErrStyleRule) refuseStyleRule();
    return;
  }
  // Written out by hand instead of through commit, because the after text is taken, and its
  // failure handled, even when both tracks are the same and no step is pushed.
  std::string after;
  if (!takeAfterState(before, after)) return;
  if (srcTrkNo != dstTrkNo &&
      !push(std::make_unique<SwapPartCommand>(inSectionID, before, after, this), before)) {
    return;
  }
  logTextEvent("edit_part_swap", "SectionEditor::swapPart");
}

void SectionEditor::editSetctionKeySignature(int inSectionID, int inKey, bool inIsMajor) {
  std::string before;
  if (!takeBeforeState(before)) return;
  // Major and minor share one number range, with the minor keys 12 higher: key 2 is sent as 2 for
  // major and as 14 for minor.
  views_.core().setSecKeySig(inSectionID,
                             static_cast<u8>(inIsMajor ? inKey : inKey + kMinorKeyOffset));
  if (!commit<EditSectionKeySigCommand>(before, inSectionID)) return;
  logTextEvent("edit_key_signature", "SectionEditor::editSetctionKeySignature");
}

// The section number has no part in the meter change; it is only handed to the undo command.
void SectionEditor::editAllBeat(int inSectionID, int inNumerator, int inDenominator) {
  std::string before;
  if (!takeBeforeState(before)) return;
  tTS ts;
  ts.time = 0;
  ts.numerator = static_cast<u8>(inNumerator);
  ts.denominator = static_cast<u8>(inDenominator);
  views_.core().recalcSectionRangeAsSetStyleTS(ts);
  if (!commit<EditSectionTimeSigCommand>(before, inSectionID)) return;
  if (usageLog_ != nullptr) {
    usageLog_->logUsageEvent("edit_time_signature", {"Method", "Beat Top", "Beat Bottom"},
                             {"SectionEditor::editSetctionTimeSignature",
                              std::to_string(inNumerator), std::to_string(inDenominator)});
  }
}

// However many sections the entries touch, they form one undo step. sectionID goes only to the
// command.
void SectionEditor::editSectionBeat(const std::vector<tSectionBeat>& entries, int sectionID) {
  std::string before;
  if (!takeBeforeState(before)) return;
  beatApplier_.applyBeats(entries);
  if (!commit<EditSectionTimeSigCommand>(before, sectionID)) return;
  logTextEvent("edit_time_signature_section", "SectionEditor::editSectionBeat");
}

void SectionEditor::editStyleVolume(int inStylePart, int inVolume) {
  std::string before;
  // Differs from takeBeforeState only at index 0, where the text saved by beginEdit is preferred
  // to the project as it stands now.
  if (undoStack_.index() >= 1) {
    if (!takeBeforeState(before)) return;
  } else if (!editSnapshot_.empty()) {
    before = editSnapshot_;
  } else if (views_.core().createCurrentXmlText(before) != kOk) {
    // Without a snapshot from the dial's press, the state now is the one to go back to.
    return;
  }
  views_.core().setStyleVolume(static_cast<u8>(inStylePart), static_cast<u8>(inVolume));
  std::string after;
  if (!takeAfterState(before, after)) return;
  // The part number follows the texts in this constructor, so commit does not fit.
  push(std::make_unique<EditStyleVolumeCommand>(before, after, inStylePart, this), before);
}

void SectionEditor::resetStyleVolume(int inStylePart) {
  // A volume that was never edited has nothing to reset, and returning here keeps an empty step
  // off the undo stack.
  if (!views_.core().isEditedStyleVolume(static_cast<u8>(inStylePart))) return;
  std::string before;
  if (!takeBeforeState(before)) return;
  views_.core().resetStyleVolume(static_cast<u8>(inStylePart));
  std::string after;
  if (!takeAfterState(before, after)) return;
  if (!push(std::make_unique<ResetStyleVolumeCommand>(before, after, inStylePart, this), before)) {
    return;
  }
  logTextEvent("edit_volume_reset", "SectionEditor::resetStyleVolume");
}
