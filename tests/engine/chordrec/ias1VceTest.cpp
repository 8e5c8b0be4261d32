// Voice separation of the lowest note: one row per rule of the one-note decision, the
// voice-belonging test, and the placement of a single held note.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/ias1Vce.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/engine/chordrec/iasVoiceCase.h"

namespace {

using namespace fw;
using iastest::Beat;
using iastest::StepState;

class IasOneNoteTest : public iastest::IasTest {};

using iastest::kBar;
using iastest::kChange;
using iastest::kOn;
using iastest::kPre;
// The first mask counts intervals from the root, so 0x049 is 0, 3 and 6, and the 0x089 below is 0,
// 3 and 7. The two masks after it hold a single pitch-class bit: bit 0 for C here, bit 9 for A in
// kAMinor.
const ChordDataRec kCDiminished{0x049, 0x001, 0x001, 0};
const ChordDataRec kAMinor{0x089, 1 << 9, 1 << 9, 0};

// One decision row: the step to set up and the values MFV_1Vce must leave. The pattern tells
// IAS_1VceSet what to place: 0 is melody without bass, 1 chord over the kept bass, 2 a new bass, 3
// melody over the kept bass, 5 and 7 a new bass under the old one, 6 and 11 the last chord going
// on, 8 and 9 the chord candidate, 10 melody over the lower chord notes, and 12 the lowest note
// again as bass. In the step, a bass of 255 means that no bass is kept.
struct OneNoteCase {
  const char* name;
  StepState state;
  u8 pattern;
  u8 mode;
  // Is 1 only together with pattern 2, where it makes IAS_1VceSet put the kept bass in place of
  // the lowest note. Rows that leave it out check that it stays 0.
  u8 per4 = 0;
};

// All suites below share this one test body and differ in the timing or in where the lowest note
// lies. A row name may return under another prefix, as AfterBassFarAbove does, but must be unique
// within its own. Designators in a StepState have to keep its declaration order.
class IasOneNoteDecisionTest : public iastest::IasTest,
                               public ::testing::WithParamInterface<OneNoteCase> {};

TEST_P(IasOneNoteDecisionTest, ChoosesPatternAndMode) {
  const OneNoteCase& c = GetParam();
  // The step has to be applied first, because MFV_1Vce takes no arguments and works from the
  // shared state: held keys, kept bass, timing and last voicing. Its answer comes back the same
  // way, in ias.
  iastest::applyStep(c.state);
  MFV_1Vce();
  EXPECT_EQ(ias.VcePat, c.pattern);
  EXPECT_EQ(ias.CurrentMode, c.mode);
  EXPECT_EQ(ias.Per4, c.per4);
  // MFV_1Vce reports a VcePat other than 255 on entry, so an empty list also shows that the row
  // began with no pattern chosen.
  EXPECT_TRUE(reports().empty());
}

// The last chord is C major throughout unless a row says otherwise; the kept bass is C3.
INSTANTIATE_TEST_SUITE_P(
    NoKeptBass, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{
            "HighNoteUnderMelodyIsMelody", {.held = {72}, .bass = 255, .lastMelody = {70}}, 0, 2},
        OneNoteCase{
            "HighNoteFarUnderMelodyIsBass", {.held = {62}, .bass = 255, .lastMelody = {80}}, 2, 1},
        OneNoteCase{"MiddleCIsBass", {.held = {60}, .bass = 255, .lastMelody = {58}}, 2, 1},
        OneNoteCase{"ThreeHighNotesAreOverABass",
                    {.held = {62, 66, 69}, .bass = 255, .lastMelody = {60}},
                    2,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// At the head of a bar the lowest note becomes the new bass in all rows but the last. It may
// repeat the bass, lie close above it (55 over 48 is 7 semitones, 62 over 60 is 2) or hang far
// under the upper parts (76 - 62 = 14, 80 - 62 = 18). With no upper parts in the row its height
// decides: 55 over 36 is still a bass, but 67 over 36 gets pattern 0. That row expects mode 1,
// unlike HighNoteUnderMelodyIsMelody, where pattern 0 comes with mode 2.
INSTANTIATE_TEST_SUITE_P(
    BarHead, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{"RepeatedBass", {.held = {48}, .bass = 48, .beat = kBar}, 2, 1},
        OneNoteCase{"LowNoteNearBass", {.held = {55}, .bass = 48, .beat = kBar}, 2, 1},
        OneNoteCase{"HighNoteCloseAboveBass", {.held = {62}, .bass = 60, .beat = kBar}, 2, 1},
        OneNoteCase{"FarUnderMelodyChord",
                    {.held = {62}, .bass = 40, .beat = kBar, .lastMelodyChord = {76, 79}},
                    2,
                    1},
        OneNoteCase{
            "FarUnderMelody", {.held = {62}, .bass = 40, .beat = kBar, .lastMelody = {80}}, 2, 1},
        OneNoteCase{"LowNoteWithoutUpperParts", {.held = {55}, .bass = 36, .beat = kBar}, 2, 1},
        OneNoteCase{"NearLastChordTop",
                    {.held = {62, 67}, .bass = 36, .beat = kBar, .lastChord = {60, 64}},
                    2,
                    1},
        OneNoteCase{"HighNoteOverEmptyVoicing", {.held = {67}, .bass = 36, .beat = kBar}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// After a bass (.seq 0x10), 64 over 48 drops the old bass with pattern 0, where the on-beat row
// keeps it with pattern 3. After a melody (.seq 0x11) the distance to that melody counts: 60 is 16
// under 76 and becomes bass, 72 is 4 under it and stays melody. In mode 8 the pair 55 and 60, both
// in the last chord and 5 apart, lets that chord go on with pattern 6. 55 and 57 start a new bass
// because 57 is foreign to it, and 55 and 64 because they are 9 apart.
INSTANTIATE_TEST_SUITE_P(
    ChangeTiming, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{"NearBass", {.held = {50}, .bass = 48, .beat = kChange}, 2, 1},
        OneNoteCase{
            "AfterBassFarAbove", {.held = {64}, .bass = 48, .seq = 0x10, .beat = kChange}, 0, 2},
        OneNoteCase{"AfterBassNewTriadWithoutOldBass",
                    {.held = {52, 55, 60}, .bass = 48, .seq = 0x10, .beat = kChange},
                    2,
                    4},
        OneNoteCase{
            "AfterBassFourKeysUnderAnOctave",
            {.held = {57, 60, 64, 76}, .bass = 48, .seq = 0x10, .beat = kChange, .lastMode = 4},
            3,
            4},
        OneNoteCase{
            "AfterBassChordNote", {.held = {52}, .bass = 48, .seq = 0x10, .beat = kChange}, 1, 2},
        OneNoteCase{"AfterBassHighNoteAfterMode4",
                    {.held = {57}, .bass = 48, .seq = 0x10, .beat = kChange, .lastMode = 4},
                    3,
                    2},
        OneNoteCase{
            "AfterMelodyCloseNote", {.held = {53}, .bass = 48, .seq = 0x11, .beat = kChange}, 2, 1},
        OneNoteCase{"AfterMelodyFarUnderMelody",
                    {.held = {60}, .bass = 48, .seq = 0x11, .beat = kChange, .lastMelody = {76}},
                    2,
                    1},
        OneNoteCase{"AfterMelodyNearMelody",
                    {.held = {72}, .bass = 48, .seq = 0x11, .beat = kChange, .lastMelody = {76}},
                    3,
                    2},
        OneNoteCase{"NoteOutsideLastChord",
                    {.held = {51}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}},
                    2,
                    1},
        OneNoteCase{
            "ChordToneWhileBlockChordHolds",
            {.held = {52}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}, .block = 1},
            2,
            1},
        OneNoteCase{"ChordToneWithFreshThird",
                    {.held = {52, 55}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}},
                    2,
                    4},
        OneNoteCase{
            "ClusterLeavesLastChordInMode8",
            {.held = {55, 57}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}, .mode = 8},
            2,
            4},
        OneNoteCase{
            "ClusterInLastChordInMode8",
            {.held = {55, 60}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}, .mode = 8},
            6,
            8},
        OneNoteCase{
            "WideNotesInMode8",
            {.held = {55, 64}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}, .mode = 8},
            2,
            1},
        OneNoteCase{"WideNotesInMode2",
                    {.held = {55, 64}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}},
                    6,
                    2},
        OneNoteCase{"SeventhUnderTheLastLowNote",
                    {.held = {59},
                     .bass = 48,
                     .beat = kChange,
                     .lastChord = {55, 60, 64},
                     .lastDelay = {60}},
                    2,
                    1},
        OneNoteCase{
            "NinthInMode8",
            {.held = {62}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}, .mode = 8},
            2,
            1},
        OneNoteCase{"NinthJoinsTheChord",
                    {.held = {62}, .bass = 48, .beat = kChange, .lastChord = {55, 60, 64}},
                    8,
                    2},
        OneNoteCase{"ChordOnAnotherRootIsNotExpanded",
                    {.held = {55},
                     .bass = 48,
                     .beat = kChange,
                     .lastChord = {57, 60, 64},
                     .lastChordData = kAMinor},
                    2,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// After a melody, a note far above the bass is sorted by its distance to the last melody: 62 is 18
// under 80 and joins the chord (pattern 1), but 8 under 70 and is then melody (pattern 3). A pair
// is judged by its interval: 52 and 55, 3 apart, give mode 8, while 52 and 53 give mode 2. After a
// chord, a repeated 48 lets the last chord go on with pattern 11. A low 40 is a plain new bass
// while .block is 1; without it, BelowBass expects pattern 7 for the same key.
INSTANTIATE_TEST_SUITE_P(
    OnBeat, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{
            "AfterBassNearBass", {.held = {47}, .bass = 48, .seq = 0x10, .beat = kOn}, 2, 1},
        OneNoteCase{
            "AfterBassFarAbove", {.held = {64}, .bass = 48, .seq = 0x10, .beat = kOn}, 3, 2},
        OneNoteCase{"AfterBassNewTriadWithoutOldBass",
                    {.held = {52, 55, 60}, .bass = 48, .seq = 0x10, .beat = kOn},
                    2,
                    4},
        OneNoteCase{
            "AfterBassChordNote", {.held = {52}, .bass = 48, .seq = 0x10, .beat = kOn}, 1, 2},
        OneNoteCase{"AfterBassHighNoteAfterMode4",
                    {.held = {57}, .bass = 48, .seq = 0x10, .beat = kOn, .lastMode = 4},
                    3,
                    2},
        OneNoteCase{
            "AfterMelodyNearBass", {.held = {49}, .bass = 48, .seq = 0x11, .beat = kOn}, 2, 1},
        OneNoteCase{"AfterMelodyBelowInBlockChord",
                    {.held = {40}, .bass = 48, .seq = 0x11, .beat = kOn, .block = 1},
                    2,
                    4},
        OneNoteCase{"AfterMelodyFarAboveUnderMelody",
                    {.held = {62}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {80}},
                    1,
                    2},
        OneNoteCase{"AfterMelodyFarAboveNearMelody",
                    {.held = {62}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {70}},
                    3,
                    2},
        OneNoteCase{"AfterMelodyConsonantPair",
                    {.held = {52, 55}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {76}},
                    1,
                    8},
        OneNoteCase{
            "AfterMelodyDissonantPair",
            {.held = {52, 53}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {76}, .mode = 4},
            1,
            2},
        OneNoteCase{"AfterChordRepeatedBass", {.held = {48}, .bass = 48, .beat = kOn}, 11, 2},
        OneNoteCase{"AfterChordNearBass", {.held = {50}, .bass = 48, .beat = kOn}, 2, 1},
        OneNoteCase{"AfterChordBelowInBlockChord",
                    {.held = {40}, .bass = 48, .beat = kOn, .block = 1},
                    2,
                    4}),
    [](const auto& info) { return std::string(info.param.name); });

