/*
 * Drives the main window through saving, opening and quitting, and checks what the user sees, what
 * lands on disk and what is logged. A test starts the window, in most cases loads a real song, and
 * queues file dialog results in answers_, which the dialogs take in order; with none left a dialog
 * counts as cancelled. The stub answers the questions and records the alerts, requests_ records
 * the file dialogs, and server_ receives the logged events. The core object and mode manager are
 * global, so state set there reaches the window without being passed to it.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/calvento.h"
#include "core/convert/modelModeMngr.h"
#include "core/project/tMasterInfo.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/support/EventLoopWait.h"
#include "ui_mainwindow.h"

namespace {

// Matched word for word against questions(), so a change of the prompt's wording has to be made
// here too.
const QString kQuitQuestion =
    QStringLiteral("Do you want to save the current data to a project file before quitting?");
const QString kModeQuestion = QStringLiteral(
    "Current data will be converted, yet some may be lost in changing the Data Format.\nSave "
    "before changing the mode (to keep the latest in current format)?");

// Adds nothing to the harness; it gives these tests a suite name of their own.
class MainWindowProjectsTest : public FileActionsHarness {};

// With no song loaded there is nothing to lose, so both prompts must let the action go on without
// an alert or a file dialog.
TEST_F(MainWindowProjectsTest, WithoutASongNeitherPromptAsksAndQuittingGoesOn) {
  startQuietly();
  // A new QCloseEvent starts out accepted, so the check below shows that the prompt did not ignore
  // it.
  QCloseEvent event;
  window_->confirmSaveBeforeQuit(&event);
  EXPECT_TRUE(event.isAccepted());
  EXPECT_TRUE(window_->confirmSaveBeforeModeChange());
  EXPECT_TRUE(stub_.alerts().empty());
  EXPECT_TRUE(requests_.empty());
}

TEST_F(MainWindowProjectsTest, SaveProjectWritesACompressedProjectThatOpensAgain) {
  startQuietly();
  // The test needs a real analysed song; where none can be loaded it is skipped with the reason,
  // not failed.
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString earlier = pathInFolder("earlier.tvp");
  const QString path = pathInFolder("song.tvp");
  answers_ = {earlier, path};
  window_->onActionSaveXmlZlibProject();
  window_->onActionSaveXmlZlibProject();

  // Fatal on purpose: back() on an empty list would be undefined.
  ASSERT_EQ(requests_.size(), 2u);
  const MainWindow::FileRequest& request = requests_.back();
  EXPECT_EQ(request.kind, MainWindow::FileDialogKind::kSave);
  EXPECT_EQ(request.caption, "Save Project");
  // TRB keeps the older extension for the compressed project.
  EXPECT_EQ(request.filter, "Tavirel Project File (*.tvp)");
  EXPECT_EQ(request.folder, folder_.path()) << "the second dialog starts where the first saved";
  EXPECT_EQ(notices(), (QStringList{"Save Project completed.", "Save Project completed."}));
  // Fatal because the next two lines index the list, which holds the newest path first.
  ASSERT_GE(window_->recentFilePaths().size(), 2u);
  EXPECT_EQ(window_->recentFilePaths()[0], path);
  EXPECT_EQ(window_->recentFilePaths()[1], earlier);
  // Two requests come from the start itself, so the events of two saves make four. Events arrive
  // asynchronously, hence the wait before reading them.
  ASSERT_TRUE(server_.waitForRequests(4, 5000));
  EXPECT_EQ(eventsAfterStart(), (QStringList{"project_save", "project_save"}));

  // Saved once more: the path moves to the front though it is in the list already.
  answers_ = {earlier};
  EXPECT_TRUE(window_->saveProjectWithDialog());
  EXPECT_EQ(window_->recentFilePaths()[0], earlier);
  EXPECT_EQ(window_->recentFilePaths()[1], path);

  // Read back through the open-files road as compressed XML, asked over the loaded song.
  stub_.setAnswer("YES");
  answers_ = {path};
  window_->onActionOpenXmlZlibProject();
  EXPECT_EQ(requests_.back().filter, "Tavirel Project File (*.tvp);;All Files (*)");
  EXPECT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());
  // The field may hold more after the path, so only its first path.size() characters are compared.
  EXPECT_EQ(window_->ui().file1Info->toPlainText().left(path.size()), path);
}

TEST_F(MainWindowProjectsTest, InTraTheProjectDialogsOfferTheNewerExtension) {
  // The mode is set in the live manager and in the stored settings, both before startQuietly(), so
  // the start finds the same mode in either place.
  gModelModeMngr.changeModelMode(kModelModeTra);
  CalventoSettings().setString("model_mode", "TRA");
  startQuietly();
  // No answers are queued, so both dialogs are cancelled; their requests are still recorded, and
  // the filters are all this test needs.
  window_->onActionOpenXmlZlibProject();
  window_->saveProjectWithDialog();
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].filter, "Tavirel Project File (*.tvpl);;All Files (*)");
  EXPECT_EQ(requests_[1].filter, "Tavirel Project File (*.tvpl)");
}

// Cancelling shows no alert and adds no recent path, yet the action logs its event: two requests
// from the start plus this one make three.
TEST_F(MainWindowProjectsTest, ACancelledSaveProjectIsQuietButStillLogged) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  window_->onActionSaveXmlZlibProject();
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(stub_.alerts().empty());
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  EXPECT_EQ(eventsAfterStart(), QStringList{"project_save"});
  EXPECT_TRUE(window_->recentFilePaths().empty());
}

// The limit is on the whole path: 255 characters are still saved, 256 are refused after the dialog
// and before a file is created.
TEST_F(MainWindowProjectsTest, SavePathsFromTheLimitOnAreRefusedBeforeWriting) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Folders of 100 characters keep every name within the file system's own limit.
  QString base = pathInFolder(QString(100, 'f'));
  ASSERT_TRUE(QDir().mkpath(base));
  base += '/';
  // The 4 is the length of ".tvp". With a base of 150 characters, 101 letters are added, and 150 +
  // 101 + 4 = 255; the next line adds one letter more.
  const QString longest = base + QString(255 - base.size() - 4, 'a') + ".tvp";
  const QString tooLong = base + QString(256 - base.size() - 4, 'b') + ".tvp";
  ASSERT_EQ(longest.size(), 255);
  // The refused path comes first, so the second save also shows that a refusal does not block the
  // one after it.
  answers_ = {tooLong, longest};
  EXPECT_FALSE(window_->saveProjectWithDialog());
  EXPECT_FALSE(QFileInfo::exists(tooLong));
  EXPECT_TRUE(window_->saveProjectWithDialog());
  EXPECT_TRUE(QFileInfo::exists(longest));
  EXPECT_EQ(notices(),
            (QStringList{"File path is too long.\nSave the file in a higher folder or shorten "
                         "the file name.",
                         "Save Project completed."}));
}

TEST_F(MainWindowProjectsTest, AFailedWriteReportsTheCoreMessageAndLeavesNoFile) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // The parent folder is not created, so the write itself fails, well below the length limit.
  const QString path = pathInFolder("missing-folder/song.tvp");
  answers_ = {path};
  EXPECT_FALSE(window_->saveProjectWithDialog());
  ASSERT_EQ(notices().size(), 1);
  // The exact text is left open; it has to say something and must not claim success.
  EXPECT_FALSE(notices()[0].isEmpty());
  EXPECT_NE(notices()[0], "Save Project completed.");
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(window_->recentFilePaths().empty());
}

// Uses EXPECT because the fatal ASSERT macros do not compile in a function that returns a value.
// If the file does not open, the test is marked failed and the result is empty.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The roads to the save of the user's project file.
struct SaveRoad {
  // Becomes part of the test's name, so it must be unique among the roads and hold only letters,
  // digits and underscores.
  const char* name;
  // Runs the road; false when it ends without a save (the quit's road: the window stays).
  bool (*save)(MainWindow& window);
};

// GoogleTest finds this by argument type and prints the road's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const SaveRoad& road, std::ostream* out) {
  *out << road.name;
}

class RefusedSaveTest : public FileActionsHarness, public testing::WithParamInterface<SaveRoad> {};

// Ctrl+S used to say "Save Project completed." over a file that never opened again, in place
// of the one that did, and a save's refusal named no file.
TEST_P(RefusedSaveTest, SaysWhyNamingTheFileAndTheOldFileStays) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString path = pathInFolder("song.tvp");
  answers_ = {path};
  ASSERT_TRUE(window_->saveProjectWithDialog());
  // Bytes and recent list are taken after the good save and compared after the refused one, to
  // show that neither changed.
  const QByteArray kept = bytesOf(path);
  const std::vector<QString> recent = window_->recentFilePaths();
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  // Section 0 is dereferenced below, so an empty style has to stop the test here.
  ASSERT_GT(style.getSectionSize(), 0);
  size_t others = 0;
  // Adds up the names of all sections but the first, whose name is then sized to fill the rest. If
  // the others hold 40 bytes, the first gets kMaxTextBytes - 39, and the total is kMaxTextBytes +
  // 1.
  for (int i = 1; i < style.getSectionSize(); ++i) others += style.getName(i).size();
  CSecInfo section = *style.getSection(0);
  // The names come to one byte more than a song gives.
  section.name.assign(tMasterInfo::kMaxTextBytes + 1 - others, 'n');
  // The edited copy goes back into the global core, which is where the window's save takes its
  // data from.
  ASSERT_EQ(gTavirelCore.setAnadInfoSec(0, section), kOk);

  stub_.setAnswer("Save");
  answers_ = {path};
  // The same path is offered again, so a save that wrote before checking would damage the good
  // file.
  EXPECT_FALSE(GetParam().save(*window_));
  EXPECT_EQ(notices(), (QStringList{"Save Project completed.",
                                    "song.tvp: its texts together are longer than a project "
                                    "holds: save project file failed!"}));
  EXPECT_EQ(bytesOf(path), kept);
  // Listing the whole folder also catches a partial or temporary file left beside the project.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"song.tvp"});
  EXPECT_EQ(window_->recentFilePaths(), recent);
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedSaveTest,
                         testing::Values(SaveRoad{.name = "SaveProject",
                                                  .save =
                                                      [](MainWindow& window) {
                                                        return window.saveProjectWithDialog();
                                                      }},
                                         SaveRoad{.name = "QuitQuestion",
                                                  .save =
                                                      [](MainWindow& window) {
                                                        // The event starts accepted, so false means that the
                                                        // prompt ignored it and the window stays.
                                                        QCloseEvent event;
                                                        window.confirmSaveBeforeQuit(&event);
                                                        return event.isAccepted();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PromptCase {
  const char* name;
  const char* answer;
  // When false, answers_ stays empty and the save dialog opened by "Save" is cancelled.
  bool chooserGivesPath;
  bool expectGoOn;
  bool expectSaved;
};

class SavePromptTest : public FileActionsHarness, public testing::WithParamInterface<PromptCase> {};

// Puts both prompts through the same answer. The quit prompt reports by accepting or ignoring the
// event, the mode prompt by its return value, and both must agree with expectGoOn.
TEST_P(SavePromptTest, QuitAndModeChangeGoOnOnlyAfterDontSaveOrASave) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  stub_.setAnswer(GetParam().answer);
  // Separate paths tell the two saves apart; the quit prompt runs first and so takes the first
  // one.
  const QString quitPath = pathInFolder("quit.tvp");
  const QString modePath = pathInFolder("mode.tvp");
  if (GetParam().chooserGivesPath) answers_ = {quitPath, modePath};

  QCloseEvent event;
  window_->confirmSaveBeforeQuit(&event);
  EXPECT_EQ(event.isAccepted(), GetParam().expectGoOn);
  EXPECT_EQ(window_->confirmSaveBeforeModeChange(), GetParam().expectGoOn);

  EXPECT_EQ(questions(), (QStringList{kQuitQuestion, kModeQuestion}));
  for (const auto& alert : stub_.alerts()) {
    // Other alerts, such as a save's completion notice, do not have the three buttons.
    if (alert.level.toInt() != AlertLevelQuestion) continue;
    // The scene takes the default button last.
    EXPECT_EQ(alert.captions, (QStringList{"Don't Save", "Cancel", "Save"}));
    // value() gives an empty string for an index out of range, so a bad default fails the
    // comparison instead of crashing.
    EXPECT_EQ(alert.captions.value(alert.defaultIndex), "Save");
  }
  EXPECT_EQ(QFileInfo::exists(quitPath), GetParam().expectSaved);
  EXPECT_EQ(QFileInfo::exists(modePath), GetParam().expectSaved);
  // Only the mode prompt's save is logged as a project save.
  if (GetParam().expectSaved) {
    ASSERT_TRUE(server_.waitForRequests(3, 5000));
    EXPECT_EQ(eventsAfterStart(), QStringList{"project_save"});
  }
  // Shows that nothing more is logged: after the start's two requests, a saved case has one event,
  // so a fourth must not come; otherwise a third must not. A passing run spends the full 200 ms
  // here.
  EXPECT_FALSE(server_.waitForRequests(GetParam().expectSaved ? 4 : 3, 200));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SavePromptTest,
    testing::Values(PromptCase{.name = "SaveAndSaved",
                               .answer = "Save",
                               .chooserGivesPath = true,
                               .expectGoOn = true,
                               .expectSaved = true},
                    // The window must stay open when the save the user asked for did not happen.
                    PromptCase{.name = "SaveButDialogCancelled",
                               .answer = "Save",
                               .chooserGivesPath = false,
                               .expectGoOn = false,
                               .expectSaved = false},
                    PromptCase{.name = "DontSave",
                               .answer = "Don't Save",
                               .chooserGivesPath = true,
                               .expectGoOn = true,
                               .expectSaved = false},
                    PromptCase{.name = "Cancel",
                               .answer = "Cancel",
                               .chooserGivesPath = true,
                               .expectGoOn = false,
                               .expectSaved = false}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the real close() instead of calling the prompt directly; close() returns false when
// the close event is ignored.
TEST_F(MainWindowProjectsTest, SaveInTheQuitPromptThenACancelledDialogKeepsTheWindowOpen) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Without this the window would be hidden from the start, and the visibility check could not
  // hold.
  window_->show();
  stub_.setAnswer("Save");
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(questions(), QStringList{kQuitQuestion});
}

// A termination signal's end while the quit asks (the application's exit ends the question's
// wait with nobody's answer) quits without saving, as Don't Save does: the wait used to take
// the root's answer of the question before, and a "Save" there asked for a file, which this
// chooser gives, and wrote the project there.
TEST_F(MainWindowProjectsTest, ASignalsEndWhileTheQuitAsksSavesNothing) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  window_->show();
  const QString path = pathInFolder("unasked.tvp");
  answers_ = {path};
  // Plants a left-over answer on the root object, as an earlier question would leave it; the quit
  // must not take it as its own.
  stub_.setProperty("dialogResult", QStringLiteral("Save"));
  QTimer::singleShot(0, window_.get(), [this] {
    // Queued before close(), which does not return while the question waits. The inner timer
    // therefore fires inside that wait; queued after close(), it would come too late to interrupt
    // the question.
    QTimer::singleShot(0, window_.get(), [this] { window_->quitWithoutAsking(); });
    window_->close();
  });
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  EXPECT_EQ(questions(), QStringList{kQuitQuestion});
  EXPECT_TRUE(requests_.empty());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowProjectsTest, OpenDialogsTellMissingAndCancelledFilesApart) {
  startQuietly();
  const QString missing = pathInFolder("missing.tvp");
  // An empty string is a cancelled dialog. The three answers give two notices: the first cancel is
  // silent, the missing file is named, and the XML action does report its cancel.
  answers_ = {QString(), missing, QString()};
  window_->onActionOpenXmlZlibProject();
  window_->onActionOpenXmlZlibProject();
  window_->onActionOpenXmlProject();
  EXPECT_EQ(notices(),
            (QStringList{"missing.tvp: File not found!.", "file not Found! or canceled."}));
  EXPECT_EQ(requests_[2].filter, "Project File (*.xml);;All Files (*)");
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
}

TEST_F(MainWindowProjectsTest, DeveloperFormatsSaveAndOpenThroughTheirOwnActions) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString old = pathInFolder("song-old.tvp");
  const QString xml = pathInFolder("song.xml");
  answers_ = {old, xml};
  window_->ui().actionSaveProject->trigger();
  window_->ui().actionSaveXmlProject->trigger();
  // Unlike Save Project, these two actions show no completion notice, so any alert here is a
  // failure and its text is printed.
  EXPECT_TRUE(stub_.alerts().empty()) << notices().join("|").toStdString();
  EXPECT_TRUE(QFileInfo::exists(old));
  EXPECT_TRUE(QFileInfo::exists(xml));
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].caption, "Save old Project");
  EXPECT_EQ(requests_[0].filter, "Calvento old project file (*.tvp);;All Files (*)");
  EXPECT_EQ(requests_[1].filter, "Calvento project file (*.xml);;All Files (*)");

  // The old format opens outside the open-files road: nothing is asked.
  gTavirelCore.clear();
  answers_ = {old};
  window_->ui().actionOpenProject->trigger();
  EXPECT_TRUE(questions().isEmpty());
  EXPECT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());
  // The older format keeps no song name; the field still names the project.
  const QString field = window_->ui().file1Info->toPlainText();
  // The field reads as the path, then a text in brackets; the bracketed text itself is left open.
  EXPECT_TRUE(field.startsWith(old + " (") && field.endsWith(")")) << field.toStdString();
  EXPECT_EQ(window_->currentFilePaths(), QStringList{old});

  // Cancelled dialogs of the developer formats say so.
  window_->ui().actionSaveProject->trigger();
  // The single queued answer went to the open above, so this dialog and the save before it are
  // both cancelled, each with its own wording.
  window_->ui().actionOpenProject->trigger();
  EXPECT_EQ(notices(), (QStringList{"file not found!", "file not Found! or canceled."}));
}

// The old format opens outside the open-files road; its failure names the file all the same.
TEST_F(MainWindowProjectsTest, AnOldProjectThatDoesNotOpenIsNamed) {
  startQuietly();
  const QString broken = pathInFolder("broken.tvp");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("hello world, not a project");
  // Closing flushes the buffered text to disk, so the window reads the whole file when it opens
  // it.
  file.close();
  answers_ = {broken};
  window_->ui().actionOpenProject->trigger();
  EXPECT_EQ(notices(), QStringList{"broken.tvp: it is not a project file, or it is damaged: open "
                                   "project file failed!"});
  // A failed open must leave the core without data that could be saved as a project.
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
}

}  // namespace
