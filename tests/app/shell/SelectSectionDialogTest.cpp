/*
 * Drives the section popup without its window, from the lists it offers to the choice it stores.
 * The dialog works on a selection record owned by the fixture: updateLists() turns the record into
 * lists and rows, the setters move the rows, and OK writes the sections behind them back. Tests
 * that tap directly call updateLists() first, while the open() tests leave that to open().
 * Warnings are caught by a recording message dialog, so tests can count and read them.
 */
#include "app/shell/SelectSectionDialog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <string>

#include "core/convert/selectSectionForTra6Section.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

// Compared word for word with the recorded warning, so a change to the dialog's text must be made
// here too.
const QString kNoMains = QStringLiteral(
    "The current Style data cannot be converted, since it does not contain any Main sections.");

// Intro II, III, I offered in that order; Main A and D, only Main A's fill; Ending I and II.
selectSectionForTra6Section offeredSections() {
  selectSectionForTra6Section selection;
  // The order is deliberately not ascending: section 10 sits at row 1, so a row mistaken for a
  // section number, or a sorted list, shows up in the tests.
  selection.intros = {9, 10, 8};
  selection.mains = {0, 3};
  selection.fills = {4};
  selection.endings = {12, 13};
  selection.intro = 10;
  selection.mainA = 0;
  selection.mainB = 3;
  selection.ending = 13;
  return selection;
}

class SelectSectionDialogTest : public testing::Test {
 protected:
  // The dialog's own event loop wants the application first.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  selectSectionForTra6Section selection_ = offeredSections();
  // Keeps the address of selection_, which is declared first so that it is built before the dialog
  // and destroyed after it.
  SelectSectionDialog dialog_{&selection_};
  testsupport::RecordingMessageDialog messages_;
};

TEST_F(SelectSectionDialogTest, ListsEndInANoneEntryAndRowsPointAtTheChoice) {
  // Must be attached before updateLists(), or the change it counts would already have passed.
  QSignalSpy fillA(&dialog_, &SelectSectionDialog::fillAChanged);
  dialog_.updateLists();
  EXPECT_EQ(dialog_.introList(), (QStringList{"Intro II", "Intro III", "Intro I", "-"}));
  EXPECT_EQ(dialog_.mainAList(), (QStringList{"Main A", "Main D", "-"}));
  EXPECT_EQ(dialog_.mainBList(), dialog_.mainAList());
  EXPECT_EQ(dialog_.endingList(), (QStringList{"Ending I", "Ending II", "-"}));
  EXPECT_EQ(dialog_.secNoIntro(), 1);
  EXPECT_EQ(dialog_.secNoMainA(), 0);
  EXPECT_EQ(dialog_.secNoMainB(), 1);
  EXPECT_EQ(dialog_.secNoEnding(), 1);
  EXPECT_EQ(dialog_.fillA(), "Fill A");
  // Main D's own fill is not among the offered ones.
  EXPECT_EQ(dialog_.fillB(), "-");
  EXPECT_EQ(fillA.count(), 1);
}

TEST_F(SelectSectionDialogTest, ANoneChoiceStartsOnTheNoneRow) {
  // The none entry follows the three intros, so its row is 3.
  selection_.intro = selectSectionForTra6Section::kNone;
  // The record still names ending 13, but with no endings offered the list is only the none entry,
  // at row 0.
  selection_.endings.clear();
  dialog_.updateLists();
  EXPECT_EQ(dialog_.secNoIntro(), 3);
  EXPECT_EQ(dialog_.endingList(), QStringList{"-"});
  EXPECT_EQ(dialog_.secNoEnding(), 0);
}

TEST_F(SelectSectionDialogTest, AFillFollowsItsMainAndAnOutOfRangeRowShowsNone) {
  dialog_.updateLists();
  // Row 0 is Main A, whose fill is offered. The label is read only after setFill(5), which
  // refreshes fill B as setFill(4) does fill A; 6 must leave fill B as it was.
  dialog_.setSecNoMainB(0);
  dialog_.setFill(5);
  EXPECT_EQ(dialog_.fillB(), "Fill A");
  dialog_.setSecNoMainA(7);
  dialog_.setFill(4);
  EXPECT_EQ(dialog_.fillA(), "-");
  dialog_.setFill(6);
  EXPECT_EQ(dialog_.fillB(), "Fill A");
}

// Rows to select, then the section numbers OK must leave in the record, with -1 for none.
struct OkCase {
  const char* name;
  int introRow, mainARow, mainBRow, endingRow;
  int intro, mainA, mainB, ending;
};

class SelectSectionOkTest : public SelectSectionDialogTest,
                            public testing::WithParamInterface<OkCase> {};

