// Voicing results, scale statistics, bass choice, chord expansions and voice units.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasMidiIo.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;
using iastest::keysOf;
using iastest::notesOf;

using iastest::pc;

class IasUnitTest : public iastest::IasTest {
 protected:
  // Feeds the scale statistics one note at a time, so a number listed twice counts as two
  // soundings.
  static void sound(std::initializer_list<int> notes) {
    for (int n : notes) IAS_AddNote2Scale(static_cast<u8>(n));
  }
};

TEST_F(IasUnitTest, VoicingResultDescribesEachPart) {
  VoicingRec cleared;
  IAS_ClearVoicingResult(&cleared);
  for (const VoicePart& part : cleared.parts) {
    // 255 stands for no note in both fields. With each part in that state there is no lowest pitch
    // class either, so the lookup below gives 0.
    EXPECT_EQ(part.top, 255);
    EXPECT_EQ(part.bottom, 255);
  }
  EXPECT_EQ(IAS_LowestNoteKey(kAllParts, &cleared), 0);

  // 0x1B also has bit 0x10 set. That bit is masked off when the result is built, which leaves
  // 0x0B.
  ias.VoiceDat = 0x1B;  // only the four part bits are kept
  ias.Shrlis[kBassPart] = keysOf({40});
  ias.Shrlis[kChordPart] = keysOf({55, 59, 62, 67});
  ias.Shrlis[kMelodyPart] = keysOf({76});
  VoicingRec vr;
  IAS_GetVoicingResultInfo(&vr);
  EXPECT_EQ(vr.flags, 0x0B);
  const VoicePart& chord = vr.parts[kChordPart];
  EXPECT_EQ(chord.top, 67);
  EXPECT_EQ(chord.bottom, 55);
  // The notes reduce modulo 12: 55 and 67 both give 7, 59 gives 11 and 62 gives 2. Four keys
  // therefore make three pitch classes.
  EXPECT_EQ(chord.pattern, pc(7) | pc(11) | pc(2));
  EXPECT_EQ(chord.count, 3);  // pitch classes, not notes
  EXPECT_EQ(chord.lowest, pc(7));
  // The bass part is not selected, so pc(4) comes from the melody note 76 here. In the call for
  // all parts below it is the bass note 40 (40 % 12 = 4) that makes pc(4) the lowest.
  EXPECT_EQ(IAS_GetVoiceKeyList(kChordFlag | kMelodyFlag, &vr), pc(7) | pc(11) | pc(2) | pc(4));
  EXPECT_EQ(IAS_LowestNoteKey(kChordFlag | kMelodyFlag, &vr), pc(7));
  EXPECT_EQ(IAS_LowestNoteKey(kAllParts, &vr), pc(4));
  KeyOnBuf upper{};
  // Unlike the part's count, this counts keys: four from the chord and one from the melody, with
  // 55 and 67 kept apart.
  EXPECT_EQ(IAS_GetVoiceKeyOnBuf(kChordFlag | kMelodyFlag, &vr, &upper), 5);
  EXPECT_EQ(notesOf(upper), (std::vector<int>{55, 59, 62, 67, 76}));

  VoicingRec copy;
  IAS_CopyVoicingResultInfo(&copy, &vr);
  EXPECT_EQ(copy, vr);
}

TEST_F(IasUnitTest, MissingVoicingRecordsAreReportedAndLeftAlone) {
  VoicingRec vr;
  IAS_ClearVoicingResult(nullptr);
  IAS_GetVoicingResultInfo(nullptr);
  IAS_CopyVoicingResultInfo(nullptr, &vr);
  IAS_CopyVoicingResultInfo(&vr, nullptr);
  EXPECT_EQ(IAS_GetVoiceKeyOnBuf(1, &vr, nullptr), 0);
  EXPECT_EQ(IAS_GetVoiceKeyList(1, nullptr), 0);
  MFV_OutBase(1, nullptr);
  // Each call above passes one null pointer and leaves one message, in call order. The copy
  // function tests its destination and its source separately, hence two messages for it.
  EXPECT_EQ(reports(), (std::vector<std::string>{"ioVoicingInfo != 0", "outVoicingResult != 0",
                                                 "dstVoicingResult != 0", "srcVoicingResult != 0",
                                                 "outKeyOnBuf != 0", "inVoicingResult != 0",
                                                 "ioChordData != 0"}));
}

