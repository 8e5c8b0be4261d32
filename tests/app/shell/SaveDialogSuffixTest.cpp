/*
 * Runs the window's own save actions with a prepared answer for the file dialog, then judges each
 * save by the files on disk and the notices shown. One suite types bare names and reads the result
 * back, one types project names with right and wrong suffixes, and one saves projects into folders
 * that cannot take a file. Each test loads the song first, then sets the model mode, and puts the
 * path in answers_ before the save, because the dialog takes it while the save runs. A test is
 * skipped where the song cannot be loaded.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/model/CSmf.h"
#include "core/model/CSmfStyle.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/app/shell/SectionDialogAnswerer.h"
#include "tests/support/FolderThatTakesNoFile.h"
#include "tests/support/FullFileSystem.h"
#include "ui_mainwindow.h"

namespace {

// How a written file of its kind is read again by the program.
enum class Reader { kOpenRoad, kStyleFile, kSongFile, kSequenceImport };

// One row per kind of file. The save is a plain function pointer, so the lambdas in the table
// cannot capture anything and get the window as their argument.
struct SuffixCase {
  const char* name;
  int modelMode;
  const char* typed;    // the name as the user types it into the save dialog
  const char* written;  // the file that must appear
  void (*save)(MainWindow& window);
  Reader reader;
};

class SaveDialogSuffixTest : public FileActionsHarness,
                             public testing::WithParamInterface<SuffixCase> {
 protected:
  // Reads the file in the way its kind calls for: through the window for projects and sequences,
  // or by parsing the bytes directly for styles and songs. Success needs content as well as a
  // clean load, so a style without sections or a song without tracks counts as unreadable.
  bool readsBack(const QString& path, Reader reader) {
    switch (reader) {
      case Reader::kOpenRoad:
        // The answer has to be in place before the call, since the open asks its question while it
        // runs. One path is passed in, and only a return of 1 counts as opened.
        stub_.setAnswer("YES");
        return window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(path)}) == 1;
      case Reader::kStyleFile: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        CSmfStyle style;
        return style.load(reinterpret_cast<const u8*>(bytes.constData()),
                          static_cast<u64>(bytes.size())) == kOk &&
               !style.getSectionList().empty();
      }
      case Reader::kSongFile: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        CSmf song;
        return song.load(std::vector<u8>(bytes.begin(), bytes.end())) == kOk &&
               !song.getTrkList().empty();
      }
      case Reader::kSequenceImport: {
        // The import is started by a signal and hands back no result, so success is read from the
        // alerts: their number must be the same afterwards.
        const size_t alerts = stub_.alerts().size();
        answers_ = {path};
        emit window_->ui().btnImportSEQ->released();
        return stub_.alerts().size() == alerts;
      }
    }
    // Each enumerator returns inside the switch; this line only serves a value outside the enum.
    return false;
  }
};

// A name typed without a suffix gets its kind's; without it the window could not open the
// file again, since it opens files by their suffix.
TEST_P(SaveDialogSuffixTest, ABareNameIsWrittenWithItsKindsSuffixAndReadsBack) {
  const SuffixCase& c = GetParam();
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // The mode decides a bare project's suffix: "proj1" becomes "proj1.tvp" under kModelModeTrb and
  // "proj1.tvpl" under kModelModeTra.
  gModelModeMngr.changeModelMode(c.modelMode);
  const QString typed = pathInFolder(c.typed);
  const QString written = pathInFolder(c.written);
  answers_ = {typed};
  c.save(*window_);

  EXPECT_TRUE(QFileInfo::exists(written)) << notices().join("|").toStdString();
  // The suffix must replace the bare name as the target; a save that wrote both files would fail
  // here.
  EXPECT_FALSE(QFileInfo::exists(typed));
  EXPECT_TRUE(readsBack(written, c.reader)) << notices().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveDialogSuffixTest,
    testing::Values(SuffixCase{.name = "ProjectOfFourMains",
                               .modelMode = kModelModeTrb,
                               .typed = "proj1",
                               .written = "proj1.tvp",
                               .save = [](MainWindow& w) { w.onActionSaveXmlZlibProject(); },
                               .reader = Reader::kOpenRoad},
                    SuffixCase{.name = "ProjectOfTwoMains",
                               .modelMode = kModelModeTra,
                               .typed = "proj1",
                               .written = "proj1.tvpl",
                               .save = [](MainWindow& w) { w.onActionSaveXmlZlibProject(); },
                               .reader = Reader::kOpenRoad},
                    SuffixCase{.name = "StyleOfFourMains",
                               .modelMode = kModelModeTrb,
                               .typed = "mystyle",
                               .written = "mystyle.sty",
                               .save =
                                   [](MainWindow& w) {
                                     // A disabled action ignores trigger(), so it is enabled
                                     // first; otherwise nothing would be saved.
                                     w.ui().actionSave_Style_File_as_QLFGE->setEnabled(true);
                                     w.ui().actionSave_Style_File_as_QLFGE->trigger();
                                   },
                               .reader = Reader::kStyleFile},
                    SuffixCase{.name = "StyleOfTwoMains",
                               .modelMode = kModelModeTrb,
                               .typed = "mystyle",
                               .written = "mystyle.sty",
                               .save =
                                   [](MainWindow& w) {
                                     // This save asks for its sections in a dialog that opens
                                     // while the action runs. The answerer must therefore exist
                                     // before trigger() and live until it returns; it presses OK
                                     // on the choice as the dialog offers it.
                                     SectionDialogAnswerer answerer(
                                         w, [](SelectSectionDialog& dialog) { dialog.onTapOK(); });
                                     w.ui().actionSave_Style_File_as_QLF->setEnabled(true);
                                     w.ui().actionSave_Style_File_as_QLF->trigger();
                                   },
                               .reader = Reader::kStyleFile},
                    SuffixCase{.name = "Sequence",
                               .modelMode = kModelModeTrb,
                               .typed = "sequence",
                               .written = "sequence.mid",
                               .save = [](MainWindow& w) { emit w.ui().btnExportSEQ->released(); },
                               .reader = Reader::kSequenceImport},
                    SuffixCase{
                        .name = "MarkerTemplate",
                        .modelMode = kModelModeTrb,
                        .typed = "markers",
                        .written = "markers.mid",
                        .save = [](MainWindow& w) { w.ui().actionExportMarkerTemplate->trigger(); },
                        .reader = Reader::kSongFile}),
    [](const testing::TestParamInfo<SuffixCase>& info) { return info.param.name; });

// --- Project saves and the suffix typed ---

enum class ProjectForm { kCompressed, kPlain, kOlder };

// One way to reach a project save. The form fixes which suffixes the test accepts and which way
// the file is opened again; for the compressed form the mode also sets the order of those
// suffixes.
struct ProjectSaveRoad {
  const char* name;
  int modelMode;
  ProjectForm form;
  void (*save)(MainWindow& window);
};

// Every road that saves a project, the questions' "Save" among them.
const ProjectSaveRoad kProjectSaveRoads[] = {
    {"SaveProject", kModelModeTrb, ProjectForm::kCompressed,
     [](MainWindow& w) { w.onActionSaveXmlZlibProject(); }},
    {"SaveProjectOfTwoMains", kModelModeTra, ProjectForm::kCompressed,
     [](MainWindow& w) { w.onActionSaveXmlZlibProject(); }},
    {"QuitQuestion", kModelModeTrb, ProjectForm::kCompressed,
     [](MainWindow& w) {
       // Only the save made on the way is tested; what becomes of the close event is not looked
       // at.
       QCloseEvent event;
       w.confirmSaveBeforeQuit(&event);
     }},
    {"DataFormatQuestion", kModelModeTrb, ProjectForm::kCompressed,
     [](MainWindow& w) { w.confirmSaveBeforeModeChange(); }},
    {"SaveXmlProject", kModelModeTrb, ProjectForm::kPlain,
     [](MainWindow& w) { w.onActionSaveXmlProject(); }},
    {"SaveOldProject", kModelModeTrb, ProjectForm::kOlder,
     [](MainWindow& w) { w.onActionSaveProject(); }},
};

// A name ending in a dot has a suffix for no dialog, and none for the open.
const char* const kTypedSuffixes[] = {".tvpl", ".tvp", ".xml", ".bak", "", "."};

// GoogleTest finds this by argument type and prints the road's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const ProjectSaveRoad& road, std::ostream* out) {
  *out << road.name;
}

// The suffixes a form is written under, the one a bare name gets first.
QStringList writtenSuffixes(const ProjectSaveRoad& road) {
  // The order matters: the first entry is what a bare name gets, while the whole list is what a
  // typed suffix is checked against. Both compressed suffixes are accepted in either mode, so
  // "typed.tvp" stays as typed under kModelModeTra, though a bare "typed" becomes "typed.tvpl".
  switch (road.form) {
    case ProjectForm::kCompressed:
      return road.modelMode == kModelModeTra ? QStringList{"tvpl", "tvp"}
                                             : QStringList{"tvp", "tvpl"};
    case ProjectForm::kPlain:
      return {"xml"};
    case ProjectForm::kOlder:
      return {"tvp"};
  }
  return {};
}

class ProjectSaveSuffixTest
    : public FileActionsHarness,
      public testing::WithParamInterface<std::tuple<ProjectSaveRoad, const char*>> {
 protected:
  // Opened again by the road of its form, with no error told: a drop, the recent list and
  // Ctrl+O read a project by its suffix; the older form opens through its own action.
  bool reopens(const QString& path, ProjectForm form) {
    // Triggering the older form's action returns nothing, so the notices are compared before and
    // after: any new one means the open failed.
    const QStringList before = notices();
    if (form == ProjectForm::kOlder) {
      answers_ = {path};
      window_->ui().actionOpenProject->trigger();
    } else {
      // Replaces the "Save" answer left from the save, as the open asks a different question.
      stub_.setAnswer("YES");
      if (window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(path)}) != 1) return false;
    }
    return notices() == before;
  }
};

// A project saved under a name of another form ("saved.xml" of compressed bytes, "backup.bak")
// said "Save Project completed." and then never opened again, by any road; now each save
// either writes a file that reopens or refuses before writing, naming the file.
TEST_P(ProjectSaveSuffixTest, ReopensOrIsRefusedNamingTheFile) {
  const auto& [road, typedSuffix] = GetParam();
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  gModelModeMngr.changeModelMode(road.modelMode);
  const QStringList suffixes = writtenSuffixes(road);
  const QString typed = pathInFolder(QStringLiteral("typed") + typedSuffix);
  // Meant for the roads that ask before they save; it is set for all of them, so the test body
  // needs no case of its own.
  stub_.setAnswer("Save");
  answers_ = {typed};
  road.save(*window_);

  const bool bare = std::string(typedSuffix).empty();
  const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
  // mid(1) drops the dot, so ".tvp" is looked up as "tvp". A lone "." becomes an empty text that
  // is in no list and is refused, unlike a name typed with no suffix at all, which bare lets
  // through.
  if (!bare && !suffixes.contains(QString(typedSuffix).mid(1))) {
    QStringList quoted;
    for (const QString& suffix : suffixes) quoted.append("\"." + suffix + "\"");
    // The suffixes appear in the order of writtenSuffixes. For "typed.bak" from a compressed save
    // under kModelModeTrb the notice names ".tvp" or ".tvpl"; for the plain form it names ".xml"
    // alone.
    EXPECT_EQ(notices(), QStringList{"typed" + QString(typedSuffix) + ": the name must end in " +
                                     quoted.join(" or ") +
                                     " for the project to open again: save project file failed!"});
    // The refusal must come before anything is written, so not even an empty file may be left
    // behind.
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
    return;
  }
  const QString written = bare ? typed + "." + suffixes[0] : typed;
  // Comparing the whole listing also catches a second file beside the expected one, such as one
  // under the bare name.
  EXPECT_EQ(files, QStringList{QFileInfo(written).fileName()});
  // Only the user's project file tells its save.
  EXPECT_EQ(notices(), road.form == ProjectForm::kCompressed
                           ? QStringList{"Save Project completed."}
                           : QStringList{});
  EXPECT_TRUE(reopens(written, road.form)) << notices().join("|").toStdString();
}

// Six roads times six typed suffixes give 36 cases.
INSTANTIATE_TEST_SUITE_P(Roads, ProjectSaveSuffixTest,
                         testing::Combine(testing::ValuesIn(kProjectSaveRoads),
                                          testing::ValuesIn(kTypedSuffixes)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the dot
                           // is cut off and the two suffixes without letters get words:
                           // "SaveProject_tvpl", "SaveProject_none", "SaveProject_dot".
                           const std::string suffix = std::get<1>(info.param);
                           const std::string named = suffix.empty()  ? "none"
                                                     : suffix == "." ? "dot"
                                                                     : suffix.substr(1);
                           return std::string(std::get<0>(info.param).name) + "_" + named;
                         });

// --- Project saves into a folder that takes no file ---

enum class Unwritable { kReadOnly, kMissing, kFull };

struct UnwritableFolder {
  const char* name;
  Unwritable kind;
};

const UnwritableFolder kUnwritableFolders[] = {
    {"ReadOnlyFolder", Unwritable::kReadOnly},
    {"MissingFolder", Unwritable::kMissing},
    {"FullDisk", Unwritable::kFull},
};

void PrintTo(const UnwritableFolder& folder, std::ostream* out) {
  *out << folder.name;
}

// Needs nothing beyond the harness; the second parameter picks how the target folder is made to
// refuse the file.
class ProjectSaveIntoUnwritableFolderTest
    : public FileActionsHarness,
      public testing::WithParamInterface<std::tuple<ProjectSaveRoad, UnwritableFolder>> {};

// A save the folder refused said only "typed.tvp: save project file failed!": the system's
// reason is told after the file's name on every road, and a file there before stays whole.
TEST_P(ProjectSaveIntoUnwritableFolderTest, SaysTheSystemsReasonAndKeepsTheFileThere) {
  const auto& [road, folder] = GetParam();
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  gModelModeMngr.changeModelMode(road.modelMode);
  // A folder inside the test's own one, so that it alone can be missing, read-only or full.
  const QString target = pathInFolder(QStringLiteral("target"));
  // Takes the first suffix the road writes, so the name itself is acceptable and the failure can
  // only come from the folder.
  const QString name = QStringLiteral("typed.") + writtenSuffixes(road)[0];
  const QString path = target + u'/' + name;
  const QByteArray previous = "the project saved before";
  // Puts an older file at the very path the save will use. It reports failure if the file does not
  // open or takes fewer bytes than given.
  const auto placePrevious = [&] {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(previous) == previous.size();
  };
  // Declared outside the switch so that the one in use outlives it and the folder still refuses
  // files during the save and the checks.
  std::optional<testsupport::FolderThatTakesNoFile> readOnly;
  std::optional<testsupport::FullFileSystem> full;
  int error = 0;
  if (folder.kind != Unwritable::kMissing) {
    ASSERT_TRUE(QDir().mkpath(target));
  }
  switch (folder.kind) {
    case Unwritable::kReadOnly:
      // The older file goes in first; once the folder takes no file, it could not be placed any
      // more.
      ASSERT_TRUE(placePrevious());
      readOnly.emplace(target);
      error = readOnly->error();
      // Without an error the folder would accept the save, and there would be no refusal to check.
      if (error == 0) GTEST_SKIP() << "nothing keeps this process from writing a folder";
      break;
    case Unwritable::kMissing:
      error = ENOENT;
      break;
    case Unwritable::kFull:
      full.emplace(target);
      // The order counts: the file system is set up on the folder first, the older file is written
      // while there is still room, and only then is the rest filled.
      if (!placePrevious() || !full->fill()) GTEST_SKIP() << full->problem();
      error = ENOSPC;
      break;
  }
  // Listed after the preparation, so whatever that put into the folder is part of the comparison
  // and only the save's own traces can make a difference.
  const QStringList filesBefore = QDir(target).entryList(QDir::Files);
  stub_.setAnswer("Save");
  answers_ = {path};
  road.save(*window_);

  // All notices are joined, so a second one would fail the test too. The reason comes from
  // strerror with the error found above, which keeps the expected text right for whatever wording
  // the system uses.
  EXPECT_EQ(
      notices().join(u'|').toStdString(),
      (name + ": it cannot be written (" + std::strerror(error) + "): save project file failed!")
          .toStdString());
  // Catches a partly written or temporary file left in the folder by the failed save.
  EXPECT_EQ(QDir(target).entryList(QDir::Files), filesBefore);
  if (folder.kind != Unwritable::kMissing) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checks the bytes as well as the name: a save that emptied the old file before noticing the
    // failure would still pass the listing above.
    EXPECT_EQ(file.readAll(), previous);
  }
}

// Six roads times three folders give 18 cases, named like "QuitQuestion_FullDisk".
INSTANTIATE_TEST_SUITE_P(Roads, ProjectSaveIntoUnwritableFolderTest,
                         testing::Combine(testing::ValuesIn(kProjectSaveRoads),
                                          testing::ValuesIn(kUnwritableFolders)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
