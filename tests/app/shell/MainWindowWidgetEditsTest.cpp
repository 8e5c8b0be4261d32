/*
 * Drives the window's widget-side edits of sections and part assignments and checks the engine,
 * the combos, the play buttons and the messages afterwards. Edits come in by direct calls on the
 * window, by the timeline's signals, or through the section dialog, which the fixture intercepts:
 * each opening is noted in opened_ and answer_ plays the user. Results are read back from the
 * global gTavirelCore, as parts, section areas or the whole project as text. needsPreviewRebuild()
 * tells whether an edit made the prepared preview stale, so cases that expect it to stay false
 * call prepareSectionPlay() first.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "app/detail/PartAssignTableModel.h"
#include "app/shell/MainWindow.h"
#include "app/widgets/dialogs/dlgConfigSecTrk.h"
#include "app/widgets/views/ChordPalette.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/chConv.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/app/shell/SectionPlayButtons.h"
#include "tests/app/widgets/dialogs/projectText.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kBass = 10;

// Puts the engine back to a project saved as text, by the same road an undo takes. An ASSERT that
// fails in here only leaves this helper; the calling test runs on.
void restoreProject(const std::string& text) {
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  ASSERT_EQ(gTavirelCore.parseXmlForUndo(nodes), kOk);
}

// Takes a section number, not a position: the engine stores sections by index, so the number is
// translated first. Tracks count from 0, so track 2 is Channel3.
int partOf(int section, int track) {
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  return style.getStylePart(style.getSectionIndex(section), static_cast<u8>(track));
}

// The window over the shared analysed song; every widget dialog goes to the case's runner.
class MainWindowWidgetEditsTest : public FileActionsHarness {
 protected:
  void SetUp() override {
    FileActionsHarness::SetUp();
    startQuietly();
    if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    // Stands in for running a dialog, so no case waits for a user. Dialogs other than the section
    // dialog count as cancelled, and so does the section dialog when a case has set no answer_.
    window_->setWidgetDialogRunner([this](QDialog& dialog) {
      auto* sections = qobject_cast<dlgConfigSecTrk*>(&dialog);
      if (sections == nullptr) return static_cast<int>(QDialog::Rejected);
      // Noted before the answer runs, so it holds the section and track the dialog opened with,
      // not those it was moved to later.
      opened_.push_back({window_->currentSection(), sections->currentTrack()});
      return answer_ ? answer_(*sections) : static_cast<int>(QDialog::Rejected);
    });
  }
  Ui::MainWindow& ui() { return window_->ui(); }

  // Bass on the third channel and nothing on the fifth, in the section given.
  void holdBassOnChannel3(int section) {
    const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
    const int index = style.getSectionIndex(section);
    ASSERT_GE(index, 0);
    // Works on a copy, because the engine hands out its record as const; nothing changes until
    // setAnadInfoSec() stores the copy.
    CSecInfo record = *style.getSection(index);
    // Takes the bass from every track before giving it to track 2, so that exactly one channel
    // holds it and the question can name only Channel3.
    for (CTrkInfo& track : record.trkInfo) {
      if (track.asgn.part == kBass) track.asgn.part = chConv::kNoPart;
    }
    record.trkInfo[2].asgn.part = kBass;
    record.trkInfo[4].asgn.part = chConv::kNoPart;
    ASSERT_EQ(gTavirelCore.setAnadInfoSec(index, record), kOk);
  }

  struct Opened {
    // The window's current section while the dialog was opening.
    int section;
    int track;
  };
  std::vector<Opened> opened_;
  // Plays the user in the section dialog and returns its result code; left empty, the dialog is
  // cancelled.
  std::function<int(dlgConfigSecTrk&)> answer_;
};

// In the shared song's Main A only the first, third and tenth channels play notes a part can
// take; the fifth is silent there.
TEST_F(MainWindowWidgetEditsTest, ReassigningAHeldPartAsksAndOnlyYesMovesIt) {
  // Each row is an answer to the question with what must follow. The track counts from 0 while the
  // question counts channels from 1, so track 9 appears as Channel10 and track 4 as Channel5.
  const struct {
    const char* name;
    const char* answer;
    int track;
    Result result;
    int channel3;
    bool moved;
    QString question;
    QString failure;
  } cases[] = {
      {"no", "NO", 9, 1, kBass, false,
       "The Bass part already has Channel3 assigned. Do you want to unassign Channel3 and assign "
       "Channel10 instead?",
       QString()},
      {"yes", "YES", 9, kOk, chConv::kNoPart, true,
       "The Bass part already has Channel3 assigned. Do you want to unassign Channel3 and assign "
       "Channel10 instead?",
       QString()},
      // The removal stands; the refused assignment is reported as the third step.
      {"yesToASilentChannel", "YES", 4, 0x80000003, chConv::kNoPart, false,
       "The Bass part already has Channel3 assigned. Do you want to unassign Channel3 and assign "
       "Channel5 instead?",
       "error in changePartAssign( sec=0, trk=4, part=10 )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set up anew for each row, because a "YES" takes the bass off Channel3. The target's part is
    // read after this step, since the step may change it too.
    holdBassOnChannel3(kMainA);
    const int targetBefore = partOf(kMainA, c.track);
    stub_.setAnswer(c.answer);
    const qsizetype questionsBefore = questions().size();
    const qsizetype noticesBefore = notices().size();
    const Result result = window_->changePartAssign(kMainA, c.track, kBass);
    // kOk and 1 are compared whole. For a failure only the top bit and the lowest four bits count:
    // 0x80000003 means failed at step 3, and the digits between are masked out.
    EXPECT_EQ(c.result == kOk || c.result == 1 ? result : (result & 0x8000000FULL), c.result);
    ASSERT_EQ(questions().size(), questionsBefore + 1);
    EXPECT_EQ(questions().back(), c.question);
    EXPECT_EQ(partOf(kMainA, 2), c.channel3);
    EXPECT_EQ(partOf(kMainA, c.track), c.moved ? kBass : targetBefore);
    if (c.failure.isEmpty()) {
      EXPECT_EQ(notices().size(), noticesBefore);
    } else {
      ASSERT_EQ(notices().size(), noticesBefore + 1);
      EXPECT_EQ(notices().back(), c.failure);
    }
  }
  // The stub collects plain notices along with questions, and only questions offer the two
  // buttons.
  for (const auto& alert : stub_.alerts()) {
    if (alert.level.toInt() == AlertLevelQuestion) {
      EXPECT_EQ(alert.captions, (QStringList{"YES", "NO"}));
    }
  }
}

TEST_F(MainWindowWidgetEditsTest, APartOutsideTheStylePartsTakesThePartAway) {
  holdBassOnChannel3(kMainA);
  // Track 2 holds the bass and 20 is no style part, so the track ends up with no part. Nobody
  // else's part is touched, so no question may appear.
  EXPECT_EQ(window_->changePartAssign(kMainA, 2, 20), kOk);
  EXPECT_EQ(partOf(kMainA, 2), chConv::kNoPart);
  EXPECT_TRUE(stub_.alerts().empty());
  EXPECT_TRUE(window_->needsPreviewRebuild());
}

TEST_F(MainWindowWidgetEditsTest, AnUpdateMovesTheSectionComboOrRefreshesItsKey) {
  unsigned long start = 0;
  unsigned long end = 0;
  ASSERT_TRUE(gTavirelCore.getSecArea(kMainB, start, end));
  ASSERT_EQ(ui().cmbSec->currentIndex(), kMainA);
  // The limits are the section's own, so the update alters no boundary; what shows is the combo
  // moving from Main A to Main B.
  EXPECT_EQ(window_->updateSection(kMainB, start, end), kOk);
  EXPECT_EQ(ui().cmbSec->currentIndex(), kMainB);
  EXPECT_EQ(window_->currentSection(), kMainB);
  EXPECT_TRUE(window_->needsPreviewRebuild());

  // The shown section: its key is read again, without the combo's slot writing it back.
  const int key = gTavirelCore.getSecKeySig(kMainB);
  ui().cmbSecKeySig->blockSignals(true);
  // Shows a key that is certainly not the engine's, wrapping at the end of the list: 23 becomes 0.
  // With signals on, the combo's slot could store this wrong key and the refresh would then
  // confirm it.
  ui().cmbSecKeySig->setCurrentIndex((key + 1) % 24);
  ui().cmbSecKeySig->blockSignals(false);
  EXPECT_EQ(window_->updateSection(kMainB, start, end), kOk);
  EXPECT_EQ(ui().cmbSecKeySig->currentIndex(), key);
  EXPECT_EQ(gTavirelCore.getSecKeySig(kMainB), key);
  EXPECT_TRUE(stub_.alerts().empty());
}

TEST_F(MainWindowWidgetEditsTest, SwapsResyncTheSectionButtonsAndOnlySectionsStaleThePreview) {
  ASSERT_EQ(window_->prepareSectionPlay(nullptr), kOk);
  const int channel1 = partOf(kMainA, 0);
  const int channel3 = partOf(kMainA, 2);
  // With equal parts a swap would change nothing and the checks below would pass without one.
  ASSERT_NE(channel1, channel3);
  EXPECT_EQ(window_->swapPartAssign(kMainA, 0, 2), kOk);
  EXPECT_EQ(partOf(kMainA, 0), channel3);
  EXPECT_EQ(partOf(kMainA, 2), channel1);
  // Swapping parts leaves the prepared preview valid; swapping sections further down does not.
  EXPECT_FALSE(window_->needsPreviewRebuild());
  EXPECT_EQ(ui().btnSecPlayMA->styleSheet(), "background: cyan");

  // Makes Main B current first, so that the swap has to carry the selection over to Main A.
  // Starting on Main A would not show whether the window follows.
  window_->currentIndexChangedCmbSec(kMainB);
  ASSERT_EQ(window_->currentSection(), kMainB);
  EXPECT_EQ(window_->swapSection(kMainA, kMainB), kOk);
  EXPECT_EQ(ui().cmbSec->currentIndex(), kMainA);
  EXPECT_EQ(window_->currentSection(), kMainA);
  EXPECT_TRUE(window_->needsPreviewRebuild());
  EXPECT_EQ(ui().btnSecPlayMB->styleSheet(), "background: cyan");
  EXPECT_TRUE(ui().btnSecPlayMA->isChecked());

  // Any alert fails the test and puts its own text into the report.
  for (const auto& alert : stub_.alerts()) ADD_FAILURE() << alert.message.toStdString();
}

TEST_F(MainWindowWidgetEditsTest, TheTimelinesEditSignalsReachTheFacade) {
  mainUiCtrl& timeline = *window_->widgetController();
  const int channel1 = partOf(kMainA, 0);
  const int channel3 = partOf(kMainA, 2);
  // The slots run inside emit, so each effect can be checked on the next line. The steps build on
  // each other and their order matters.
  emit timeline.signalsSwapPartAssign(kMainA, 0, 2);
  EXPECT_EQ(partOf(kMainA, 0), channel3);
  emit timeline.signalsChangePartAssign(kMainA, 0, chConv::kNoPart);
  EXPECT_EQ(partOf(kMainA, 0), chConv::kNoPart);
  unsigned long startA = 0;
  unsigned long endA = 0;
  // Main A's limits are taken before the swap, to be found again at Main B afterwards.
  ASSERT_TRUE(gTavirelCore.getSecArea(kMainA, startA, endA));
  emit timeline.signalsSwapSection(kMainA, kMainB);
  unsigned long start = 0;
  unsigned long end = 0;
  ASSERT_TRUE(gTavirelCore.getSecArea(kMainB, start, end));
  EXPECT_EQ(start, startA);
  EXPECT_EQ(end, endA);
  // The first signal moved the part of track 0 to track 2 of Main A, and the section swap then
  // took the whole section to Main B. The part therefore turns up in Main B, still on track 2.
  EXPECT_EQ(partOf(kMainB, 2), channel1);
  // A cleared section used to be selected for play at once, which reported a player error.
  emit timeline.signalsClearSection(kMainB);
  EXPECT_FALSE(gTavirelCore.getSecArea(kMainB, start, end));
  EXPECT_EQ(ui().cmbSec->currentIndex(), kMainB);
  EXPECT_EQ(window_->currentSection(), kMainB);
  EXPECT_TRUE(ui().btnSecPlayMB->isChecked());
  // Main B has no area after the clearing, so this update has to create it again, from 0 to 3840.
  emit timeline.signalsUpdateSection(kMainB, 0, 3840);
  ASSERT_TRUE(gTavirelCore.getSecArea(kMainB, start, end));
  EXPECT_EQ(end, 3840U);
  for (const auto& alert : stub_.alerts()) ADD_FAILURE() << alert.message.toStdString();
}

TEST_F(MainWindowWidgetEditsTest, AFailedEditSaysWhichAndLeavesTheCombosAlone) {
  constexpr int kNoSection = 25;
  // Each edit names a section that does not exist. The step is the number of the stage that
  // refused it, carried in the lowest four bits of the result.
  const struct {
    const char* name;
    std::function<Result(MainWindow&)> edit;
    QString message;
    unsigned step;
  } cases[] = {
      {"update", [](MainWindow& w) { return w.updateSection(kNoSection, 0, 1920); },
       "error in update section process", 1},
      {"assign", [](MainWindow& w) { return w.changePartAssign(kNoSection, 0, kBass); },
       "error in changePartAssign( sec=25, trk=0, part=10 )", 1},
      {"swapParts", [](MainWindow& w) { return w.swapPartAssign(kNoSection, 0, 1); },
       "error in swapPartAssign( sec=25, trk1=0, trk2=1 )", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = c.edit(*window_);
    // For step 3 the expected value is 0x80000000 | 3 = 0x80000003; other bits of the result are
    // left out of the comparison.
    EXPECT_EQ(result & 0x8000000FULL, 0x80000000ULL | c.step);
    ASSERT_FALSE(notices().isEmpty());
    EXPECT_EQ(notices().back(), c.message);
    EXPECT_EQ(ui().cmbSec->currentIndex(), kMainA);
  }
}

TEST_F(MainWindowWidgetEditsTest, SongMixerColumnsOpenTheirSectionsDialogOrNothing) {
  // The last field holds the one section whose dialog opens, or nothing where the column must not
  // open any. Column 3 leads to Main A and column 10 to section 7, while columns 11, 15 and -1
  // lead nowhere.
  const struct {
    int column;
    int row;
    std::vector<int> sections;
  } cases[] = {{0, 1, {8}},   {3, 1, {kMainA}}, {10, 3, {7}}, {11, 1, {}},
               {12, 2, {12}}, {14, 1, {14}},    {15, 1, {}},  {-1, 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    opened_.clear();
    window_->onDoubleClicked_MixerForSmf(c.row, c.column);
    ASSERT_EQ(opened_.size(), c.sections.size());
    if (!opened_.empty()) {
      EXPECT_EQ(opened_[0].section, c.sections[0]);
      // Row 1 is the first track, so row 3 has to open the dialog on track 2.
      EXPECT_EQ(opened_[0].track, c.row - 1);
    }
    // Opening moves the window to the column's section for the dialog's sake; the runner cancels,
    // so Main A has to be current again.
    EXPECT_EQ(window_->currentSection(), kMainA);
  }
}

// The table click's road passes two signals whose argument names are swapped on the way.
TEST_F(MainWindowWidgetEditsTest, ADetailTableClickOpensTheDialogOfItsColumnAndChannel) {
  ASSERT_NE(window_->detailEditWindow(), nullptr);
  // One cell number carries both column and channel: 31 has to arrive as Intro B and track 2.
  // Mixing the two up on the way would open the dialog elsewhere.
  window_->detailEditWindow()->partAssignTableModel().onClickTbl(31);
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_EQ(opened_[0].section, kIntroB);
  EXPECT_EQ(opened_[0].track, 2);
  EXPECT_EQ(window_->currentSection(), kMainA);
}

TEST_F(MainWindowWidgetEditsTest, AnUnchangedAcceptReExtractsNothingAndRefreshesTheTables) {
  ASSERT_EQ(window_->prepareSectionPlay(nullptr), kOk);
  ASSERT_FALSE(window_->needsPreviewRebuild());
  window_->widgetController()->refreshAll(false);
  auto* table = qobject_cast<QStandardItemModel*>(ui().tblVwSmfInfoSec->model());
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->rowCount(), 0);
  ASSERT_NE(table->item(0, 0), nullptr);
  const QString shown = table->item(0, 0)->text();
  ASSERT_FALSE(shown.isEmpty());
  // The model owns its items and deletes the one replaced here, so the original text was copied
  // beforehand. The planted text can only vanish if the accept really refreshes the table.
  table->setItem(0, 0, new QStandardItem(QStringLiteral("stale")));
  const std::string before = dialogtest::projectText(gTavirelCore);
  answer_ = [](dlgConfigSecTrk& dialog) {
    dialog.accept();
    return dialog.result();
  };
  window_->onDoubleClicked_TblSec(0, 0);
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_FALSE(window_->needsPreviewRebuild());
  EXPECT_EQ(dialogtest::projectText(gTavirelCore), before);
  // Fetched again, because a refresh may replace the items and an earlier pointer would then
  // dangle.
  ASSERT_NE(table->item(0, 0), nullptr);
  EXPECT_EQ(table->item(0, 0)->text(), shown);
}

TEST_F(MainWindowWidgetEditsTest, TheWidgetChordPaletteStepsAsideWhileTheDialogIsOpen) {
  window_->toggledBtnChordPalette(true);
  ASSERT_TRUE(window_->chordPalette()->isVisible());
  bool hiddenMeanwhile = false;
  // Runs while the dialog counts as open, the only moment at which the hidden palette can be seen;
  // by the time the call returns it is shown again.
  answer_ = [&](dlgConfigSecTrk&) {
    hiddenMeanwhile = !window_->chordPalette()->isVisible();
    return static_cast<int>(QDialog::Rejected);
  };
  window_->onDoubleClicked_TblSec(0, 0);
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_TRUE(window_->chordPalette()->isVisible());
}

TEST_F(MainWindowWidgetEditsTest, TheDialogsSectionChoiceStaysOnlyWhenAccepted) {
  const struct {
    const char* name;
    QDialog::DialogCode code;
    int current;
  } cases[] = {{"cancel", QDialog::Rejected, kMainA}, {"accept", QDialog::Accepted, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both rows have to begin on Main A; an accepted row leaves section 5 current.
    window_->currentIndexChangedCmbSec(kMainA);
    // The choice is the same in both rows and only the closing code differs, so the code alone
    // decides whether section 5 stays.
    answer_ = [&c](dlgConfigSecTrk& dialog) {
      dialog.cmbSec->setCurrentIndex(5);
      dialog.done(c.code);
      return dialog.result();
    };
    window_->onDoubleClicked_TblSec(0, 0);
    EXPECT_EQ(window_->currentSection(), c.current);
  }
}

// The dialog may edit several sections before it closes on one; each edited one is cut from
// the song again, not only the one it closed on.
TEST_F(MainWindowWidgetEditsTest, AnEditedSectionOtherThanTheClosingOneIsReExtracted) {
  const std::string start = dialogtest::projectText(gTavirelCore);
  answer_ = [](dlgConfigSecTrk& dialog) {
    // Edits Main B, then goes back to Main A before accepting. A window that looked only at the
    // closing section would find nothing to cut again.
    dialog.cmbSec->setCurrentIndex(kMainB);
    dialog.releasedBtnSftPreEnd();
    dialog.cmbSec->setCurrentIndex(kMainA);
    dialog.accept();
    return dialog.result();
  };
  window_->onDoubleClicked_TblSec(0, 0);
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_TRUE(window_->needsPreviewRebuild());
  EXPECT_TRUE(notices().isEmpty());
  const std::string edited = dialogtest::projectText(gTavirelCore);
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  const int index = style.getSectionIndex(kMainB);
  // Read before the project is restored, because style refers to the engine's live data and would
  // give the old end afterwards.
  const u64 newEnd = style.getTimeE(index);

  // The same edit through the facade: stored only, and stored then cut again.
  restoreProject(start);
  // Shows that the button really moved the end, to an earlier tick; with an unchanged end the
  // comparison below would mean nothing.
  ASSERT_LT(newEnd, gTavirelCore.getAnadInfo().fabSec.getTimeE(index));
  CSecInfo record = *gTavirelCore.getAnadInfo().fabSec.getSection(index);
  record.timeE = newEnd;
  ASSERT_EQ(gTavirelCore.setAnadInfoSec(index, record), kOk);
  const std::string storedOnly = dialogtest::projectText(gTavirelCore);
  ASSERT_EQ(gTavirelCore.updateSectionExtract(kMainB, 0x32), kOk);
  const std::string reExtracted = dialogtest::projectText(gTavirelCore);
  // Storing alone must give another text than storing and cutting. Otherwise the last check could
  // not tell whether the window did the second step.
  ASSERT_NE(storedOnly, reExtracted);
  EXPECT_EQ(edited, reExtracted);
}

// These edits are not undo steps: an undo goes back to the snapshot before the last undoable
// edit, which never held them.
TEST_F(MainWindowWidgetEditsTest, TheNextUndoTakesAWidgetEditAway) {
  holdBassOnChannel3(kMainA);
  // A section whose removal asks nothing: not a Main with a Fill.
  int removed = -1;
  // The first of these that has an area in the song is taken; if none has one, removed stays -1
  // and the test stops.
  for (int section : {12, 13, 8, 9, 14, 10}) {
    unsigned long start = 0;
    unsigned long end = 0;
    if (gTavirelCore.getSecArea(section, start, end)) {
      removed = section;
      break;
    }
  }
  ASSERT_GE(removed, 0);
  SectionEditor& editor = window_->sectionEditor();
  // beginEdit() comes first, so that the removal lands on the undo stack as a step, the only one
  // in this case.
  editor.beginEdit(10, removed);
  editor.removeSection(removed);
  ASSERT_EQ(window_->undoStack().count(), 1);
  ASSERT_EQ(window_->changePartAssign(kMainA, 2, chConv::kNoPart), kOk);
  ASSERT_EQ(partOf(kMainA, 2), chConv::kNoPart);
  window_->slotUndo();
  EXPECT_EQ(partOf(kMainA, 2), kBass);
  window_->slotRedo();
  // The redo repeats the removal only. The widget edit belongs to no step, so neither direction
  // brings it back and the bass stays on Channel3.
  EXPECT_EQ(partOf(kMainA, 2), kBass);
}

}  // namespace

namespace {

// Grabbed on an X display.
class WidgetScreensActions : public MainWindowWidgetEditsTest {};

TEST_F(WidgetScreensActions, AnUpdateOfMainBLeavesOnlyItsButtonCheckedCyan) {
  unsigned long start = 0;
  unsigned long end = 0;
  ASSERT_TRUE(gTavirelCore.getSecArea(kMainB, start, end));
  ASSERT_EQ(window_->updateSection(kMainB, start, end), kOk);
  EXPECT_EQ(ui().cmbSec->currentText(), "Main B");
  // Checks drawn pixels rather than the style sheet's text, so a colour that is set but not
  // painted is caught too.
  for (const NamedSectionButton& entry : sectionPlayButtons(ui())) {
    SCOPED_TRACE(entry.name);
    const QImage image = entry.button->grab().toImage();
    EXPECT_TRUE(testsupport::saveScreenshot(image, QString("widget-actions-%1").arg(entry.name)));
    // Hue 180 is cyan. The updated button must be more than half cyan, and each other button less
    // than one part in a hundred.
    const double cyan = testsupport::shareOfHue(image, 180);
    if (entry.button == ui().btnSecPlayMB) {
      EXPECT_TRUE(entry.button->isChecked());
      EXPECT_GT(cyan, 0.5);
    } else {
      EXPECT_LT(cyan, 0.01);
    }
  }
}

}  // namespace
