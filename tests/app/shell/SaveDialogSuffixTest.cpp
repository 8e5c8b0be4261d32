#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <vector>

#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/model/CSmf.h"
#include "core/model/CSmfStyle.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/app/shell/SectionDialogAnswerer.h"
#include "ui_mainwindow.h"

namespace {

// How a written file of its kind is read again by the program.
enum class Reader { kOpenRoad, kStyleFile, kSongFile, kSequenceImport };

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
  bool readsBack(const QString& path, Reader reader) {
    switch (reader) {
      case Reader::kOpenRoad:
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
        const size_t alerts = stub_.alerts().size();
        answers_ = {path};
        emit window_->ui().btnImportSEQ->released();
        return stub_.alerts().size() == alerts;
      }
    }
    return false;
  }
};

// A name typed without a suffix gets its kind's; without it the window could not open the
// file again, since it opens files by their suffix.
TEST_P(SaveDialogSuffixTest, ABareNameIsWrittenWithItsKindsSuffixAndReadsBack) {
  const SuffixCase& c = GetParam();
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  gModelModeMngr.changeModelMode(c.modelMode);
  const QString typed = pathInFolder(c.typed);
  const QString written = pathInFolder(c.written);
  answers_ = {typed};
  c.save(*window_);

  EXPECT_TRUE(QFileInfo::exists(written)) << notices().join("|").toStdString();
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

}  // namespace
