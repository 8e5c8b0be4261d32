// The detection step: block-chord check, voicing without keys, the chord choice by
// result code, completion from the scale, re-rooting and the timing predicates.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasPart.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;
using iastest::keysOf;
using iastest::notesOf;

using iastest::pc;

// Checks the steps that turn held keys into a reported chord, each called on its own with its
// input written into the global `ias`. Timing comes first, since beat, off-beat and timing decide
// whether a step may reset or change anything. The block-chord check and the voicing without keys
// prepare the parts, `IAS_DetectChord` picks a chord by the code in `LastSeq`, and completion and
// re-rooting refine it before `IAS_OutputChord` translates it. Patterns are counted from the root:
// bit 4 is four semitones above it.
class IasPartTest : public iastest::IasTest {
 protected:
  // Beat 1 on the just timing is a strong beat but no bar head, so tests of bar-head behaviour
  // must set beat 0 themselves.
  void SetUp() override {
    IasTest::SetUp();
    ias.DetectTiming = kJustTiming;
    ias.BeatCount = 1;
  }
};

TEST_F(IasPartTest, ChordTableHoldsTheListedTypesOnly) {
  unsigned listed = 0;
  for (unsigned pattern = 0; pattern < T_MF_IASCHORD.size(); ++pattern) {
    if (T_MF_IASCHORD[pattern] != kNotInChordTable) ++listed;
  }
  // Equal counts mean that no unlisted pattern has a type, and also that no pattern is listed
  // twice, since a repeat would fill one slot for two entries.
  EXPECT_EQ(listed, kIasChordTypes.size());
  for (const ChordTypeEntry& entry : kIasChordTypes) {
    EXPECT_EQ(T_MF_IASCHORD[entry.pattern], entry.type);
    EXPECT_EQ(entry.pattern & 1, 1) << "every pattern holds its root";
  }
}

TEST_F(IasPartTest, BeatTimingTablesFollowTheirClocks) {
  for (unsigned clock = 0; clock < 24; ++clock) {
    // The straight table repeats every 12 clocks and the triplet table every 8; clock 21 is 9 past
    // a straight eighth and gives 2. Clocks without a step hold 0xFF.
    const u8 straight = clock % 12 == 0 ? 0 : clock % 12 == 2 ? 1 : clock % 12 == 9 ? 2 : 0xFF;
    const u8 triplet = clock % 8 == 0 ? 0 : clock % 8 == 2 ? 1 : clock % 8 == 5 ? 2 : 0xFF;
    EXPECT_EQ(apm_btIasTmgNormal[clock], straight) << clock;
    EXPECT_EQ(apm_btIasTmgTriplet[clock], triplet) << clock;
    EXPECT_EQ(apm_btIasBeatOnOffNormal[clock], clock >= 12 ? 1 : 0);
    // Both later thirds of a triplet beat count as off the beat, hence the change at clock 8 and
    // not at 16.
    EXPECT_EQ(apm_btIasBeatOnOffTriplet[clock], clock >= 8 ? 1 : 0);
  }
}

TEST_F(IasPartTest, InitialisationSetsTheStartValues) {
  // Starts from values that differ from the expected ones, so the checks show what initialisation
  // writes and what it leaves.
  ias.LastDlyTmgBassNoteNum = 60;
  ias.ScaleBarIndex = 2;
  ias_chord_IF().if_ias_VInitialize();
  EXPECT_EQ(ias.LastSeq, 0x10);
  EXPECT_EQ(ias.LastBassNoteNum, 255);
  EXPECT_EQ(ias.OldDlyTmgBassNoteNum, 255);
  EXPECT_EQ(ias.LastDlyTmgBassNoteNum, 0);
  EXPECT_EQ(ias.IsChangeTiming, 1);
  EXPECT_EQ(ias.ChgTmgCnt, 2);
  EXPECT_EQ(ias.RootChd, 34);
  EXPECT_EQ(ias.TypeBas, 34);
  EXPECT_EQ(ias.ScaleBarIndex, 2);  // the slot index survives
  EXPECT_EQ(ias.VoicingResult.parts[kBassPart].top, 255);
  // The resets alone leave the last chord's root at 0.
  ias_chord_IF().if_ias_initGlobal();
  EXPECT_EQ(ias.RootChd, 0);
  EXPECT_EQ(ias.TypeChd, 34);
  EXPECT_EQ(ias.LastBassNoteNum, 0);
}