TEST_F(IasUnitTest, ScaleThirdNeedsTwoSoundingsAndNoRival) {
  sound({64, 64, 67});
  // Results are bits counted from the root: 64 lies 4 semitones above C, giving 0x010, and 63 lies
  // 3 above, giving 0x008.
  EXPECT_EQ(IAS_GetScale3rd(pc(0)), 0x010);
  IAS_ClearScaleKey12();
  sound({63, 63});
  EXPECT_EQ(IAS_GetScale3rd(pc(0)), 0x008);
  // The two soundings of 63 are still counted, as nothing was cleared in between. A single 64 is
  // enough to make the third ambiguous, although it could not establish a major third by itself.
  sound({64});
  EXPECT_EQ(IAS_GetScale3rd(pc(0)), 0);  // both thirds sounded
  IAS_ClearScaleKey12();
  sound({64});
  EXPECT_EQ(IAS_GetScale3rd(pc(0)), 0);  // once is not enough
  EXPECT_EQ(IAS_GetScale3rd(pc(9)), 0);  // relative to A: C sharp never sounded
}

TEST_F(IasUnitTest, ScaleFifthFailsOnceTheDiminishedFifthSounds) {
  // One sounding is enough for a fifth, where a third needs two.
  sound({67});
  EXPECT_EQ(IAS_GetScale5th(pc(0)), 0x080);
  EXPECT_EQ(IAS_GetScale5th(pc(2)), 0);  // no A for D
  // The 67 now belongs to the previous bar but still counts. The 66 of the new bar overrides it,
  // so evidence is weighed across the bars and not just within one.
  IAS_ScaleBarHead();
  sound({66});
  EXPECT_EQ(IAS_GetScale5th(pc(0)), 0);
  EXPECT_EQ(IAS_GetDim5thInScale(pc(0)), 1u);
}

TEST_F(IasUnitTest, ScaleCoversTheCurrentBarAndTheTwoBefore) {
  // The starting slot can be any of the three, so the test remembers it and does not assume 0.
  const u8 firstSlot = ias.ScaleBarIndex;  // initialisation keeps the slot index
  sound({67});
  IAS_ScaleBarHead();
  IAS_ScaleBarHead();
  EXPECT_EQ(IAS_GetScale5th(pc(0)), 0x080);
  // Entering a slot again empties it. The 67 was stored in the first slot, so it survives two bar
  // heads and is lost at the third, when the index is back where it started.
  IAS_ScaleBarHead();  // the fourth bar reuses the first slot
  EXPECT_EQ(IAS_GetScale5th(pc(0)), 0);
  EXPECT_EQ(ias.ScaleBarIndex, firstSlot);
}

// The inputs are chosen so that the pitch class shows which source a mode used: last bass note 43
// gives 7, held 52 gives 4, lowest voiced note 41 gives 5, the chord's root is 9 and its own bass
// is 11. Modes 0 and 2 share pc(4), the previous chord's bass; the check after the loop tells them
// apart.
TEST_F(IasUnitTest, OutBaseModes) {
  ias.LastChordData = {0x091, pc(0), pc(4), 0};
  ias.LastBassNoteNum = 43;
  ias.Ntlis = keysOf({43, 52});
  ias.VoicingResult.parts[kMelodyPart] = makeVoicePart(keysOf({41, 72}));
  const ChordDataRec chord{0x089, pc(9), pc(11), 0};
  const struct {
    u8 mode;
    u16 bass;
  } cases[] = {{0, pc(4)}, {1, pc(7)}, {2, pc(4)}, {3, pc(9)}, {4, pc(5)}, {5, pc(11)}};
  for (const auto& c : cases) {
    // Each mode needs a fresh copy because the call overwrites the bass in place. Mode 5 expects
    // the chord's own pc(11) to be untouched, which an earlier mode's result would hide.
    ChordDataRec out = chord;
    MFV_OutBase(c.mode, &out);
    EXPECT_EQ(out.bass, c.bass) << int(c.mode);
  }
  // Mode 2 falls back to the bass note when the last bass is not held.
  ias.Ntlis = keysOf({43});
  ChordDataRec out = chord;
  MFV_OutBase(2, &out);
  EXPECT_EQ(out.bass, pc(7));
  // Mode 1 without a kept bass note copies the previous chord's bass.
  ias.LastBassNoteNum = 255;
  // The record still carries pc(7) from the mode 2 call, so reading pc(4) afterwards proves that
  // the bass was written.
  MFV_OutBase(1, &out);
  EXPECT_EQ(out.bass, pc(4));
}

