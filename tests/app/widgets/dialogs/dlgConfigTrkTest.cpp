/*
 * Tests the track dialog, which edits an array of sixteen records in place as its boxes change.
 * DlgConfigTrk uses hand-built records and an untouched copy of them to show which edits are
 * stored, and that changing track or opening past the last one stores nothing. DlgConfigTrkOpener
 * reads the records from an analysed real song, edits two tracks and writes back through the
 * core's setters after OK. That core is shared, so it is restored after each test.
 */
#include "app/widgets/dialogs/dlgConfigTrk.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/projectText.h"

namespace {

using Records = std::array<tConfigTrk, dlgConfigTrk::kTracks>;

// Length, split and offset are box indices, not ticks or ratios: length 7 shows as "4th", split 0
// as "soft" and offset 2 as "forward".
tConfigTrk record(u8 atri, bool on, u64 length, u8 split, u8 offset) {
  tConfigTrk r;
  r.atri = atri;
  r.qnt.qntEnable = on;
  r.qnt.qntLen = length;
  r.qnt.qntSlitRatio = split;
  r.qnt.qntOffsetRatio = offset;
  return r;
}

// Covers the five values the dialog edits. A value added to the dialog has to be added here too,
// or a change to it would go unnoticed by the tests.
bool same(const tConfigTrk& a, const tConfigTrk& b) {
  return a.atri == b.atri && a.qnt.qntEnable == b.qnt.qntEnable && a.qnt.qntLen == b.qnt.qntLen &&
         a.qnt.qntSlitRatio == b.qnt.qntSlitRatio && a.qnt.qntOffsetRatio == b.qnt.qntOffsetRatio;
}

std::vector<std::string> shown(const dlgConfigTrk& dialog) {
  return {dialog.cmbTrk->currentText().toStdString(),
          dialog.cmbAtri->currentText().toStdString(),
          dialog.chkQnt->isChecked() ? "on" : "off",
          dialog.cmbQntLen->currentText().toStdString(),
          dialog.cmbQntSlitRatio->currentText().toStdString(),
          dialog.cmbQntOffsetRatio->currentText().toStdString()};
}

class DlgConfigTrk : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    records[2] = record(4, true, 7, 0, 2);
    // Attribute 12 is one past the twelve names, which have indices 0 to 11.
    records[5] = record(12, false, 3, 1, 0);
    // Taken after the two records are set, so it is the state the dialog starts from.
    original = records;
  }

  Records records;
  Records original;
};

TEST_F(DlgConfigTrk, FormShowsTheGivenTrack) {
  dlgConfigTrk dialog(records.data(), 2);
  EXPECT_EQ(dialog.windowTitle(), "configuration for track");
  EXPECT_EQ(dialog.size(), QSize(400, 267));
  EXPECT_EQ(dialog.cmbTrk->count(), 16);
  EXPECT_EQ(dialog.cmbTrk->itemText(15), "16");
  EXPECT_EQ(dialog.cmbQntLen->font().pixelSize(), 11);
  EXPECT_EQ(dialog.btnAnalyze->font().pixelSize(), 11);
  EXPECT_EQ(dialog.cmbAtri->count(), 12);
  EXPECT_EQ(shown(dialog),
            (std::vector<std::string>{"3", "Chord", "on", "4th", "soft", "forward"}));
  dialog.cmbTrk->setCurrentIndex(0);
  EXPECT_EQ(shown(dialog), (std::vector<std::string>{"1", "-", "off", "8th", "hard", "backward"}));
  // Changing track refills the boxes, and that must not be stored as an edit of either track.
  EXPECT_TRUE(std::equal(records.begin(), records.end(), original.begin(), same));
}

TEST_F(DlgConfigTrk, EditsOnSeveralTracksAreAllKept) {
  dlgConfigTrk dialog(records.data(), 0);
  dialog.cmbAtri->setCurrentIndex(6);
  dialog.chkQnt->click();
  dialog.cmbTrk->setCurrentIndex(2);
  dialog.cmbQntLen->setCurrentIndex(0);
  dialog.cmbQntOffsetRatio->setCurrentIndex(0);
  dialog.cmbTrk->setCurrentIndex(0);
  EXPECT_EQ(shown(dialog),
            (std::vector<std::string>{"1", "Bass", "on", "8th", "hard", "backward"}));

  Records expected = original;
  // Fields that were not touched keep their values: track 1 still has the default 4, 1, 1 for its
  // quantising, and track 3 keeps attribute 4 and its check mark.
  expected[0] = record(6, true, 4, 1, 1);
  expected[2] = record(4, true, 0, 0, 0);
  EXPECT_TRUE(std::equal(records.begin(), records.end(), expected.begin(), same));
}

