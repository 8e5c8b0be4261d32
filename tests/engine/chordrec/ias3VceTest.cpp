// Voice separation of three held notes: one row per rule of the decision, and the rows
// of the three-note set.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/ias3VceSet.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/engine/chordrec/iasVoiceCase.h"

namespace {

using namespace fw;
using iastest::Beat;
using iastest::Placed;
using iastest::StepState;

using iastest::kBar;
using iastest::kOn;

// Checks how three held notes are divided among bass, chord, melody chord and melody. The decision
// tests apply a step to the shared ias state, let MFV_3Vce choose, and compare placement, mode and
// reports. The set tests call IAS_3VceSet with a pattern number after filling the candidate and
// voice-unit buffers by hand, so each pattern can be checked without finding a step that leads to
// it. In both, applyStep comes first and the direct writes to ias follow it. The plain fixture
// declared here is for the test of a pattern that does not exist.
class IasThreeNoteTest : public iastest::IasTest {};

struct ThreeNoteCase {
  // Used as the test name within the suite, so it needs to be unique there and made of letters,
  // digits or underscores.
  const char* name;
  // Fields a row leaves out keep their StepState defaults, so two rows that differ in one named
  // field show the effect of that field alone.
  StepState state;
  // Notes are compared list by list, and the lists need not be disjoint: SixthsOverKeptChord
  // expects 60 in the chord 55 60 64 and again in the melody 60 69. The fifth value is a mask of
  // the filled lists, 1 for bass, 2 for chord, 4 for melody chord and 8 for melody.
  Placed expected;
  // Expected ias.CurrentMode after the call. Equal placements can differ here: the notes 48, 52
  // and 64 are placed the same way with and without a last chord, but the mode is 4 in the first
  // case and 2 in the second.
  u8 mode;
};

class IasThreeNoteDecisionTest : public iastest::IasTest,
                                 public ::testing::WithParamInterface<ThreeNoteCase> {};

TEST_P(IasThreeNoteDecisionTest, PlacesTheNotes) {
  const ThreeNoteCase& c = GetParam();
  // Has to precede MFV_3Vce, which takes no arguments and finds the held notes, the kept bass and
  // the previous parts in the shared state.
  iastest::applyStep(c.state);
  MFV_3Vce();
  EXPECT_EQ(iastest::placed(), c.expected);
  EXPECT_EQ(ias.CurrentMode, c.mode);
  // Guards the decision against choosing a pattern that IAS_3VceSet does not know, since an
  // unknown one is reported.
  EXPECT_TRUE(reports().empty());
}

// The kept bass is C3 (48) and the last chord C major unless a row says otherwise.
INSTANTIATE_TEST_SUITE_P(ReplacedLowest, IasThreeNoteDecisionTest,
                         ::testing::Values(
                             // The second-lowest note is placed in no part.
                             ThreeNoteCase{"TopToMelody",
                                           {.held = {43, 52, 60}, .bass = 48, .seq = 0x10},
                                           {{48}, {}, {}, {60}, 9, 48, 0x11},
                                           4},
                             ThreeNoteCase{
                                 "TopToChord",
                                 {.held = {43, 52, 60}, .bass = 48, .seq = 0x10, .lastChord = {64}},
                                 {{48}, {60}, {}, {}, 3, 48, 0x2F},
                                 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bass 48 is not among the held notes but stays as bass in each row. With 55 59 62 held, the
// last chord sets the cut: after 55 the melody is 59 62, after 55 59 it is 62, and after all three
// there is none. The held triad 67 71 74 goes to the melody chord, with code 0x31 alone and 0x4F
// over the carried chord 52 55. Under a last melody of 76, 52 55 59 is all chord, but 52 58 64
// gives its top note to the melody.
INSTANTIATE_TEST_SUITE_P(
    KeptBassCloseNotes, IasThreeNoteDecisionTest,
    ::testing::Values(
        ThreeNoteCase{"HighTriadIsMelodyChord",
                      {.held = {64, 67, 71}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{48}, {}, {64, 67, 71}, {}, 5, 48, 0x31},
                      2},
        ThreeNoteCase{
            "UpperThirdOverOneChordNote",
            {.held = {55, 59, 62}, .bass = 48, .beat = kOn, .lastChord = {55}, .pre = {55, 59, 62}},
            {{48}, {55}, {}, {59, 62}, 11, 48, 0x2F},
            2},
        ThreeNoteCase{"TopOverTwoChordNotes",
                      {.held = {55, 59, 62},
                       .bass = 48,
                       .beat = kOn,
                       .lastChord = {55, 59},
                       .pre = {55, 59, 62}},
                      {{48}, {55, 59}, {}, {62}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{"AllInKeptChord",
                      {.held = {55, 59, 62},
                       .bass = 48,
                       .beat = kOn,
                       .lastChord = {55, 59, 62},
                       .pre = {55, 59, 62}},
                      {{48}, {55, 59, 62}, {}, {}, 3, 48, 0x2F},
                      2},
        ThreeNoteCase{"HeldUpperTriadWithoutChord",
                      {.held = {67, 71, 74}, .bass = 48, .pre = {67}},
                      {{48}, {}, {67, 71, 74}, {}, 5, 48, 0x31},
                      2},
        ThreeNoteCase{"HeldUpperTriadOverChord",
                      {.held = {67, 71, 74}, .bass = 48, .lastChord = {52, 55}, .pre = {67}},
                      {{48}, {52, 55}, {67, 71, 74}, {}, 7, 48, 0x4F},
                      2},
        ThreeNoteCase{
            "LowTriadUnderMelodyJoinsChord",
            {.held = {52, 55, 59}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {76}},
            {{48}, {52, 55, 59}, {}, {}, 3, 48, 0x2F},
            8},
        ThreeNoteCase{
            "SplitAboveTheBassLeavesTwoChordNotes",
            {.held = {52, 58, 64}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {76}},
            {{48}, {52, 58}, {}, {64}, 11, 48, 0x2F},
            8}),
    [](const auto& info) { return std::string(info.param.name); });

// The same notes 52 55 67 split differently by the size of the last melody: after the single note
// 80 only 67 is melody, after the pair 80 84 both 55 and 67 are. Over the low note 64, the gap
// between the upper two counts: 72 with 76 or 81, 4 or 9 apart, are both melody, while 72 and 82,
// 10 apart, leave 72 in the chord. The last two rows have the same gaps of 13 and 10, but the one
// following code 0x11 and melody 90 fills all four parts.
INSTANTIATE_TEST_SUITE_P(
    KeptBassSpreadNotes, IasThreeNoteDecisionTest,
    ::testing::Values(
        ThreeNoteCase{
            "CloseLowPairUnderMelody",
            {.held = {52, 55, 67}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {80}},
            {{48}, {52, 55}, {}, {67}, 11, 48, 0x2F},
            8},
        ThreeNoteCase{"SixthsOverKeptChord",
                      {.held = {55, 60, 69},
                       .bass = 48,
                       .beat = kOn,
                       .lastChord = {55, 60, 64},
                       .lastMelody = {79, 83},
                       .pre = {55, 60, 69}},
                      {{48}, {55, 60, 64}, {}, {60, 69}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{
            "SixthsOverLowNote",
            {.held = {52, 55, 67}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {80, 84}},
            {{48}, {52}, {}, {55, 67}, 11, 48, 0x2F},
            8},
        ThreeNoteCase{"UpperThirdOverWideLowNote",
                      {.held = {64, 72, 76}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{48}, {64}, {}, {72, 76}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{"FreshSixthOverWideLowNote",
                      {.held = {64, 72, 81}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{48}, {64}, {}, {72, 81}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{"WideNotesWithinAnOctave",
                      {.held = {64, 72, 82}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{48}, {64, 72}, {}, {82}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{"WideNotesOverAnOctaveAsMelody",
                      {.held = {64, 77, 87}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{48}, {64, 77}, {}, {87}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{
            "WideNotesOverAnOctaveAsChord",
            {.held = {61, 74, 84}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {90}},
            {{48}, {61}, {74}, {84}, 15, 48, 0x4F},
            2}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest held note is the kept bass 48 and the middle note goes to the chord in each row, so
// only the top note 55 is in question. A last melody of 56 is 1 above it and makes it melody,
// while 64 is 9 above and leaves it in the chord. At 59, 4 above, it is melody, unless a last
// chord note 53 is nearer, 2 below. With block set, 55 stays in the chord although the last melody
// was 55 too. Old chord notes that are not held, such as 60, are not carried.
INSTANTIATE_TEST_SUITE_P(
    LowestIsBassCloseNotes, IasThreeNoteDecisionTest,
    ::testing::Values(
        ThreeNoteCase{"OnlyTheTopMoved",
                      {.held = {48, 52, 55},
                       .bass = 48,
                       .beat = kOn,
                       .lastChord = {52, 60},
                       .pre = {48, 52},
                       .lastDelay = {48, 52},
                       .mode = 4},
                      {{48}, {52}, {}, {55}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{"OnlyTheTopStayed",
                      {.held = {48, 52, 55},
                       .bass = 48,
                       .beat = kOn,
                       .lastChord = {52, 60},
                       .pre = {55},
                       .lastDelay = {55}},
                      {{48}, {52}, {}, {55}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{
            "NewTopOverHeldPair",
            {.held = {48, 52, 55}, .bass = 48, .beat = kOn, .lastChord = {60}, .pre = {48, 52, 60}},
            {{48}, {52}, {}, {55}, 11, 48, 0x2F},
            4},
        ThreeNoteCase{
            "BlockChordWithoutMelody",
            {.held = {48, 52, 55}, .bass = 48, .beat = kOn, .lastChord = {60}, .block = 1},
            {{48}, {52, 55}, {}, {}, 3, 48, 0x2F},
            4},
        ThreeNoteCase{"ChordWithoutMelody",
                      {.held = {48, 52, 55}, .bass = 48, .beat = kOn, .lastChord = {60}},
                      {{48}, {52, 55}, {}, {}, 3, 48, 0x2F},
                      4},
        ThreeNoteCase{
            "TopNearMelodyOverChordTones",
            {.held = {48, 52, 55}, .bass = 48, .beat = kOn, .lastChord = {50}, .lastMelody = {58}},
            {{48}, {52}, {}, {55}, 11, 48, 0x2F},
            4},
        ThreeNoteCase{
            "MelodyNoteInBlockChord",
            {.held = {48, 51, 55}, .bass = 48, .beat = kOn, .lastMelody = {55}, .block = 1},
            {{48}, {51, 55}, {}, {}, 3, 48, 0x2F},
            4},
        ThreeNoteCase{"TopJustUnderMelody",
                      {.held = {48, 51, 55}, .bass = 48, .beat = kOn, .lastMelody = {56}},
                      {{48}, {51}, {}, {55}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{"TopFarUnderMelody",
                      {.held = {48, 51, 55},
                       .bass = 48,
                       .beat = kOn,
                       .lastBass = {48},
                       .lastMelody = {64},
                       .pre = {48}},
                      {{48}, {51, 55}, {}, {}, 3, 48, 0x2F},
                      8},
        ThreeNoteCase{"TopNearerChordThanMelody",
                      {.held = {48, 51, 55},
                       .bass = 48,
                       .beat = kOn,
                       .lastBass = {48},
                       .lastChord = {53},
                       .lastMelody = {59},
                       .pre = {48},
                       .mode = 4},
                      {{48}, {51, 55}, {}, {}, 3, 48, 0x2F},
                      2},
        ThreeNoteCase{"TopNearerMelodyThanChord",
                      {.held = {48, 51, 55},
                       .bass = 48,
                       .beat = kOn,
                       .lastBass = {48},
                       .lastMelody = {59},
                       .pre = {48}},
                      {{48}, {51}, {}, {55}, 11, 48, 0x2F},
                      4}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the bass stays at 48, the upper pair is judged by its gap and its height. Notes 64 and 73,
// 9 apart, are both melody when fresh, but split into melody chord and melody when both are in
// pre. Notes 57 and 66, also 9 apart but nearer the bass, give chord and melody, or both melody
// after a melody pair. A low 40 replaces the bass, and here the old 48 does not move into the
// chord, unlike in the two-note rows with a new low bass.
INSTANTIATE_TEST_SUITE_P(
    LowestIsBassSpreadNotes, IasThreeNoteDecisionTest,
    ::testing::Values(
        ThreeNoteCase{"MelodyOverCloseBassPair",
                      {.held = {48, 52, 64}, .bass = 48, .beat = kOn},
                      {{48}, {52}, {}, {64}, 11, 48, 0x2F},
                      2},
        ThreeNoteCase{"MelodyOverCloseBassPairAfterChord",
                      {.held = {48, 52, 64}, .bass = 48, .beat = kOn, .lastChord = {55}},
                      {{48}, {52}, {}, {64}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{"HeldPairUnderNewTop",
                      {.held = {48, 57, 60}, .bass = 48, .beat = kOn, .pre = {57}},
                      {{48}, {57}, {}, {60}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{"NewBassUnderFreshThird",
                      {.held = {40, 49, 52}, .bass = 48, .seq = 0x10, .beat = kOn},
                      {{40}, {}, {49, 52}, {}, 5, 40, 0x31},
                      4},
        ThreeNoteCase{
            "NewBassUnderMelodyStep",
            {.held = {40, 49, 52}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {53}},
            {{40}, {49}, {}, {52}, 11, 40, 0x2F},
            1},
        ThreeNoteCase{"ThirdOverAnOctaveIsMelody",
                      {.held = {48, 64, 67}, .bass = 48, .beat = kOn},
                      {{48}, {}, {}, {64, 67}, 9, 48, 0x11},
                      1},
        ThreeNoteCase{"PairUnderOneMelodyNote",
                      {.held = {48, 64, 69}, .bass = 48, .beat = kOn, .lastMelody = {79}},
                      {{48}, {}, {64}, {69}, 13, 48, 0x31},
                      1},
        ThreeNoteCase{"PairUnderFullUpperParts",
                      {.held = {48, 64, 69},
                       .bass = 48,
                       .beat = kOn,
                       .lastMelodyChord = {70, 74},
                       .lastMelody = {79}},
                      {{48}, {}, {64, 69}, {}, 5, 48, 0x31},
                      1},
        ThreeNoteCase{"SixthsWithinAnOctave",
                      {.held = {48, 57, 66}, .bass = 48, .beat = kOn},
                      {{48}, {57}, {}, {66}, 11, 48, 0x2F},
                      4},
        ThreeNoteCase{"SixthsLikeTheLastMelody",
                      {.held = {48, 57, 66}, .bass = 48, .beat = kOn, .lastMelody = {80, 84}},
                      {{48}, {}, {}, {57, 66}, 9, 48, 0x11},
                      1},
        ThreeNoteCase{"FreshSixthOverAnOctave",
                      {.held = {48, 64, 73}, .bass = 48, .beat = kOn},
                      {{48}, {}, {}, {64, 73}, 9, 48, 0x11},
                      1},
        ThreeNoteCase{"HeldSixthOverAnOctave",
                      {.held = {48, 64, 73}, .bass = 48, .beat = kOn, .pre = {64, 73}},
                      {{48}, {}, {64}, {73}, 13, 48, 0x31},
                      1},
        ThreeNoteCase{"SeventhOverAnOctave",
                      {.held = {48, 64, 74}, .bass = 48, .beat = kOn},
                      {{48}, {64}, {}, {74}, 11, 48, 0x2F},
                      4}),
    [](const auto& info) { return std::string(info.param.name); });

// The step starts with bass 36 on beat kBar, yet 36 appears in no result. While the low pair is
// close, 67 goes to the melody chord and no bass is placed. With 76 as the middle note, 67 becomes
// chord under 80 or 85, but bass under 86. With 80 in the middle, 13 above it, 67 becomes the
// bass. The last row fills the bass list with 67 and still expects 255 as bass note, so the mask
// and the bass note must not be derived from one another.
INSTANTIATE_TEST_SUITE_P(
    WithoutBass, IasThreeNoteDecisionTest,
    ::testing::Values(ThreeNoteCase{"CloseTriad",
                                    {.held = {67, 70, 74}, .bass = 36, .beat = kBar},
                                    {{}, {}, {67, 70, 74}, {}, 4, 255, 0x31},
                                    1},
                      ThreeNoteCase{
                          "FifthAboveMelodyBottom",
                          {.held = {67, 70, 77}, .bass = 36, .beat = kBar, .lastMelody = {72}},
                          {{}, {}, {67, 70}, {77}, 12, 255, 0x31},
                          1},
                      ThreeNoteCase{"CloseLowPair",
                                    {.held = {67, 70, 80}, .bass = 36, .beat = kBar},
                                    {{}, {}, {67, 70}, {80}, 12, 255, 0x31},
                                    1},
                      ThreeNoteCase{"CloseHighPair",
                                    {.held = {67, 76, 80}, .bass = 36, .beat = kBar},
                                    {{}, {67}, {76, 80}, {}, 6, 255, 0x4F},
                                    1},
                      ThreeNoteCase{"FreshSixthOverAnOctave",
                                    {.held = {67, 80, 89}, .bass = 36, .beat = kBar},
                                    {{67}, {}, {}, {80, 89}, 9, 67, 0x11},
                                    1},
                      ThreeNoteCase{"SeventhOverAnOctave",
                                    {.held = {67, 80, 90}, .bass = 36, .beat = kBar},
                                    {{67}, {}, {80}, {90}, 13, 67, 0x31},
                                    1},
                      ThreeNoteCase{"FreshSixthWithinAnOctave",
                                    {.held = {67, 76, 85}, .bass = 36, .beat = kBar},
                                    {{}, {67}, {}, {76, 85}, 10, 255, 0x2F},
                                    1},
                      ThreeNoteCase{"WideWithinAnOctave",
                                    {.held = {67, 76, 86}, .bass = 36, .beat = kBar},
                                    {{67}, {76}, {}, {86}, 11, 255, 0x2F},
                                    4}),
    [](const auto& info) { return std::string(info.param.name); });

struct ThreeNoteSetCase {
  const char* name;
  // Passed straight to IAS_3VceSet. Unlike the two-note set there is no append flag or voice
  // pattern beside it, so this number alone selects the placement.
  u8 pattern;
  // Copied to CbcntsAllot, Cmcnts and Cmnts in that order. The rows for patterns below 28 leave
  // all three empty, because those patterns are expected to place the held notes or the chord
  // candidate.
  std::vector<int> allot, melodyChord, melody;  // the voice-unit buffers
  Placed expected;
};

class IasThreeNoteSetTest : public iastest::IasTest,
                            public ::testing::WithParamInterface<ThreeNoteSetCase> {};

// Three held notes E3 G3 B3 (52 55 59) over the kept bass C3 (48); the chord candidate
// is E2 G2 (40 43) and the allotted top note D5 (74).
TEST_P(IasThreeNoteSetTest, PlacesByPattern) {
  const ThreeNoteSetCase& c = GetParam();
  iastest::applyStep({.held = {52, 55, 59}, .bass = 48});
  // Both notes lie below the kept bass and the held notes, so finding 40 and 43 in a result proves
  // that the candidate was used. Pattern 8 is the one row that expects them.
  ias.Bcnts = iastest::keysOf({40, 43});
  ias.CbcntsAllot = iastest::keysOf(c.allot);
  ias.Cmcnts = iastest::keysOf(c.melodyChord);
  ias.Cmnts = iastest::keysOf(c.melody);
  // Higher than any held note, so a 74 in the result can only come from this field. Patterns 29
  // and 32 put it in the melody and pattern 30 in the melody chord.
  ias.TopNt = 74;
  // No row in this table expects 0x77, so a pattern that places notes but forgets to write its
  // code fails. It is written after applyStep because the step has a seq of its own.
  ias.Seq = 0x77;
  IAS_3VceSet(c.pattern);
  EXPECT_EQ(iastest::placed(), c.expected);
}

// Patterns 0 to 18 cut the held notes 52 55 59 at different points, except 8, which takes its
// chord from the candidate. Patterns 28 to 52 read the voice-unit buffers, and an empty chord
// buffer changes the code: 32 gives 0x4F with chord 52 and 0x31 without. Pattern 50 fills
// whichever parts have notes. Patterns 31 and 51 place the same lists from the same buffers, so
// the code is what tells them apart. Pattern 13 fills the bass list with 52 but leaves the bass
// note at 255. Patterns 53 and 54 place only the middle note 55 above the kept bass.
INSTANTIATE_TEST_SUITE_P(
    Patterns, IasThreeNoteSetTest,
    ::testing::Values(
        ThreeNoteSetCase{"BassAndChord", 0, {}, {}, {}, {{52}, {55, 59}, {}, {}, 3, 52, 0x2F}},
        ThreeNoteSetCase{"BassChordMelody", 1, {}, {}, {}, {{52}, {55}, {}, {59}, 11, 52, 0x2F}},
        ThreeNoteSetCase{"BassAndMelody", 2, {}, {}, {}, {{52}, {}, {}, {55, 59}, 9, 52, 0x11}},
        ThreeNoteSetCase{
            "MelodyChordOverKeptBass", 3, {}, {}, {}, {{48}, {}, {52, 55, 59}, {}, 5, 48, 0x31}},
        ThreeNoteSetCase{
            "ChordOverKeptBass", 4, {}, {}, {}, {{48}, {52, 55, 59}, {}, {}, 3, 48, 0x2F}},
        ThreeNoteSetCase{
            "MelodyChordAndMelody", 5, {}, {}, {}, {{48}, {}, {52, 55}, {59}, 13, 48, 0x31}},
        ThreeNoteSetCase{"ChordAndMelody", 6, {}, {}, {}, {{48}, {52, 55}, {}, {59}, 11, 48, 0x2F}},
        ThreeNoteSetCase{
            "ChordAndMelodyChord", 7, {}, {}, {}, {{48}, {52}, {55, 59}, {}, 7, 48, 0x4F}},
        ThreeNoteSetCase{
            "CandidateAndMelody", 8, {}, {}, {}, {{48}, {40, 43}, {}, {55, 59}, 11, 48, 0x2F}},
        ThreeNoteSetCase{
            "LowestChordAndMelody", 9, {}, {}, {}, {{48}, {52}, {}, {55, 59}, 11, 48, 0x2F}},
        ThreeNoteSetCase{"EveryPart", 10, {}, {}, {}, {{48}, {52}, {55}, {59}, 15, 48, 0x4F}},
        ThreeNoteSetCase{
            "MelodyChordAlone", 11, {}, {}, {}, {{}, {}, {52, 55, 59}, {}, 4, 255, 0x31}},
        ThreeNoteSetCase{
            "UpperPartsAlone", 12, {}, {}, {}, {{}, {}, {52, 55}, {59}, 12, 255, 0x31}},
        ThreeNoteSetCase{
            "BassPartWithoutBassNote", 13, {}, {}, {}, {{52}, {55}, {}, {59}, 11, 255, 0x2F}},
        ThreeNoteSetCase{
            "ChordUnderMelodyChord", 14, {}, {}, {}, {{}, {52}, {55, 59}, {}, 6, 255, 0x4F}},
        ThreeNoteSetCase{
            "ChordUnderMelody", 15, {}, {}, {}, {{}, {52}, {}, {55, 59}, 10, 255, 0x2F}},
        ThreeNoteSetCase{
            "BassMelodyChordMelody", 16, {}, {}, {}, {{52}, {}, {55}, {59}, 13, 52, 0x31}},
        ThreeNoteSetCase{
            "BassAndMelodyChord", 18, {}, {}, {}, {{52}, {}, {55, 59}, {}, 5, 52, 0x31}},
        ThreeNoteSetCase{"AllottedChord", 28, {52}, {}, {}, {{48}, {52}, {}, {}, 3, 48, 0x2F}},
        ThreeNoteSetCase{
            "AllottedChordAndTopMelody", 29, {52}, {}, {}, {{48}, {52}, {}, {74}, 11, 48, 0x2F}},
        ThreeNoteSetCase{"AllottedChordAndTopMelodyChord",
                         30,
                         {52},
                         {},
                         {},
                         {{48}, {52}, {74}, {}, 7, 48, 0x4F}},
        ThreeNoteSetCase{
            "AllottedMelodyChord", 31, {52}, {55, 59}, {}, {{48}, {52}, {55, 59}, {}, 7, 48, 0x4F}},
        ThreeNoteSetCase{"AllottedMelodyChordWithoutChord",
                         31,
                         {},
                         {55, 59},
                         {},
                         {{48}, {}, {55, 59}, {}, 5, 48, 0x31}},
        ThreeNoteSetCase{
            "AllottedWithTop", 32, {52}, {55}, {}, {{48}, {52}, {55}, {74}, 15, 48, 0x4F}},
        ThreeNoteSetCase{
            "AllottedWithTopWithoutChord", 32, {}, {55}, {}, {{48}, {}, {55}, {74}, 13, 48, 0x31}},
        ThreeNoteSetCase{
            "AllottedUnits", 50, {52}, {55}, {59}, {{48}, {52}, {55}, {59}, 15, 48, 0x4F}},
        ThreeNoteSetCase{
            "AllottedUpperUnits", 50, {}, {55}, {59}, {{48}, {}, {55}, {59}, 13, 48, 0x31}},
        ThreeNoteSetCase{"AllottedChordUnit", 50, {52}, {}, {}, {{48}, {52}, {}, {}, 3, 48, 0x2F}},
        // The code reads inverted on purpose: 0x31 with chord notes, 0x4F without.
        ThreeNoteSetCase{"MelodyChordBlockOverChord",
                         51,
                         {52},
                         {55, 59},
                         {},
                         {{48}, {52}, {55, 59}, {}, 7, 48, 0x31}},
        ThreeNoteSetCase{
            "MelodyChordBlockAlone", 51, {}, {55, 59}, {}, {{48}, {}, {55, 59}, {}, 5, 48, 0x4F}},
        ThreeNoteSetCase{
            "AllottedChordAndMelody", 52, {52}, {}, {59}, {{48}, {52}, {}, {59}, 11, 48, 0x2F}},
        ThreeNoteSetCase{"ReplacedLowestMelody", 53, {}, {}, {}, {{48}, {}, {}, {55}, 9, 48, 0x11}},
        ThreeNoteSetCase{"ReplacedLowestChord", 54, {}, {}, {}, {{48}, {55}, {}, {}, 3, 48, 0x2F}}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the table because PlacesByPattern does not compare reports, while here the
// report is half of what is checked.
TEST_F(IasThreeNoteTest, UnknownPatternIsReportedAndPlacesNothing) {
  iastest::applyStep({.held = {52, 55, 59}, .bass = 48});
  ias.Seq = 0x77;
  // 17 falls in a gap between the known patterns 16 and 18, so giving that number a meaning would
  // require another unused one here.
  IAS_3VceSet(17);
  // Exactly one report is expected, with the text 0, so a second report from the same call would
  // fail the test.
  EXPECT_EQ(reports(), std::vector<std::string>{"0"});
  // The mask is 0, the bass note is 255 although the step was applied with bass 48, and the marker
  // 0x77 is still in place, so no code was written. The parentheses around the Placed value are
  // needed because the macro would otherwise split its argument at the commas inside the braces.
  EXPECT_EQ(iastest::placed(), (Placed{{}, {}, {}, {}, 0, 255, 0x77}));
}

}  // namespace
