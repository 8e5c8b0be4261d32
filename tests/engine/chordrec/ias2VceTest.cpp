// Voice separation of two held notes: one row per rule of the decision, and the rows of
// the two-note set.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/ias1Vce.h"
#include "engine/chordrec/internal/ias2Vce.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/engine/chordrec/iasVoiceCase.h"

namespace {

using namespace fw;
using iastest::Beat;
using iastest::Placed;
using iastest::StepState;

using iastest::kOn;

// Checks how two held notes are divided among bass, chord, melody chord and melody, the four lists
// that open a Placed value. The decision tests load a step into the shared ias state, run MFV_2Vce
// and compare the placement, the mode and the reports. The set tests leave the decision out: they
// fill the candidate buffers by hand and call IAS_2VceSet with a type. Both functions work on ias,
// so the step has to be applied before either is called. The plain fixture declared here serves
// the one test that takes no table row.
class IasTwoNoteTest : public iastest::IasTest {};

struct TwoNoteCase {
  // Becomes the last part of the test name through the lambda of each suite, so it may hold only
  // letters, digits and underscores and must be unique within its suite. CloseAfterBassIsChord can
  // occur under both NewBass and UpperNote because the suite prefix differs.
  const char* name;
  // Rows name only the fields that matter to their rule; the others keep the defaults of
  // StepState. Designated initialisers must follow the order in which the fields are declared, so
  // a new row has to keep the order seen here, for example held, bass, seq, beat, lastChord.
  StepState state;
  // After the four lists come a mask, a bass note and a sequence code. The mask adds 1, 2, 4 and 8
  // for a filled bass, chord, melody chord and melody, so bass with melody gives 9. A bass note of
  // 255 means none was set. In these rows the code is 0x10 for a bass alone, 0x11 for melody
  // without chord or melody chord, 0x2F for a chord, 0x31 for a melody chord and 0x4F for both of
  // these together.
  Placed expected;
  // Expected ias.CurrentMode. It has to be checked apart from the placement because it does not
  // follow from it: UpperNoteJoinsKeptChord and BothInKeptChord both end with mask 3 and code
  // 0x2F, yet expect modes 8 and 2.
  u8 mode;
};

class IasTwoNoteDecisionTest : public iastest::IasTest,
                               public ::testing::WithParamInterface<TwoNoteCase> {};

TEST_P(IasTwoNoteDecisionTest, PlacesBothNotes) {
  const TwoNoteCase& c = GetParam();
  iastest::applyStep(c.state);
  // Takes no arguments and returns nothing that is checked here, so its input and its result both
  // pass through the shared state.
  MFV_2Vce();
  EXPECT_EQ(iastest::placed(), c.expected);
  EXPECT_EQ(ias.CurrentMode, c.mode);
  // A rule that reaches the right placement but raises a report on the way still fails its row.
  EXPECT_TRUE(reports().empty());
}

// The kept bass is C3 (48) unless a row says otherwise; the last chord is C major.
INSTANTIATE_TEST_SUITE_P(
    ReplacedLowest, IasTwoNoteDecisionTest,
    ::testing::Values(TwoNoteCase{"UpperNoteToMelody",
                                  {.held = {43, 60}, .bass = 48, .seq = 0x10},
                                  {{48}, {}, {}, {60}, 9, 48, 0x11},
                                  1},
                      TwoNoteCase{"UpperNoteIsTheKeptBass",
                                  {.held = {43, 48}, .bass = 48, .seq = 0x10},
                                  {{48}, {}, {}, {}, 1, 48, 0x10},
                                  1},
                      TwoNoteCase{"UpperNoteToChord",
                                  {.held = {43, 50}, .bass = 48, .seq = 0x10, .lastChord = {60}},
                                  {{48}, {50}, {}, {}, 3, 48, 0x2F},
                                  4}),
    [](const auto& info) { return std::string(info.param.name); });

// No bass is kept (255), so the lower note 36 becomes the bass in each row and only the upper note
// is in question. At 16 semitones up, 52 is melody. At 9 up, 45 is melody, also after a step with
// code 0x10, but joins the chord when the last chord was 60. After that same code the closer 40,
// only 4 up, is chord. Mode 1 goes with melody here and mode 4 with chord.
INSTANTIATE_TEST_SUITE_P(NewBass, IasTwoNoteDecisionTest,
                         ::testing::Values(TwoNoteCase{"WideAboveIsMelody",
                                                       {.held = {36, 52}, .bass = 255},
                                                       {{36}, {}, {}, {52}, 9, 36, 0x11},
                                                       1},
                                           TwoNoteCase{"SixthAfterChordIsMelody",
                                                       {.held = {36, 45}, .bass = 255},
                                                       {{36}, {}, {}, {45}, 9, 36, 0x11},
                                                       1},
                                           TwoNoteCase{
                                               "SixthUnderLastChordIsChord",
                                               {.held = {36, 45}, .bass = 255, .lastChord = {60}},
                                               {{36}, {45}, {}, {}, 3, 36, 0x2F},
                                               4},
                                           TwoNoteCase{"CloseAfterBassIsChord",
                                                       {.held = {36, 40}, .bass = 255, .seq = 0x10},
                                                       {{36}, {40}, {}, {}, 3, 36, 0x2F},
                                                       4},
                                           TwoNoteCase{"SixthAfterBassIsMelody",
                                                       {.held = {36, 45}, .bass = 255, .seq = 0x10},
                                                       {{36}, {}, {}, {45}, 9, 36, 0x11},
                                                       1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lower note 52 lies 4 above the kept bass and lands in the chord in each row; the upper note
// decides the rest. With a last melody of 76, 55 is 21 below it and joins the chord, but with 60
// it is 5 below and becomes melody. Without a last melody the gap between the two held notes
// separates the rows: 3 semitones keeps both in the chord, 8 sends the upper one to melody.
INSTANTIATE_TEST_SUITE_P(
    UpperNote, IasTwoNoteDecisionTest,
    ::testing::Values(
        TwoNoteCase{"PairFarUnderMelodyJoinsChord",
                    {.held = {52, 55}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {76}},
                    {{48}, {52, 55}, {}, {}, 3, 48, 0x2F},
                    8},
        TwoNoteCase{"UpperNoteNearMelodyIsMelody",
                    {.held = {52, 55}, .bass = 48, .seq = 0x11, .beat = kOn, .lastMelody = {60}},
                    {{48}, {52}, {}, {55}, 11, 48, 0x2F},
                    2},
        TwoNoteCase{"CloseAfterBassIsChord",
                    {.held = {52, 55}, .bass = 48, .seq = 0x10, .beat = kOn},
                    {{48}, {52, 55}, {}, {}, 3, 48, 0x2F},
                    8},
        TwoNoteCase{"WideAfterBassIsMelody",
                    {.held = {52, 60}, .bass = 48, .seq = 0x10, .beat = kOn},
                    {{48}, {52}, {}, {60}, 11, 48, 0x2F},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// Both notes lie at least 16 above the kept bass 48, and the rows vary the gap between them. A gap
// of 3 or 12 makes both melody. A gap of 10 gives chord 64 and melody 74. A gap of 5 depends on
// the last step: under the single melody note 79 the pair splits into melody chord 64 and melody
// 69, while a last melody chord of 70 and 74 as well puts both into the melody chord.
INSTANTIATE_TEST_SUITE_P(
    UpperPair, IasTwoNoteDecisionTest,
    ::testing::Values(
        TwoNoteCase{"NewThirdIsMelody",
                    {.held = {64, 67}, .bass = 48, .seq = 0x10, .beat = kOn},
                    {{48}, {}, {}, {64, 67}, 9, 48, 0x11},
                    2},
        TwoNoteCase{"UnderOneMelodyNote",
                    {.held = {64, 69}, .bass = 48, .seq = 0x10, .beat = kOn, .lastMelody = {79}},
                    {{48}, {}, {64}, {69}, 13, 48, 0x31},
                    2},
        TwoNoteCase{"UnderFullUpperParts",
                    {.held = {64, 69},
                     .bass = 48,
                     .seq = 0x10,
                     .beat = kOn,
                     .lastMelodyChord = {70, 74},
                     .lastMelody = {79}},
                    {{48}, {}, {64, 69}, {}, 5, 48, 0x31},
                    2},
        TwoNoteCase{"OctaveIsMelody",
                    {.held = {64, 76}, .bass = 48, .seq = 0x10, .beat = kOn},
                    {{48}, {}, {}, {64, 76}, 9, 48, 0x11},
                    2},
        TwoNoteCase{"SeventhSplits",
                    {.held = {64, 74}, .bass = 48, .seq = 0x10, .beat = kOn},
                    {{48}, {64}, {}, {74}, 11, 48, 0x2F},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected chord can hold notes that are no longer held, since it is carried over from
// lastChord. With 48 and 67 held, the last chord 55 60 stays and 67 becomes melody; in mode 8, 62
// is added to it instead. In UpperNoteInsideKeptChord, 62 falls between 60 and 64, and the result
// is 55 60 62 without the old top 64. A single last chord note 55 is not carried when the held
// notes are the bass and 60.
INSTANTIATE_TEST_SUITE_P(
    KeptChordPart, IasTwoNoteDecisionTest,
    ::testing::Values(
        TwoNoteCase{"OnlyChordNoteWithMelodyAbove",
                    {.held = {55, 60}, .bass = 48, .beat = kOn, .lastChord = {55}},
                    {{48}, {55}, {}, {60}, 11, 48, 0x2F},
                    2},
        TwoNoteCase{"RepeatedBassUnderOneChordNote",
                    {.held = {48, 60}, .bass = 48, .beat = kOn, .lastChord = {55}},
                    {{48}, {}, {}, {60}, 9, 48, 0x11},
                    1},
        TwoNoteCase{"MelodyOverKeptChord",
                    {.held = {48, 67}, .bass = 48, .beat = kOn, .lastChord = {55, 60}},
                    {{48}, {55, 60}, {}, {67}, 11, 48, 0x2F},
                    2},
        TwoNoteCase{"UpperNoteJoinsKeptChord",
                    {.held = {48, 62}, .bass = 48, .beat = kOn, .lastChord = {55, 60}, .mode = 8},
                    {{48}, {55, 60, 62}, {}, {}, 3, 48, 0x2F},
                    8},
        TwoNoteCase{"BothInKeptChord",
                    {.held = {55, 60}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}},
                    {{48}, {55, 60, 64}, {}, {}, 3, 48, 0x2F},
                    2},
        TwoNoteCase{
            "UpperNoteInsideKeptChord",
            {.held = {55, 62}, .bass = 48, .beat = kOn, .lastChord = {55, 60, 64}, .pre = {55, 62}},
            {{48}, {55, 60, 62}, {}, {}, 3, 48, 0x2F},
            2}),
    [](const auto& info) { return std::string(info.param.name); });

// The last chord 52 55 is carried in each row, and the held pair above it is shared between melody
// chord and melody. A gap of 4 makes both melody chord and a gap of 11 splits them. A gap of 9
// goes three ways: split when 67 is already in pre, both melody when the last melody was also a
// pair, and both melody when nothing is in pre, as with 73 and 82.
INSTANTIATE_TEST_SUITE_P(
    MelodyOverChord, IasTwoNoteDecisionTest,
    ::testing::Values(
        TwoNoteCase{"CloseUpperPair",
                    {.held = {67, 71}, .bass = 48, .lastChord = {52, 55}, .pre = {67}},
                    {{48}, {52, 55}, {67, 71}, {}, 7, 48, 0x4F},
                    2},
        TwoNoteCase{"SeventhApart",
                    {.held = {67, 78}, .bass = 48, .lastChord = {52, 55}, .pre = {67}},
                    {{48}, {52, 55}, {67}, {78}, 15, 48, 0x4F},
                    2},
        TwoNoteCase{"SixthLikeTheLastMelodyPair",
                    {.held = {67, 76},
                     .bass = 48,
                     .lastChord = {52, 55},
                     .lastMelody = {84, 88},
                     .pre = {67}},
                    {{48}, {52, 55}, {}, {67, 76}, 11, 48, 0x2F},
                    2},
        TwoNoteCase{"HeldSixth",
                    {.held = {67, 76}, .bass = 48, .lastChord = {52, 55}, .pre = {67}},
                    {{48}, {52, 55}, {67}, {76}, 15, 48, 0x4F},
                    2},
        TwoNoteCase{"FreshSixthFarAboveChord",
                    {.held = {73, 82}, .bass = 48, .lastChord = {52, 55}},
                    {{48}, {52, 55}, {}, {73, 82}, 11, 48, 0x2F},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// The low note 40 is 8 below the kept bass 48 and takes over as bass, whereas 43, only 5 below, is
// dropped in the ReplacedLowest rows. The old bass is not lost but moves into the chord: with a
// last chord of 55 60 and an upper note of 52 the result is 48 52 55 60. When the upper note is 48
// itself, it appears there once.
INSTANTIATE_TEST_SUITE_P(
    NewBassUnderChord, IasTwoNoteDecisionTest,
    ::testing::Values(TwoNoteCase{"UpperNoteAboveOldBass",
                                  {.held = {40, 52}, .bass = 48, .seq = 0x10},
                                  {{40}, {48}, {}, {52}, 11, 40, 0x2F},
                                  4},
                      TwoNoteCase{"UpperNoteIsOldBass",
                                  {.held = {40, 48}, .bass = 48, .seq = 0x10},
                                  {{40}, {48}, {}, {}, 3, 40, 0x2F},
                                  4},
                      TwoNoteCase{"UpperNoteInsideChord",
                                  {.held = {40, 52}, .bass = 48, .lastChord = {55, 60}},
                                  {{40}, {48, 52, 55, 60}, {}, {}, 3, 40, 0x2F},
                                  4}),
    [](const auto& info) { return std::string(info.param.name); });

// With 255 as bass and a last melody of 70, the lower note becomes a bass only in the rows that
// set noChord to 0: 72 and 74 then give bass 72 and melody 74. In the other two rows no bass is
// placed and its value stays 255. There a gap of 2 makes both notes melody chord, and a gap of 9
// makes both melody.
INSTANTIATE_TEST_SUITE_P(
    WithoutBass, IasTwoNoteDecisionTest,
    ::testing::Values(TwoNoteCase{"StepBeforeAnyChord",
                                  {.held = {72, 74}, .bass = 255, .lastMelody = {70}, .noChord = 0},
                                  {{72}, {}, {}, {74}, 9, 72, 0x11},
                                  2},
                      TwoNoteCase{"StepIsMelodyChord",
                                  {.held = {72, 74}, .bass = 255, .lastMelody = {70}},
                                  {{}, {}, {72, 74}, {}, 4, 255, 0x31},
                                  2},
                      TwoNoteCase{"SixthIsMelody",
                                  {.held = {72, 81}, .bass = 255, .lastMelody = {70}},
                                  {{}, {}, {}, {72, 81}, 8, 255, 0x11},
                                  2},
                      TwoNoteCase{"SixthBeforeAnyChordIsBassAndMelody",
                                  {.held = {72, 81}, .bass = 255, .lastMelody = {70}, .noChord = 0},
                                  {{72}, {}, {}, {81}, 9, 72, 0x11},
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

struct TwoNoteSetCase {
  const char* name;
  u8 type;
  // Changes the source of the lower parts for the same type. Type 4 without it makes 64 the new
  // bass; with it the bass stays 48 and the chord is chosen by voicePattern.
  u8 append;
  // Matters most when append is 1. For type 4, patterns 6 and 11 take the last chord, 8 takes the
  // candidate 52 55, and 1 takes the lower held note 64.
  u8 voicePattern;
  std::vector<int> lastChord;
  Placed expected;
};

class IasTwoNoteSetTest : public iastest::IasTest,
                          public ::testing::WithParamInterface<TwoNoteSetCase> {};

// Two held notes E4 (64) and G4 (67) over the kept bass C3 (48); the candidate buffers
// hold a chord built elsewhere.
TEST_P(IasTwoNoteSetTest, PlacesByType) {
  const TwoNoteSetCase& c = GetParam();
  iastest::applyStep({.held = {64, 67}, .bass = 48, .lastChord = c.lastChord});
  ias.VcePat = c.voicePattern;
  // Read by types 8 and 10, and by types 4 and 12 when append is 1 with patterns 8 and 9. Its 52
  // is neither held nor in a last chord, so a 52 in the result can only come from here.
  ias.Bcnts = iastest::keysOf({52, 55});
  // Overlaps the other candidate in 55 on purpose of the data only; the 59 is what shows that
  // types 9 and 11 took their chord from this buffer.
  ias.Cbcnts = iastest::keysOf({55, 59});
  // A marker that no placing row expects. If it is still there afterwards, the call wrote no code,
  // which is what the row for type 18 checks. It is set after applyStep because the step carries a
  // seq of its own.
  ias.Seq = 0x77;
  IAS_2VceSet(c.type, c.append);
  // Reports are not compared in this test, so the type 18 row shows that nothing is placed but
  // says nothing about whether the call reports it.
  EXPECT_EQ(iastest::placed(), c.expected);
}

// Types that carry the last chord change their code when there is none: type 5 gives 0x4F over
// chord 55 but 0x31 without it, and type 6 drops from 0x2F to 0x11. Types 10 and 15 make 64 the
// bass and push the old bass 48 into the chord, while type 11 uses the extended candidate without
// adding 48. Types 20 to 22 keep bass 48, leave 64 out and send 67 to melody, chord or nowhere.
// Types 13 and 14 place no bass.
INSTANTIATE_TEST_SUITE_P(
    Types, IasTwoNoteSetTest,
    ::testing::Values(
        TwoNoteSetCase{"Chord", 0, 0, 1, {}, {{48}, {64, 67}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{"ChordAndMelody", 1, 0, 1, {}, {{48}, {64}, {}, {67}, 11, 48, 0x2F}},
        TwoNoteSetCase{"MelodyChord", 2, 0, 3, {}, {{48}, {}, {64, 67}, {}, 5, 48, 0x31}},
        TwoNoteSetCase{"Melody", 3, 0, 3, {}, {{48}, {}, {}, {64, 67}, 9, 48, 0x11}},
        TwoNoteSetCase{"NewBassAndMelody", 4, 0, 2, {}, {{64}, {}, {}, {67}, 9, 64, 0x11}},
        TwoNoteSetCase{
            "KeptChordAndMelody", 4, 1, 6, {55, 60}, {{48}, {55, 60}, {}, {67}, 11, 48, 0x2F}},
        TwoNoteSetCase{"NoKeptChordAndMelody", 4, 1, 11, {}, {{48}, {}, {}, {67}, 9, 48, 0x11}},
        TwoNoteSetCase{"CandidateAndMelody", 4, 1, 8, {}, {{48}, {52, 55}, {}, {67}, 11, 48, 0x2F}},
        TwoNoteSetCase{"LowestAsChordAndMelody", 4, 1, 1, {}, {{48}, {64}, {}, {67}, 11, 48, 0x2F}},
        TwoNoteSetCase{
            "MelodyChordOverKeptChord", 5, 0, 10, {55}, {{48}, {55}, {64, 67}, {}, 7, 48, 0x4F}},
        TwoNoteSetCase{
            "MelodyChordWithoutChord", 5, 0, 10, {}, {{48}, {}, {64, 67}, {}, 5, 48, 0x31}},
        TwoNoteSetCase{
            "MelodyOverKeptChord", 6, 0, 10, {55}, {{48}, {55}, {}, {64, 67}, 11, 48, 0x2F}},
        TwoNoteSetCase{"MelodyWithoutChord", 6, 0, 10, {}, {{48}, {}, {}, {64, 67}, 9, 48, 0x11}},
        TwoNoteSetCase{
            "AllPartsOverKeptChord", 7, 0, 10, {55}, {{48}, {55}, {64}, {67}, 15, 48, 0x4F}},
        TwoNoteSetCase{
            "UpperPartsWithoutChord", 7, 0, 10, {}, {{48}, {}, {64}, {67}, 13, 48, 0x31}},
        TwoNoteSetCase{"ChordCandidate", 8, 0, 6, {}, {{48}, {52, 55}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{"ExtendedCandidate", 9, 0, 6, {}, {{48}, {55, 59}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{
            "NewBassUnderCandidate", 10, 0, 5, {}, {{64}, {48, 52, 55}, {}, {}, 3, 64, 0x2F}},
        TwoNoteSetCase{"NewBassUnderExtended", 11, 0, 5, {}, {{64}, {55, 59}, {}, {}, 3, 64, 0x2F}},
        TwoNoteSetCase{"NewBassAndChord", 12, 0, 2, {}, {{64}, {67}, {}, {}, 3, 64, 0x2F}},
        TwoNoteSetCase{"KeptChordGrows", 12, 1, 11, {55}, {{48}, {55, 67}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{"CandidateGrows", 12, 1, 9, {}, {{48}, {52, 55, 67}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{"MelodyPair", 13, 0, 0, {}, {{}, {}, {}, {64, 67}, 8, 255, 0x11}},
        TwoNoteSetCase{"MelodyChordPair", 14, 0, 0, {}, {{}, {}, {64, 67}, {}, 4, 255, 0x31}},
        TwoNoteSetCase{"NewBassUnderChordWithMelody",
                       15,
                       0,
                       5,
                       {55},
                       {{64}, {48, 55}, {}, {67}, 11, 64, 0x2F}},
        TwoNoteSetCase{"NewBassAndMelodyChord", 16, 0, 2, {}, {{64}, {}, {67}, {}, 5, 64, 0x31}},
        TwoNoteSetCase{
            "KeptChordAndMelodyChord", 16, 1, 6, {55}, {{48}, {55}, {67}, {}, 7, 48, 0x4F}},
        TwoNoteSetCase{
            "NoKeptChordAndMelodyChord", 16, 1, 6, {}, {{48}, {}, {67}, {}, 5, 48, 0x31}},
        TwoNoteSetCase{
            "CandidateAndMelodyChord", 16, 1, 1, {}, {{48}, {64}, {67}, {}, 7, 48, 0x4F}},
        TwoNoteSetCase{"ReplacedLowestMelody", 20, 0, 2, {}, {{48}, {}, {}, {67}, 9, 48, 0x11}},
        TwoNoteSetCase{"ReplacedLowestChord", 21, 0, 2, {}, {{48}, {67}, {}, {}, 3, 48, 0x2F}},
        TwoNoteSetCase{"ReplacedLowestAlone", 22, 0, 2, {}, {{48}, {}, {}, {}, 1, 48, 0x10}},
        TwoNoteSetCase{"MelodyChordAndMelody", 23, 0, 3, {}, {{48}, {}, {64}, {67}, 13, 48, 0x31}},
        TwoNoteSetCase{"UnknownTypePlacesNothing", 18, 0, 3, {}, {{}, {}, {}, {}, 0, 255, 0x77}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IasTwoNoteTest, UpperNoteWithoutAppendPlaceIsReported) {
  // The argument is the place where the append flag would be written. Given null, the call has to
  // return 0 and not write through it.
  EXPECT_EQ(MFV_2VceUpperNote(nullptr), 0);
  // The report text is the checked condition itself, so rewording that condition, or renaming the
  // parameter in it, makes this test fail.
  EXPECT_EQ(reports(), std::vector<std::string>{"pAppendFlg != 0"});
}

}  // namespace
