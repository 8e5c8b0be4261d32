/*
 * Tests the chord list dialog at two levels. The static parsers for chord and time texts are run
 * on tables of good and refused input, and chord names are sent through the shared formatter and
 * back. The dialog itself is then driven step by step: opening a cell sets the mode and the row,
 * the edit fields take new text, and releasedBtnDo() carries out the action on the chord vector
 * the test owns. A last check counts dark pixels in a grab of the list.
 */
#include "app/widgets/dialogs/dlgChordInfo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>

#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

// Stands for no type or no bass in a chord. It is not dlgChordInfo::kNone, the mode in which no
// action is picked.
constexpr u8 kNone = 0x7F;

TEST(ChordText, ParsesRootTypeAndBass) {
  // A root byte holds the accidental in the high half, 0 to 6 with 3 as natural, and the letter in
  // the low half, C = 1 to B = 7. F# is thus 0x44, Gb 0x25, and B with three flats 0x07.
  const struct {
    const char* text;
    Result result;
    u8 root;
    u8 type;
    u8 bassRoot;
  } cases[] = {
      {.text = "C", .result = kOk, .root = 0x31, .type = 0, .bassRoot = kNone},
      {.text = "F#m7/C#", .result = kOk, .root = 0x44, .type = 10, .bassRoot = 0x41},
      {.text = "Bbbb", .result = kOk, .root = 0x07, .type = 0, .bassRoot = kNone},
      {.text = "C/E", .result = kOk, .root = 0x31, .type = 0, .bassRoot = 0x33},
      {.text = "A###dim7", .result = kOk, .root = 0x66, .type = 18, .bassRoot = kNone},
      // The longest suffix that matches wins and the rest is ignored.
      {.text = "C7x", .result = kOk, .root = 0x31, .type = 19, .bassRoot = kNone},
      {.text = "Cmaj7", .result = kOk, .root = 0x31, .type = 8, .bassRoot = kNone},
      {.text = "Cmin", .result = kOk, .root = 0x31, .type = 8, .bassRoot = kNone},
      {.text = "Cm", .result = kOk, .root = 0x31, .type = 8, .bassRoot = kNone},
      {.text = "CMaj7", .result = kOk, .root = 0x31, .type = 2, .bassRoot = kNone},
      {.text = "CM7", .result = kOk, .root = 0x31, .type = 2, .bassRoot = kNone},
      {.text = "Cm7b5/Gb", .result = kOk, .root = 0x31, .type = 11, .bassRoot = 0x25},
      {.text = "CM", .result = 0x80000002, .root = 0x31, .type = kNone, .bassRoot = kNone},
      {.text = "c", .result = 0x80000001, .root = 0x31, .type = kNone, .bassRoot = kNone},
      {.text = "", .result = 0x80000001, .root = 0x31, .type = kNone, .bassRoot = kNone},
      {.text = "C/", .result = 0x80000001, .root = 0x31, .type = 0, .bassRoot = kNone},
      {.text = "C/x", .result = 0x80000001, .root = 0x31, .type = 0, .bassRoot = kNone},
  };
  // Case matters in a suffix: CMaj7 gives type 2, while Cmaj7 gives 8, the same as Cm. C/ and C/x
  // fail at the bass, after root and type have been stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Started at 0, so the values expected after a refusal prove that the parser sets its outputs
    // even then: "c" still leaves root 0x31 and the other three at kNone.
    u8 root = 0, type = 0, bassRoot = 0, bassType = 0;
    EXPECT_EQ(dlgChordInfo::parseChord(c.text, root, type, bassRoot, bassType), c.result);
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(bassRoot, c.bassRoot);
    EXPECT_EQ(bassType, kNone);
  }
}

// The parser must read back every name the shared formatter writes for the types it offers.
TEST(ChordText, ReadsBackEveryFormattedChord) {
  for (u8 type = 0; type <= 37; ++type) {
    for (u8 letter = 1; letter <= 7; ++letter) {
      for (u8 accidental = 0; accidental <= 6; ++accidental) {
        const tChord chord{.time = 0,
                           .root = makeChordRoot(letter, accidental),
                           .type = type,
                           .bassRoot = makeChordRoot(static_cast<u8>(8 - letter), accidental)};
        std::string name;
        infoCommonDecorator::convChordName(chord, name);
        SCOPED_TRACE(name);
        u8 root = 0, parsedType = 0, bassRoot = 0, bassType = 0;
        ASSERT_EQ(dlgChordInfo::parseChord(name, root, parsedType, bassRoot, bassType), kOk);
        EXPECT_EQ(root, chord.root);
        EXPECT_EQ(parsedType, type);
        // At letter 4 the bass letter is 8 - 4, so bass and root are the same byte, and the chord
        // is read back without a bass.
        EXPECT_EQ(bassRoot, letter == 4 ? kNone : chord.bassRoot);
      }
    }
  }
}