// Off the beat a note slightly under the bass does not replace it: 43 is 5 below 48 and 46 is 2
// below, and both set Per4 so that 48 stays. At 40, 8 below, the note is a new bass under the old
// one, with pattern 5 after a bass or melody and 7 after a chord. A repeated 48 gives 12 after a
// bass or melody and 11 after a chord. The pair 52 and 55 gives mode 8 when .pre shows it already
// held, but mode 2 at kPre; with .block 1 it gives mode 8 even there.
INSTANTIATE_TEST_SUITE_P(
    OffBeat, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{"AfterBassFourthBelow", {.held = {43}, .bass = 48, .seq = 0x10}, 2, 4, 1},
        OneNoteCase{"AfterBassStepBelow", {.held = {46}, .bass = 48, .seq = 0x10}, 2, 2, 1},
        OneNoteCase{"AfterBassFarBelow", {.held = {40}, .bass = 48, .seq = 0x10}, 5, 4},
        OneNoteCase{"AfterBassFourthBelowUnderOtherNotes",
                    {.held = {43, 45, 60}, .bass = 48, .seq = 0x10},
                    5,
                    4},
        OneNoteCase{"AfterBassRepeated", {.held = {48}, .bass = 48, .seq = 0x10}, 12, 1},
        OneNoteCase{"AfterBassFarAbove", {.held = {65}, .bass = 48, .seq = 0x10}, 3, 2},
        OneNoteCase{"AfterBassAbove", {.held = {55}, .bass = 48, .seq = 0x10, .mode = 8}, 1, 2},
        OneNoteCase{"AfterBassInBlockChordWithoutOldBass",
                    {.held = {55}, .bass = 48, .seq = 0x10, .block = 1},
                    2,
                    4},
        OneNoteCase{"AfterBassInBlockChordWithOldBass",
                    {.held = {55}, .bass = 48, .seq = 0x10, .lastDelay = {48}, .block = 1},
                    1,
                    2},
        OneNoteCase{
            "AfterMelodyRepeated", {.held = {48}, .bass = 48, .seq = 0x11, .mode = 8}, 12, 8},
        OneNoteCase{"AfterMelodyBelowInBlockChord",
                    {.held = {40}, .bass = 48, .seq = 0x11, .block = 1},
                    2,
                    4},
        OneNoteCase{"AfterMelodyFourthBelow", {.held = {43}, .bass = 48, .seq = 0x11}, 2, 4, 1},
        OneNoteCase{"AfterMelodyFarBelow", {.held = {40}, .bass = 48, .seq = 0x11}, 5, 4},
        OneNoteCase{
            "AfterMelodyStepAboveHeldBass",
            {.held = {50}, .bass = 48, .seq = 0x11, .oldDelayBass = 48, .oldDelayVoices = 0x09},
            2,
            4},
        OneNoteCase{"AfterMelodyStepAboveAfterBlockChord",
                    {.held = {50}, .bass = 48, .seq = 0x11, .block = 0x11},
                    2,
                    4},
        OneNoteCase{"AfterMelodyStepAbove", {.held = {50}, .bass = 48, .seq = 0x11}, 1, 2},
        OneNoteCase{"AfterMelodyFarAboveUnderMelody",
                    {.held = {60}, .bass = 48, .seq = 0x11, .lastMelody = {80}},
                    1,
                    2},
        OneNoteCase{"AfterMelodyFarAboveNearMelody",
                    {.held = {60}, .bass = 48, .seq = 0x11, .lastMelody = {66}},
                    3,
                    2},
        OneNoteCase{"AfterMelodyThirdsAfterBlockChord",
                    {.held = {52, 55}, .bass = 48, .seq = 0x11, .lastMelody = {76}, .block = 0x11},
                    2,
                    4},
        OneNoteCase{
            "AfterMelodyFreshThirdsOverHeldBass",
            {.held = {52, 55}, .bass = 48, .seq = 0x11, .lastMelody = {76}, .oldDelayBass = 48},
            2,
            4},
        OneNoteCase{"AfterMelodyFreshThirdsInMode4",
                    {.held = {52, 55}, .bass = 48, .seq = 0x11, .lastMelody = {76}, .mode = 4},
                    2,
                    4},
        OneNoteCase{"AfterMelodyBlockThirdsProbeEvenAtPre",
                    {.held = {52, 55},
                     .bass = 48,
                     .seq = 0x11,
                     .beat = kPre,
                     .lastMelody = {76},
                     .block = 1},
                    1,
                    8},
        OneNoteCase{
            "AfterMelodyHeldThirds",
            {.held = {52, 55}, .bass = 48, .seq = 0x11, .lastMelody = {76}, .pre = {52, 55}},
            1,
            8},
        OneNoteCase{"AfterMelodyHeldThirdsAtPre",
                    {.held = {52, 55},
                     .bass = 48,
                     .seq = 0x11,
                     .beat = kPre,
                     .lastMelody = {76},
                     .pre = {52, 55}},
                    1,
                    2},
        OneNoteCase{"AfterChordRepeated", {.held = {48}, .bass = 48}, 11, 2},
        OneNoteCase{"AfterChordBelowInBlockChord", {.held = {40}, .bass = 48, .block = 1}, 2, 4},
        OneNoteCase{"AfterChordFourthBelow", {.held = {43}, .bass = 48}, 2, 4, 1},
        OneNoteCase{"AfterChordStepBelow", {.held = {47}, .bass = 48}, 2, 2, 1},
        OneNoteCase{"AfterChordStepBelowUnderOtherNotes", {.held = {46, 47, 60}, .bass = 48}, 7, 1},
        OneNoteCase{
            "AfterChordFarBelowAfterMode1", {.held = {40}, .bass = 48, .lastMode = 1}, 7, 4},
        OneNoteCase{"AfterChordFarBelow", {.held = {40}, .bass = 48, .mode = 4}, 7, 2},
        OneNoteCase{"AfterChordStepAbove", {.held = {50}, .bass = 48}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A single field can turn the result here. Off the beat, 62 against a last chord of 55 and 64 is a
// top voice, pattern 10; with a last melody of 72 above, it joins the chord as pattern 8; with
// .block 0x10 as well, it is a new bass. On the beat, 62 already held at .pre joins as pattern 8,
// but after .lastMode 8 it becomes the bass. In mode 4, 55 held since .pre keeps the chord going
// (6), the top key 64 alone is melody (10), and 52, lying under the chord, starts a new bass.
INSTANTIATE_TEST_SUITE_P(
    ChordPartContinuation, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{"HeldAtPreInMode4",
                    {.held = {55},
                     .bass = 48,
                     .beat = kOn,
                     .lastChord = {55, 60, 64},
                     .pre = {55},
                     .mode = 4},
                    6,
                    4},
        OneNoteCase{"SingleTopOfChordInMode4",
                    {.held = {64}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .mode = 4},
                    10,
                    4},
        OneNoteCase{"SingleNoteNearMelodyInMode4",
                    {.held = {60},
                     .bass = 48,
                     .beat = kOn,
                     .lastChord = {55, 64},
                     .lastMelody = {62},
                     .mode = 4},
                    10,
                    4},
        OneNoteCase{
            "LowPairInMode4",
            {.held = {52, 60}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .mode = 4},
            2,
            4},
        OneNoteCase{"FreshFifthOfLastChord",
                    {.held = {55, 62}, .bass = 48, .beat = kOn, .lastChord = {57, 64}},
                    2,
                    4},
        OneNoteCase{"FreshSeventhOfLastChord",
                    {.held = {58, 62}, .bass = 48, .beat = kOn, .lastChord = {57, 64}},
                    2,
                    4},
        OneNoteCase{"FourthOverBassUnderItsFifth",
                    {.held = {53, 57}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}},
                    2,
                    1},
        OneNoteCase{
            "OffBeatNoteOfLastChord", {.held = {60}, .bass = 48, .lastChord = {55, 60, 64}}, 6, 2},
        OneNoteCase{"OffBeatNoteJustUnderChordTop",
                    {.held = {62}, .bass = 48, .lastChord = {55, 64}},
                    10,
                    2},
        OneNoteCase{
            "OffBeatAfterBlockChord",
            {.held = {62}, .bass = 48, .lastChord = {55, 64}, .lastMelody = {72}, .block = 0x10},
            2,
            4},
        OneNoteCase{"OffBeatJoinsChord",
                    {.held = {62}, .bass = 48, .lastChord = {55, 64}, .lastMelody = {72}},
                    8,
                    2},
        OneNoteCase{
            "OnBeatClusterLeavesChordInMode8",
            {.held = {55, 57}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .mode = 8},
            2,
            4},
        OneNoteCase{
            "OnBeatClusterInChord",
            {.held = {55, 60}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .mode = 8},
            6,
            8},
        OneNoteCase{
            "OnBeatWideInMode8",
            {.held = {55, 64}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .mode = 8},
            2,
            1},
        OneNoteCase{"OnBeatAfterMode8Eighth",
                    {.held = {62},
                     .bass = 48,
                     .beat = kOn,
                     .lastChord = {55, 64},
                     .pre = {62},
                     .lastMode = 8},
                    2,
                    1},
        OneNoteCase{"OnBeatJoinsChord",
                    {.held = {62}, .bass = 48, .beat = kOn, .lastChord = {55, 64}, .pre = {62}},
                    8,
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest note lies above the whole last chord in these rows. In mode 4 the distance from the
// bass separates the pairs: 62 is 14 over 48 and stays an upper voice, while 58 is 10 over it and
// becomes the bass. 81 is 17 above the chord top 64 and is melody, but 62 over 55 joins the chord
// with pattern 9. The chord data matters as well as the keys: at a change, 61 over 48 is a new
// bass after C major, yet joins the chord after kCDiminished.
INSTANTIATE_TEST_SUITE_P(
    AboveChord, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{"FreshFifthInBlockChord",
                    {.held = {55, 62}, .bass = 48, .beat = kOn, .lastChord = {52}, .block = 1},
                    2,
                    4},
        OneNoteCase{"FreshFifthOfTwoKeysAtChange",
                    {.held = {55, 62}, .bass = 48, .beat = kChange, .lastChord = {52}},
                    2,
                    1},
        OneNoteCase{"ForeignNoteNearBassAtChange",
                    {.held = {53}, .bass = 48, .beat = kChange, .lastChord = {52}},
                    2,
                    4},
        OneNoteCase{"ForeignNoteUnderHighTopInBlockChord",
                    {.held = {56, 70}, .bass = 48, .beat = kChange, .lastChord = {52}, .block = 1},
                    2,
                    4},
        OneNoteCase{
            "HeldAtPre", {.held = {67}, .bass = 48, .lastChord = {52, 55}, .pre = {67}}, 10, 2},
        OneNoteCase{"OverOneChordNoteInMode4",
                    {.held = {67}, .bass = 48, .lastBass = {48}, .lastChord = {55}, .mode = 4},
                    10,
                    4},
        OneNoteCase{"PairFarOverBassInMode4",
                    {.held = {62, 65}, .bass = 48, .lastBass = {48}, .lastChord = {55}, .mode = 4},
                    10,
                    4},
        OneNoteCase{"ClosePairOverOneChordNoteInMode4",
                    {.held = {58, 62}, .bass = 48, .lastBass = {48}, .lastChord = {55}, .mode = 4},
                    2,
                    1},
        OneNoteCase{"ForeignPitchClassInMode4",
                    {.held = {56, 60}, .bass = 48, .lastChord = {52}, .mode = 4},
                    2,
                    1},
        OneNoteCase{"SingleNoteNearMelody",
                    {.held = {67}, .bass = 48, .lastChord = {55}, .lastMelody = {72}},
                    10,
                    2},
        OneNoteCase{"PairUnderOneMelodyNote",
                    {.held = {67, 69}, .bass = 48, .lastChord = {62}, .lastMelody = {72}},
                    10,
                    2},
        OneNoteCase{"FarAboveChord", {.held = {81}, .bass = 48, .lastChord = {55, 64}}, 10, 2},
        OneNoteCase{"NearUpperPartsFarAboveChord",
                    {.held = {76},
                     .bass = 48,
                     .lastChord = {57, 65},
                     .lastMelodyChord = {88},
                     .lastMelody = {80}},
                    10,
                    2},
        OneNoteCase{"OctaveOverBassAtChange",
                    {.held = {61}, .bass = 48, .beat = kChange, .lastChord = {55}},
                    2,
                    1},
        OneNoteCase{"OctaveOverBassUnderDiminishedChord",
                    {.held = {61},
                     .bass = 48,
                     .beat = kChange,
                     .lastChord = {55},
                     .lastChordData = kCDiminished},
                    9,
                    2},
        OneNoteCase{"JoinsChord", {.held = {62}, .bass = 48, .lastChord = {55}}, 9, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Lowest notes under a kept bass of 48, on the beat. 43 alone, a fourth down, sets Per4 and leaves
// 48 as the bass; with 47 added it is a bass in its own right and Per4 stays 0. At 40 the step
// before decides what goes on above it: after a bass, pattern 5 keeps 48 there, and after a chord,
// pattern 7 keeps 48 and the last chord. In mode 4 the answer is pattern 2, a new bass without the
// old one.
INSTANTIATE_TEST_SUITE_P(
    BelowBass, IasOneNoteDecisionTest,
    ::testing::Values(
        OneNoteCase{
            "FourthWithThird", {.held = {43, 47}, .bass = 48, .seq = 0x10, .beat = kOn}, 2, 1},
        OneNoteCase{"BareFourth", {.held = {43}, .bass = 48, .seq = 0x10, .beat = kOn}, 2, 4, 1},
        OneNoteCase{
            "InMode4", {.held = {40}, .bass = 48, .seq = 0x10, .beat = kOn, .mode = 4}, 2, 1},
        OneNoteCase{"AfterChordCode", {.held = {40}, .bass = 48, .beat = kOn}, 7, 4},
        OneNoteCase{"AfterBassCode", {.held = {40}, .bass = 48, .seq = 0x10, .beat = kOn}, 5, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A pattern already chosen is reported but does not stop the decision: 3 is replaced by 11, the
// same answer that the AfterChordRepeated row gives for these keys.
TEST_F(IasOneNoteTest, OneNoteDecisionReportsAPatternChosenBefore) {
  iastest::applyStep({.held = {48}, .bass = 48});
  ias.VcePat = 3;
  MFV_1Vce();
  EXPECT_EQ(reports(), std::vector<std::string>{"ias_VcePat == 0xff"});
  EXPECT_EQ(ias.VcePat, 11);
}

// A row asking whether a note belongs to the chord part or to the parts above it. expected is 12
// for the chord side and 4 for the upper side; 4 is also the answer when the last voicing has no
// upper parts. Rows with a last chord pass its key as the reference.
struct BelongCase {
  const char* name;
  StepState state;
  // Plain int keeps casts out of the rows, but the values have to fit a byte, since the call
  // narrows them.
  int note, reference;
  u8 expected;
};

class IasBelongTest : public iastest::IasTest, public ::testing::WithParamInterface<BelongCase> {};

TEST_P(IasBelongTest, SidesWithChordOrMelody) {
  const BelongCase& c = GetParam();
  iastest::applyStep(c.state);
  EXPECT_EQ(IAS_CheckBelongVoice_ExceptB(static_cast<u8>(c.note), static_cast<u8>(c.reference)),
            c.expected);
}

// With a chord and an upper part, the nearer one wins. Between chord 60 and melody chord 72, 66 is
// 6 from both and the tie goes to the chord (12), while 67 goes up (4). Between 60 and melody 76,
// 67 is 7 from the chord (12) and 69 is 7 from the melody (4). Without a chord a distance limit
// counts: 64 is 8 under a melody chord of 72 and gives 12, 65 gives 4; under a melody of 76 the
// change lies between 63 and 64. At or above the upper part the answer is 4.
INSTANTIATE_TEST_SUITE_P(
    ByUpperParts, IasBelongTest,
    ::testing::Values(
        BelongCase{"NoUpperParts", {.held = {48}}, 50, 60, 4},
        BelongCase{"ChordOnlyFarAbove", {.held = {48}, .lastChord = {60}}, 67, 60, 4},
        BelongCase{
            "ChordOnlyAtChange", {.held = {48}, .beat = kChange, .lastChord = {60}}, 62, 60, 4},
        BelongCase{"ChordOnlyTwoKeysInMode2", {.held = {48, 62}, .lastChord = {60}}, 62, 60, 4},
        BelongCase{"ChordOnlyClose", {.held = {48, 62}, .lastChord = {60}, .mode = 8}, 62, 60, 12},
        BelongCase{"MelodyChordFarBelow", {.held = {48}, .lastMelodyChord = {72}}, 64, 0, 12},
        BelongCase{"MelodyChordNear", {.held = {48}, .lastMelodyChord = {72}}, 65, 0, 4},
        BelongCase{"ChordAndMelodyChordAtMelodyChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {72}},
                   72,
                   60,
                   4},
        BelongCase{"ChordAndMelodyChordNearerChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {72}},
                   66,
                   60,
                   12},
        BelongCase{"ChordAndMelodyChordNearerMelodyChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {72}},
                   67,
                   60,
                   4},
        BelongCase{"MelodyFarBelow", {.held = {48}, .lastMelody = {76}}, 63, 0, 12},
        BelongCase{"MelodyNear", {.held = {48}, .lastMelody = {76}}, 64, 0, 4},
        BelongCase{"ChordAndMelodyAtMelody",
                   {.held = {48}, .lastChord = {60}, .lastMelody = {76}},
                   76,
                   60,
                   4},
        BelongCase{"ChordAndMelodyWideSecondNote",
                   {.held = {48, 62}, .lastChord = {55}, .lastMelody = {67}},
                   62,
                   55,
                   4},
        BelongCase{"ChordAndMelodyNearerChord",
                   {.held = {48}, .lastChord = {60}, .lastMelody = {76}},
                   67,
                   60,
                   12},
        BelongCase{"ChordAndMelodyNearerMelody",
                   {.held = {48}, .lastChord = {60}, .lastMelody = {76}},
                   69,
                   60,
                   4},
        BelongCase{"UpperPartsAtMelody",
                   {.held = {48}, .lastMelodyChord = {72}, .lastMelody = {79}},
                   80,
                   0,
                   4},
        BelongCase{"UpperPartsFarBelow",
                   {.held = {48}, .lastMelodyChord = {72}, .lastMelody = {79}},
                   60,
                   0,
                   12},
        BelongCase{"UpperPartsNear",
                   {.held = {48}, .lastMelodyChord = {72}, .lastMelody = {79}},
                   66,
                   0,
                   4},
        BelongCase{"AllPartsAtMelodyChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {70}, .lastMelody = {79}},
                   71,
                   60,
                   4},
        BelongCase{"AllPartsNearerChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {70}, .lastMelody = {79}},
                   64,
                   60,
                   12},
        BelongCase{"AllPartsNearerMelodyChord",
                   {.held = {48}, .lastChord = {60}, .lastMelodyChord = {70}, .lastMelody = {79}},
                   66,
                   60,
                   4}),
    [](const auto& info) { return std::string(info.param.name); });

// One placement row. expected lists the bass, chord, melody chord and melody keys, then the voice
// bits, the bass note and the new Seq. The voice bits add up: 1 for bass, 2 for chord, 4 for
// melody chord and 8 for melody, so bass, chord and melody give 11. The bass note is 255 when no
// bass is placed. Seq becomes 0x10 for a bass alone, 0x11 for a melody without a chord, 0x2F when
// a chord is placed and 0x31 for a melody chord.
struct OneNoteSetCase {
  const char* name;
  StepState state;
  u8 pattern;
  // The rows are positional, so this has to be written, even as 0, to reach the members after it.
  u8 per4 = 0;
  std::vector<int> chordCandidate;  // ias_Cbcnts for patterns 8 and 9
  iastest::Placed expected;
};

class IasOneNoteSetTest : public iastest::IasTest,
                          public ::testing::WithParamInterface<OneNoteSetCase> {};

TEST_P(IasOneNoteSetTest, PlacesTheNote) {
  const OneNoteSetCase& c = GetParam();
  iastest::applyStep(c.state);
  // The pattern is set by hand instead of by MFV_1Vce, so each placement is tested apart from the
  // rules that lead to it.
  ias.VcePat = c.pattern;
  ias.Per4 = c.per4;
  ias.Cbcnts = iastest::keysOf(c.chordCandidate);
  // A marker that none of the placing rows expects. If it is still there after the call, Seq was
  // not written, which is what the row for pattern 4 checks.
  ias.Seq = 0x77;
  IAS_1VceSet();
  // Compares the whole voicing at once, so a key that also lands in a second part fails the row.
  EXPECT_EQ(iastest::placed(), c.expected);
}

// One held note, G3 (55), over a kept bass C3 (48); the last chord part is E4 G4 C5.
const StepState kOneNote{.held = {55}, .bass = 48, .lastChord = {52, 60, 64}};
// The same keys without a last chord, for the patterns that carry its notes over: 11 then leaves
// the bare bass with Seq 0x10, and 10 leaves melody over bass with 0x11 instead of 0x2F.
const StepState kOneNoteNoChord{.held = {55}, .bass = 48};

// Pattern 2 makes the held 55 the bass, but with Per4 set 55 is dropped and 48 takes its place.
// Pattern 5 moves 48 into the chord above 55, and 7 adds the last chord too, giving 48, 52, 60 and
// 64. Pattern 6 repeats the last chord and leaves 55 out. Pattern 10 keeps only the last chord
// notes below the held one: of 52, 60 and 64 just 52 lies under 55. Pattern 8 takes the candidate
// keys as they are, and an empty candidate, shown with 9, leaves the bass alone. Patterns 0 and 13
// place no bass.
INSTANTIATE_TEST_SUITE_P(
    Patterns, IasOneNoteSetTest,
    ::testing::Values(
        OneNoteSetCase{"Melody", kOneNote, 0, 0, {}, {{}, {}, {}, {55}, 8, 255, 0x11}},
        OneNoteSetCase{"ChordOverKeptBass", kOneNote, 1, 0, {}, {{48}, {55}, {}, {}, 3, 48, 0x2F}},
        OneNoteSetCase{"NewBass", kOneNote, 2, 0, {}, {{55}, {}, {}, {}, 1, 55, 0x10}},
        OneNoteSetCase{"RepeatedBassOffBeat", kOneNote, 12, 0, {}, {{55}, {}, {}, {}, 1, 55, 0x10}},
        OneNoteSetCase{"ReplacedByKeptBass", kOneNote, 2, 1, {}, {{48}, {}, {}, {}, 1, 48, 0x10}},
        OneNoteSetCase{"MelodyOverKeptBass", kOneNote, 3, 0, {}, {{48}, {}, {}, {55}, 9, 48, 0x11}},
        OneNoteSetCase{"NewBassUnderOld", kOneNote, 5, 0, {}, {{55}, {48}, {}, {}, 3, 55, 0x2F}},
        OneNoteSetCase{
            "LastChordGoesOn", kOneNote, 6, 0, {}, {{48}, {52, 60, 64}, {}, {}, 3, 48, 0x2F}},
        OneNoteSetCase{"LastChordGoesOnWithoutChord",
                       kOneNoteNoChord,
                       11,
                       0,
                       {},
                       {{48}, {}, {}, {}, 1, 48, 0x10}},
        OneNoteSetCase{"NewBassUnderLastChord",
                       kOneNote,
                       7,
                       0,
                       {},
                       {{55}, {48, 52, 60, 64}, {}, {}, 3, 55, 0x2F}},
        OneNoteSetCase{"ChordCandidate",
                       kOneNote,
                       8,
                       0,
                       {52, 55, 60},
                       {{48}, {52, 55, 60}, {}, {}, 3, 48, 0x2F}},
        OneNoteSetCase{"EmptyChordCandidate", kOneNote, 9, 0, {}, {{48}, {}, {}, {}, 1, 48, 0x10}},
        OneNoteSetCase{
            "MelodyOverLowerChordNotes", kOneNote, 10, 0, {}, {{48}, {52}, {}, {55}, 11, 48, 0x2F}},
        OneNoteSetCase{"MelodyWithoutLowerChordNotes",
                       kOneNoteNoChord,
                       10,
                       0,
                       {},
                       {{48}, {}, {}, {55}, 9, 48, 0x11}},
        OneNoteSetCase{"MelodyChord", kOneNote, 13, 0, {}, {{}, {}, {55}, {}, 4, 255, 0x31}},
        OneNoteSetCase{
            "UnknownPatternPlacesNothing", kOneNote, 4, 0, {}, {{}, {}, {}, {}, 0, 255, 0x77}}),
    [](const auto& info) { return std::string(info.param.name); });

// Swapping 43 for the kept 48 must reach the note list as well as the placed bass, or a later
// getBottomNote1() would still answer 43. Pattern 2 with Per4 1 is what the decision gives for a
// lone 43 under 48 off the beat.
TEST_F(IasOneNoteTest, ReplacedLowestNoteLeavesTheNoteList) {
  iastest::applyStep({.held = {43}, .bass = 48});
  ias.VcePat = 2;
  ias.Per4 = 1;
  IAS_1VceSet();
  EXPECT_EQ(iastest::notesOf(ias.Ntlis), std::vector<int>{48});
  EXPECT_EQ(getBottomNote1(), 48);
  // A pattern with no placement of its own still ends with VcePat at 255. That is the value
  // MFV_1Vce expects on entry, so the next decision can start without a report.
  ias.VcePat = 4;
  IAS_1VceSet();
  EXPECT_EQ(ias.VcePat, 255);
}

}  // namespace
