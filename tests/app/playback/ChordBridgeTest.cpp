/*
 * Checks the path of a chord from the palette, the keyboard detector or a section's key to the
 * current chord and on to the engine's chord. The current chord keeps the bass as it was given,
 * while the engine's copy depends on the on-bass switch and on style data being present. Chord
 * names and type folding are checked at the end.
 */
#include <cstring>

#include "app/playback/ChordDetectUpdater2.h"
#include "app/playback/chordBridge.h"
#include "app/playback/chordNames.h"
#include "engine/acc/accControl.h"
#include "tests/app/playback/PreviewFixture.h"

namespace {

using Chord = std::array<u8, 4>;

int changeCalls = 0;
void countChange(int) {
  ++changeCalls;
}

class ChordBridge : public previewtest::PreviewFixture {
 protected:
  void SetUp() override {
    PreviewFixture::SetUp();
    changeCalls = 0;
    LF_Chord_SetChangeCallback(countChange);
  }
  static Chord engineChord() { return fw::accState.acc_uChord; }
  static Chord current() {
    return {g_currentChord.root, g_currentChord.type, g_currentChord.bassRoot,
            g_currentChord.bassType};
  }
};

TEST_F(ChordBridge, PaletteChordIsFoldedAndSentWithItsBass) {
  // Type 35 is folded to 3. With on-bass off the engine gets the chord's own root and type as its
  // bass, {2, 3}. With it on, the bass is root 7 with type 30.
  LF_Chord_SetChord(2, 35, 7, 0);
  EXPECT_EQ(current(), (Chord{2, 3, 7, 0}));
  EXPECT_EQ(engineChord(), (Chord{2, 3, 2, 3}));
  LF_Chord_SetOnBass(true);
  LF_Chord_SetChord(2, 35, 7, 0);
  EXPECT_EQ(engineChord(), (Chord{2, 3, 7, 30}));
  // Switching on-bass on takes the root as bass.
  LF_Chord_SetOnBass(false);
  LF_Chord_SetChord(5, 60, 9, 0);
  EXPECT_EQ(current(), (Chord{5, 0, 9, 0}));
  // The switch alone updates the engine, and the bass 9 held in the current chord is not used
  // until a chord is set again.
  LF_Chord_SetOnBass(true);
  EXPECT_EQ(engineChord(), (Chord{5, 0, 5, 30}));
}

TEST_F(ChordBridge, WithoutStyleDataOnlyTheCurrentChordChanges) {
  const Chord before = engineChord();
  receiver_.styleData = false;
  LF_Chord_SetChord(4, 8, 4, 8);
  EXPECT_EQ(current(), (Chord{4, 8, 4, 8}));
  EXPECT_EQ(engineChord(), before);
}

TEST_F(ChordBridge, DetectedChordIsTakenOncePerChange) {
  // Notes on channel 2 never reach the detector; C E G on channel 1 make C major.
  for (u8 note : {48, 52, 55}) LF_Chord_SendNote(0x91, note, 100, 0);
  LF_Chord_PollDetectedChord();
  EXPECT_EQ(changeCalls, 0);
  // Notes 50, 53 and 57 are D, F and A, which the detector reports as root 2 and type 8.
  LF_Chord_SendNote(0x90, 50, 100, 0);
  LF_Chord_SendNote(0x90, 53, 100, 0);
  LF_Chord_SendNote(0x90, 57, 100, 0);
  LF_Chord_PollDetectedChord();
  EXPECT_EQ(changeCalls, 1);
  EXPECT_EQ(engineChord(), (Chord{2, 8, 2, 8}));
  LF_Chord_PollDetectedChord();
  EXPECT_EQ(changeCalls, 1);
  for (u8 note : {50, 53, 57}) LF_Chord_SendNote(0x80, note, 0, 0);
}

TEST_F(ChordBridge, SectionKeyGivesTheStartingChord) {
  EXPECT_EQ(LF_Chord_InitFromSectionKey(), 1);
  // The source accepts only section 9 and gives key 14 for it, which becomes root 2 and type 8.
  LF_Chord_SetSectionKeySource({[](int section) { return section == 9; }, [] { return 0; },
                                [](int section) -> u8 { return section == 9 ? 14 : 0; }});
  EXPECT_EQ(LF_Chord_InitFromSectionKey(), 0);
  EXPECT_EQ(current(), (Chord{2, 8, 2, 127}));
  EXPECT_EQ(engineChord(), (Chord{2, 8, 2, 8}));
}

TEST_F(ChordBridge, NameMustFitWithItsTerminatingZero) {
  LF_Chord_SetChord(1, 3, 0, 0);  // "C#M7(#11)": 9 characters
  char buffer[16] = "";
  // Nine characters and the zero need 10 bytes, so a size of 9 is refused and the buffer stays as
  // it was.
  EXPECT_EQ(LF_Chord_GetChordName(buffer, 9), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LF_Chord_GetChordName(buffer, 10), 0);
  EXPECT_STREQ(buffer, "C#M7(#11)");
  buffer[0] = 0;
  LF_Chord_SetOnBass(true);
  LF_Chord_SetChord(11, 34, 20, 0);
  EXPECT_EQ(LF_Chord_GetChordName(buffer, 16), 0);
  EXPECT_STREQ(buffer, "Bcc/X");
}

TEST(ChordNames, FoldingAndTables) {
  // Types up to 34 stay as they are, and higher ones map to a lower type or to 0, except 127. Only
  // the low byte counts, so 256 + 35 folds like 35.
  const std::vector<std::pair<int, int>> folds = {
      {0, 0},   {34, 34}, {35, 3},  {36, 3},  {37, 17}, {38, 8},    {39, 25}, {40, 7},
      {41, 25}, {42, 0},  {43, 8},  {44, 0},  {45, 32}, {49, 19},   {51, 33}, {52, 10},
      {53, 8},  {54, 19}, {56, 21}, {57, 19}, {58, 0},  {127, 127}, {128, 0}, {256 + 35, 3}};
  for (const auto& [in, out] : folds) EXPECT_EQ(foldChordType(in), out) << in;
  EXPECT_EQ(getChordTypeName(30), "1+8");
  EXPECT_EQ(getChordTypeName(51), "1+2+5");
  EXPECT_EQ(getChordTypeNameAt(51), "1+2+5 (IAS)");
  EXPECT_EQ(getChordTypeNameAt(59), "");
  EXPECT_EQ(getChordRootName(256 + 11), "B");
  EXPECT_EQ(getOnBassName(12), "/X");
  EXPECT_EQ(chordTypeIndexOfName("sus4"), 32);
  EXPECT_EQ(chordTypeIndexOfName("inha2"), -1);
}

}  // namespace