// A song of 40 measures in 4/4 with 480 ticks to the beat, so a measure is 1920 ticks; the tick
// numbers in the tests below rest on that.
tMasterInfo fourFourAt480() {
  tMasterInfo master;
  master.division = 480;
  master.ts = {tTS{.time = 0, .numerator = 4, .denominator = 4}};
  master.songLength = 480 * 4 * 40;
  return master;
}

TEST(ChordTime, ReadsMeasureBeatTickAndRefusesWhatWouldWrap) {
  const tMasterInfo master = fourFourAt480();
  const u64 sectionStart = 480 * 4 * 4;  // measure 5
  // The codes part the refusals: 1 for fewer than three fields, 2 for a field that is empty,
  // negative, not a number or too large, 3 for a measure or beat of 0, as both count from 1, and 5
  // for a time before the section. 4/4/479 is tick 7679, one short of the start at 7680. A fourth
  // field is ignored.
  const struct {
    const char* text;
    Result result;
    u64 tick;
  } cases[] = {
      {.text = "10/2/240", .result = kOk, .tick = (9 * 4 + 1) * 480 + 240},
      {.text = "10/2/240/5", .result = kOk, .tick = (9 * 4 + 1) * 480 + 240},
      {.text = "5/1/0", .result = kOk, .tick = sectionStart},
      {.text = "10/2", .result = 0x80000001, .tick = 0},
      {.text = "a/2/0", .result = 0x80000002, .tick = 0},
      {.text = "10/-1/0", .result = 0x80000002, .tick = 0},
      {.text = "10/2/", .result = 0x80000002, .tick = 0},
      {.text = "10/2/70000", .result = 0x80000002, .tick = 0},
      {.text = "0/1/0", .result = 0x80000003, .tick = 0},
      {.text = "10/0/0", .result = 0x80000003, .tick = 0},
      {.text = "4/4/479", .result = 0x80000005, .tick = 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A start value no case expects: a refused text has to leave the caller's tick as it was.
    u64 tick = 7;
    EXPECT_EQ(dlgChordInfo::parseTime(c.text, master, sectionStart, tick), c.result);
    EXPECT_EQ(tick, c.result == kOk ? c.tick : 7u);
  }
}

class ChordInfoDialog : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so the application exists when the members are
  // constructed; SetUp would come after them.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  std::unique_ptr<dlgChordInfo> open() {
    return std::make_unique<dlgChordInfo>(&chords, &master, kStart);
  }

  static std::vector<std::string> column(const dlgChordInfo& dialog, int col) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = dialog.tblChordList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      texts.push_back(model->index(row, col).data().toString().toStdString());
    }
    return texts;
  }

  // Chord times count from this tick, while the dialog shows song positions: time 1920 is tick
  // 9600, the start of measure 6, listed as 6/1/0.
  static constexpr u64 kStart = 480 * 4 * 4;
  tMasterInfo master = fourFourAt480();
  std::vector<tChord> chords = {
      {.time = 0, .root = 0x31, .type = 0, .bassRoot = kNone},
      {.time = 1920, .root = 0x35, .type = 19, .bassRoot = 0x37},
      {.time = 3840, .root = 0x36, .type = 8, .bassRoot = kNone},
  };
  testsupport::RecordingMessageDialog messages;
};

TEST_F(ChordInfoDialog, ListsTimesAndNames) {
  auto dialog = open();
  EXPECT_EQ(column(*dialog, 0), (std::vector<std::string>{"5/1/0", "6/1/0", "7/1/0"}));
  EXPECT_EQ(column(*dialog, 1), (std::vector<std::string>{"C", "G7/B", "Amin"}));
  EXPECT_EQ(dialog->tblChordList->model()->headerData(3, Qt::Horizontal).toString(), "add");
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kNone);
  EXPECT_FALSE(dialog->btnDo->isEnabled());
  EXPECT_EQ(dialog->btnDo->text(), "do");
}

TEST_F(ChordInfoDialog, EmptyListOpensOnAddAndTakesTheFirstChord) {
  // The list is emptied before open(), because the dialog picks its first mode from it when it is
  // built.
  chords.clear();
  auto dialog = open();
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kAdd);
  EXPECT_TRUE(dialog->btnDo->isEnabled());
  EXPECT_EQ(dialog->btnDo->text(), "add");
  dialog->editTime->setText("6/3/0");
  dialog->editChord->setText("Dm7");
  dialog->releasedBtnDo();
  ASSERT_EQ(chords.size(), 1u);
  // 6/3/0 is tick (5 * 4 + 2) * 480 = 10560; less the section start 7680 that leaves 2880.
  EXPECT_EQ(chords[0].time, 1920u + 960u);
  EXPECT_EQ(chords[0].root, 0x32);
  EXPECT_EQ(chords[0].type, 10);
  EXPECT_EQ(column(*dialog, 1), std::vector<std::string>{"Dm7"});
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kNone);
}

