/*
 * Checks how the main window exports a style, a sequence and the marker template, and how it reads
 * a sequence back in. The style and sequence cases load a real song straight into the global
 * gTavirelCore and are skipped when that song cannot be had. A case queues file names in answers_,
 * presses a button or triggers a menu entry, then reads requests_ for the dialogs asked for and
 * notices() for what the user was told. Both lists grow through a case, so the order of the steps
 * counts. Written files are read back through the style parser or dumpWithMido, and usage events
 * are awaited at a local server.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/model/CSmfStyle.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CSecInfo.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/support/MidoDump.h"
#include "ui_mainwindow.h"

namespace {

// Compared word for word with the notice, so a new wording in the window has to be repeated here.
const QString kNoMainSection = QStringLiteral(
    "The current data cannot be saved to a Style file, since it does not contain any Main "
    "sections.");

// Reads a whole file, or a Qt resource when the path starts with ":/". A file that cannot be
// opened gives an empty array, just like an empty file, so callers that need content check the
// size or parse the bytes.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds nothing to the harness; it gives these cases a suite name of their own to run or filter by.
class MainWindowExportTest : public FileActionsHarness {};

TEST_F(MainWindowExportTest, AStyleWithoutAMainIsRefusedBeforeAnyDialog) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Numbers 0 to 3 are the Mains, the range crossAssignMainAndFill walks too. Other section
  // numbers are left alone, so the refusal is about the Mains and not about having no song.
  for (int main = 0; main < 4; ++main) gTavirelCore.clearSectionByIdx(main);
  window_->releasedBtnExportSTY();
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(notices(), QStringList{kNoMainSection});
}

// Gives a Fill's channel a rhythm part where a Main plays an accompaniment part on it: false
// when the song has no such pair of sections.
bool crossAssignMainAndFill() {
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  // Mains have the numbers 0 to 3 and Fills 4 to 7. The first pair that shares a usable channel is
  // changed and ends the search.
  for (int main = 0; main < 4; ++main) {
    const CSecInfo* mainSection = style.getSectionByNo(main);
    // An absent Main gives nullptr, which ends this loop before its first pass and moves on to the
    // next Main.
    for (int fill = 4; fill < 8 && mainSection != nullptr; ++fill) {
      // setAnadInfoSec takes a position in the section list, not a section number, so the number
      // is turned into an index that serves both the read and the write.
      const int index = style.getSectionIndex(fill);
      const CSecInfo* fillSection = style.getSection(index);
      if (fillSection == nullptr) continue;
      for (size_t ch = 0; ch < fillSection->trkInfo.size() && ch < mainSection->trkInfo.size();
           ++ch) {
        // The clash needs an accompaniment part on the Main's side. If Main 0 has one at track
        // index 10, Fill 4 gets kPartRhythm1 at index 10 and nothing else changes.
        if (!mainSection->trkInfo[ch].isAssignedAcmpPart()) continue;
        // The section is reached through a const pointer, so a copy is edited and handed back
        // whole.
        CSecInfo changed = *fillSection;
        changed.trkInfo[ch].asgn.part = kPartRhythm1;
        gTavirelCore.setAnadInfoSec(index, changed);
        // Returns the core's own verdict instead of a plain true, so the caller's assertion also
        // proves that the core sees the clash.
        return gTavirelCore.hasCrossAssignMainFill();
      }
    }
  }
  return false;
}

TEST_F(MainWindowExportTest, ACrossAssignmentStopsOnlyTheTwoVariationFormat) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  ASSERT_TRUE(crossAssignMainAndFill());
  // Four variations keep the Main and the Fill apart.
  const QString path = pathInFolder("cross.sty");
  // One answer for one dialog. The second export below has to stop before asking, so nothing is
  // queued for it.
  answers_ = {path};
  window_->releasedBtnExportSTY();
  EXPECT_EQ(notices(), QStringList{"Save to Computer completed."});
  EXPECT_TRUE(QFileInfo::exists(path));

  gModelModeMngr.changeModelMode(kModelModeTra);
  // The switch may have resolved it; the user can assign it again.
  if (!gTavirelCore.hasCrossAssignMainFill()) {
    // Without a clash in force the next export would have nothing to refuse.
    ASSERT_TRUE(crossAssignMainAndFill());
  }
  window_->releasedBtnExportSTY();
  // Requests add up over the case. The one counted here belongs to the first export, so 1 means
  // that the second asked for nothing.
  EXPECT_EQ(requests_.size(), 1u) << "refused before the dialog";
  // The list still holds the success notice of the first export, so only the newest entry is
  // compared.
  EXPECT_EQ(notices().last(),
            "This Part cannot be assigned. \nFor this selected format mode, Rhythm Parts of Fill "
            "Sections and non-Rhythm Parts of Main Sections cannot be assigned to the same "
            "Channel.");
}

TEST_F(MainWindowExportTest, TheStyleIsWrittenReadableAndTheFolderRemembered) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString path = pathInFolder("song.sty");
  answers_ = {path};
  // The menu entry of TRB; the button of the export view and the widget button go the same way.
  // The window enables it when it opens a song itself.
  window_->ui().actionSave_Style_File_as_QLFGE->setEnabled(true);
  window_->ui().actionSave_Style_File_as_QLFGE->trigger();

  // Fatal, because the next lines index requests_[0].
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].caption, "Save STY");
  EXPECT_EQ(requests_[0].filter, "Style File (*.sty)");
  EXPECT_EQ(notices(), QStringList{"Save to Computer completed."});
  QString folder;
  CalventoSettings().getString("file_path", &folder);
  // The setting holds the folder of the chosen file, without song.sty.
  EXPECT_EQ(folder, folder_.path());
  // That a file exists would not show that it is usable, so its bytes go through the style parser
  // and must yield at least one section.
  const QByteArray bytes = fileBytes(path);
  CSmfStyle style;
  ASSERT_EQ(
      style.load(reinterpret_cast<const u8*>(bytes.constData()), static_cast<u64>(bytes.size())),
      kOk);
  EXPECT_FALSE(style.getSectionList().empty());
  // The first two requests come from start-up, so the third is the event of this export. It has to
  // arrive before the event list is read.
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  EXPECT_EQ(eventsAfterStart(), QStringList{"style_file_export_to_computer"});
}

TEST_F(MainWindowExportTest, TheExportViewsButtonAndTheWidgetButtonExportToo) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  ASSERT_NE(window_->qmlRoot(), nullptr);
  // The method is called by name and the result of the call is not read; the request count below
  // shows that it was found and ran.
  QMetaObject::invokeMethod(window_->qmlRoot(), "exportStyleToComputer");
  emit window_->ui().btnExportSTY->released();
  // answers_ was never filled, so both dialogs count as cancelled. A cancelled style export stays
  // silent, unlike a cancelled sequence export.
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_TRUE(stub_.alerts().empty()) << "both dialogs were cancelled";
}

TEST_F(MainWindowExportTest, AFailedStyleWriteReportsTheCoreMessage) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // The parent folder does not exist, so the write fails after the dialog has been answered.
  const QString path = pathInFolder("missing-folder/song.sty");
  answers_ = {path};
  window_->releasedBtnExportSTY();
  ASSERT_EQ(notices().size(), 1);
  EXPECT_NE(notices()[0], "Save to Computer completed.");
  EXPECT_FALSE(notices()[0].isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(MainWindowExportTest, TheSequenceGoesOutAndComesBackIn) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString path = pathInFolder("sequence.mid");
  // Used in order: the export writes under the first answer and the import reads the same file
  // under the second. The queue is then empty, which cancels the two dialogs at the end of the
  // case.
  answers_ = {path, path};
  emit window_->ui().btnExportSEQ->released();
  // A sequence export that succeeds says nothing, so an alert means failure and its text is
  // printed with the check.
  EXPECT_TRUE(stub_.alerts().empty()) << notices().join("|").toStdString();
  const std::vector<std::string> dump = testsupport::dumpWithMido(path.toStdString());
  ASSERT_FALSE(dump.empty());
  // rfind with start 0 looks only at the beginning: it gives 0 for a line that starts with "header
  // " and npos otherwise.
  EXPECT_EQ(dump[0].rfind("header ", 0), 0u) << dump[0];

  emit window_->ui().btnImportSEQ->released();
  EXPECT_TRUE(stub_.alerts().empty()) << notices().join("|").toStdString();
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].kind, MainWindow::FileDialogKind::kSave);
  EXPECT_EQ(requests_[1].kind, MainWindow::FileDialogKind::kOpen);
  EXPECT_EQ(requests_[1].caption, "Import SMF");
  EXPECT_EQ(requests_[1].filter, "SMF (*.mid);;All Files (*)");

  // Cancelled either way, the user is told.
  emit window_->ui().btnExportSEQ->released();
  emit window_->ui().btnImportSEQ->released();
  EXPECT_EQ(notices(),
            (QStringList{"file not Found! or canceled.", "file not Found! or canceled."}));
}

// The template's events as the independent reader gives them: track, tick, bytes.
const std::vector<std::string> kMarkerTemplateEvents = {
    "header 1 9 960",
    "0 0 ff 03 74 65 6d 70 6c 61 74 65",  // "template"
    "0 0 ff 51 07 a1 20",
    "0 0 ff 58 04 02 18 08",
    "0 3840 ff 06 49 6e 74 72 6f 20 49",  // "Intro I"
    "0 7680 ff 06 46 69 6c 6c 20 41",     // "Fill A"
    "0 11520 ff 06 4d 61 69 6e 20 41",    // "Main A"
    "0 19200 ff 06 46 69 6c 6c 20 42",    // "Fill B"
    "0 23040 ff 06 4d 61 69 6e 20 42",    // "Main B"
    "0 30720 ff 06 46 69 6c 6c 20 43",    // "Fill C"
    "0 34560 ff 06 4d 61 69 6e 20 43",    // "Main C"
    "0 42240 ff 06 46 69 6c 6c 20 44",    // "Fill D"
    "0 46080 ff 06 4d 61 69 6e 20 44",    // "Main D"
    "0 53760 ff 06 42 72 65 61 6b",       // "Break"
    "0 57600 ff 06 45 6e 64 69 6e 67 20 49",
    "0 61440 ff 06 49 6e 74 72 6f 20 49 49",
    "0 76800 ff 06 45 6e 64 69 6e 67 20 49 49",
    "0 92160 ff 06 49 6e 74 72 6f 20 49 49 49",
    "0 107520 ff 06 45 6e 64 69 6e 67 20 49 49 49",
    "0 122880 ff 06 45 6e 64 20 6f 66 20 53 65 63 74 69 6f 6e",  // "End of Section"
    "0 122880 ff 2f",
    "1 0 ff 7f 43 00 01 00",
    "1 0 ff 03 52 68 79 74 68 6d 31",  // "Rhythm1"
    "1 0 f0 7e 7f 09 01",              // GM System On
    "1 960 f0 43 10 4c 00 00 7e 00",   // TQ System On
    "1 2400 b8 00 7f",
    "1 2401 b8 20 00",
    "1 2402 c8 00",
    "1 2402 ff 2f",
    "2 0 ff 7f 43 00 01 ff",
    "2 0 ff 03 52 68 79 74 68 6d 32",  // "Rhythm2"
    "2 2400 b9 00 7f",
    "2 2401 b9 20 00",
    "2 2402 c9 00",
    "2 2402 ff 2f",
    "3 0 ff 7f 43 00 01 ff",
    "3 0 ff 03 42 61 73 73",  // "Bass"
    "3 2400 ba 00 00",
    "3 2401 ba 20 00",
    "3 2402 ca 00",
    "3 2402 ff 2f",
    "4 0 ff 7f 43 00 01 ff",
    "4 0 ff 03 43 68 6f 72 64 31",  // "Chord1"
    "4 2400 bb 00 00",
    "4 2401 bb 20 00",
    "4 2402 cb 00",
    "4 2402 ff 2f",
    "5 0 ff 7f 43 00 01 ff",
    "5 0 ff 03 43 68 6f 72 64 32",  // "Chord2"
    "5 2400 bc 00 00",
    "5 2401 bc 20 00",
    "5 2402 cc 00",
    "5 2402 ff 2f",
    "6 0 ff 7f 43 00 01 ff",
    "6 0 ff 03 50 61 64",  // "Pad": its first controller is the bank LSB
    "6 2400 bd 20 00",
    "6 2401 bd 20 00",
    "6 2402 cd 00",
    "6 2402 ff 2f",
    "7 0 ff 7f 43 00 01 ff",
    "7 0 ff 03 50 68 72 61 73 65 31",  // "Phrase1"
    "7 2400 be 00 00",
    "7 2401 be 20 00",
    "7 2402 ce 00",
    "7 2402 ff 2f",
    "8 0 ff 7f 43 00 01 ff",
    "8 0 ff 03 50 68 72 61 73 65 32",  // "Phrase2"
    "8 2400 bf 00 00",
    "8 2401 bf 20 00",
    "8 2402 cf 00",
    "8 2402 ff 2f",
};

TEST_F(MainWindowExportTest, TheMarkerTemplateIsWrittenAsTheResourceHoldsIt) {
  startQuietly();
  // fileBytes gives an empty array if the resource cannot be opened. The size check ends the case
  // there, before two empty arrays could pass as equal further down.
  const QByteArray resource = fileBytes(":/mid/MarkerTemplate.mid");
  // Shortest deltas and no running status give exactly this size.
  ASSERT_EQ(resource.size(), 606);
  const QString path = pathInFolder("MarkerTemplate.mid");
  answers_ = {path};
  window_->ui().actionExportMarkerTemplate->trigger();

  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].parent, nullptr);
  EXPECT_EQ(requests_[0].caption, "Save File As");
  // The folder field carries the suggested file name here, with no directory in front.
  EXPECT_EQ(requests_[0].folder, "MarkerTemplate.mid");
  EXPECT_EQ(requests_[0].filter, "MIDI Files (*.mid);");
  EXPECT_EQ(notices(), QStringList{"Export Marker Template completed."});
  EXPECT_EQ(fileBytes(path), resource);
  // Checks the content with a second reader. At 960 ticks a quarter, 3840 ticks make a bar of four
  // quarters, so Main A at 11520 up to Fill B at 19200 lasts 7680 ticks, or two bars.
  EXPECT_EQ(testsupport::dumpWithMido(path.toStdString()), kMarkerTemplateEvents);
  // The template's folder is not the user's working folder.
  EXPECT_FALSE(CalventoSettings().contains("file_path"));
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  EXPECT_EQ(eventsAfterStart(), QStringList{"marker_template_export"});
}

TEST_F(MainWindowExportTest, AMarkerTemplateThatCannotBeWrittenLeavesNothingAndSaysSo) {
  startQuietly();
  // Over an existing file that cannot be replaced by a file: a folder of that name.
  const QString blocked = pathInFolder("blocked.mid");
  // mkpath makes blocked.mid itself a folder and puts another one inside, so it is not empty and
  // no file can simply take its place.
  ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
  const QString missing = pathInFolder("missing-folder/MarkerTemplate.mid");
  answers_ = {missing, blocked};
  window_->onActionExportMarkerTemplate();
  window_->onActionExportMarkerTemplate();
  ASSERT_EQ(notices().size(), 2);
  // Only the start of the text is fixed; what follows the colon is left open.
  for (const QString& notice : notices()) {
    EXPECT_TRUE(notice.startsWith("Cannot open new file for writing: ")) << notice.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_TRUE(QFileInfo(blocked).isDir());
  // Lists plain files only, so the blocked.mid folder does not count but a leftover partial file
  // would.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{});
  // Expecting false means waiting the full 200 ms: no third request may arrive, so a failed export
  // sends no usage event.
  EXPECT_FALSE(server_.waitForRequests(3, 200));
}

}  // namespace
