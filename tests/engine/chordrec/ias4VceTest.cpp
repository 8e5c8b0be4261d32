// Voice separation of four or more held notes: one row per rule of the decision, the
// rows of the four-note set and the part allotments.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/ias4Vce.h"
#include "engine/chordrec/internal/ias4VceSet.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/engine/chordrec/iasVoiceCase.h"

namespace {

using namespace fw;
using iastest::Beat;
using iastest::keysOf;
using iastest::notesOf;
using iastest::Placed;
using iastest::StepState;

using iastest::kBar;
using iastest::kOn;

// Holds the tests that set up their own state instead of reading a table row. It is a class apart
// from the parameterised ones because gtest demands a single fixture class for all tests of one
// suite.
class IasFourNoteTest : public iastest::IasTest {};

// One row of the decision tables. Rows are filled by position, so the order of the fields matters.
// The name becomes the suffix of the gtest name, so it has to be unique within its instantiation
// and made of letters, digits or underscores; the same name may return under another prefix.
struct FourNoteCase {
  const char* name;
  // Written with designated initialisers, so a row states only what matters to its rule and the
  // other fields keep their defaults.
  StepState state;
  // In order: notes of the bass, chord, melody chord and melody, then the part flags, the bass
  // note and the sequence code. The flags add 1, 2, 4 and 8 for those four parts, so 13 = 1 + 4 +
  // 8 is everything but the chord. A bass note of 255 goes with an empty bass. In the decision
  // tables the code follows the inner parts: 0x2F for a chord without a melody chord, 0x31 for the
  // reverse, 0x4F for both.
  Placed expected;
  // Expected value of ias.CurrentMode after the decision. It is not part of Placed, so two rows
  // with the same kind of split can still differ here.
  u8 mode;
};

// Takes the parameter through WithParamInterface because the IasTest base already supplies the
// gtest fixture.
class IasFourNoteDecisionTest : public iastest::IasTest,
                                public ::testing::WithParamInterface<FourNoteCase> {};

// Runs one full decision per row. Input and result both pass through the shared engine state, as
// MFV_4Vce takes no arguments and its outcome is read back from placed() and ias. The checks are
// EXPECT, not ASSERT, so a broken row shows its notes, mode and reports together.
TEST_P(IasFourNoteDecisionTest, PlacesTheNotes) {
  const FourNoteCase& c = GetParam();
  // Has to come before the decision, which finds the held notes, the kept bass and the beat only
  // in the state written here.
  iastest::applyStep(c.state);
  MFV_4Vce();
  EXPECT_EQ(iastest::placed(), c.expected);
  EXPECT_EQ(ias.CurrentMode, c.mode);
  // A correct placement is not enough: the decision must also get there without leaving a report.
  EXPECT_TRUE(reports().empty());
}

// The kept bass is C3 (48) and the last chord C major unless a row says otherwise.
INSTANTIATE_TEST_SUITE_P(ReplacedLowest, IasFourNoteDecisionTest,
                         ::testing::Values(FourNoteCase{
                             "UpperNotesSplitAfresh",
                             {.held = {43, 52, 55, 60}, .bass = 48, .seq = 0x10},
                             {{48}, {}, {55}, {60}, 13, 48, 0x31},
                             4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lowest held note, 36, lies an octave under the kept bass 48 and becomes the new bass. In the
// two cluster rows the old bass 48 is not dropped but sounds on as the chord, although it is not
// held. With a fresh octave on top, 60 and 72 both go to the melody and 52 alone is the chord, so
// 48 disappears. When the upper notes are spread by nines (52, 61, 70, 79), the top is the melody,
// the rest the melody chord, and the chord stays empty.
INSTANTIATE_TEST_SUITE_P(
    NewBassFarBelow, IasFourNoteDecisionTest,
    ::testing::Values(FourNoteCase{"CloseUpperCluster",
                                   {.held = {36, 52, 55, 59}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{36}, {48}, {52, 55, 59}, {}, 7, 36, 0x4F},
                                   4},
                      FourNoteCase{"ClusterAndOneMelodyNote",
                                   {.held = {36, 52, 55, 67}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{36}, {48}, {52, 55}, {67}, 15, 36, 0x4F},
                                   4},
                      FourNoteCase{"FreshOctaveOverOneNote",
                                   {.held = {36, 52, 60, 72}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{36}, {52}, {}, {60, 72}, 11, 36, 0x2F},
                                   4},
                      FourNoteCase{
                          "SpreadUpperNotes",
                          {.held = {36, 52, 61, 70, 79}, .bass = 48, .seq = 0x10, .beat = kOn},
                          {{36}, {}, {52, 61, 70}, {79}, 13, 36, 0x31},
                          4}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest held note is the kept bass itself and the next one is 4 or 7 semitones above it. Here
// a close cluster goes to the chord, not to the melody chord: 52, 55 and 59 leave the code at
// 0x2F. An octave on top, such as 61 and 73, goes whole to the melody. The spread row holds the
// same upper notes as the one over a new bass, yet 52 now forms the chord by itself and only 61
// and 70 are the melody chord, giving 0x4F instead of 0x31.
INSTANTIATE_TEST_SUITE_P(
    LowestIsBassCloseAbove, IasFourNoteDecisionTest,
    ::testing::Values(FourNoteCase{"ClusterSplitOverTheBass",
                                   {.held = {48, 52, 55, 59}, .bass = 48, .beat = kOn},
                                   {{48}, {52, 55, 59}, {}, {}, 3, 48, 0x2F},
                                   4},
                      FourNoteCase{"ClusterAndOneMelodyNote",
                                   {.held = {48, 52, 55, 72}, .bass = 48, .beat = kOn},
                                   {{48}, {52, 55}, {}, {72}, 11, 48, 0x2F},
                                   4},
                      FourNoteCase{"OctaveMelodyOverCluster",
                                   {.held = {48, 55, 61, 73}, .bass = 48, .beat = kOn},
                                   {{48}, {55}, {}, {61, 73}, 11, 48, 0x2F},
                                   4},
                      FourNoteCase{"FreshOctaveOverOneNote",
                                   {.held = {48, 52, 60, 72}, .bass = 48, .beat = kOn},
                                   {{48}, {52}, {}, {60, 72}, 11, 48, 0x2F},
                                   4},
                      FourNoteCase{"SpreadUpperNotes",
                                   {.held = {48, 52, 61, 70, 79}, .bass = 48, .beat = kOn},
                                   {{48}, {52}, {61, 70}, {79}, 15, 48, 0x4F},
                                   4}),
    [](const auto& info) { return std::string(info.param.name); });

// The second note, 57, is nine semitones over the bass. A close cluster from there on is now the
// melody chord, with mode 1. One more note can turn that round: 57, 60, 68 gives melody chord 57,
// 60 and melody 68, but adding 69 moves 57 and 60 to the chord, makes 68 the melody chord and
// changes the mode to 4. In the wide rows the top interval decides: 65 and 72 are split over two
// parts, while 65 and 77, an octave, share the melody.
INSTANTIATE_TEST_SUITE_P(
    LowestIsBassSixthAbove, IasFourNoteDecisionTest,
    ::testing::Values(FourNoteCase{"WideUpperPair",
                                   {.held = {48, 57, 65, 72}, .bass = 48, .beat = kOn},
                                   {{48}, {57}, {65}, {72}, 15, 48, 0x4F},
                                   4},
                      FourNoteCase{"FreshOctaveUpperPair",
                                   {.held = {48, 57, 65, 77}, .bass = 48, .beat = kOn},
                                   {{48}, {57}, {}, {65, 77}, 11, 48, 0x2F},
                                   4},
                      FourNoteCase{"CloseUpperCluster",
                                   {.held = {48, 57, 60, 64}, .bass = 48, .beat = kOn},
                                   {{48}, {}, {57, 60, 64}, {}, 5, 48, 0x31},
                                   1},
                      FourNoteCase{"ClusterAndOneMelodyNote",
                                   {.held = {48, 57, 60, 68}, .bass = 48, .beat = kOn},
                                   {{48}, {}, {57, 60}, {68}, 13, 48, 0x31},
                                   1},
                      FourNoteCase{"ClusterAndCloseUpperPair",
                                   {.held = {48, 57, 60, 68, 69}, .bass = 48, .beat = kOn},
                                   {{48}, {57, 60}, {68}, {69}, 15, 48, 0x4F},
                                   4}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest held note is well above the kept bass, which sounds on at 48 without being held; mode
// 2 marks all these rows. The exception is VeryWideHighNotes: with 64, 73, 86, 98 the bass moves
// up to 64, whereas 64, 73, 81, 84 still keeps 48. The two KeptChord rows need lastChord and pre:
// 55 and 64 are nine semitones apart but stay together as the chord, while in other rows a nine
// over the lowest note, 64 to 73, separates the two.
INSTANTIATE_TEST_SUITE_P(
    KeptBass, IasFourNoteDecisionTest,
    ::testing::Values(FourNoteCase{"HighClusterOverLowNote",
                                   {.held = {64, 77, 80, 84}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {77, 80, 84}, {}, 7, 48, 0x4F},
                                   2},
                      FourNoteCase{"HighClusterAndMelody",
                                   {.held = {64, 77, 80, 92}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {77, 80}, {92}, 15, 48, 0x4F},
                                   2},
                      FourNoteCase{"FreshSixthOverHighNote",
                                   {.held = {64, 77, 86, 95}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {77}, {86, 95}, 15, 48, 0x4F},
                                   2},
                      FourNoteCase{"CloseRightHandOverHighNote",
                                   {.held = {64, 77, 86, 88}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {77}, {86, 88}, 15, 48, 0x4F},
                                   2},
                      FourNoteCase{"CloseHighChordSplitAfresh",
                                   {.held = {64, 67, 71, 74}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {}, {64, 67, 71, 74}, {}, 5, 48, 0x31},
                                   2},
                      FourNoteCase{"ChordAndMelodyFarAbove",
                                   {.held = {64, 67, 71, 84}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64, 67, 71}, {}, {84}, 11, 48, 0x2F},
                                   2},
                      FourNoteCase{"OctaveMelodyOverChord",
                                   {.held = {64, 70, 77, 89}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64, 70}, {}, {77, 89}, 11, 48, 0x2F},
                                   2},
                      FourNoteCase{"FreshOctaveOverChord",
                                   {.held = {64, 67, 76, 88}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64, 67}, {}, {76, 88}, 11, 48, 0x2F},
                                   2},
                      FourNoteCase{"CloseRightHandOverChord",
                                   {.held = {64, 67, 76, 78}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64, 67}, {76}, {78}, 15, 48, 0x4F},
                                   2},
                      FourNoteCase{"KeptChordUnderFreshOctave",
                                   {.held = {55, 64, 72, 84},
                                    .bass = 48,
                                    .beat = kOn,
                                    .lastChord = {55, 60},
                                    .pre = {55, 64, 72, 84}},
                                   {{48}, {55, 64}, {}, {72, 84}, 11, 48, 0x2F},
                                   2},
                      FourNoteCase{"KeptChordUnderCloseRightHand",
                                   {.held = {55, 64, 72, 74},
                                    .bass = 48,
                                    .beat = kOn,
                                    .lastChord = {55, 60},
                                    .pre = {55, 64, 72, 74}},
                                   {{48}, {55, 64}, {72}, {74}, 15, 48, 0x4F},
                                   2},
                      FourNoteCase{"WideHighNotesSplitAfresh",
                                   {.held = {64, 73, 81, 84}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {73, 81, 84}, {}, 7, 48, 0x4F},
                                   2},
                      FourNoteCase{"VeryWideHighNotes",
                                   {.held = {64, 73, 86, 98}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{64}, {73}, {}, {86, 98}, 11, 64, 0x2F},
                                   2},
                      FourNoteCase{"HighTriadOverSixth",
                                   {.held = {64, 73, 76, 80}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {73, 76, 80}, {}, 7, 48, 0x4F},
                                   2},
                      FourNoteCase{"HighPairAndMelodyOverSixth",
                                   {.held = {64, 73, 76, 84}, .bass = 48, .seq = 0x10, .beat = kOn},
                                   {{48}, {64}, {73, 76}, {84}, 15, 48, 0x4F},
                                   2}),
    [](const auto& info) { return std::string(info.param.name); });

// The kept bass 36 is 31 semitones under the lowest held note and is given up. What replaces it
// depends on the gap above 67: with 80 next, 13 semitones away, 67 becomes the bass; with 70, 73
// or 76 next there is no bass at all, so the note is 255, flag 1 is clear and 67 goes to the
// chord. An upper pair nine or twelve apart (89 and 98, 84 and 96) stays whole in the melody,
// while a pair two apart (89 and 91) is split into melody chord and melody.
INSTANTIATE_TEST_SUITE_P(
    WithoutBass, IasFourNoteDecisionTest,
    ::testing::Values(FourNoteCase{"HighClusterOverLowNote",
                                   {.held = {67, 80, 84, 87}, .bass = 36, .beat = kBar},
                                   {{67}, {}, {80, 84, 87}, {}, 5, 67, 0x31},
                                   1},
                      FourNoteCase{"ClusterAndOneMelodyNote",
                                   {.held = {67, 80, 84, 96}, .bass = 36, .beat = kBar},
                                   {{67}, {80, 84}, {}, {96}, 11, 67, 0x2F},
                                   4},
                      FourNoteCase{"FreshSixthOverOneNote",
                                   {.held = {67, 80, 89, 98}, .bass = 36, .beat = kBar},
                                   {{67}, {80}, {}, {89, 98}, 11, 67, 0x2F},
                                   4},
                      FourNoteCase{"CloseRightHand",
                                   {.held = {67, 80, 89, 91}, .bass = 36, .beat = kBar},
                                   {{67}, {80}, {89}, {91}, 15, 67, 0x4F},
                                   4},
                      FourNoteCase{"WideNotesWithFreshOctave",
                                   {.held = {67, 76, 84, 96}, .bass = 36, .beat = kBar},
                                   {{}, {67, 76}, {}, {84, 96}, 10, 255, 0x2F},
                                   4},
                      FourNoteCase{"WideNotesWithCloseTop",
                                   {.held = {67, 76, 84, 86}, .bass = 36, .beat = kBar},
                                   {{}, {67, 76}, {84}, {86}, 14, 255, 0x4F},
                                   4},
                      FourNoteCase{"CloseCluster",
                                   {.held = {67, 70, 74, 77}, .bass = 36, .beat = kBar},
                                   {{}, {67, 70, 74, 77}, {}, {}, 2, 255, 0x2F},
                                   4},
                      FourNoteCase{"ClusterAndMelody",
                                   {.held = {67, 70, 74, 86}, .bass = 36, .beat = kBar},
                                   {{}, {67, 70, 74}, {}, {86}, 10, 255, 0x2F},
                                   4},
                      FourNoteCase{"ClusterAndOctaveMelody",
                                   {.held = {67, 73, 80, 92}, .bass = 36, .beat = kBar},
                                   {{}, {67, 73}, {}, {80, 92}, 10, 255, 0x2F},
                                   4},
                      FourNoteCase{"ClusterAndFreshOctave",
                                   {.held = {67, 70, 79, 91}, .bass = 36, .beat = kBar},
                                   {{}, {67, 70}, {}, {79, 91}, 10, 255, 0x2F},
                                   4},
                      FourNoteCase{"ClusterAndCloseRightHand",
                                   {.held = {67, 70, 79, 81}, .bass = 36, .beat = kBar},
                                   {{}, {67, 70}, {79}, {81}, 14, 255, 0x4F},
                                   4}),
    [](const auto& info) { return std::string(info.param.name); });

// Both calls see the same held octave, 60 and 72, and differ only in the last melody.
TEST_F(IasFourNoteTest, RightHandPairOfTheLastMelodyIsParallel) {
  // An octave pair held at the last delay timing is a chord, unless the last melody
  // was itself a pair in sixths or octaves.
  iastest::applyStep({.held = {48, 52, 60, 72}, .bass = 48, .beat = kOn, .lastDelay = {60, 72}});
  // Written straight into ias, since the pair to be judged is not passed to the function as an
  // argument.
  ias.RightHandList = keysOf({60, 72});
  // 3 is the answer for a chord: no earlier melody pair is given here.
  EXPECT_EQ(MFV_4VceRightHandKind(), 3);
  // The last melody, 76 and 84, is eight semitones wide, a minor sixth, which is enough to turn
  // the same octave into a parallel pair, answer 2.
  iastest::applyStep({.held = {48, 52, 60, 72},
                      .bass = 48,
                      .beat = kOn,
                      .lastMelody = {76, 84},
                      .lastDelay = {60, 72}});
  EXPECT_EQ(MFV_4VceRightHandKind(), 2);
}

// Pins the limit between close and wide: the gaps 48 to 55 and 55 to 62 are 7 and pass, 62 to 70
// is 8 and ends the cluster. 72 is left out too, although it is only 2 above 70, because nothing
// after the first wide gap counts.
TEST_F(IasFourNoteTest, CloseClusterStopsAtTheFirstWideGap) {
  EXPECT_EQ(notesOf(closeCluster(keysOf({48, 55, 62, 70, 72}))), (std::vector<int>{48, 55, 62}));
  EXPECT_TRUE(notesOf(closeCluster(KeyOnBuf{})).empty());
}

// One row for placing by a given pattern, with the decision left out. The held notes are the same
// for all rows, so differences come only from the two pattern numbers and the two allotted
// buffers.
struct FourNoteSetCase {
  const char* name;
  // Passed to IAS_4VceSet and selects the way of placing; 27 stands in the table as a number it
  // does not know.
  u8 pattern;
  // Goes to ias.VcePat. The two rows of pattern 40 show its effect: with 2 the chord stays empty,
  // with 5 the kept bass 48 becomes the chord.
  u8 voicePattern;
  // Loaded into ias.CbcntsAllot and ias.Cmcnts. Either may be empty, which the rows of pattern 51
  // use to test each buffer alone.
  std::vector<int> allot, melodyChord;
  Placed expected;
};

class IasFourNoteSetTest : public iastest::IasTest,
                           public ::testing::WithParamInterface<FourNoteSetCase> {};

// Four held notes G3 C4 E4 G4 (55 60 64 67) over the kept bass C3 (48); the allotted
// top note is D5 (74).
TEST_P(IasFourNoteSetTest, PlacesByPattern) {
  const FourNoteSetCase& c = GetParam();
  // Comes first so that the direct writes to ias below have the last word.
  iastest::applyStep({.held = {55, 60, 64, 67}, .bass = 48});
  ias.VcePat = c.voicePattern;
  ias.CbcntsAllot = keysOf(c.allot);
  ias.Cmcnts = keysOf(c.melodyChord);
  // Differs from TopNt on purpose: a melody of 79 shows that a pattern took this buffer (50 and
  // 52), a melody of 74 that it took the top note (29, 30 and 32).
  ias.Cmnts = keysOf({79});
  ias.Bundint5 = keysOf({60, 64});
  ias.TopNt = 74;
  // A code that no placement in the table produces, so finding 0x77 afterwards proves that the
  // code was left alone.
  ias.Seq = 0x77;
  IAS_4VceSet(c.pattern);
  EXPECT_EQ(iastest::placed(), c.expected);
}

// Pattern 30 weighs the top note 74 against the top of the allotted chord: over 64 or 67 it is the
// melody, over 71, three semitones away, the melody chord. Pattern 51 moves the top of the upper
// buffer to the melody unless the pair is a third: 60, 64 stays, 60, 67 is split, and a lone 62
// leaves the melody chord empty. If both buffers hold just 60, the chord is emptied, 60 is in both
// upper parts and the code is 0x3F. With both empty only the bass is placed and 0x77 remains.
INSTANTIATE_TEST_SUITE_P(
    Patterns, IasFourNoteSetTest,
    ::testing::Values(
        FourNoteSetCase{
            "AllottedChordAndTop", 29, 1, {60}, {}, {{48}, {60}, {}, {74}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "TopJoinsAllottedChord", 30, 1, {60, 64}, {}, {{48}, {60, 64}, {}, {74}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "TopAThirdOverAllottedChord", 30, 1, {67}, {}, {{48}, {67}, {}, {74}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "TopStaysOverMinorThird", 30, 1, {71}, {}, {{48}, {71}, {74}, {}, 7, 48, 0x4F}},
        FourNoteSetCase{"AllottedMelodyChordPair",
                        31,
                        1,
                        {60},
                        {64, 67},
                        {{48}, {60}, {64, 67}, {}, 7, 48, 0x4F}},
        FourNoteSetCase{
            "AllottedWithTop", 32, 1, {60}, {64}, {{48}, {60}, {64}, {74}, 15, 48, 0x4F}},
        FourNoteSetCase{
            "AllottedWithTopWithoutChord", 32, 1, {}, {64}, {{48}, {}, {64}, {74}, 13, 48, 0x31}},
        FourNoteSetCase{"NewBassWithoutKeptBassInChord",
                        40,
                        2,
                        {},
                        {},
                        {{55}, {}, {60, 64, 67}, {}, 5, 55, 0x31}},
        FourNoteSetCase{"NewBassWithKeptBassInChord",
                        40,
                        5,
                        {},
                        {},
                        {{55}, {48}, {60, 64, 67}, {}, 7, 55, 0x4F}},
        FourNoteSetCase{"NewBassClusterWithoutKeptBass",
                        41,
                        2,
                        {},
                        {},
                        {{55}, {}, {60, 64}, {67}, 13, 55, 0x31}},
        FourNoteSetCase{"AllottedUnits", 50, 1, {60}, {64}, {{48}, {60}, {64}, {79}, 15, 48, 0x4F}},
        FourNoteSetCase{
            "BlockOfMelodyChordOnly", 51, 1, {}, {64, 67}, {{48}, {}, {64, 67}, {}, 5, 48, 0x31}},
        FourNoteSetCase{
            "BlockOfChordOnly", 51, 1, {60, 67}, {}, {{48}, {60}, {}, {67}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "BlockKeepsThird", 51, 1, {55}, {60, 64}, {{48}, {55}, {60, 64}, {}, 7, 48, 0x4F}},
        FourNoteSetCase{
            "BlockMovesTopOfChord", 51, 1, {55}, {60, 67}, {{48}, {55}, {60}, {67}, 15, 48, 0x4F}},
        FourNoteSetCase{
            "BlockEmptiesMelodyChord", 51, 1, {55}, {62}, {{48}, {55}, {}, {62}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "BlockSharedTopNote", 51, 1, {60}, {60}, {{48}, {}, {60}, {60}, 13, 48, 0x3F}},
        FourNoteSetCase{
            "BlockOfNothingKeepsTheCode", 51, 1, {}, {}, {{48}, {}, {}, {}, 1, 48, 0x77}},
        FourNoteSetCase{
            "AllottedChordAndMelody", 52, 1, {60}, {}, {{48}, {60}, {}, {79}, 11, 48, 0x2F}},
        FourNoteSetCase{
            "UnknownPatternClearsTheFlags", 27, 1, {}, {}, {{}, {}, {}, {}, 0, 255, 0x77}}),
    [](const auto& info) { return std::string(info.param.name); });

// The return value is the set of flags of the parts named, and the notes land in ias.Shrlis. 60
// and 64 are 4 semitones apart and stay together in the chord.
TEST_F(IasFourNoteTest, PartAllotmentMovesTheTopUnlessItIsAThird) {
  EXPECT_EQ(allotBufferToVcePart(keysOf({60, 64}), kChordPart), kChordFlag);
  EXPECT_EQ(notesOf(ias.Shrlis[kChordPart]), (std::vector<int>{60, 64}));
  // Empties the parts so that notes from the first call cannot pass for the result of the next.
  for (KeyOnBuf& part : ias.Shrlis) part = {};
  // 60 and 67 are 7 apart, so the top leaves for the melody and a second flag joins that of the
  // requested part.
  EXPECT_EQ(allotBufferToVcePart(keysOf({60, 67}), kMelodyChordPart),
            kMelodyChordFlag | kMelodyFlag);
  EXPECT_EQ(notesOf(ias.Shrlis[kMelodyChordPart]), (std::vector<int>{60}));
  EXPECT_EQ(notesOf(ias.Shrlis[kMelodyPart]), (std::vector<int>{67}));
  // An empty buffer still names its part.
  EXPECT_EQ(allotBufferToVcePart(KeyOnBuf{}, kChordPart), kChordFlag);
  // With part number 4 no flag comes back, even though the buffer holds a note.
  EXPECT_EQ(allotBufferToVcePart(keysOf({60}), 4), 0);
}

}  // namespace