// An editor opened on a cell, empty ones included, is how the dialog learns the user's pick.
TEST_F(ChordInfoDialog, OpeningACellPicksTheActionAndTheRow) {
  auto dialog = open();
  dialog->show();
  QAbstractItemView& view = *dialog->tblChordList;
  view.edit(view.model()->index(1, 2));
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kRemove);
  EXPECT_EQ(dialog->selectedRow(), 1);
  EXPECT_EQ(dialog->editTime->text(), "6/1/0");
  EXPECT_EQ(dialog->editChord->text(), "G7/B");
  EXPECT_EQ(dialog->btnDo->text(), "remove");
  dialog->releasedBtnDo();
  EXPECT_EQ(column(*dialog, 1), (std::vector<std::string>{"C", "Amin"}));
  // Row 1 now holds the next chord, so the selection is dropped and not passed on to it.
  EXPECT_EQ(dialog->selectedRow(), -1);
}

TEST_F(ChordInfoDialog, NewTimeResortsAndClearsTheSelection) {
  auto dialog = open();
  dialog->onDoubleClicked(0, 0);
  EXPECT_EQ(dialog->btnDo->text(), "editTime");
  dialog->editTime->setText("6/3/0");
  dialog->releasedBtnDo();
  // C moves from 0 to 2880, behind G7/B at 1920 and before Amin at 3840, so its old row number no
  // longer points at it.
  EXPECT_EQ(column(*dialog, 1), (std::vector<std::string>{"G7/B", "C", "Amin"}));
  EXPECT_EQ(chords[1].time, 2880u);
  EXPECT_EQ(dialog->selectedRow(), -1);
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kNone);
}

TEST_F(ChordInfoDialog, NewChordKeepsItsTime) {
  auto dialog = open();
  dialog->onDoubleClicked(1, 1);
  dialog->editChord->setText("Ebsus4");
  dialog->releasedBtnDo();
  EXPECT_EQ(chords[1].time, 1920u);
  EXPECT_EQ(chords[1].root, 0x23);
  EXPECT_EQ(chords[1].type, 32);
  // The new text names no bass, so the old one, 0x37 from G7/B, has to go.
  EXPECT_EQ(chords[1].bassRoot, kNone);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ChordInfoDialog, RefusedTextKeepsModeSelectionAndList) {
  auto dialog = open();
  const std::vector<std::string> before = column(*dialog, 0);
  dialog->onDoubleClicked(2, 0);
  // One text per kind of refusal: too few fields, a field that is no number, and measure 1, which
  // lies before the section at measure 5. Together with the chord H they make four messages.
  for (const char* text : {"7/1", "x/1/0", "1/1/0"}) {
    dialog->editTime->setText(text);
    dialog->releasedBtnDo();
  }
  dialog->onDoubleClicked(2, 1);
  dialog->editChord->setText("H");
  dialog->releasedBtnDo();
  ASSERT_EQ(messages.messages().size(), 4u);
  const auto& shown = messages.messages().front();
  EXPECT_EQ(shown.level, 3);
  EXPECT_EQ(shown.title, "Tavirel");
  EXPECT_EQ(shown.text, "ilegal format");
  EXPECT_EQ(shown.firstButton, "OK");
  EXPECT_EQ(dialog->mode(), dlgChordInfo::kChangeChord);
  EXPECT_EQ(dialog->selectedRow(), 2);
  EXPECT_EQ(column(*dialog, 0), before);
  EXPECT_EQ(chords[2].type, 8);
}

// Ink of the names in the chord column, none in the action columns.
void checkChordListGrab(const char* caseName) {
  testsupport::ensureQtApplication();
  tMasterInfo master = fourFourAt480();
  std::vector<tChord> chords = {{.time = 0, .root = 0x31, .type = 10, .bassRoot = 0x35},
                                {.time = 1920, .root = 0x44, .type = 2, .bassRoot = kNone}};
  dlgChordInfo dialog(&chords, &master, 0);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::saveScreenshot(dialog.grab().toImage(), caseName));
  // Grabs the viewport and not the dialog, since visualRect() gives cells in viewport coordinates.
  const QImage grab = dialog.tblChordList->viewport()->grab().toImage();
  auto darkPixels = [&](int row, int column) {
    const QRect cell =
        dialog.tblChordList->visualRect(dialog.tblChordList->model()->index(row, column));
    int dark = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
      // A true comparison adds 1; leaving out the outermost pixels of a cell keeps grid lines from
      // being counted.
      for (int x = cell.left() + 1; x < cell.right(); ++x) dark += qGray(grab.pixel(x, y)) < 128;
    }
    return dark;
  };
  for (int row = 0; row < 2; ++row) {
    EXPECT_GT(darkPixels(row, 1), 10) << row;
    EXPECT_EQ(darkPixels(row, 2), 0) << row;
  }
}

TEST(ChordInfoGrab, NamesInTheChordColumn) {
  checkChordListGrab("ChordInfoGrab");
}

// Runs the same check under a second name, which also names its screenshot.
TEST(WidgetScreensChordInfo, NamesInTheChordColumn) {
  checkChordListGrab("WidgetScreensChordInfo");
}

}  // namespace