TEST_F(IasPartTest, TimingPredicatesAndChangeTimings) {
  // A strong beat is on the beat and not at the pre timing; the delay timing still counts. A bar
  // head is a strong beat 0, and a change timing is a strong beat divisible by `ChgTmgCnt`: beat 2
  // qualifies, beat 1 does not.
  const struct {
    u8 beat, offBeat, timing;
    u8 barHead, strong, change;
  } cases[] = {
      {0, 0, kJustTiming, 1, 1, 1}, {1, 0, kJustTiming, 0, 1, 0}, {2, 0, kDelayTiming, 0, 1, 1},
      {2, 1, kJustTiming, 0, 0, 0}, {0, 0, kPreTiming, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ias.BeatCount = c.beat;
    ias.IsOffBeat = c.offBeat;
    ias.DetectTiming = c.timing;
    ias.ChgTmgCnt = 2;
    setChangeTimingState();
    EXPECT_EQ(IAS_isBarHead(), c.barHead);
    EXPECT_EQ(IAS_isStrongBeat(), c.strong);
    EXPECT_EQ(IAS_isWeekBeat(), c.strong ? 0 : 1);
    EXPECT_EQ(ias.IsChangeTiming, c.change);
  }
  // In a triple metre every third beat is a change timing; a count of 0 changes nothing.
  ias_SetStyleRythmCount(6, 8);
  ias.BeatCount = 3;
  ias.IsOffBeat = 0;
  ias.DetectTiming = kJustTiming;
  setChangeTimingState();
  EXPECT_EQ(ias.IsChangeTiming, 1);
  ias.ChgTmgCnt = 0;
  ias.BeatCount = 1;
  setChangeTimingState();
  // Beat 1 would not be a change timing by division, so this 1 is left from the step before and
  // shows the flag was not touched.
  EXPECT_EQ(ias.IsChangeTiming, 1);
}

TEST_F(IasPartTest, UnknownTimingsAreReported) {
  ias_VMailJobIas(0, 0, 7);  // a larger job byte keeps the last timing (just)
  EXPECT_TRUE(reports().empty());
  ias.DetectTiming = 0x20;
  IAS_MFV_IasDct1();
  // The recorded text is the literal condition of the check that fires for an unlisted timing.
  EXPECT_EQ(reports(), std::vector<std::string>{"0"});
  setDetectionMode(3);
  // The value is reported but stored all the same, so later code can meet a mode outside the four
  // listed.
  EXPECT_EQ(ias.CurrentMode, 3);
  EXPECT_EQ(reports().back(), "mode == 0x02 || mode == 0x04 || mode == 0x01 || mode == 0x08");
}

TEST_F(IasPartTest, BarHeadResetForgetsTheDelayTimingBass) {
  ias.OldDlyTmgBassNoteNum = ias.LastDlyTmgBassNoteNum = 48;
  ias.OldDelayTmgVoiceDat = ias.LastDelayTmgVoiceDat = 3;
  // On beat 1 the delay-timing bass survives the reset; the same call on beat 0 clears it to 255,
  // the value for no note.
  MFV_DataInitAll();
  EXPECT_EQ(ias.LastDlyTmgBassNoteNum, 48);
  ias.BeatCount = 0;
  MFV_DataInitAll();
  EXPECT_EQ(ias.OldDlyTmgBassNoteNum, 255);
  EXPECT_EQ(ias.LastDlyTmgBassNoteNum, 255);
  EXPECT_EQ(ias.LastDelayTmgVoiceDat, 0);
  EXPECT_EQ(ias.VcePat, 255);
  EXPECT_EQ(getBottomNote1(), 255);
}

// `pre` is what was held at the pre timing, so keys of `held` missing from it are the newly struck
// ones. The low four bits of the flag mark a block now.
struct BlockCase {
  const char* name;
  std::vector<int> held, pre;
  u8 flagBefore;
  std::vector<int> blockBefore;
  u8 mode;
  u8 flagAfter;
};

class IasBlockChordTest : public IasPartTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(IasBlockChordTest, MarksChordsStruckTogether) {
  const BlockCase& c = GetParam();
  hold(c.held);
  ias.PreTmgKeyOnBuf = keysOf(c.pre);
  ias.BlockChordFlg = c.flagBefore;
  ias.BlockChordBuf = keysOf(c.blockBefore);
  ias.CurrentMode = c.mode;
  IAS_BlockChordCheck();
  EXPECT_EQ(ias.BlockChordFlg, c.flagAfter);
  // The buffer follows the held keys even when an old block goes on: after 48, 52, 55 with 52
  // released, it holds 48 and 55.
  if ((c.flagAfter & 0x0F) != 0) {
    EXPECT_EQ(notesOf(ias.BlockChordBuf), c.held);
  }
}

// The cases that start a block have at least three new keys: four keys with one held before still
// qualify, three with one held do not. Ending a block clears the low bits and leaves the high
// ones, so 0x11 becomes 0x10.
INSTANTIATE_TEST_SUITE_P(
    Cases, IasBlockChordTest,
    ::testing::Values(
        BlockCase{"FreshTriad", {48, 52, 55}, {}, 0, {}, 2, 0x01},
        BlockCase{"TriadEndingInASixth", {48, 52, 60}, {}, 0, {}, 2, 0x00},
        BlockCase{"TriadWithAHeldKey", {48, 52, 55}, {48}, 0, {}, 2, 0x00},
        BlockCase{"FourKeysOneHeld", {48, 52, 55, 60}, {48}, 0, {}, 2, 0x01},
        BlockCase{"FourKeysTwoHeld", {48, 52, 55, 60}, {48, 52}, 0, {}, 2, 0x00},
        BlockCase{"NoNewBlockInMode8", {48, 52, 55}, {}, 0, {}, 8, 0x00},
        BlockCase{"TwoKeys", {48, 52}, {}, 0, {}, 2, 0x00},
        BlockCase{"KeysInsideTheBlockKeepIt", {48, 55}, {48, 55}, 0x11, {48, 52, 55}, 2, 0x11},
        BlockCase{"KeyOutsideTheBlockEndsIt", {48, 53, 57}, {48}, 0x11, {48, 52, 55}, 2, 0x10}),
    [](const auto& info) { return std::string(info.param.name); });

class IasNoKeyTest : public IasPartTest {
 protected:
  // Keys are released last, after the previous eighth has been given a bass, a chord and a melody
  // to keep or drop. `Seq` starts at a value that shows whether it was rewritten.
  void SetUp() override {
    IasPartTest::SetUp();
    lastPart(kBassPart, {36});
    lastPart(kChordPart, {52, 55});
    lastPart(kMelodyPart, {72});
    ias.LastBassNoteNum = 36;
    ias.Seq = 0x2F;
    hold({});
  }
};

TEST_F(IasNoKeyTest, WeakBeatKeepsEveryVoice) {
  ias.IsOffBeat = 1;
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.VoicingResult, ias.Last8thBeatVoicingResult);
  EXPECT_EQ(ias.Seq, 0x2F);
  EXPECT_EQ(ias.LastBassNoteNum, 36);
}