TEST_F(IasUnitTest, LowThreeNotesAreDistinctPitchClassesOfTheLowerParts) {
  currentPart(kBassPart, {36});
  currentPart(kChordPart, {48, 52});
  currentPart(kMelodyChordPart, {55, 60});
  currentPart(kMelodyPart, {38});  // the melody part is not looked at
  // 36, 48 and 60 are all C, so five notes in three parts come down to C, E and G. The melody's 38
  // would add a D if it were read.
  EXPECT_EQ(MFW_UnitVoice_Low3Notes(), pc(0) | pc(4) | pc(7));
  EXPECT_EQ(ias.VceKeyCount, 3);
  // Drops the chord and melody chord notes as well, so the second call has just the bass note to
  // count.
  ias.VoicingResult = VoicingRec{};
  currentPart(kBassPart, {36});
  EXPECT_EQ(MFW_UnitVoice_Low3Notes(), pc(0));
  EXPECT_EQ(ias.VceKeyCount, 1);
}

TEST_F(IasUnitTest, SeventhAndNinthExpansionsOfTheLastChord) {
  ias.LastChordData = {0x091, pc(7), pc(7), 0};  // G major
  // Over the root 7, pc(5) is 10 semitones up and pc(6) is 11, the two sevenths a major triad
  // accepts. The third call has both sevenths but no root, and is refused.
  EXPECT_EQ(MFB_Expand7th(pc(7) | pc(5)), 1);    // G7
  EXPECT_EQ(MFB_Expand7th(pc(7) | pc(6)), 1);    // G maj7
  EXPECT_EQ(MFB_Expand7th(pc(5) | pc(6)), 0);
  // The second argument picks the ninth in semitones above the root: pc(9) is 2 above G, or 14
  // with the octave, and pc(8) is 1 above, or 13.
  EXPECT_EQ(MFB_Expand9th(pc(9), 14), 1);  // major ninth
  EXPECT_EQ(MFB_Expand9th(pc(8), 13), 1);  // minor ninth
  EXPECT_EQ(MFB_Expand9th(pc(8), 14), 0);
  EXPECT_EQ(MFB_Expand9th(pc(4), 0), 1);         // the sixth comes with every kind
  ias.LastChordData = {0x089, pc(9), pc(9), 0};  // A minor
  // A minor takes the seventh 10 semitones up, without the root bit being present, but not the one
  // 11 up. The 0x081 chord below has no third and accepts no seventh.
  EXPECT_EQ(MFB_Expand7th(pc(7)), 1);
  EXPECT_EQ(MFB_Expand7th(pc(8)), 0);
  ias.LastChordData = {0x081, pc(9), pc(9), 0};
  EXPECT_EQ(MFB_Expand7th(pc(7)), 0);
}