TEST_P(SelectSectionOkTest, OkStoresTheSectionsTheRowsName) {
  const OkCase& c = GetParam();
  dialog_.updateLists();
  dialog_.setSecNoIntro(c.introRow);
  dialog_.setSecNoMainA(c.mainARow);
  dialog_.setSecNoMainB(c.mainBRow);
  dialog_.setSecNoEnding(c.endingRow);
  dialog_.onTapOK();
  EXPECT_EQ(dialog_.tapResult(), SelectSectionDialog::kTapOk);
  EXPECT_FALSE(dialog_.dialogVisible());
  EXPECT_EQ(selection_.intro, c.intro);
  EXPECT_EQ(selection_.mainA, c.mainA);
  EXPECT_EQ(selection_.mainB, c.mainB);
  EXPECT_EQ(selection_.ending, c.ending);
  EXPECT_TRUE(messages_.messages().empty());
}

// In the first case intro row 2 of {9, 10, 8} gives 8, and main B row 1 of {0, 3} gives 3. In the
// second, intro row 3 and main B row 2 are the none entries and give -1, while main A row 1 gives
// 3.
INSTANTIATE_TEST_SUITE_P(Rows, SelectSectionOkTest,
                         testing::Values(OkCase{"ThirdIntroIsIntroI", 2, 0, 1, 0, 8, 0, 3, 12},
                                         OkCase{"OneMainIsEnough", 3, 1, 2, 2, -1, 3, -1, -1},
                                         // A row outside its list stores nothing for that section.
                                         OkCase{"IntroRowOutsideTheList", 9, 0, 0, 1, -1, 0, 0,
                                                13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectSectionDialogTest, WithoutAnyMainOkWarnsAndKeepsWaiting) {
  dialog_.updateLists();
  // Shown by hand, because open() would block here until an answer closed the popup.
  dialog_.setDialogVisible(true);
  // Two mains are offered, so row 2 is the none entry in both lists.
  dialog_.setSecNoMainA(2);
  dialog_.setSecNoMainB(2);
  dialog_.onTapOK();
  // Asserted, since the checks below read the first message.
  ASSERT_EQ(messages_.messages().size(), 1u);
  EXPECT_EQ(messages_.messages()[0].level, 3);
  EXPECT_EQ(messages_.messages()[0].title, "Tavirel");
  EXPECT_EQ(messages_.messages()[0].text, kNoMains);
  EXPECT_EQ(messages_.messages()[0].firstButton, "OK");
  EXPECT_TRUE(dialog_.dialogVisible());
  // The refused OK must leave the whole record alone, including the intro, which had a valid row.
  EXPECT_EQ(selection_.mainA, 0);
  EXPECT_EQ(selection_.intro, 10);
  // A main row outside its list is no answer at all.
  dialog_.setSecNoMainA(5);
  dialog_.onTapOK();
  EXPECT_EQ(messages_.messages().size(), 1u);
  EXPECT_TRUE(dialog_.dialogVisible());
}

// open() returns only once an answer closes the popup; the record keeps its choice unless OK.
struct AnswerCase {
  const char* name;
  void (SelectSectionDialog::*answer)();
  int result;
};

class SelectSectionAnswerTest : public SelectSectionDialogTest,
                                public testing::WithParamInterface<AnswerCase> {};

TEST_P(SelectSectionAnswerTest, OpenWaitsForTheAnswer) {
  QSignalSpy visible(&dialog_, &SelectSectionDialog::dialogVisibleChanged);
  bool shownWhileWaiting = false;
  // Queued before open(), so it fires inside the event loop open() runs; without it nothing would
  // answer and the test would hang.
  QTimer::singleShot(0, [&] {
    shownWhileWaiting = dialog_.dialogVisible();
    // Moves main A from section 0 to row 1, section 3, so that a stored choice can be told from a
    // kept one.
    dialog_.setSecNoMainA(1);
    (dialog_.*GetParam().answer)();
  });
  dialog_.open();
  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_FALSE(dialog_.dialogVisible());
  // One change for showing the popup and one for hiding it.
  EXPECT_EQ(visible.count(), 2);
  EXPECT_EQ(dialog_.tapResult(), GetParam().result);
  // Result 0 is OK, which stores 3; the other answers keep 0.
  EXPECT_EQ(selection_.mainA, GetParam().result == 0 ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SelectSectionAnswerTest,
    testing::Values(AnswerCase{"Ok", &SelectSectionDialog::onTapOK, 0},
                    AnswerCase{"Cancel", &SelectSectionDialog::onTapCancel, 1},
                    AnswerCase{"SaveToComputer", &SelectSectionDialog::onTapSaveToComputer, 2},
                    AnswerCase{"SaveToInstrument", &SelectSectionDialog::onTapSaveToInstrument, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