TEST_F(IasNoKeyTest, StrongBeatDropsTheChordPart) {
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.VoicingResult.flags, kBassFlag | kMelodyFlag);
  EXPECT_TRUE(notesOf(ias.VoicingResult.parts[kChordPart].keys).empty());
  // The keys of the dropped part must go as well as its flag.
  EXPECT_EQ(ias.Seq, 0x11);
  lastPart(kMelodyChordPart, {67});
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.Seq, 0x31);
  lastPart(kBassPart, {});
  IAS_NoKeyVoicing();
  // Without a bass nothing is kept, not even the melody and melody chord still present in the last
  // eighth.
  EXPECT_EQ(ias.Seq, 0x10);
  EXPECT_EQ(ias.VoicingResult.flags, 0);
}

// On this same strong beat the chord part would be dropped if the block flag were clear.
TEST_F(IasNoKeyTest, BlockChordKeepsEveryVoiceOnTheBeat) {
  ias.BlockChordFlg = 0x01;
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.VoicingResult, ias.Last8thBeatVoicingResult);
}

// The first silent bar head drops the chord and sets `KeyOnClearFlg`. The second finds the flag
// still set, as no key on has cleared it, and drops bass and melody too.
TEST_F(IasNoKeyTest, SecondSilentBarHeadForgetsEverything) {
  ias.BeatCount = 0;
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.KeyOnClearFlg, 1);
  EXPECT_EQ(ias.VoicingResult.flags, kBassFlag | kMelodyFlag);
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.VoicingResult.flags, 0);
  EXPECT_EQ(ias.Seq, 0x10);
  EXPECT_EQ(ias.LastBassNoteNum, 255);
}