TEST_F(IasUnitTest, AllotBufferSplitsTheTopNoteFromAThird) {
  EXPECT_EQ(allotBufferToMCMelVce(KeyOnBuf{}), 28);
  // 76 is 4 semitones above 72, so both notes stay in the melody chord. With 79 the gap is 7 and
  // the top note goes to the melody. Each call replaces what the previous one placed, which is why
  // 76 is gone from the melody chord after the second split.
  EXPECT_EQ(allotBufferToMCMelVce(keysOf({72, 76})), 31);
  EXPECT_FALSE(IAS_HasKeyOn(ias.Cmnts));
  EXPECT_EQ(notesOf(ias.Cmcnts), (std::vector<int>{72, 76}));
  EXPECT_EQ(allotBufferToMCMelVce(keysOf({72, 79})), 32);
  EXPECT_EQ(notesOf(ias.Cmnts), (std::vector<int>{79}));
  EXPECT_EQ(notesOf(ias.Cmcnts), (std::vector<int>{72}));
  EXPECT_EQ(ias.TopNt, 79);
  EXPECT_EQ(allotBufferToMCMelVce(keysOf({74})), 29);
  EXPECT_EQ(notesOf(ias.Cmnts), (std::vector<int>{74}));
  // A single note under the last melody chord's top places nothing.
  lastPart(kMelodyChordPart, {70, 77});
  // 74 lies below the remembered top 77. The code becomes 30 instead of 29, and the 74 placed by
  // the previous call is cleared.
  EXPECT_EQ(allotBufferToMCMelVce(keysOf({74})), 30);
  EXPECT_FALSE(IAS_HasKeyOn(ias.Cmnts));
}

struct UnitTwoNoteCase {
  const char* name;
  std::vector<int> lastMelodyChord, lastMelody;
  int high, low;
  u8 expected;
};

class IasAllotTwoTest : public iastest::IasTest,
                        public ::testing::WithParamInterface<UnitTwoNoteCase> {};

TEST_P(IasAllotTwoTest, DecidesWhereTwoNotesGo) {
  const UnitTwoNoteCase& c = GetParam();
  ias.Last8thBeatVoicingResult.parts[kMelodyChordPart] =
      makeVoicePart(iastest::keysOf(c.lastMelodyChord));
  ias.Last8thBeatVoicingResult.parts[kMelodyPart] = makeVoicePart(iastest::keysOf(c.lastMelody));
  // The last argument asks for the placement to be carried out as well as decided. The result then
  // says where the notes went: 0 both to the melody, 1 one to each buffer, 2 both to the melody
  // chord.
  const u8 r = allotTwoNotesToMCMelVce(static_cast<u8>(c.high), static_cast<u8>(c.low), 1);
  EXPECT_EQ(r, c.expected);
  const std::vector<int> melody = notesOf(ias.Cmnts);
  const std::vector<int> melodyChord = notesOf(ias.Cmcnts);
  switch (r) {
    case 0:
      EXPECT_EQ(melody, (std::vector<int>{c.low, c.high}));
      break;
    case 1:
      EXPECT_EQ(melody, (std::vector<int>{c.high}));
      EXPECT_EQ(melodyChord, (std::vector<int>{c.low}));
      break;
    default:
      EXPECT_EQ(melodyChord, (std::vector<int>{c.low, c.high}));
      break;
  }
}

