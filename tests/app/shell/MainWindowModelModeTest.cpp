/*
 * Switches the main window between the Tra and Trb modes through its menu actions and checks that
 * the core's project, the undo history, the stored setting, the menus and the style file limit
 * move together. A test starts the window through the harness, prepares the answers to the
 * dialogs, triggers the action and then reads the outcome from the window and from the globals
 * gTavirelCore and gModelModeMngr. The answers must be in place before the trigger, because the
 * dialogs come up while it runs. Tests that need a song are skipped when it cannot be loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/app/shell/SectionDialogAnswerer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/projectText.h"
#include "ui_mainwindow.h"

namespace {

// Compared for equality with the questions the harness recorded, so the wording and the line break
// must match the window's text exactly.
const QString kSaveQuestion = QStringLiteral(
    "Current data will be converted, yet some may be lost in changing the Data Format.\nSave "
    "before changing the mode (to keep the latest in current format)?");
const QString kNoMains = QStringLiteral(
    "The current Style data cannot be converted, since it does not contain any Main sections.");

// Takes the whole project as one string, so that the states before a switch, after it and after an
// undo can be compared by equality.
std::string projectText() {
  return testsupport::projectText(gTavirelCore);
}

// Reads through a fresh CalventoSettings, which shows what is stored for the next start and not
// what gModelModeMngr holds now.
QString storedMode() {
  QString mode;
  CalventoSettings().getString("model_mode", &mode);
  return mode;
}

class MainWindowModelModeTest : public FileActionsHarness {
 protected:
  Ui::MainWindow& ui() { return window_->ui(); }

  // The menus of one mode: which entry is checked and which of the mode's entries show.
  void expectMenusOf(ModelModeType mode) {
    // One flag drives all the expectations, so exactly one of the two mode actions must be
    // checked.
    const bool tra = mode == kModelModeTra;
    EXPECT_EQ(ui().actionTraMode->isChecked(), tra);
    EXPECT_EQ(ui().actionTrbMode->isChecked(), !tra);
    EXPECT_EQ(ui().actionSave_Style_File->isVisible(), tra);
    EXPECT_EQ(ui().actionSave_Style_File_as_QLFGE->isVisible(), !tra);
    EXPECT_EQ(ui().actionSave_Style_File_as_QLF->isVisible(), !tra);
    EXPECT_EQ(ui().actionOpen_Detail_Edit_Window->isVisible(), !tra);
    EXPECT_EQ(ui().actionImport_Voice_List->isVisible(), !tra);
    EXPECT_EQ(window_->screenArrangement().variMode(), tra ? 0 : 1);
  }
};

TEST_F(MainWindowModelModeTest, TheStartRestoresTheStoredModeWithoutAnUndoStep) {
  // Stored before the start, since the start is what reads it.
  CalventoSettings().setString("model_mode", "TRA");
  startQuietly();
  EXPECT_TRUE(gModelModeMngr.isTra());
  // The restored mode is no step of the user's, so there must be nothing to undo.
  EXPECT_EQ(window_->undoStack().count(), 0);
  expectMenusOf(kModelModeTra);
  EXPECT_EQ(window_->appPreference().styleFileMaxSize(), 50);
}

TEST_F(MainWindowModelModeTest, TrbWhileTrbDoesNothing) {
  startQuietly();
  expectMenusOf(kModelModeTrb);
  ui().actionTrbMode->trigger();
  EXPECT_EQ(window_->undoStack().count(), 0);
  EXPECT_TRUE(gModelModeMngr.isTrb());
  // An event that must not come cannot be waited for by count; the pause gives a wrong one time to
  // arrive before the list is checked.
  QTest::qWait(50);
  EXPECT_TRUE(eventsAfterStart().isEmpty());
}

TEST_F(MainWindowModelModeTest, WithoutASongTheSwitchAsksNothingAndTheLimitFollows) {
  // A value other than Tra's 50, so that the return to Trb shows whether the user's own limit
  // outlived the switch.
  CalventoSettings().setInt("styleFileMaxSize", 300);
  startQuietly();
  ui().actionTraMode->trigger();
  EXPECT_TRUE(questions().isEmpty());
  EXPECT_TRUE(gModelModeMngr.isTra());
  EXPECT_EQ(storedMode(), "TRA");
  expectMenusOf(kModelModeTra);
  EXPECT_EQ(window_->appPreference().styleFileMaxSize(), 50);
  EXPECT_FALSE(window_->appPreference().isMutableStyleFileMaxSize());

  ui().actionTrbMode->trigger();
  EXPECT_TRUE(gModelModeMngr.isTrb());
  EXPECT_EQ(storedMode(), "TRB");
  expectMenusOf(kModelModeTrb);
  EXPECT_EQ(window_->appPreference().styleFileMaxSize(), 300);
  EXPECT_TRUE(window_->appPreference().isMutableStyleFileMaxSize());
  // Two requests belong to the start and one to each of the two switches, which makes four;
  // eventsAfterStart() leaves the start's out.
  ASSERT_TRUE(server_.waitForRequests(4, 5000));
  EXPECT_EQ(eventsAfterStart(), (QStringList{"model_mode_change", "model_mode_change"}));
}

// The save question before a style is folded: its three answers, and a save that did not
// happen.
struct SaveAnswerCase {
  const char* name;
  const char* answer;
  bool savePath;  // the save dialog gets a path
  // Whether the style ends up folded. A chosen Save with no path must leave this false, as nothing
  // was saved.
  bool switched;
};

class MainWindowSaveQuestionTest : public MainWindowModelModeTest,
                                   public testing::WithParamInterface<SaveAnswerCase> {};

TEST_P(MainWindowSaveQuestionTest, TheAnswerDecidesWhetherTheStyleIsFolded) {
  const SaveAnswerCase& c = GetParam();
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const std::string fourMains = projectText();
  const QString project = pathInFolder("before-switch.tvp");
  if (c.savePath) answers_ = {project};
  stub_.setAnswer(c.answer);
  // Taps OK without choosing anything, so the dialog's own preselection is folded. It has to exist
  // before the trigger, which shows the dialog.
  SectionDialogAnswerer answerer(*window_, [](SelectSectionDialog& d) { d.onTapOK(); });

  ui().actionTraMode->trigger();
  EXPECT_EQ(questions(), QStringList{kSaveQuestion});
  EXPECT_EQ(gModelModeMngr.isTra(), c.switched);
  expectMenusOf(c.switched ? kModelModeTra : kModelModeTrb);
  EXPECT_EQ(answerer.timesShown(), c.switched ? 1 : 0);
  EXPECT_EQ(window_->undoStack().count(), c.switched ? 1 : 0);
  // Only a switch that was given up can be held to the old text, because folding changes the
  // project.
  if (!c.switched) {
    EXPECT_EQ(projectText(), fourMains);
  }
  EXPECT_EQ(QFileInfo::exists(project), c.savePath);
  // Logged whatever the outcome, beside the save's own event: two requests on their own
  // connections, which the server may take in either order.
  QStringList expected = c.savePath ? QStringList{"project_save"} : QStringList{};
  expected.append("model_mode_change");
  // SaveThenSwitch waits for 2 + 2 = 4 requests, the other three cases for 2 + 1 = 3.
  ASSERT_TRUE(
      server_.waitForRequests(2 + static_cast<int>(expected.size()), kFirstStartEventsDeadlineMs));
  EXPECT_THAT(eventsAfterStart(), testing::UnorderedElementsAreArray(expected));
}

// The two Save rows differ only in the path, which separates a finished save from an abandoned
// one.
INSTANTIATE_TEST_SUITE_P(Answers, MainWindowSaveQuestionTest,
                         testing::Values(SaveAnswerCase{"Cancel", "Cancel", false, false},
                                         SaveAnswerCase{"DontSave", "Don't Save", false, true},
                                         SaveAnswerCase{"SaveThenSwitch", "Save", true, true},
                                         SaveAnswerCase{"SaveCancelled", "Save", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowModelModeTest, UndoAndRedoOfTheSwitchRestoreTheProjectAndTheChecks) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  stub_.setAnswer("Don't Save");
  SectionDialogAnswerer answerer(*window_, [](SelectSectionDialog& d) { d.onTapOK(); });
  const std::string fourMains = projectText();
  ui().actionTraMode->trigger();
  ASSERT_TRUE(gModelModeMngr.isTra());
  const std::string twoMains = projectText();
  // If folding left the text unchanged, the comparisons after undo and redo below would prove
  // nothing.
  ASSERT_NE(twoMains, fourMains);

  window_->slotUndo();
  EXPECT_EQ(projectText(), fourMains);
  EXPECT_TRUE(gModelModeMngr.isTrb());
  expectMenusOf(kModelModeTrb);
  // Undo must write the setting too, or the next start would come up in a mode that does not fit
  // the project.
  EXPECT_EQ(storedMode(), "TRB");
  window_->slotRedo();
  EXPECT_EQ(projectText(), twoMains);
  expectMenusOf(kModelModeTra);
  EXPECT_EQ(storedMode(), "TRA");

  // Back to four Mains: no section choice, one more step.
  ui().actionTrbMode->trigger();
  EXPECT_TRUE(gModelModeMngr.isTrb());
  // Still the one showing from the first switch: neither the redo nor the way back to Trb asks for
  // sections.
  EXPECT_EQ(answerer.timesShown(), 1);
  EXPECT_EQ(window_->undoStack().count(), 2);
  window_->slotUndo();
  EXPECT_EQ(projectText(), twoMains);
  expectMenusOf(kModelModeTra);
}

TEST_F(MainWindowModelModeTest, CancelInTheSectionChoiceKeepsFourMains) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Gets past the save question, so that it is the section choice's Cancel that stops the switch.
  stub_.setAnswer("Don't Save");
  SectionDialogAnswerer answerer(*window_, [](SelectSectionDialog& d) { d.onTapCancel(); });
  const std::string fourMains = projectText();
  ui().actionTraMode->trigger();
  EXPECT_EQ(answerer.timesShown(), 1);
  EXPECT_TRUE(gModelModeMngr.isTrb());
  expectMenusOf(kModelModeTrb);
  EXPECT_EQ(projectText(), fourMains);
  EXPECT_EQ(window_->undoStack().count(), 0);
}

// A termination signal's end (the application's exit) while the switch waits for the user, in
// the save question or in the section choice: the choice's wait, ended with no tap or at once
// after the exit, read as OK, and the question's took the answer of the question before, so
// four Mains were folded into two and the new mode stored for the next start.
struct EndedSwitchCase {
  const char* name;
  // True ends the application while the section choice is open, false while the save question is.
  bool inTheChoice;
};

// Lets gtest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const EndedSwitchCase& moment, std::ostream* out) {
  *out << moment.name;
}

class MainWindowEndedSwitchTest : public MainWindowModelModeTest,
                                  public testing::WithParamInterface<EndedSwitchCase> {};

TEST_P(MainWindowEndedSwitchTest, KeepsFourMains) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const std::string fourMains = projectText();
  const QString modeBefore = storedMode();
  bool ended = false;
  // Both the timer and the answerer can call this; the exchange lets only the first call quit, and
  // the flag later proves that the moment was reached.
  const auto end = [&] {
    if (std::exchange(ended, true)) return;
    window_->quitWithoutAsking();
  };
  // The question before left its answer in the root.
  stub_.setProperty("dialogResult", QStringLiteral("Don't Save"));
  // In the other case this test gives the question no answer, so it waits until the exit with the
  // old "Don't Save" still in the property.
  if (GetParam().inTheChoice) stub_.setAnswer("Don't Save");
  SectionDialogAnswerer answerer(*window_, [&](SelectSectionDialog&) { end(); });
  // Runs the switch inside the application's event loop, which the quit can then end.
  QTimer::singleShot(0, window_.get(), [&] {
    // Queued before the trigger, so that it fires while the question waits inside the trigger
    // call.
    if (!GetParam().inTheChoice) QTimer::singleShot(0, window_.get(), end);
    ui().actionTraMode->trigger();
  });
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  EXPECT_TRUE(ended);
  EXPECT_EQ(questions(), QStringList{kSaveQuestion});
  EXPECT_TRUE(gModelModeMngr.isTrb());
  // Compared whole: a failure's line diff of two project texts takes gigabytes.
  EXPECT_TRUE(projectText() == fourMains);
  EXPECT_EQ(window_->undoStack().count(), 0);
  EXPECT_EQ(storedMode(), modeBefore);
}

INSTANTIATE_TEST_SUITE_P(Moments, MainWindowEndedSwitchTest,
                         testing::Values(EndedSwitchCase{"InTheSaveQuestion", false},
                                         EndedSwitchCase{"InTheSectionChoice", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowModelModeTest, AStyleWithoutMainsCanOnlyBeCancelledInTheChoice) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Sections 0 to 3 are the four Mains; emptying them leaves nothing to fold.
  for (int main = 0; main < 4; ++main) gTavirelCore.clearSectionByIdx(main);
  stub_.setAnswer("Don't Save");
  QStringList mainRows;
  bool stillOpenAfterOk = false;
  // The order matters: the rows are read while the dialog is open, OK must leave it open, and only
  // the Cancel after it lets the trigger return.
  SectionDialogAnswerer answerer(*window_, [&](SelectSectionDialog& d) {
    mainRows = d.mainAList() + d.mainBList();
    d.onTapOK();
    stillOpenAfterOk = d.dialogVisible();
    d.onTapCancel();
  });
  ui().actionTraMode->trigger();
  EXPECT_EQ(mainRows, (QStringList{"-", "-"}));
  EXPECT_TRUE(stillOpenAfterOk);
  EXPECT_EQ(notices(), QStringList{kNoMains});
  EXPECT_TRUE(gModelModeMngr.isTrb());
  expectMenusOf(kModelModeTrb);
}

}  // namespace