TEST_F(IasNoKeyTest, PreTimingFillsOnlyTheLookAheadVoicing) {
  ias.DetectTiming = kPreTiming;
  ias.IsPreTiming = 1;
  // 40 and 0x31 differ from the last eighth's bass and from the code a strong beat would set, so
  // an unwanted write would show.
  ias.LastBassNoteNum = 40;
  ias.LastSeq = 0x31;
  IAS_NoKeyVoicing();
  EXPECT_EQ(ias.PreTmgVoicingResult.flags, ias.Last8thBeatVoicingResult.flags);
  EXPECT_EQ(ias.VoicingResult.flags, 0);
  EXPECT_EQ(ias.LastBassNoteNum, 40);
  EXPECT_EQ(ias.LastSeq, 0x31);
}

TEST_F(IasPartTest, DetectorCodesChooseChordAndBass) {
  ias.LastChordData = {0x089, pc(9), pc(9), 0};
  ias.LastBassNoteNum = 41;
  // Melody voicing with the bass alone: the single-note chord as detected.
  ias.IsChangeTiming = 1;
  ias.LastSeq = 0x10;
  currentPart(kBassPart, {41});
  IAS_DetectChord();
  // 41 modulo 12 is 5, so the held bass gives root and bass alike, and the last chord on 9 plays
  // no part.
  EXPECT_EQ(ias.ChordData, (ChordDataRec{0x001, pc(5), pc(5), 0}));
  // An unknown detector keeps the last chord.
  ias.LastSeq = 0x50;
  IAS_DetectChord();
  EXPECT_EQ(ias.ChordData, ias.LastChordData);
  EXPECT_EQ(reports(), std::vector<std::string>{"0"});
}

// `voiced` fills the chord part and `sounded` the scale counts. `added` holds the pattern bits
// that came from the scale.
struct CompletionCase {
  const char* name;
  ChordDataRec chord;
  std::vector<int> voiced, sounded;
  u16 pattern, added;
};

class IasCompletionTest : public IasPartTest,
                          public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(IasCompletionTest, AddsWhatTheScaleImplies) {
  const CompletionCase& c = GetParam();
  ias.ChordData = c.chord;
  currentPart(kChordPart, c.voiced);
  for (int n : c.sounded) IAS_AddNote2Scale(static_cast<u8>(n));
  IAS_CompleteChordFromScale();
  EXPECT_EQ(ias.ChordData.pattern, c.pattern);
  EXPECT_EQ(ias.ChordData.added, c.added);
}