// The first and last rows pass the same third, 76 over 72. It becomes a melody pair when nothing
// sounded before, but stays a chord when 72 was already in the melody chord.
INSTANTIATE_TEST_SUITE_P(
    Cases, IasAllotTwoTest,
    ::testing::Values(UnitTwoNoteCase{"NewThirdIsAMelody", {}, {}, 76, 72, 0},
                      UnitTwoNoteCase{"KeptMelodyPair", {}, {72, 79}, 79, 72, 0},
                      UnitTwoNoteCase{"OneMelodyChordNote", {67}, {}, 79, 72, 1},
                      UnitTwoNoteCase{"OneMelodyNote", {}, {79}, 79, 72, 1},
                      UnitTwoNoteCase{"FullUpperVoices", {64, 67}, {76}, 79, 72, 2},
                      UnitTwoNoteCase{"ThirdHeldBeforeStaysAChord", {72}, {84, 88, 91}, 76, 72, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IasUnitTest, AllotTwoNotesWithoutApplyLeavesTheBuffersEmpty) {
  // Both buffers start with a note so that the clearing is visible. The decision is still
  // returned, 0 as for the same pair in the NewThirdIsAMelody row.
  ias.Cmnts = keysOf({1});
  ias.Cmcnts = keysOf({2});
  EXPECT_EQ(allotTwoNotesToMCMelVce(76, 72, 0), 0);
  EXPECT_FALSE(IAS_HasKeyOn(ias.Cmnts));
  EXPECT_FALSE(IAS_HasKeyOn(ias.Cmcnts));
}

}  // namespace

namespace {

struct SplitCase {
  const char* name;
  std::vector<int> lastBass, lastChord, lastMelodyChord, lastMelody;
  int keptBass;
  std::vector<int> held;  // also the buffer that is split
  // The code alone does not identify the placement: 50 and 52 each appear in several rows with
  // different splits, so the three buffers are compared too.
  u8 expected;
  std::vector<int> chord, melodyChord, melody;
};

class IasAllotUpperTest : public iastest::IasTest,
                          public ::testing::WithParamInterface<SplitCase> {};

TEST_P(IasAllotUpperTest, SplitsTheNotesAboveTheBass) {
  const SplitCase& c = GetParam();
  lastPart(kBassPart, c.lastBass);
  lastPart(kChordPart, c.lastChord);
  lastPart(kMelodyChordPart, c.lastMelodyChord);
  lastPart(kMelodyPart, c.lastMelody);
  ias.LastBassNoteNum = static_cast<u8>(c.keptBass);
  // The same notes are set as the held keys and passed as the buffer, so both views agree. The
  // kept bass likewise goes into the state and into the call.
  hold(c.held);
  const KeyOnBuf buf = iastest::keysOf(c.held);
  EXPECT_EQ(allotBufferToBCMCMelVce(buf, static_cast<u8>(c.keptBass)), c.expected);
  EXPECT_EQ(notesOf(ias.CbcntsAllot), c.chord);
  EXPECT_EQ(notesOf(ias.Cmcnts), c.melodyChord);
  EXPECT_EQ(notesOf(ias.Cmnts), c.melody);
}

// In each row the three expected lists together hold every held note exactly once, and the lowest
// one goes to the chord, even where it equals the kept bass. The last two rows share the bass step
// from 43 to 48 and the top note 60. Only the inner notes differ: 52 and 55 move to the melody
// chord, while 53 and 58 stay with the chord.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, IasAllotUpperTest,
    ::testing::Values(
        SplitCase{"MelodyPairInThirds",
                  {48},
                  {},
                  {},
                  {76, 79},
                  48,
                  {60, 64, 76, 79},
                  50,
                  {60, 64},
                  {},
                  {76, 79}},
        SplitCase{"MelodyAndMelodyChord",
                  {},
                  {},
                  {},
                  {72, 79},
                  48,
                  {48, 55, 74, 81},
                  50,
                  {48, 55},
                  {74},
                  {81}},
        SplitCase{"MelodyAloneOverAChord",
                  {48},
                  {55, 60},
                  {},
                  {79},
                  48,
                  {48, 60, 64, 79},
                  52,
                  {48, 60, 64},
                  {},
                  {79}},
        SplitCase{"MelodyOverAnOctave",
                  {48},
                  {},
                  {72},
                  {79},
                  40,
                  {50, 70, 78, 80},
                  50,
                  {50},
                  {70, 78},
                  {80}},
        SplitCase{"UpperOctaveSplitAfterABassLeap",
                  {},
                  {},
                  {},
                  {},
                  36,
                  {48, 60, 64, 67},
                  31,
                  {48},
                  {60, 64, 67},
                  {}},
        SplitCase{
            "SplitAboveTheBass", {}, {}, {}, {}, 45, {48, 52, 55, 64}, 52, {48, 52, 55}, {}, {64}},
        SplitCase{"MelodyChordBlockOverAWideChord",
                  {48},
                  {55},
                  {},
                  {},
                  48,
                  {48, 52, 55, 72, 76},
                  51,
                  {48, 52, 55},
                  {72, 76},
                  {}},
        SplitCase{"CloseUpperNotesAfterABassStep",
                  {},
                  {},
                  {},
                  {},
                  43,
                  {48, 52, 55, 60},
                  32,
                  {48},
                  {52, 55},
                  {60}},
        SplitCase{"SpreadUpperNotesAfterABassStep",
                  {},
                  {},
                  {},
                  {},
                  43,
                  {48, 53, 58, 60},
                  52,
                  {48, 53, 58},
                  {},
                  {60}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
