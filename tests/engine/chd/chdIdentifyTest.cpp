/*
 * Checks which chord the detector names for a given set of held keys, chiefly in the fingered
 * modes 3, 5 and 6. Each case puts its keys into the event ring, runs chd_VDetect once and
 * compares root, type, bass root and bass type taken from the global chdState. Sets of three or
 * more pitches are judged by their notes and the lowest key, while two-key sets also depend on the
 * previous chord. The closing tests cover a set no pattern knows and a bass that is held. ChdTest
 * resets the shared state before each case, so no chord carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"
#include "tests/engine/chd/chdFixture.h"

namespace {

using namespace fw;
using chdtest::Chord;

// Base for the tests that need several steps or extra state; the tables below use parameterised
// fixtures of their own.
class ChdIdentifyTest : public chdtest::ChdTest {};

// A key set, the mode it is read in and the chord expected. Roots are pitch classes, note % 12, so
// 57 gives 9 for A. The bass type follows from the two roots in these tables: if they are equal it
// repeats the chord type, otherwise it is kChd1p8. With the keys 55, 60, 64, 69 the chord is A
// minor seventh and the lowest key is G, so the expectation is root 9, bass root 7 and kChd1p8.
struct IdentifyCase {
  const char* name;
  // The same keys can change meaning with the mode: 55, 60, 65 is C sus4 over G in mode 6, but D
  // sharp M6(9) in modes 5 and 3, with the bass on G in mode 5 and on the root in mode 3.
  u8 mode;
  std::vector<int> keys;
  // The root need not be among the keys. For 60, 61, 67 it is 3: counted from there the notes lie
  // 9, 10 and 4 semitones up, which are the thirteenth, seventh and third of E flat 7(13).
  Chord expect;
  // An error does not imply an empty chord. In mode 6 the keys 52 and 60 are refused, yet C over E
  // stays in the state, while three Cs refused in the same mode leave the start-up zeros.
  int error = 0;
};

// Runs every entry of the table as a test of its own, with a fresh SetUp. Where a chord divides
// the octave evenly, the notes alone cannot decide the root, so the lowest key does: 52, 60, 68 is
// E augmented, and 63, 66, 69, 72 is a diminished seventh on 63 % 12 = 3. The pitches 0, 4, 6, 10
// are likewise a 7b5 chord from both C and F sharp, and again the lowest key chooses.
class ChdIdentify : public chdtest::ChdTest, public ::testing::WithParamInterface<IdentifyCase> {};

// Sets that match no pattern are read again from their three highest keys, with the lowest key as
// bass: 54, 60, 64, 67 becomes C major over F sharp. If those three hold just two pitches, as 61,
// 73, 74 do, the answer is C major over the lowest key, here 50 % 12 = 2. Mode 3 normally puts the
// bass on the chord root, but adding 64 to 52, 60, 67 doubles the E, and the bass then goes to the
// lowest key.
TEST_P(ChdIdentify, ReadsHeldKeys) {
  const IdentifyCase& c = GetParam();
  setMode(c.mode);
  // All keys enter the ring before the single detection below, so partial sets are never read and
  // cannot leave a chord behind that would influence the result.
  for (const int key : c.keys) fw::chd_VDctKeyPut(chdtest::kSource, static_cast<u8>(key), 90);
  fw::chd_VDetect();
  EXPECT_EQ(chord(), c.expect);
  EXPECT_EQ(error(), c.error);
}

// Modes: 5 fingered with the lowest key as bass, 6 the same for the left hand,
// 3 fingered where the bass follows the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChdIdentify,
    ::testing::Values(
        // One set, four readings by the lowest key.
        IdentifyCase{.name = "CEGA_Alowest_Am7",
                     .mode = 5,
                     .keys = {57, 60, 64, 67},
                     .expect = {9, kChdMin7, 9, kChdMin7}},
        IdentifyCase{.name = "CEGA_Clowest_CM6",
                     .mode = 5,
                     .keys = {60, 64, 67, 69},
                     .expect = {0, kChdM6, 0, kChdM6}},
        IdentifyCase{.name = "CEGA_Glowest_Am7",
                     .mode = 5,
                     .keys = {55, 60, 64, 69},
                     .expect = {9, kChdMin7, 7, kChd1p8}},
        IdentifyCase{.name = "CEGA_Elowest_Am7",
                     .mode = 5,
                     .keys = {52, 60, 67, 69},
                     .expect = {9, kChdMin7, 4, kChd1p8}},
        IdentifyCase{.name = "CDEA_Dlowest_Am7_11",
                     .mode = 5,
                     .keys = {50, 60, 64, 69},
                     .expect = {9, kChdMin7n11, 2, kChd1p8}},
        IdentifyCase{.name = "CDEGA_Alowest_Am7_11",
                     .mode = 5,
                     .keys = {57, 60, 62, 64, 67},
                     .expect = {9, kChdMin7n11, 9, kChdMin7n11}},
        IdentifyCase{.name = "CGA_Alowest_Am7",
                     .mode = 5,
                     .keys = {57, 60, 67},
                     .expect = {9, kChdMin7, 9, kChdMin7}},
        IdentifyCase{.name = "AugRootIsLowestKey",
                     .mode = 5,
                     .keys = {52, 60, 68},
                     .expect = {4, kChdAug, 4, kChdAug}},
        IdentifyCase{.name = "Dim7RootIsLowestKey",
                     .mode = 5,
                     .keys = {63, 66, 69, 72},
                     .expect = {3, kChdDim7, 3, kChdDim7}},
        IdentifyCase{.name = "Sevenb5_Clowest",
                     .mode = 5,
                     .keys = {60, 64, 66, 70},
                     .expect = {0, kChd7b5, 0, kChd7b5}},
        IdentifyCase{.name = "Sevenb5_FsharpLowest",
                     .mode = 5,
                     .keys = {54, 60, 64, 70},
                     .expect = {6, kChd7b5, 6, kChd7b5}},
        IdentifyCase{.name = "m7b5_ClowestReadsCm6",
                     .mode = 5,
                     .keys = {60, 63, 67, 69},
                     .expect = {0, kChdMin6, 0, kChdMin6}},
        IdentifyCase{.name = "Mb5_FsharpLowestReadsD7_9",
                     .mode = 5,
                     .keys = {54, 60, 64},
                     .expect = {2, kChd7n9, 6, kChd1p8}},
        IdentifyCase{.name = "Inha5ReadsEb7_13",
                     .mode = 5,
                     .keys = {60, 61, 67},
                     .expect = {3, kChd7n13, 0, kChd1p8}},
        // sus4 with the fifth below: M6(9) only where the sus4 reading is allowed.
        IdentifyCase{.name = "CFG_Flowest_1p2p5",
                     .mode = 5,
                     .keys = {53, 60, 67},
                     .expect = {5, kChd1p2p5, 5, kChd1p2p5}},
        IdentifyCase{.name = "CFG_Glowest_Mode5_DsharpM6_9",
                     .mode = 5,
                     .keys = {55, 60, 65},
                     .expect = {3, kChdM6n9, 7, kChd1p8}},
        IdentifyCase{.name = "CFG_Glowest_Mode6_Csus4OverG",
                     .mode = 6,
                     .keys = {55, 60, 65},
                     .expect = {0, kChdSus4, 7, kChd1p8}},
        IdentifyCase{.name = "CFG_Glowest_Mode3_BassFollowsRoot",
                     .mode = 3,
                     .keys = {55, 60, 65},
                     .expect = {3, kChdM6n9, 3, kChdM6n9}},
        IdentifyCase{.name = "ThreeSemitonesCc",
                     .mode = 5,
                     .keys = {60, 61, 62},
                     .expect = {0, kChdCc, 0, kChdCc}},
        IdentifyCase{.name = "FifthIs1p5OnLowerKey",
                     .mode = 6,
                     .keys = {62, 69},
                     .expect = {2, kChd1p5, 2, kChd1p5}},
        IdentifyCase{.name = "SixthIsCOverE",
                     .mode = 5,
                     .keys = {52, 60},
                     .expect = {0, kChdMaj, 4, kChd1p8}},
        // The left-hand variant refuses it but leaves the two-key result in place.
        IdentifyCase{.name = "SixthRefusedForLeft",
                     .mode = 6,
                     .keys = {52, 60},
                     .expect = {0, kChdMaj, 4, kChd1p8},
                     .error = kChdError},
        IdentifyCase{
            .name = "OctaveIs1p8", .mode = 5, .keys = {48, 60}, .expect = {0, kChd1p8, 0, kChd1p8}},
        IdentifyCase{.name = "OctaveForLeft",
                     .mode = 6,
                     .keys = {48, 60},
                     .expect = {0, kChd1p8, 0, kChd1p8}},
        IdentifyCase{.name = "ThreeOctavesRefusedForLeft",
                     .mode = 6,
                     .keys = {36, 48, 60},
                     .expect = {0, 0, 0, 0},
                     .error = kChdError},
        // A set no pattern knows: its three highest keys over the lowest.
        IdentifyCase{.name = "UnknownReadsUpperThreeOverLowest",
                     .mode = 6,
                     .keys = {54, 60, 64, 67},
                     .expect = {0, kChdMaj, 6, kChd1p8}},
        IdentifyCase{.name = "UnknownUpperKeysOfTwoPitchesReadAsC",
                     .mode = 5,
                     .keys = {50, 53, 54, 61, 73, 74},
                     .expect = {0, kChdMaj, 2, kChd1p8}},
        // Where the root follows the chord, a doubled key still moves the bass down.
        IdentifyCase{.name = "Mode3NoDoubling",
                     .mode = 3,
                     .keys = {52, 60, 67},
                     .expect = {0, kChdMaj, 0, kChdMaj}},
        IdentifyCase{.name = "Mode3DoubledKeyMovesBassToLowest",
                     .mode = 3,
                     .keys = {52, 60, 64, 67},
                     .expect = {0, kChdMaj, 4, kChd1p8}},
        IdentifyCase{.name = "Mode3RootWantedInBass",
                     .mode = 3,
                     .keys = {61, 63, 72},
                     .expect = {0, kChdInha2, 1, kChd1p8}},
        IdentifyCase{.name = "SixKeysLowestJoinsAsBass",
                     .mode = 5,
                     .keys = {40, 60, 64, 67, 72, 76, 79},
                     .expect = {0, kChdMaj, 4, kChd1p8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two keys and the chord that came before them. Two notes leave the type open, so the earlier
// chord can settle it: 60 and 64 read as C major by default, as C augmented after C augmented, and
// as C Mb5 after C minor seventh flat five. The expected root is a pitch class, and it may be the
// upper key.
struct TwoKeyCase {
  const char* name;
  std::vector<int> keys;
  // Root and type of the earlier chord, given as state values. The root matters as much as the
  // type: after D augmented, 60 and 64 are still plain C major.
  int prevRoot;
  int prevType;
  Chord expect;
};

// Separate from ChdIdentify because its cases also preset the earlier chord. They all run in mode
// 5, which accepts two keys and takes the lowest as bass.
class ChdTwoKeyRules : public chdtest::ChdTest, public ::testing::WithParamInterface<TwoKeyCase> {};

// The previous chord colours two-key chords that share its root.
TEST_P(ChdTwoKeyRules, FollowPreviousChord) {
  const TwoKeyCase& c = GetParam();
  setMode(5);
  // The earlier chord is written straight into the state after SetUp has cleared it and before
  // detection reads it. Playing a real chord first would leave its keys held and turn the pair
  // into a larger set.
  st().chd_bRootChdOld1 = static_cast<u8>(c.prevRoot);
  st().chd_bTypeChdOld1 = static_cast<u8>(c.prevType);
  for (const int key : c.keys) fw::chd_VDctKeyPut(chdtest::kSource, static_cast<u8>(key), 90);
  fw::chd_VDetect();
  EXPECT_EQ(chord(), c.expect);
}

// The number in each name is the interval in semitones from the lowest key, modulo 12: 57 and 72
// are 15 apart and count as 3. For 1, 2, 5, 8 and 9 the upper key is the root and the lower one
// stays as bass with kChd1p8; for 3, 4, 6, 7, 10 and 11 the lower key is the root. An earlier
// chord on another root can count when it holds the same notes: E flat minor sixth has the pitches
// 3, 6, 10, 0, those of C minor seventh flat five, so 60 and 70 then take that type.
INSTANTIATE_TEST_SUITE_P(
    Intervals, ChdTwoKeyRules,
    ::testing::Values(TwoKeyCase{.name = "d1",
                                 .keys = {60, 61},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {1, kChdM7, 0, kChd1p8}},
                      TwoKeyCase{.name = "d1_afterCsharpMin",
                                 .keys = {60, 61},
                                 .prevRoot = 1,
                                 .prevType = kChdMin,
                                 .expect = {1, kChdMinM7, 0, kChd1p8}},
                      TwoKeyCase{.name = "d2",
                                 .keys = {60, 62},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {2, kChdMaj, 0, kChd1p8}},
                      TwoKeyCase{.name = "d2_afterDm7",
                                 .keys = {60, 62},
                                 .prevRoot = 2,
                                 .prevType = kChdMin7,
                                 .expect = {2, kChdMin7, 0, kChd1p8}},
                      TwoKeyCase{.name = "d3",
                                 .keys = {60, 63},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {0, kChdMin, 0, kChdMin}},
                      TwoKeyCase{.name = "d3_afterCdim",
                                 .keys = {60, 63},
                                 .prevRoot = 0,
                                 .prevType = kChdDim,
                                 .expect = {0, kChdDim, 0, kChdDim}},
                      TwoKeyCase{.name = "d4",
                                 .keys = {60, 64},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {0, kChdMaj, 0, kChdMaj}},
                      TwoKeyCase{.name = "d4_afterCaug",
                                 .keys = {60, 64},
                                 .prevRoot = 0,
                                 .prevType = kChdAug,
                                 .expect = {0, kChdAug, 0, kChdAug}},
                      TwoKeyCase{.name = "d4_afterCm7b5",
                                 .keys = {60, 64},
                                 .prevRoot = 0,
                                 .prevType = kChdMin7b5,
                                 .expect = {0, kChdMb5, 0, kChdMb5}},
                      TwoKeyCase{.name = "d4_afterDaug",
                                 .keys = {60, 64},
                                 .prevRoot = 2,
                                 .prevType = kChdAug,
                                 .expect = {0, kChdMaj, 0, kChdMaj}},
                      TwoKeyCase{.name = "d5",
                                 .keys = {60, 65},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {5, kChdMaj, 0, kChd1p8}},
                      TwoKeyCase{.name = "d5_afterFmin",
                                 .keys = {60, 65},
                                 .prevRoot = 5,
                                 .prevType = kChdMin,
                                 .expect = {5, kChdMin, 0, kChd1p8}},
                      TwoKeyCase{.name = "d6",
                                 .keys = {60, 66},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {0, kChdMb5, 0, kChdMb5}},
                      TwoKeyCase{.name = "d6_afterCmin",
                                 .keys = {60, 66},
                                 .prevRoot = 0,
                                 .prevType = kChdMin,
                                 .expect = {0, kChdDim, 0, kChdDim}},
                      TwoKeyCase{.name = "d7",
                                 .keys = {60, 67},
                                 .prevRoot = 0,
                                 .prevType = kChdMin,
                                 .expect = {0, kChd1p5, 0, kChd1p5}},
                      TwoKeyCase{.name = "d8",
                                 .keys = {60, 68},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {8, kChdMaj, 0, kChd1p8}},
                      TwoKeyCase{.name = "d9",
                                 .keys = {60, 69},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {9, kChdMin, 0, kChd1p8}},
                      TwoKeyCase{.name = "d9_afterAdim7",
                                 .keys = {60, 69},
                                 .prevRoot = 9,
                                 .prevType = kChdDim7,
                                 .expect = {9, kChdDim, 0, kChd1p8}},
                      TwoKeyCase{.name = "d10",
                                 .keys = {60, 70},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {0, kChd7, 0, kChd7}},
                      TwoKeyCase{.name = "d10_afterEbm6",
                                 .keys = {60, 70},
                                 .prevRoot = 3,
                                 .prevType = kChdMin6,
                                 .expect = {0, kChdMin7b5, 0, kChdMin7b5}},
                      TwoKeyCase{.name = "d10_afterFsharp7b5",
                                 .keys = {60, 70},
                                 .prevRoot = 6,
                                 .prevType = kChd7b5,
                                 .expect = {0, kChd7b5, 0, kChd7b5}},
                      TwoKeyCase{.name = "d10_afterCmin",
                                 .keys = {60, 70},
                                 .prevRoot = 0,
                                 .prevType = kChdMin,
                                 .expect = {0, kChdMin7, 0, kChdMin7}},
                      TwoKeyCase{.name = "d11",
                                 .keys = {60, 71},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {0, kChdM7, 0, kChdM7}},
                      TwoKeyCase{.name = "d11_afterCmin",
                                 .keys = {60, 71},
                                 .prevRoot = 0,
                                 .prevType = kChdMin,
                                 .expect = {0, kChdMinM7, 0, kChdMinM7}},
                      // The interval is read from the lowest key, across the octave too.
                      TwoKeyCase{.name = "d3_fromA",
                                 .keys = {57, 72},
                                 .prevRoot = 0,
                                 .prevType = 0,
                                 .expect = {9, kChdMin, 9, kChdMin}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChdIdentifyTest, UnknownSetDuringRedetectionEndsWithError) {
  setMode(6);
  press({54, 60, 64, 67});
  // The normal pass accepts this set by reading C major from 60, 64, 67, so the error checked
  // below must come from the redetection.
  ASSERT_EQ(error(), 0);
  fw::chd_VReDetect(chdtest::kSource);
  // Redetection does not fall back to the three highest keys. It reports the unknown type with
  // root 0, and chd_bReDetectFlag has to be back at 0 even on this failing path, or the next
  // ordinary detection would start with it set.
  EXPECT_EQ(error(), kChdError);
  EXPECT_EQ(st().chd_bRootChdWk, 0);
  EXPECT_EQ(st().chd_bTypeChdWk, kChdUnknown);
  EXPECT_EQ(st().chd_bReDetectFlag, 0);
}

TEST_F(ChdIdentifyTest, BassHoldKeepsTheBassRoot) {
  setMode(5);
  // The hold must be on and the bass root in place before the keys are pressed, as detection
  // otherwise takes the lowest key, 52 % 12 = 4, for the bass.
  st().chd_bBassHold = 1;
  st().chd_bRootBasWk = 7;
  press({52, 60, 67});
  // The chord itself is still detected afresh; only the bass root stays at 7. As that differs from
  // chord root 0, the bass type is kChd1p8.
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 7, kChd1p8}));
}

}  // namespace