TEST_F(DlgConfigTrk, AttributePastTheNamesShowsNoItemAndIsKept) {
  dlgConfigTrk dialog(records.data(), 5);
  EXPECT_EQ(dialog.cmbAtri->currentIndex(), -1);
  // Leaves the track and comes back, since either step could write the empty selection over the
  // stored 12.
  dialog.cmbTrk->setCurrentIndex(1);
  dialog.cmbTrk->setCurrentIndex(5);
  EXPECT_EQ(dialog.cmbAtri->currentIndex(), -1);
  EXPECT_EQ(records[5].atri, 12);
}

TEST_F(DlgConfigTrk, TrackPastTheRecordsShowsNothingAndStoresNothing) {
  dlgConfigTrk dialog(records.data(), 16);
  EXPECT_EQ(dialog.cmbTrk->currentIndex(), -1);
  EXPECT_EQ(dialog.cmbAtri->currentIndex(), -1);
  // There is no record behind track 16, so these edits must be dropped and not land past the end
  // of the array.
  dialog.cmbAtri->setCurrentIndex(3);
  dialog.cmbQntLen->setCurrentIndex(1);
  dialog.chkQnt->click();
  EXPECT_TRUE(std::equal(records.begin(), records.end(), original.begin(), same));
}

// The main window's opener with a real song: records from the facade, written back only on OK.
class DlgConfigTrkOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    core = testsupport::analysedRealSong();
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    // open() edits the tracks at index 1 and 3, so the song needs at least four.
    ASSERT_GE(core->getTrkSize(), 4);
  }
  void TearDown() override {
    if (core != nullptr) testsupport::restoreAnalysedRealSong();
  }

  std::string projectText() const { return testsupport::projectText(*core); }

  // A song with fewer than sixteen tracks leaves the remaining records at their defaults; one with
  // more is cut off at the array's size.
  Records current() const {
    Records now;
    for (int track = 0; track < std::min(core->getTrkSize(), dlgConfigTrk::kTracks); ++track) {
      core->getConfigTrk(track, now[track]);
    }
    return now;
  }

  void open(QDialogButtonBox::StandardButton answer) {
    Records edited = current();
    dlgConfigTrk dialog(edited.data(), 1);
    // Both edits pick a value other than the stored one, so OK has a change to write: attribute 6
    // becomes 7 and any other becomes 6, and length 0 becomes 1 and any other becomes 0.
    dialog.cmbAtri->setCurrentIndex(edited[1].atri == 6 ? 7 : 6);
    dialog.cmbTrk->setCurrentIndex(3);
    dialog.cmbQntLen->setCurrentIndex(edited[3].qnt.qntLen == 0 ? 1 : 0);
    testsupport::ModalAnswerer answerer([answer](QWidget* modal) {
      modal->findChild<QDialogButtonBox*>("buttonBox")->button(answer)->click();
    });
    // The edits were made before exec() and are already in edited, so returning here is what keeps
    // a cancelled dialog away from the core.
    if (dialog.exec() != QDialog::Accepted) return;
    for (int track = 0; track < std::min(core->getTrkSize(), dlgConfigTrk::kTracks); ++track) {
      // Unedited tracks are written as well, with the values just read from the core, so they
      // should come out the same.
      core->setSmfInfoAtri(track, edited[track].atri);
      core->setSmfInfoQntEnable(track, edited[track].qnt.qntEnable);
      core->setSmfInfoQntLenIndex(track, static_cast<int>(edited[track].qnt.qntLen));
      core->setSmfInfoQntSlitRatioIndex(track, edited[track].qnt.qntSlitRatio);
      core->setSmfInfoQntOffsetRatioIndex(track, edited[track].qnt.qntOffsetRatio);
    }
  }

  TavirelCore* core = nullptr;
};

TEST_F(DlgConfigTrkOpener, CancelWritesNothing) {
  const std::string before = projectText();
  open(QDialogButtonBox::Cancel);
  EXPECT_EQ(projectText(), before);
}

TEST_F(DlgConfigTrkOpener, OkChangesOnlyTheEditedTracks) {
  const Records before = current();
  const std::string textBefore = projectText();
  open(QDialogButtonBox::Ok);
  const Records after = current();
  for (int track = 0; track < std::min(core->getTrkSize(), dlgConfigTrk::kTracks); ++track) {
    SCOPED_TRACE(track);
    // The tracks at index 1 and 3 must differ, and the others must match.
    EXPECT_EQ(same(before[track], after[track]), track != 1 && track != 3);
  }
  EXPECT_NE(after[1].atri, before[1].atri);
  EXPECT_NE(after[3].qnt.qntLen, before[3].qnt.qntLen);
  EXPECT_NE(projectText(), textBefore);
}

}  // namespace