// Read notes relative to the root. On root 2, a sounded 57 is 7 above and adds 0x080, unless 55, 5
// above, is voiced or 56, 6 above, has sounded too. On root 7, 59 is 4 above and adds 0x010; with
// a fourth voiced the pattern stays 0x081 and the fifth is recorded as added.
INSTANTIATE_TEST_SUITE_P(
    Cases, IasCompletionTest,
    ::testing::Values(
        CompletionCase{"RootGetsItsFifth", {0x001, pc(2), pc(2), 0}, {50}, {57}, 0x081, 0x080},
        CompletionCase{
            "RootWithAFourthStaysAlone", {0x001, pc(2), pc(2), 0}, {50, 55}, {57}, 0x001, 0},
        CompletionCase{"RootWithoutScaleFifth", {0x001, pc(2), pc(2), 0}, {50}, {57, 56}, 0x001, 0},
        CompletionCase{
            "FifthGetsItsMajorThird", {0x081, pc(7), pc(7), 0}, {55, 62}, {59, 71}, 0x091, 0x010},
        CompletionCase{
            "FifthGetsItsMinorThird", {0x081, pc(9), pc(9), 0}, {57, 64}, {60, 72}, 0x089, 0x008},
        CompletionCase{"FifthWithAVoicedFourthRecordsTheFifth",
                       {0x081, pc(7), pc(7), 0},
                       {55, 60, 62},
                       {59, 59, 62},
                       0x081,
                       0x080},
        CompletionCase{"ThirdGetsItsFifth", {0x011, pc(0), pc(0), 0}, {48, 52}, {55}, 0x091, 0x080},
        CompletionCase{
            "ThirdWithASixthStaysOpen", {0x011, pc(0), pc(0), 0}, {48, 52, 57}, {55}, 0x011, 0},
        CompletionCase{
            "FourthWithoutThirdOrFifth", {0x021, pc(0), pc(0), 0}, {48, 53}, {55}, 0x021, 0},
        CompletionCase{"NoChord", {}, {48}, {55}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The chord repeats the last one, whose fifth is already marked as added. The mark must survive,
// although 55 sounds that fifth again.
TEST_F(IasPartTest, CompletedChordIsNotCompletedTwice) {
  ias.LastChordData = {0x091, pc(0), pc(0), 0x080};
  ias.ChordData = ias.LastChordData;
  IAS_AddNote2Scale(55);
  IAS_CompleteChordFromScale();
  EXPECT_EQ(ias.ChordData, ias.LastChordData);
}

struct ReRootCase {
  const char* name;
  ChordDataRec chord;
  ChordDataRec expected;
};

class IasReRootTest : public IasPartTest, public ::testing::WithParamInterface<ReRootCase> {};

TEST_P(IasReRootTest, ThirdBelowBecomesTheRoot) {
  ias.ChordData = GetParam().chord;
  IAS_ReRootOverThirdBelow();
  EXPECT_EQ(ias.ChordData, GetParam().expected);
}

// The old pattern moves up by the distance from bass to root, and the bass becomes bit 0. With
// root 4 over bass 0, bits 0, 3 and 7 become 4, 7 and 11, giving 0x891. A fourth note that would
// land on bit 1 or 2 is dropped, and `added` is carried over unshifted.
INSTANTIATE_TEST_SUITE_P(
    Cases, IasReRootTest,
    ::testing::Values(
        ReRootCase{"MinorOverMajorThirdBelow", {0x089, pc(4), pc(0), 0}, {0x891, pc(0), pc(0), 0}},
        ReRootCase{
            "MinorSixthOverMajorThirdBelow", {0x289, pc(4), pc(0), 0}, {0x891, pc(0), pc(0), 0}},
        ReRootCase{
            "DiminishedOverMajorThirdBelow", {0x049, pc(11), pc(7), 0}, {0x491, pc(7), pc(7), 0}},
        ReRootCase{"HalfDiminishedOverMajorThirdBelow",
                   {0x449, pc(11), pc(7), 0x010},
                   {0x491, pc(7), pc(7), 0x010}},
        ReRootCase{"MajorOverMinorThirdBelow", {0x091, pc(0), pc(9), 0}, {0x489, pc(9), pc(9), 0}},
        ReRootCase{"MinorOverMinorThirdBelow", {0x089, pc(4), pc(1), 0}, {0x449, pc(1), pc(1), 0}},
        ReRootCase{
            "MajorOverMajorThirdBelowStays", {0x091, pc(4), pc(0), 0}, {0x091, pc(4), pc(0), 0}},
        ReRootCase{"RootPositionStays", {0x089, pc(4), pc(4), 0}, {0x089, pc(4), pc(4), 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IasPartTest, OutputMarksSingleNotesAndIntervals) {
  const struct {
    u16 pattern;
    u8 type, single;
  } cases[] = {{0x001, 30, 1}, {0x081, 31, 1}, {0x009, 43, 1}, {0x801, 50, 1},
               {0x101, 47, 0}, {0x091, 0, 0},  {0x0F1, 88, 0}};
  for (const auto& c : cases) {
    // Preset to 7, so that 0 and 1 both have to be written. Two notes are not enough for the mark:
    // 0x101 gets 0 where 0x801 gets 1.
    ias.SingleChordFlg = 7;
    ias.ChordData = {c.pattern, pc(2), pc(2), 0};
    IAS_OutputChord();
    EXPECT_EQ(ias.ChordType, c.type) << std::hex << c.pattern;
    EXPECT_EQ(ias.SingleChordFlg, c.single) << std::hex << c.pattern;
    EXPECT_EQ(ias.NoChordFlg, 1);
  }
  // No pattern at all: 88, and the root follows the bass.
  ias.ChordData = {0, pc(2), pc(5), 0};
  IAS_OutputChord();
  // 88 is also the type given to 0x0F1 above, so the type alone does not show that the pattern was
  // empty.
  EXPECT_EQ(ias.ChordType, 88);
  EXPECT_EQ(ias.ChordRoot, 5);
}

}  // namespace
