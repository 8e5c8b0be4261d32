/*
 * Checks the chord palette's key, type and window models against the chord bridge, the
 * process-wide place where the current chord lives. A click on a model writes one part of that
 * chord and emits chordUpdated, which the window passes on as notifyChordUpdate. The lights take
 * the other way: they change when the window is told to read the chord again. Since the bridge
 * outlives each test, the fixture resets it on both sides of a case.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <array>

#include "app/detail/ChordPaletteChordTypeModel.h"
#include "app/detail/ChordPaletteKeyModel.h"
#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/chordBridge.h"
#include "app/playback/chordNames.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// The fields follow the argument order of LF_Chord_SetChord. Roots count semitones from C, so {2,
// 8, 5, 0} is D minor over F.
struct Chord {
  int root, type, bassRoot, bassType;
  bool operator==(const Chord&) const = default;
};

Chord currentChord() {
  std::array<u8, 4> c{};
  LF_Chord_GetChord(&c[0], &c[1], &c[2], &c[3]);
  return {c[0], c[1], c[2], c[3]};
}

// Finds the role number from its name. QHash::key returns 0 for a name it doesn't hold, which is
// Qt's display role, so a misspelt name doesn't fail by itself.
template <typename Model>
QVariant role(const Model& model, int row, const char* name) {
  return model.data(model.index(row), model.roleNames().key(name));
}

// Each case starts from the chord D minor over F.
class ChordPaletteTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    resetChordBridge();
    LF_Chord_SetChord(2, 8, 5, 0);
  }
  void TearDown() override { resetChordBridge(); }
};

// The palette's types are 0..34. 291 is 256 + 35, and both 35 and 42 lie past that range, yet they
// fold onto types inside it, while 127 passes through unchanged. getChordTypeName takes a number
// past 34 directly, without the caller folding it.
TEST_F(ChordPaletteTest, FoldingKeepsTheLowByteOnly) {
  EXPECT_EQ(foldChordType(291), 3);
  EXPECT_EQ(foldChordType(127), 127);
  EXPECT_EQ(foldChordType(42), 0);
  EXPECT_EQ(getChordTypeName(45), "sus4");
}

TEST_F(ChordPaletteTest, KeyRowsTakeTheirNotesAndTheBlackGapIsInvisible) {
  ChordPaletteKeyModel white(ChordPaletteKeyModel::ChordWhiteKeys);
  ChordPaletteKeyModel black(ChordPaletteKeyModel::BassBlackKeys);
  // Kinds run from 0 to 3, so 4 stands for no row of keys: the model is empty and a click is
  // ignored.
  ChordPaletteKeyModel none(4);
  ASSERT_EQ(white.rowCount(), 7);
  ASSERT_EQ(black.rowCount(), 6);
  EXPECT_EQ(role(white, 3, "type").toString(), "F");
  // Row 2 is the place between D# and F#, where a piano has no black key. It stays in the model as
  // an empty row, which is why F# is row 3 and G# row 4.
  EXPECT_EQ(role(black, 2, "type").toString(), "");
  EXPECT_FALSE(role(black, 2, "visible").toBool());
  EXPECT_TRUE(role(black, 3, "visible").toBool());
  EXPECT_EQ(role(black, 3, "type").toString(), "F#");
  // Row 7 is one past the end, so index() gives an invalid index and data() has to answer with an
  // invalid value.
  EXPECT_FALSE(white.data(white.index(7), white.roleNames().key("type")).isValid());
  EXPECT_EQ(none.rowCount(), 0);
  QSignalSpy noneSpy(&none, &ChordPaletteKeyModel::chordUpdated);
  none.onClick("C");
  EXPECT_EQ(noneSpy.count(), 0);
}

// Kinds 0 and 1 are the chord's white and black keys, 2 and 3 the bass's. The whole chord is
// compared with after, so a click that also touched another field would fail.
struct KeyClick {
  const char* name;
  int kind;
  const char* text;
  Chord after;
  int updates;
};

class KeyClicks : public ChordPaletteTest, public testing::WithParamInterface<KeyClick> {};

TEST_P(KeyClicks, SetOnlyTheirRootAndTellOnce) {
  ChordPaletteKeyModel model(GetParam().kind);
  QSignalSpy updated(&model, &ChordPaletteKeyModel::chordUpdated);
  model.onClick(GetParam().text);
  EXPECT_EQ(currentChord(), GetParam().after);
  EXPECT_EQ(updated.count(), GetParam().updates);
}

// The last argument names each case; googletest needs these names unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Palette, KeyClicks,
    testing::Values(
        KeyClick{.name = "ChordKeySetsTheRoot",
                 .kind = 0,
                 .text = "E",
                 .after = {4, 8, 5, 0},
                 .updates = 1},
        KeyClick{
            .name = "BlackChordKey", .kind = 1, .text = "A#", .after = {10, 8, 5, 0}, .updates = 1},
        KeyClick{.name = "BassKeySetsTheBassOnly",
                 .kind = 2,
                 .text = "G",
                 .after = {2, 8, 7, 0},
                 .updates = 1},
        KeyClick{.name = "NamesCompareWithCase",
                 .kind = 0,
                 .text = "e",
                 .after = {2, 8, 5, 0},
                 .updates = 0},
        KeyClick{
            .name = "TheGapIsNotAKey", .kind = 3, .text = "", .after = {2, 8, 5, 0}, .updates = 0}),
    [](const auto& info) { return std::string(info.param.name); });

// "maj" fails on its case alone and "M7b5" is not among the offered names, so neither may write or
// notify. "Maj" is type 0 and leaves root and bass as they were.
TEST_F(ChordPaletteTest, TypeClicksTakeOnlyTheOfferedNamesExactly) {
  ChordPaletteChordTypeModel types;
  ASSERT_EQ(types.rowCount(), 35);
  EXPECT_EQ(role(types, 34, "type").toString(), "cc");
  QSignalSpy updated(&types, &ChordPaletteChordTypeModel::chordUpdated);
  types.onClick("maj");
  types.onClick("M7b5");
  EXPECT_EQ(currentChord(), (Chord{2, 8, 5, 0}));
  EXPECT_EQ(updated.count(), 0);
  types.onClick("Maj");
  EXPECT_EQ(currentChord(), (Chord{2, 0, 5, 0}));
  EXPECT_EQ(updated.count(), 1);
}

TEST_F(ChordPaletteTest, TheWindowLightsTheCurrentChordAndPassesClicksOn) {
  ChordPaletteWindow window(nullptr);
  QSignalSpy notified(&window, &ChordPaletteWindow::notifyChordUpdate);
  // The bridge already holds D minor, but nothing is lit before the first updateChordPaletteUI.
  for (int row = 0; row < 7; ++row) {
    EXPECT_FALSE(role(window.chordWhiteKeys(), row, "enable").toBool());
  }
  window.chordTypes().onClick("m7");
  window.bassBlackKeys().onClick("G#");
  EXPECT_EQ(notified.count(), 2);
  window.updateChordPaletteUI();
  EXPECT_TRUE(role(window.chordWhiteKeys(), 1, "enable").toBool());   // D
  EXPECT_FALSE(role(window.chordWhiteKeys(), 0, "enable").toBool());  // C
  EXPECT_TRUE(role(window.bassBlackKeys(), 4, "enable").toBool());    // G#
  EXPECT_TRUE(role(window.chordTypes(), 10, "enable").toBool());      // m7
  // Type 8 was the chord's type before the click on "m7", so its light must not linger.
  EXPECT_FALSE(role(window.chordTypes(), 8, "enable").toBool());
  // No bass note lights no bass key; no chord lights "cc" only.
  LF_Chord_SetChord(2, 34, 127, 127);
  window.updateChordPaletteUI();
  for (int row = 0; row < 6; ++row) {
    EXPECT_FALSE(role(window.bassBlackKeys(), row, "enable").toBool()) << row;
  }
  EXPECT_TRUE(role(window.chordTypes(), 34, "enable").toBool());
  window.chordWhiteKeys().clearSelection();
  EXPECT_FALSE(role(window.chordWhiteKeys(), 1, "enable").toBool());
}

// Setting the same value twice counts once, while each show() counts even on an open window: 1 + 2
// = 3.
TEST_F(ChordPaletteTest, WritingIsOpenNotifiesOnChangeButShowAlways) {
  ChordPaletteWindow window(nullptr);
  QSignalSpy opened(&window, &ChordPaletteWindow::chordPalleteOpenedChanged);
  window.setIsOpen(true);
  window.setIsOpen(true);
  EXPECT_EQ(opened.count(), 1);
  window.show();
  window.show();
  EXPECT_EQ(opened.count(), 3);
  window.hide();
  EXPECT_FALSE(window.isOpen());
}

}  // namespace
