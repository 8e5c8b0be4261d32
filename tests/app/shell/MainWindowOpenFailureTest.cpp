/*
 * Asks the main window to open files that cannot open, and checks that the user is told which file
 * failed while everything loaded before stays as it was. The requests come through the dialogs, a
 * recent entry, a file open event, a drop, the command line and the sequence import. For a running
 * window the shared fixture loads a small song, takes a snapshot of core and window, sends the
 * request and compares a second snapshot with the first. The command line tests have no song to
 * protect and check instead that the start ends with nothing loaded. Files and stored recent
 * entries are made before the window starts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUrl>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/project/CalventoConfig.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/QtTestHarness.h"
#include "ui_mainwindow.h"

namespace {

// The endings as the refusal message lists them. Its presence tells a file refused for its name
// from one refused for what it is, such as a folder or a FIFO.
const QString kKinds = QStringLiteral(R"(".mid", ".midi", ".tvp", ".tvpl" and ".xml")");

// Eight bars of drums and bass: a song the analysis takes quickly.
smfbytes::Bytes songBytes() {
  smfbytes::Track track;
  track.timeSignature(0, 4, 2);
  // With 480 ticks to a quarter a 4/4 bar has 1920, so a step of 240 gives eighth notes, 64 in
  // eight bars. Key 36 falls on ticks 0 and 960 of a bar, its first and third beats, and key 42 on
  // the other eighths.
  for (u64 t = 0; t < 8 * 1920; t += 240) track.note(t, t + 100, t % 960 == 0 ? 36 : 42, 9);
  // One note to a quarter. The key is 40 plus the quarter's number modulo 7, so it climbs from 40
  // to 46 and starts again at 40 on tick 3360.
  for (u64 t = 0; t < 8 * 1920; t += 480)
    track.note(t, t + 400, static_cast<u8>(40 + t / 480 % 7), 1);
  track.endTick = 8 * 1920;
  return smfbytes::build(0, 480, {track});
}

// Returns void because a failing ASSERT_TRUE leaves its function with a plain return, which a
// function with a result could not compile. The file is closed, and its bytes flushed, when it
// goes out of scope, so the content is complete for whoever opens the path next.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The QByteArray takes its own copy, so the result stays valid after a temporary argument such as
// songBytes() is gone.
QByteArray bytesOf(const smfbytes::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Should the window's thread wait on the FIFO after all, its writing end is opened after the
// deadline: the reader gets an end of file and the case fails instead of hanging.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(QString path) : path_(path.toStdString()), thread_([this] { watch(); }) {}
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;
  ~FifoWatchdog() {
    {
      // The lock ends with this block, before join(): watch() must take the mutex again to leave
      // its wait, and holding it here would leave both threads waiting for good.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // True only once the full wait has run out, which means that something held the test up for that
  // long.
  bool fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a wake-up without cause and a done_ set before the wait began. It
    // returns true when the test finished in time, and then the path is not touched.
    if (wake_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) return;
    fired_ = true;
    // With a reader waiting, this open succeeds and the close gives that reader its end of file.
    // Without one, O_NONBLOCK makes the open fail at once instead of blocking this thread and the
    // join() on it. Other kinds of path may be given too: nothing is created or emptied, as
    // neither O_CREAT nor O_TRUNC is set.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  // Declared last because members are initialised in the order of declaration: the thread runs
  // watch() at once and needs the path, the mutex, the condition and both flags ready.
  std::thread thread_;
};

// Nothing here opens the writing end, so a plain blocking open for reading would wait on this
// file. A failed mkfifo is only recorded, since a function that returns a value cannot use ASSERT.
QString fifoIn(const QString& folder, const QString& name) {
  const QString path = folder + '/' + name;
  EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
  return path;
}

// The cases give the folder a name ending in ".mid", so a check of the ending alone would let it
// pass.
QString folderIn(const QString& folder, const QString& name) {
  const QString path = folder + '/' + name;
  EXPECT_TRUE(QDir().mkpath(path));
  return path;
}

QString fileIn(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder + '/' + name;
  writeFile(path, bytes);
  return path;
}

// A compressed project of the small song, made apart from the window's core.
QString projectIn(const QString& folder, const QString& name) {
  const QString song = fileIn(folder, "project-song.mid", bytesOf(songBytes()));
  calvento engine;
  EXPECT_EQ(engine.openSmf(song.toStdWString()), kOk);
  // The content is compressed whatever ending the name has. The cases use this to make projects
  // under a bare name or under ".xml".
  const QString path = folder + '/' + name;
  EXPECT_EQ(engine.saveXmlZlibProject(path.toStdWString()), kOk);
  return path;
}

// What the user sees and has: the core's whole document, the history, the screen, the file
// lists, the model mode and the song player's display.
struct WindowState {
  // The XML as the core saves it, so a change anywhere in the saved document shows, not only in
  // chosen fields.
  QByteArray project;
  int undoSteps = 0;
  int ftMode = 0;
  int easyPageNo = 0;
  bool editProgress = false;
  QString fileField;
  QStringList currentFiles;
  std::vector<QString> recentFiles;
  int modelMode = 0;
  u8 origin = 0;
  QString playerFile;
  QString playerLength;
};

// The roads on which the user asks for files to open.
enum class Road { kOpenSongDialog, kOpenProjectDialog, kRecentFile, kFileOpenEvent, kDrop };

class MainWindowOpenFailureTest : public FileActionsHarness {
 protected:
  ScreenArrangement& screen() { return window_->screenArrangement(); }

  // A small song opened through the window, one edit on the history, in the given mode.
  void openLoadedSong(int ftMode) {
    const QString song = fileIn(folder_.path(), "loaded.mid", bytesOf(songBytes()));
    ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
    // Page 3 is where a song that opened leaves Easy mode; a start that opened nothing stays on
    // page 1.
    ASSERT_EQ(screen().easyPageNo(), 3);
    // The command changes nothing. It only makes the history non-empty, so that a failed open that
    // clears the history is noticed. The stack takes ownership of it.
    window_->undoStack().push(new QUndoCommand("edit"));
    if (ftMode == kEdit) {
      // What the side menu's Edit entry does.
      screen().setEasyPageNo(0);
      screen().setFtMode(kEdit);
    }
    window_->show();
    // The drop cases click and drop at positions taken from the scene, which needs a window that
    // is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  WindowState state() {
    WindowState now;
    const QString saved = pathInFolder("state.xml");
    // The file only carries the text from the core to this snapshot and is removed right after it
    // is read, so the snapshot leaves nothing behind in the folder.
    EXPECT_EQ(gTavirelCore.saveXmlProject(saved.toStdWString()), kOk);
    now.project = readFile(saved);
    QFile::remove(saved);
    now.undoSteps = window_->undoStack().count();
    now.ftMode = screen().ftMode();
    now.easyPageNo = screen().easyPageNo();
    now.editProgress = screen().showEditViewProgress();
    now.fileField = window_->ui().file1Info->toPlainText();
    now.currentFiles = window_->currentFilePaths();
    now.recentFiles = window_->recentFilePaths();
    now.modelMode = gModelModeMngr.currentMode;
    now.origin = gTavirelCore.getOriginMode();
    now.playerFile = window_->playerController().transportInfo()->filename();
    now.playerLength = window_->playerController().transportInfo()->maxPositionString();
    return now;
  }

  static void expectSameState(const WindowState& before, const WindowState& after) {
    // Compared inside EXPECT_TRUE, so that a failure prints this one sentence and not two whole
    // documents.
    EXPECT_TRUE(before.project == after.project) << "the core's document changed";
    EXPECT_EQ(after.undoSteps, before.undoSteps);
    EXPECT_EQ(after.ftMode, before.ftMode);
    EXPECT_EQ(after.easyPageNo, before.easyPageNo);
    EXPECT_EQ(after.editProgress, before.editProgress);
    EXPECT_EQ(after.fileField, before.fileField);
    EXPECT_EQ(after.currentFiles, before.currentFiles);
    EXPECT_EQ(after.recentFiles, before.recentFiles);
    EXPECT_EQ(after.modelMode, before.modelMode);
    EXPECT_EQ(after.origin, before.origin);
    EXPECT_EQ(after.playerFile, before.playerFile);
    EXPECT_EQ(after.playerLength, before.playerLength);
  }

  QPoint centreOf(const char* name) {
    auto* item = qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), QString::fromLatin1(name)));
    EXPECT_NE(item, nullptr) << name;
    // The missing item is already recorded as a failure; returning the origin keeps the test from
    // following a null pointer.
    if (item == nullptr) return {};
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }

  // Dropped where the user would: the style-play page's area in Easy mode, the header's area,
  // opened by a click on its tab, in Edit mode.
  void dropOnScene(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    QQuickWidget& view = *window_->quickWidget();
    const char* area = "stylePlayDropArea";
    // In Edit mode the drop area has to be opened first, by a click on its tab.
    if (screen().ftMode() == kEdit) {
      QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf("headerDropTab"));
      area = "headerDropArea";
    }
    // The centre is looked up only here, after the click, so it is the place the area has once it
    // is open.
    testsupport::dropUrls(view, centreOf(area), urls);
    // The window takes the files once the drop has ended.
    QCoreApplication::sendPostedEvents();
  }

  // Asks for the files on the road; a recent entry is the one stored before the start.
  void request(Road road, const QStringList& paths) {
    // Only the drop passes on all the paths; the other roads carry a single file and take the
    // first. The dialog answers are set before the call, because the action asks for its file
    // while it runs.
    switch (road) {
      case Road::kOpenSongDialog:
        answers_ = {paths.first()};
        window_->onActionOpenSMF();
        break;
      case Road::kOpenProjectDialog:
        answers_ = {paths.first()};
        window_->onActionOpenXmlZlibProject();
        break;
      case Road::kRecentFile: {
        // The entry stored before the start follows the loaded song's.
        QAction entry;
        // The object name carries the entry's place in the list, counted from 0: the loaded song
        // took 0 and pushed the stored path to 1.
        entry.setObjectName("1");
        window_->onActionRecentlyFileGroupTriggered(&entry);
        break;
      }
      case Road::kFileOpenEvent: {
        window_->setStartupDeadline(QDateTime::currentDateTime().addSecs(60));
        QFileOpenEvent event(paths.first());
        // Delivered by a direct call and not posted, so the request has been handled when this
        // function returns and the test can check it at once.
        window_->event(&event);
        break;
      }
      case Road::kDrop:
        dropOnScene(paths);
        break;
    }
  }
};

// --- Requests without a file that opens ---

struct RefusedCase {
  const char* name;
  Road road;
  int ftMode;
  // Makes the request's files in the folder; the message names the first.
  std::function<QStringList(const QString& folder)> files;
  // The message lists the kinds that open, or else calls the file no song or project.
  bool listsKinds;
};

// Without this gtest would print the struct, its function object included, as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedRequestTest : public MainWindowOpenFailureTest,
                           public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequestTest, SaysWhyAsksNothingAndChangesNothing) {
  // Made before the start, since a recent entry has to be in the settings when the window reads
  // them.
  const QStringList paths = GetParam().files(folder_.path());
  if (GetParam().road == Road::kRecentFile) {
    CalventoSettings().setStringArray("recent_filepath_array", {paths.first()});
  }
  startQuietly();
  openLoadedSong(GetParam().ftMode);
  // A question, if one came, would be answered and the open tried.
  stub_.setAnswer("YES");
  // Started after the song has loaded, so its time covers only the snapshot and the request. It
  // runs for the cases without a FIFO too, where it just ends with the test.
  FifoWatchdog watchdog(paths.first());
  const WindowState before = state();
  const size_t alertsBefore = stub_.alerts().size();

  request(GetParam().road, paths);

  EXPECT_FALSE(watchdog.fired()) << "the window waited on a FIFO";
  // A question is recorded as an alert as well, so exactly one more means that the error came and
  // nothing was asked.
  ASSERT_EQ(stub_.alerts().size(), alertsBefore + 1);
  const auto& alert = stub_.alerts().back();
  EXPECT_EQ(alert.level.toInt(), AlertLevelError);
  const QString name = QFileInfo(paths.first()).fileName();
  EXPECT_TRUE(alert.message.contains('"' + name + '"')) << alert.message.toStdString();
  EXPECT_EQ(alert.message.contains(kKinds), GetParam().listsKinds) << alert.message.toStdString();
  // The two wordings exclude each other: a message either lists the kinds or says that the file is
  // not a song or a project.
  EXPECT_EQ(alert.message.contains("not a song or a project"), !GetParam().listsKinds);
  expectSameState(before, state());
  EXPECT_EQ(screen().uiStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusedRequestTest,
    testing::Values(
        RefusedCase{"OpenSongDialogOfARenamedSong", Road::kOpenSongDialog, kEasy,
                    [](const QString& f) {
                      // The bytes are a proper song, so only the ending ".smf" can be the reason
                      // for the refusal.
                      return QStringList{fileIn(f, "song.smf", bytesOf(songBytes()))};
                    },
                    true},
        RefusedCase{"OpenProjectDialogOfABareName", Road::kOpenProjectDialog, kEdit,
                    [](const QString& f) { return QStringList{projectIn(f, "proj1")}; }, true},
        RefusedCase{"RecentFileNowAFifo", Road::kRecentFile, kEasy,
                    [](const QString& f) { return QStringList{fifoIn(f, "recent.mid")}; }, false},
        RefusedCase{"FileOpenEventOfAFolder", Road::kFileOpenEvent, kEasy,
                    [](const QString& f) { return QStringList{folderIn(f, "song folder.mid")}; },
                    false},
        RefusedCase{"DropOfAFolder", Road::kDrop, kEasy,
                    [](const QString& f) { return QStringList{folderIn(f, "song folder.mid")}; },
                    false},
        RefusedCase{"DropOfADeviceInEdit", Road::kDrop, kEdit,
                    [](const QString& f) {
                      const QString path = f + "/zero.mid";
                      // Reading /dev/zero never reaches an end, so a window that read this link as
                      // a song would not come back. The ".mid" ending gets it past a check of the
                      // name.
                      EXPECT_TRUE(QFile::link("/dev/zero", path));
                      return QStringList{path};
                    },
                    false},
        RefusedCase{"DropOfAFifo", Road::kDrop, kEasy,
                    [](const QString& f) { return QStringList{fifoIn(f, "dropped.mid")}; }, false},
        RefusedCase{"DropOfTextAndAMissingSong", Road::kDrop, kEasy,
                    [](const QString& f) {
                      // The first file exists but is of the wrong kind, the second has a fitting
                      // ending but does not exist. The message must name the first and list the
                      // kinds.
                      return QStringList{fileIn(f, "notes.txt", "notes\n"), f + "/b.mid"};
                    },
                    true},
        RefusedCase{"DropOfTextOnly", Road::kDrop, kEdit,
                    [](const QString& f) { return QStringList{fileIn(f, "notes.txt", "notes\n")}; },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file gone from where it was asked for was told as "File not found!." alone: after a
// drop of several files, or from a recent entry whose file was moved, nothing said which.
struct MissingCase {
  const char* name;
  Road road;
  int ftMode;
};

void PrintTo(const MissingCase& c, std::ostream* out) {
  *out << c.name;
}

class MissingFileTest : public MainWindowOpenFailureTest,
                        public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, NamesTheFileAndChangesNothing) {
  // Neither file is ever made, and both endings are ones that open, so their absence is the only
  // thing wrong with them.
  const QStringList paths{folder_.path() + "/moved away.mid", folder_.path() + "/also gone.tvpl"};
  if (GetParam().road == Road::kRecentFile) {
    CalventoSettings().setStringArray("recent_filepath_array", {paths.first()});
  }
  startQuietly();
  openLoadedSong(GetParam().ftMode);
  stub_.setAnswer("YES");
  const WindowState before = state();
  const size_t alertsBefore = stub_.alerts().size();

  // The drop gets both missing files and the other roads only the first. The single error that is
  // expected names the first in either case.
  request(GetParam().road, GetParam().road == Road::kDrop ? paths : paths.mid(0, 1));

  ASSERT_EQ(stub_.alerts().size(), alertsBefore + 1);
  EXPECT_EQ(stub_.alerts().back().level.toInt(), AlertLevelError);
  EXPECT_EQ(stub_.alerts().back().message, "moved away.mid: File not found!.");
  expectSameState(before, state());
  EXPECT_EQ(screen().uiStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MissingFileTest,
    testing::Values(MissingCase{"OpenSongDialog", Road::kOpenSongDialog, kEasy},
                    MissingCase{"OpenProjectDialog", Road::kOpenProjectDialog, kEdit},
                    MissingCase{"RecentFile", Road::kRecentFile, kEasy},
                    MissingCase{"FileOpenEvent", Road::kFileOpenEvent, kEdit},
                    MissingCase{"DropOfTwo", Road::kDrop, kEasy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowOpenFailureTest, AMissingFileOnTheCommandLineIsNamedAndTheStartGoesOn) {
  // The first argument stands for the program's own name, as in argv; the file to open comes
  // second.
  startQuietly({"tavirel", folder_.path() + "/typo.mid"});
  window_->show();
  // The start opens its files in its own time, so the test waits until no path is pending and an
  // alert has come. The second condition keeps the wait from ending before the message is there.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window_->pendingOpenPaths().isEmpty() && !stub_.alerts().empty(); }, 20000));
  ASSERT_EQ(stub_.alerts().size(), 1u);
  EXPECT_EQ(stub_.alerts()[0].message, "typo.mid: File not found!.");
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
  EXPECT_EQ(screen().easyPageNo(), 1);
}

struct StartCase {
  const char* name;
  // Makes the file and returns the path that goes on the command line.
  std::function<QString(const QString& folder)> file;
  bool listsKinds;
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandLineTest : public MainWindowOpenFailureTest,
                        public testing::WithParamInterface<StartCase> {};

TEST_P(CommandLineTest, AFileThatCannotOpenIsToldAndTheStartGoesOn) {
  const QString path = GetParam().file(folder_.path());
  // Started before the window here, because the file is opened as part of the start and a wait on
  // the FIFO could already happen there.
  FifoWatchdog watchdog(path);
  startQuietly({"tavirel", path});
  window_->show();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window_->pendingOpenPaths().isEmpty() && !stub_.alerts().empty(); }, 20000));

  EXPECT_FALSE(watchdog.fired()) << "the window waited on a FIFO";
  ASSERT_EQ(stub_.alerts().size(), 1u);
  const QString message = stub_.alerts()[0].message;
  EXPECT_TRUE(message.contains('"' + QFileInfo(path).fileName() + '"')) << message.toStdString();
  EXPECT_EQ(message.contains(kKinds), GetParam().listsKinds) << message.toStdString();
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
  EXPECT_EQ(screen().ftMode(), kEasy);
  EXPECT_EQ(screen().easyPageNo(), 1);
  EXPECT_EQ(screen().uiStatus(), 0);
  // A file that did not open must not be offered again as a recent one.
  EXPECT_TRUE(window_->recentFilePaths().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommandLineTest,
    testing::Values(
        StartCase{"Text", [](const QString& f) { return fileIn(f, "readme.txt", "read me\n"); },
                  true},
        StartCase{"Fifo", [](const QString& f) { return fifoIn(f, "song.mid"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Opens that fail on the way ---

// The roads on which reading a file can fail, the sequence import's among them.
enum class FileRoad { kOpenSongDialog, kOpenProjectDialog, kDrop, kImportSequence };

struct FailedCase {
  const char* name;
  FileRoad road;
  int ftMode;
  std::function<QString(const QString& folder)> file;
  // The error's text: the file's name, then why.
  const char* message;
};

void PrintTo(const FailedCase& c, std::ostream* out) {
  *out << c.name;
}

class FailingOpenTest : public MainWindowOpenFailureTest,
                        public testing::WithParamInterface<FailedCase> {};

TEST_P(FailingOpenTest, TellsWhyAndKeepsWhatWasLoaded) {
  const QString path = GetParam().file(folder_.path());
  startQuietly();
  openLoadedSong(GetParam().ftMode);
  // Answers the question that an open asks before it replaces the loaded song, so that the open
  // goes on to the file and fails there.
  stub_.setAnswer("YES");
  const WindowState before = state();
  const size_t alertsBefore = stub_.alerts().size();

  switch (GetParam().road) {
    case FileRoad::kOpenSongDialog:
      answers_ = {path};
      window_->onActionOpenSMF();
      break;
    case FileRoad::kOpenProjectDialog:
      answers_ = {path};
      window_->onActionOpenXmlZlibProject();
      break;
    case FileRoad::kImportSequence:
      answers_ = {path};
      // Emits the button's signal by hand, which runs the import's handler without a click on the
      // widget.
      emit window_->ui().btnImportSEQ->released();
      break;
    case FileRoad::kDrop:
      dropOnScene({path});
      break;
  }

  // An open asks first, answered Yes; an import does not. Then the error, which says which
  // file failed: of a drop of several only the first opens.
  const size_t questions = GetParam().road == FileRoad::kImportSequence ? 0 : 1;
  // For the three roads that open a file this is the question and the error, two more alerts; for
  // the import it is the error alone.
  ASSERT_EQ(stub_.alerts().size(), alertsBefore + questions + 1);
  const auto& error = stub_.alerts().back();
  EXPECT_EQ(error.level.toInt(), AlertLevelError);
  // Compared whole, unlike the refusals above: the file's name, the reason and the failed step all
  // have to fit.
  EXPECT_EQ(error.message, GetParam().message);
  expectSameState(before, state());
  EXPECT_EQ(screen().uiStatus(), 0);
  // The song loaded before must still be there to save, besides being unchanged in the snapshot.
  EXPECT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());
}

smfbytes::Bytes songOfNoTempo() {
  smfbytes::Track track;
  // The rest of the track is an ordinary note, so the tempo is the one thing the reader can object
  // to; the cases expect "invalid tempo" for it, on a drop and on an import alike.
  track.tempo(0, 12000001);
  track.note(0, 400, 60);
  return smfbytes::build(0, 480, {track});
}

// 200 bars of notes, then silence up to the length limit: the window showed
// "1.1 / 978873.1" for the same notes with a tail of seven longest deltas.
smfbytes::Bytes songOfSilentTail() {
  smfbytes::Track track;
  // The last bar starts at 199 * 1920 = 382080 and its note ends at 382480, so whatever follows up
  // to the end of the track is silence.
  for (u64 bar = 0; bar < 200; ++bar) track.note(bar * 1920, bar * 1920 + 400, 60);
  // Read from the configuration, so the song follows the limit if that is changed. A track that
  // ends exactly there is expected to be refused as too long.
  track.endTick = CalventoConfig().sumDeltaTimeLimit;
  return smfbytes::build(0, 480, {track});
}

QByteArray halfOf(const QString& path) {
  // Cuts by bytes, rounding down: of 101 bytes 50 stay. A compressed project then lacks the end of
  // its data.
  const QByteArray bytes = readFile(path);
  return bytes.left(bytes.size() / 2);
}

// The messages are compared whole, so a row's file name appears twice, in the function that makes
// the file and in the text; both have to be changed together.
INSTANTIATE_TEST_SUITE_P(
    Files, FailingOpenTest,
    testing::Values(
        FailedCase{"TextAsSong", FileRoad::kOpenSongDialog, kEasy,
                   [](const QString& f) { return fileIn(f, "hello.mid", "hello world"); },
                   "hello.mid: SMF read error!"},
        FailedCase{"SongOfNoTempoDroppedInEdit", FileRoad::kDrop, kEdit,
                   [](const QString& f) { return fileIn(f, "slow.mid", bytesOf(songOfNoTempo())); },
                   "slow.mid: SMF read error! ( invalid tempo )"},
        FailedCase{
            "SongOfASilentTailDroppedInEdit", FileRoad::kDrop, kEdit,
            [](const QString& f) { return fileIn(f, "tail.mid", bytesOf(songOfSilentTail())); },
            "tail.mid: SMF read error! (song too long)"},
        FailedCase{"TextAsPlainProject", FileRoad::kDrop, kEasy,
                   [](const QString& f) { return fileIn(f, "hello.xml", "hello world"); },
                   "hello.xml: it is not a project file, or it is damaged: open project file "
                   "failed!"},
        FailedCase{"TwoVariationProjectWithoutASong", FileRoad::kOpenProjectDialog, kEasy,
                   [](const QString& f) {
                     // Well-formed, with a format version and a variation count but no song. The
                     // reading therefore succeeds and the failure comes in the later remake step,
                     // as the message shows.
                     return fileIn(f, "nosong.xml",
                                   "<TavirelProject>\n  <StyleEnvPrm>\n"
                                   "    <QlfVersion>QLF1.0</QlfVersion>\n"
                                   "    <VariCount>2vari</VariCount>\n  </StyleEnvPrm>\n"
                                   "</TavirelProject>\n");
                   },
                   "nosong.xml: the project holds no song: remake by project file failed!"},
        // Cut right after a closing tag, the text read whole and opened as a project without
        // its tail; the model mode's reading comes first on a drop and gives the reason.
        FailedCase{"PlainProjectCutAfterAClosingTagDropped", FileRoad::kDrop, kEdit,
                   [](const QString& f) {
                     const QString song = fileIn(f, "cut-song.mid", bytesOf(songBytes()));
                     calvento engine;
                     EXPECT_EQ(engine.openSmf(song.toStdWString()), kOk);
                     const QString whole = f + "/whole.xml";
                     EXPECT_EQ(engine.saveXmlProject(whole.toStdWString()), kOk);
                     const QByteArray text = readFile(whole);
                     const QByteArray closing = "</StyleEnvPrm>\n";
                     // Keeps everything up to and including the closing tag and its line break, 15
                     // characters: a tag found at offset 1000 leaves 1015. The text thus ends at a
                     // whole line, with the root element still open.
                     return fileIn(f, "cut.xml", text.left(text.indexOf(closing) + closing.size()));
                   },
                   "cut.xml: it is damaged or cut short: open project file failed!"},
        FailedCase{"CompressedProjectCutShort", FileRoad::kOpenProjectDialog, kEdit,
                   [](const QString& f) {
                     // The whole project is written under another name first, and its first half
                     // goes into the file that the case opens.
                     return fileIn(f, "half.tvpl", halfOf(projectIn(f, "whole.tvpl")));
                   },
                   "half.tvpl: it is damaged or cut short: open project file failed!"},
        // The model mode's reading of the file comes first on these roads: it gives the reason.
        FailedCase{"EmptyProjectDropped", FileRoad::kDrop, kEasy,
                   [](const QString& f) { return fileIn(f, "empty.tvpl", QByteArray()); },
                   "empty.tvpl: it is empty: open project file failed!"},
        FailedCase{"SongUnderTheCompressedSuffixOpened", FileRoad::kOpenProjectDialog, kEdit,
                   [](const QString& f) { return fileIn(f, "song.tvpl", bytesOf(songBytes())); },
                   "song.tvpl: it is a song, which opens under a name ending in \".mid\" or "
                   "\".midi\": open project file failed!"},
        FailedCase{"OldProjectUnderTheCompressedSuffix", FileRoad::kDrop, kEasy,
                   [](const QString& f) {
                     const QString song = fileIn(f, "old-song.mid", bytesOf(songBytes()));
                     calvento engine;
                     EXPECT_EQ(engine.openSmf(song.toStdWString()), kOk);
                     const QString path = f + "/old.tvp";
                     // saveProject() writes the older binary form. The ending ".tvp" also belongs
                     // to compressed projects, so only the content can tell the two apart.
                     EXPECT_EQ(engine.saveProject(path.toStdWString()), kOk);
                     return path;
                   },
                   "old.tvp: it is a project of the older binary form, which this open does "
                   "not read: open project file failed!"},
        // A compressed project saved under ".xml" by an earlier release was read as plain
        // text and refused for a text "longer than a project holds"; renaming it is the cure.
        FailedCase{"CompressedProjectUnderXmlDropped", FileRoad::kDrop, kEdit,
                   [](const QString& f) { return projectIn(f, "saved.xml"); },
                   "saved.xml: it is a compressed project, which opens under a name ending in "
                   "\".tvpl\" or \".tvp\": open project file failed!"},
        FailedCase{"PlainProjectUnderTvplOpened", FileRoad::kOpenProjectDialog, kEasy,
                   [](const QString& f) {
                     // The root element alone is enough here: the file has to be recognised as
                     // plain XML and not read as compressed data.
                     return fileIn(f, "plain.tvpl", "<TavirelProject>\n</TavirelProject>\n");
                   },
                   "plain.tvpl: it is a plain XML project, which opens under a name ending in "
                   "\".xml\": open project file failed!"},
        FailedCase{"TextAsSequence", FileRoad::kImportSequence, kEasy,
                   [](const QString& f) { return fileIn(f, "notes.mid", "notes\n"); },
                   "notes.mid: SMF read error!"},
        FailedCase{"SequenceOfNoTempo", FileRoad::kImportSequence, kEdit,
                   [](const QString& f) { return fileIn(f, "slow.mid", bytesOf(songOfNoTempo())); },
                   "slow.mid: SMF read error! ( invalid tempo )"}),
    [](const auto& info) { return std::string(info.param.name); });

// The model mode's own steps leave the core without a text; the window's still names the file.
TEST_F(MainWindowOpenFailureTest, AProjectWhoseModeCannotBeChosenIsNamedAllTheSame) {
  const QString path = projectIn(folder_.path(), "modeless.tvpl");
  startQuietly();
  // Copies the list of pointers. clear() empties the list but does not delete the modes, so the
  // copy can put the same objects back.
  const std::vector<ModelMode*> modes = gModelModeMngr.modes;
  gModelModeMngr.modes.clear();
  answers_ = {path};
  window_->onActionOpenXmlZlibProject();
  // Put back before the checks: the manager is global, and an ASSERT that failed earlier would
  // leave the tests that follow without modes.
  gModelModeMngr.modes = modes;

  ASSERT_FALSE(stub_.alerts().empty());
  // Between the name and the failed step stands no reason, unlike the other project errors,
  // because the core gave none.
  EXPECT_EQ(stub_.alerts().back().message, "modeless.tvpl: open project file failed!");
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
}

}  // namespace
