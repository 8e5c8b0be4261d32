/*
 * Exports the analysed song as a style limited to two Main sections and checks the file, the
 * engine's section list and the messages to the user. trigger() fires the menu action, a
 * SectionDialogAnswerer set up beforehand plays the user in the section dialog, and the harness
 * answers the file dialog that follows from answers_. Cancelling either dialog must leave no file
 * behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/app/shell/SectionDialogAnswerer.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

// 50 * 1024 is 51200 bytes; a file of exactly that size still passes.
constexpr qint64 kTwoMainLimit = 50 * 1024;

// The section names the style file's channel-assignment entries carry.
std::vector<std::string> sectionNamesOf(const QString& path, bool& readable) {
  QFile file(path);
  // Stays false until the style has loaded, so the caller can tell an unreadable file from a style
  // that names no sections.
  readable = false;
  std::vector<std::string> names;
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QByteArray bytes = file.readAll();
  CSmfStyle style;
  if (style.load(reinterpret_cast<const u8*>(bytes.constData()), static_cast<u64>(bytes.size())) !=
      kOk) {
    return names;
  }
  readable = true;
  for (const CSection* section : style.getSectionList()) {
    std::vector<std::string> own;
    section->getNameList(own);
    names.insert(names.end(), own.begin(), own.end());
  }
  return names;
}

// The source section of the first pair with this target, or -1 when no pair has it.
int sourceOf(const variConverterInfoLst& list, int target) {
  for (const tVariConvertPair& pair : list.pairs) {
    if (pair.target == target) return pair.source;
  }
  return -1;
}

class MainWindowTwoMainExportTest : public FileActionsHarness {
 protected:
  void trigger() {
    // QAction::trigger() does nothing on a disabled action, so the action is enabled first,
    // whatever state the window left it in.
    window_->ui().actionSave_Style_File_as_QLF->setEnabled(true);
    window_->ui().actionSave_Style_File_as_QLF->trigger();
  }
};

TEST_F(MainWindowTwoMainExportTest, TheChosenSixSectionsAreWrittenAsATwoMainStyle) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  const QString path = pathInFolder("two-mains.sty");
  answers_ = {path};
  QStringList offeredMains;
  // The user swaps the two Mains of the proposal.
  SectionDialogAnswerer answerer(*window_, [&](SelectSectionDialog& d) {
    offeredMains = d.mainAList();
    const int first = d.secNoMainA();
    d.setSecNoMainA(d.secNoMainB());
    d.setSecNoMainB(first);
    d.onTapOK();
  });
  ASSERT_GE(gTavirelCore.getVariConvInfo().pairs.size(), 2u);
  // Both sources are read before the export, because accepting the dialog overwrites the engine's
  // pairs and the swap could no longer be checked against the proposal.
  const int proposedA = sourceOf(gTavirelCore.getVariConvInfo(), kMainA);
  const int proposedB = sourceOf(gTavirelCore.getVariConvInfo(), kMainB);
  ASSERT_NE(proposedB, -1);
  trigger();

  EXPECT_EQ(answerer.timesShown(), 1);
  EXPECT_EQ(offeredMains.last(), "-");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].caption, "Save STY as QLF");
  EXPECT_EQ(requests_[0].filter, "Style File (*.sty)");
  EXPECT_EQ(notices(), QStringList{"Save to Computer completed."});
  bool readable = false;
  const std::vector<std::string> names = sectionNamesOf(path, readable);
  ASSERT_TRUE(readable);
  EXPECT_FALSE(names.empty());
  // A two-Main style may hold Main A and Main B only, so neither of the other two Mains may appear
  // in an entry, even as part of a longer name.
  for (const std::string& name : names) {
    EXPECT_EQ(name.find("Main C"), std::string::npos) << name;
    EXPECT_EQ(name.find("Main D"), std::string::npos) << name;
  }
  EXPECT_LE(QFileInfo(path).size(), kTwoMainLimit);
  // The choice stays the engine's for later two-Main builds.
  EXPECT_EQ(sourceOf(gTavirelCore.getVariConvInfo(), kMainA), proposedB);
  EXPECT_EQ(sourceOf(gTavirelCore.getVariConvInfo(), kMainB), proposedA);
  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  EXPECT_EQ(eventsAfterStart(), QStringList{"style_file_export_to_computer"});
}

TEST_F(MainWindowTwoMainExportTest, ACancelledChoiceWritesNothingAndKeepsTheEnginesList) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  answers_ = {pathInFolder("never.sty")};
  // A copy, not a reference: a reference would follow the engine's list and compare equal to
  // itself after an unwanted change.
  const std::vector<tVariConvertPair> before = gTavirelCore.getVariConvInfo().pairs;
  SectionDialogAnswerer answerer(*window_, [](SelectSectionDialog& d) {
    // The choice is changed before cancelling, so a dialog that passes its values on regardless of
    // the button is caught.
    d.setSecNoMainA(d.secNoMainB());
    d.onTapCancel();
  });
  trigger();
  EXPECT_EQ(answerer.timesShown(), 1);
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(notices().isEmpty());
  EXPECT_EQ(gTavirelCore.getVariConvInfo().pairs, before);
  EXPECT_FALSE(QFileInfo::exists(pathInFolder("never.sty")));
}

TEST_F(MainWindowTwoMainExportTest, ACancelledFileDialogWritesNothingAndSaysNothing) {
  startQuietly();
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // No path is put into answers_ here, which makes the file dialog end as cancelled. The request
  // for it is still recorded, and the folder must stay empty.
  SectionDialogAnswerer answerer(*window_, [](SelectSectionDialog& d) { d.onTapOK(); });
  trigger();
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(notices().isEmpty());
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

}  // namespace
