/*
 * Triggers Edit and Help menu actions on a running window and checks what they leave in the core,
 * the undo stack, the voice list in use, its kept copy on disk and the requests received by the
 * test server. Three parameterised suites run one body over a table each: volume resets, refused
 * imports and unusable kept copies. An import takes its path from the queued answer, and the list
 * then shows in the mixer model and in the kept copy. Cases about the next start destroy the
 * window and start another over the same settings path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "app/detail/DetailEditWindow.h"
#include "app/detail/SMFMixerModel.h"
#include "app/detail/VoiceListFile.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/SectionEditor.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/support/UrlRecorder.h"
#include "tests/support/projectText.h"
#include "ui_mainwindow.h"

namespace {

// One voice here and two in the list below, so the number of names alone tells which list is in
// use.
const QByteArray kFirstList =
    "[parser version 0001]\n[g1]Piano\n[g2]Grand\n[p2,1,0,112]Basic First Grand\n";
const QByteArray kSecondList =
    "[parser version 0001]\n[g1]Organ\n[g2]Jazz\n[p2,17,0,112]Basic Second Organ\n"
    "[p2,18,0,113]Basic Third Organ\n";

// The Edit menu's style-volume resets and voice-list import and the Help pages: file dialogs
// answered from a list, popups recorded, the desktop's https handler replaced by a recorder.
class MainWindowEditHelpMenusTest : public FileActionsHarness {
 protected:
  void TearDown() override {
    FileActionsHarness::TearDown();
    // Cases leave a file, a pipe, a link or a folder at this path. The first call clears a folder
    // and the second the rest; a leftover would be loaded by the next case's start.
    QDir(CalventoSettings::voiceListFilePath()).removeRecursively();
    QFile::remove(CalventoSettings::voiceListFilePath());
  }

  QString writeList(const QString& name, const QByteArray& text) {
    const QString path = pathInFolder(name);
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The file is closed on return, so its text is on disk before the import reads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  static QByteArray storedCopy() {
    QFile file(CalventoSettings::voiceListFilePath());
    // A copy that cannot be opened reads as empty, which no comparison with a real list can
    // mistake for a match.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList voiceNames() {
    return window_->detailEditWindow()->smfMixerModel().allVoiceListStr();
  }
  void importList(const QString& path) {
    // Assigned, not appended, so no earlier answer is left to be taken first. An empty path stands
    // for a cancelled dialog.
    answers_ = {path};
    window_->ui().actionImport_Voice_List->trigger();
  }

  // The real song with the volume of every style part turned by the user.
  void startWithEveryVolumeEdited() {
    startQuietly();
    // A skip or a failed assertion leaves only this helper, so callers must test IsSkipped and
    // HasFatalFailure before going on.
    if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    window_->undoStack().clear();
    // Set on the core: each edit through the editor would take two project snapshots, the
    // cost of these cases, while only the reset is under test.
    for (int part = 8; part <= 15; ++part) {
      gTavirelCore.setStyleVolume(static_cast<u8>(part), 50);
      // Without this check, a volume that never counted as edited would make a reset that does
      // nothing look like a success.
      ASSERT_TRUE(gTavirelCore.isEditedStyleVolume(static_cast<u8>(part)));
    }
  }
  // Parts come out in ascending order, so the result can be compared directly with a list built
  // the same way.
  static std::vector<int> editedParts() {
    std::vector<int> parts;
    for (int part = 8; part <= 15; ++part) {
      if (gTavirelCore.isEditedStyleVolume(static_cast<u8>(part))) parts.push_back(part);
    }
    return parts;
  }
  static std::string projectText() { return testsupport::projectText(gTavirelCore); }

  testsupport::UrlRecorder pages_{QStringLiteral("https")};
};

struct ResetEntry {
  const char* name;
  // A member pointer, because the table is built before any window exists; the test applies it to
  // its own window's form.
  QAction* Ui::MainWindow::*action;
  // The part whose volume goes back; 16 all of them.
  int part;
};

class ResetEntries : public MainWindowEditHelpMenusTest,
                     public testing::WithParamInterface<ResetEntry> {};

TEST_P(ResetEntries, PutBackTheVolumeOfTheirOwnPartOnly) {
  startWithEveryVolumeEdited();
  if (IsSkipped() || HasFatalFailure()) return;
  (window_->ui().*GetParam().action)->trigger();
  // The parts that must stay edited. Bass, part 10, leaves 8, 9 and 11 to 15, while 16 leaves
  // none.
  std::vector<int> expected;
  for (int part = 8; part <= 15; ++part) {
    if (GetParam().part != 16 && part != GetParam().part) expected.push_back(part);
  }
  EXPECT_EQ(editedParts(), expected);
}

// The last argument turns each entry's name into part of the test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EditMenu, ResetEntries,
    testing::Values(ResetEntry{"All", &Ui::MainWindow::actionResetStyleVolumeAll, 16},
                    ResetEntry{"Rhythm1", &Ui::MainWindow::actionResetStyleVolumeRhy1, 8},
                    ResetEntry{"Rhythm2", &Ui::MainWindow::actionResetStyleVolumeRhy2, 9},
                    ResetEntry{"Bass", &Ui::MainWindow::actionResetStyleVolumeBass, 10},
                    ResetEntry{"Chord1", &Ui::MainWindow::actionResetStyleVolumeChd1, 11},
                    ResetEntry{"Chord2", &Ui::MainWindow::actionResetStyleVolumeChd2, 12},
                    ResetEntry{"Pad", &Ui::MainWindow::actionResetStyleVolumePad, 13},
                    ResetEntry{"Phrase1", &Ui::MainWindow::actionResetStyleVolumePhr1, 14},
                    ResetEntry{"Phrase2", &Ui::MainWindow::actionResetStyleVolumePhr2, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowEditHelpMenusTest, ResettingAllIsOneUndoStepThatUndoAndRedoRestore) {
  startWithEveryVolumeEdited();
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string before = projectText();
  const int steps = window_->undoStack().count();
  window_->ui().actionResetStyleVolumeAll->trigger();
  // Eight volumes go back, yet the stack may grow by one command only; otherwise the single undo
  // below would restore just part of them.
  ASSERT_EQ(window_->undoStack().count(), steps + 1);
  EXPECT_TRUE(editedParts().empty());
  const std::string after = projectText();
  // If the reset did not change the text, the undo and redo comparisons would prove nothing.
  ASSERT_NE(after, before);
  window_->undoStack().undo();
  EXPECT_EQ(projectText(), before);
  EXPECT_EQ(editedParts().size(), 8u);
  window_->undoStack().redo();
  EXPECT_EQ(projectText(), after);
}

TEST_F(MainWindowEditHelpMenusTest, ASecondImportReplacesTheKeptCopyAndTheNextStartLoadsIt) {
  startQuietly();
  CalventoSettings().setString("file_path", folder_.path());
  importList(writeList("first.txt", kFirstList));
  // Fatal, because the next lines index the first request.
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].caption, "Import Voice List");
  EXPECT_EQ(requests_[0].filter, "VoiceList (*.txt)");
  EXPECT_EQ(requests_[0].folder, folder_.path());
  EXPECT_EQ(storedCopy(), kFirstList);

  importList(writeList("second.txt", kSecondList));
  EXPECT_EQ(storedCopy(), kSecondList) << "the copy is replaced, not appended to";
  // The second list alone has two voices; a merge with the first would give three.
  EXPECT_EQ(voiceNames().size(), 2);
  EXPECT_EQ(notices(),
            (QStringList{"Import Voice List completed.", "Import Voice List completed."}));
  QString folder;
  CalventoSettings().getString("file_path", &folder);
  EXPECT_EQ(folder, folder_.path()) << "the import leaves the last folder alone";

  // The start itself sends two requests, so four means that both import events have arrived.
  ASSERT_TRUE(server_.waitForRequests(4, 5000));
  EXPECT_EQ(eventsAfterStart(), (QStringList{"voice_list_update", "voice_list_update"}));
  QStringList names;
  for (const auto& request : server_.requests()) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // Requests of other kinds, such as those from the start, carry no list name and are passed
    // over.
    if (!request.path.contains("/voice_list_update/")) continue;
    EXPECT_EQ(body.value("Method").toString(), "MainWindow::onActionImportVoiceList");
    names.append(body.value("TextName").toString());
  }
  // Requests may arrive in either order, so the names are sorted before the comparison.
  names.sort();
  EXPECT_EQ(names, (QStringList{"first.txt", "second.txt"}));

  // The old window goes first, so the names below can come only from the kept copy. They also show
  // that the word "Basic" before a voice is not part of its name.
  window_.reset();
  start();
  EXPECT_EQ(voiceNames(), (QStringList{"Second Organ", "Third Organ"}));
}

// What stands at a path the user chose or the settings folder holds: a file of some bytes,
// or no list file at all.
struct ListPlace {
  enum Kind { kFile, kMissing, kFifo, kFolder, kLinkToDevice };
  // The default lets a case that gives only bytes mean a plain file; the bytes are ignored for the
  // other kinds.
  Kind kind = kFile;
  QByteArray bytes = {};
};

// Makes the place at path; false when the system refuses.
bool makePlace(const ListPlace& place, const QString& path) {
  switch (place.kind) {
    case ListPlace::kFile: {
      QFile file(path);
      // A short write counts as a refusal, so a case never runs on a truncated list.
      return file.open(QIODevice::WriteOnly) && file.write(place.bytes) == place.bytes.size();
    }
    // Nothing is created, which is the state wanted.
    case ListPlace::kMissing:
      return true;
    case ListPlace::kFifo:
      // The system call needs the path in the file system's own encoding; the temporary bytes live
      // until the call returns.
      return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case ListPlace::kFolder:
      return QDir().mkpath(path);
    case ListPlace::kLinkToDevice:
      // The first argument is the target and the second the link. The device never reports an end,
      // so code that reads until the end of the file would not return.
      return QFile::link(QStringLiteral("/dev/zero"), path);
  }
  // Reached only by a value outside the enumeration; each listed kind returns above.
  return false;
}

// A valid list past the size limit: every line would parse.
QByteArray oversizedList() {
  QByteArray list = kFirstList;
  // Stops at the first size above the limit. Each line adds 32 bytes, so the list ends at most 32
  // bytes past it and its size is the only thing wrong with it.
  while (static_cast<size_t>(list.size()) <= Tavirel::VoiceListFile::kMaxBytes) {
    list += "[p2,1,0,112]Basic Padding Grand\n";
  }
  return list;
}

// A list with one more voice, whose name holds a NUL and two other control bytes.
QByteArray binaryList() {
  static const char kJunk[] = "[p2,2,0,0]Basic \x00\x01\x02 Junk\n";
  // The length is passed because a plain C string would end at the NUL. Subtracting one drops the
  // terminator the compiler adds, so the only NUL is the one inside the name.
  return kFirstList + QByteArray(kJunk, sizeof kJunk - 1);
}

struct RefusedImport {
  const char* name;
  ListPlace chosen;
  bool cancelled;
  // Null when no popup may appear, as after a cancelled dialog.
  const char* message;
};

class RefusedImports : public MainWindowEditHelpMenusTest,
                       public testing::WithParamInterface<RefusedImport> {};

TEST_P(RefusedImports, KeepTheListInUseAndTheKeptCopy) {
  const RefusedImport& c = GetParam();
  startQuietly();
  // A good import first, so that both a list in use and a kept copy exist for the refused one to
  // leave alone.
  importList(writeList("kept.txt", kFirstList));
  const QStringList before = voiceNames();
  // The good import has already raised its own notice; counting from here leaves only those of the
  // refused one.
  const qsizetype earlierNotices = notices().size();

  QString path;
  if (!c.cancelled) {
    path = pathInFolder("chosen.txt");
    ASSERT_TRUE(makePlace(c.chosen, path));
  }
  importList(path);
  EXPECT_EQ(voiceNames(), before);
  EXPECT_EQ(storedCopy(), kFirstList);
  const QStringList expected = c.message != nullptr ? QStringList{c.message} : QStringList{};
  // Compares the whole remainder, so a second popup fails as surely as a wrong text.
  EXPECT_EQ(notices().mid(earlierNotices), expected);
}

// The messages fall into two groups. A place that is missing or is no regular file is reported as
// not found, even though the pipe, folder and link exist. A readable file with unsuitable content
// gets the format message. "NoVoices" has the version tag but no voice line, and "NoVersionTag" is
// the reverse.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedImports,
    testing::Values(
        RefusedImport{.name = "Cancelled", .chosen = {}, .cancelled = true, .message = nullptr},
        RefusedImport{.name = "Missing",
                      .chosen = {.kind = ListPlace::kMissing},
                      .cancelled = false,
                      .message = "chosen.txt: File not found!."},
        // The text named no file, where every open error names one.
        RefusedImport{.name = "NoVoices",
                      .chosen = {.bytes = "[parser version 0001]\n[g1]Nothing\n"},
                      .cancelled = false,
                      .message = "chosen.txt: voice list format is incorrect"},
        // Random bytes often hold a voice tag; these used to replace the list as a success.
        RefusedImport{.name = "NulAndControlBytes",
                      .chosen = {.bytes = binaryList()},
                      .cancelled = false,
                      .message = "chosen.txt: voice list format is incorrect"},
        RefusedImport{.name = "NoVersionTag",
                      .chosen = {.bytes = "[g1]Piano\n[p2,1,0,112]Basic First Grand\n"},
                      .cancelled = false,
                      .message = "chosen.txt: voice list format is incorrect"},
        // Read whole, a big text held the window for the parse and its copies.
        RefusedImport{.name = "PastTheSizeLimit",
                      .chosen = {.bytes = oversizedList()},
                      .cancelled = false,
                      .message = "chosen.txt: voice list format is incorrect"},
        // Opening a pipe waits for a writer that never comes.
        RefusedImport{.name = "Fifo",
                      .chosen = {.kind = ListPlace::kFifo},
                      .cancelled = false,
                      .message = "chosen.txt: File not found!."},
        RefusedImport{.name = "Folder",
                      .chosen = {.kind = ListPlace::kFolder},
                      .cancelled = false,
                      .message = "chosen.txt: File not found!."},
        RefusedImport{.name = "LinkToEndlessDevice",
                      .chosen = {.kind = ListPlace::kLinkToDevice},
                      .cancelled = false,
                      .message = "chosen.txt: File not found!."}),
    [](const auto& info) { return std::string(info.param.name); });

// A kept copy that no longer passes the import's checks leaves the built-in list in use; the
// start goes on.
struct KeptCopy {
  const char* name;
  ListPlace kept;
};

class UnusableKeptCopies : public MainWindowEditHelpMenusTest,
                           public testing::WithParamInterface<KeptCopy> {};

TEST_P(UnusableKeptCopies, LeaveTheBuiltInList) {
  startQuietly();
  const QStringList builtIn = voiceNames();
  // An empty built-in list would equal any list that failed to load.
  ASSERT_FALSE(builtIn.isEmpty());
  window_.reset();
  const QString kept = CalventoSettings::voiceListFilePath();
  // Neither mkfifo nor opening a file creates missing parent folders.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
  ASSERT_TRUE(makePlace(GetParam().kept, kept));
  // Must return by itself: a start that waited on the pipe or read the device to its end would
  // hang the case here.
  start();
  ASSERT_NE(window_->qmlRoot(), nullptr);
  EXPECT_EQ(voiceNames(), builtIn);
}

INSTANTIATE_TEST_SUITE_P(
    KeptCopies, UnusableKeptCopies,
    testing::Values(KeptCopy{.name = "NulAndControlBytes", .kept = {.bytes = binaryList()}},
                    KeptCopy{.name = "PastTheSizeLimit", .kept = {.bytes = oversizedList()}},
                    KeptCopy{.name = "Fifo", .kept = {.kind = ListPlace::kFifo}},
                    KeptCopy{.name = "LinkToEndlessDevice",
                             .kept = {.kind = ListPlace::kLinkToDevice}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowEditHelpMenusTest, ACopyThatCannotBeWrittenIsReportedAndReplacesNothing) {
  startQuietly();
  // A folder where the copy belongs: no file can be renamed over it.
  ASSERT_TRUE(QDir().mkpath(CalventoSettings::voiceListFilePath()));
  importList(writeList("list.txt", kFirstList));
  // The one voice is that of the imported list, so failing to save does not undo the import.
  EXPECT_EQ(voiceNames().size(), 1) << "the list is in use for this run";
  EXPECT_TRUE(QFileInfo(CalventoSettings::voiceListFilePath()).isDir());
  EXPECT_EQ(notices(),
            QStringList{"The voice list is in use, but it could not be saved for the next start."});
  // Looks in the parent folder, where a temporary file would lie before being renamed into place.
  EXPECT_TRUE(QDir(QFileInfo(CalventoSettings::voiceListFilePath()).path())
                  .entryList({"*.tmp*"}, QDir::Files)
                  .isEmpty())
      << "no temporary file is left beside it";
}

TEST_F(MainWindowEditHelpMenusTest, HelpPagesOpenOverHttpsAndOnlyTheManualIsLogged) {
  startQuietly();
  window_->ui().actionManual->trigger();
  window_->ui().actionPrivacy_Statement->trigger();
  // Fatal, because both pages are indexed below.
  ASSERT_EQ(pages_.urls.size(), 2);
  EXPECT_EQ(pages_.urls[0].scheme(), "https");
  EXPECT_FALSE(pages_.urls[0].host().isEmpty());
  EXPECT_EQ(pages_.urls[0].path(), "/app/tavirel/manual/");
  EXPECT_EQ(pages_.urls[1].scheme(), "https");
  EXPECT_EQ(pages_.urls[1].path(), "/app/tavirel/privacy.html");
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  // Waits 300 ms for a request that must not come: opening the privacy page sends none. The two
  // from the start and the manual's event make three.
  EXPECT_FALSE(server_.waitForRequests(4, 300));
  EXPECT_EQ(eventsAfterStart(), QStringList{"manual_open"});
  // Index 2 is the first request after the two from the start, so it is the manual's event.
  const QJsonObject body = QJsonDocument::fromJson(server_.requests()[2].body).object();
  EXPECT_EQ(body.value("Method").toString(), "MainWindow::onActionOpenManual");
}

}  // namespace
