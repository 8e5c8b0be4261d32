/*
 * Exercises the detector from key events to chord, mode by mode, along with the key buffers it
 * maintains. Events go into a ring through chd_VDctKeyPut; chd_VDetect drains it, updates the held
 * notes of each source and then writes chord and error flag into the global chdState, which the
 * tests read back. The mode must be set before detection runs, since it decides how the held keys
 * are read and whether the ring is drained at all. Redetection skips the ring and works from the
 * keys still held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/chd/internal/chdDetect.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"
#include "tests/engine/chd/chdFixture.h"

namespace {

using namespace fw;
using chdtest::Chord;

class ChdDetectTest : public chdtest::ChdTest {};

// Copies the held notes of one source in stored order, which is highest first. The sources share
// one flat buffer with kChdSlotCount slots each, so source 2 starts at 2 * kChdSlotCount;
// chd_bDctNoteBufWp gives the number of slots in use, and nothing past it is read.
std::vector<int> heldNotes(u8 source = chdtest::kSource) {
  const ChdState& s = chdState;
  std::vector<int> notes;
  for (int i = 0; i < s.chd_bDctNoteBufWp[source]; ++i) {
    notes.push_back(s.chd_bDctNoteBuf[source * kChdSlotCount + i]);
  }
  return notes;
}

// One key set with the result it should give. A voicing that starts with 0 is not compared, which
// the fingered cases use; multiKind is the value expected in chd_bMultiDct, and error the one in
// chd_bDctErrFlag.
struct SingleFingerCase {
  const char* name;
  u8 mode;
  std::vector<int> keys;
  Chord expect;
  std::array<int, 3> voicing;
  int multiKind = 0;
  int error = 0;
};

class ChdSingleFinger : public chdtest::ChdTest,
                        public ::testing::WithParamInterface<SingleFingerCase> {};

TEST_P(ChdSingleFinger, NamesChordAndVoicing) {
  const SingleFingerCase& c = GetParam();
  setMode(c.mode);
  for (const int key : c.keys) chd_VDctKeyPut(chdtest::kSource, static_cast<u8>(key), 64);
  chd_VDetect();
  EXPECT_EQ(chord(), c.expect);
  EXPECT_EQ(error(), c.error);
  if (c.voicing[0] != 0) {
    const std::array<int, 3> voicing = {st().chd_bChdKey[0], st().chd_bChdKey[1],
                                        st().chd_bChdKey[2]};
    EXPECT_EQ(voicing, c.voicing);
  }
  EXPECT_EQ(st().chd_bMultiDct, c.multiKind);
}

// In mode 1 the highest key is the root and keys below it choose the type by colour: 59 is white
// and gives the seventh, 58 is black and gives the minor. Voicings start from the root's place
// between 60 and 71, except B, which goes down to 59, so key 47 yields 59, 59 + 4 = 63 and 59 + 7
// = 66. Upper notes may drop an octave: F sharp minor seventh is 66, 69 - 12 = 57 and 76 - 12 =
// 64. Mode 2 wants a fixed shape below the root and otherwise falls back to fingered reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChdSingleFinger,
    ::testing::Values(SingleFingerCase{.name = "Mode1_C",
                                       .mode = 1,
                                       .keys = {60},
                                       .expect = {0, kChdMaj, 0, kChdMaj},
                                       .voicing = {60, 64, 67}},
                      SingleFingerCase{.name = "Mode1_WhiteBelowIsSeventh",
                                       .mode = 1,
                                       .keys = {60, 59},
                                       .expect = {0, kChd7, 0, kChd7},
                                       .voicing = {60, 64, 58}},
                      SingleFingerCase{.name = "Mode1_BlackBelowIsMinor",
                                       .mode = 1,
                                       .keys = {60, 58},
                                       .expect = {0, kChdMin, 0, kChdMin},
                                       .voicing = {60, 63, 67}},
                      SingleFingerCase{.name = "Mode1_BothIsMinorSeventh",
                                       .mode = 1,
                                       .keys = {60, 59, 58},
                                       .expect = {0, kChdMin7, 0, kChdMin7},
                                       .voicing = {60, 63, 58}},
                      SingleFingerCase{.name = "Mode1_HighRootVoicedDown",
                                       .mode = 1,
                                       .keys = {47},
                                       .expect = {11, kChdMaj, 11, kChdMaj},
                                       .voicing = {59, 63, 66}},
                      SingleFingerCase{.name = "Mode2_ShapeEmin",
                                       .mode = 2,
                                       .keys = {64, 63},
                                       .expect = {4, kChdMin, 4, kChdMin},
                                       .voicing = {64, 67, 59},
                                       .multiKind = 1},
                      SingleFingerCase{.name = "Mode2_CsharpReachesMinorThird",
                                       .mode = 2,
                                       .keys = {61, 58},
                                       .expect = {1, kChdMin, 1, kChdMin},
                                       .voicing = {61, 64, 68},
                                       .multiKind = 1},
                      SingleFingerCase{.name = "Mode2_FsharpThreeKeys",
                                       .mode = 2,
                                       .keys = {66, 65, 63},
                                       .expect = {6, kChdMin7, 6, kChdMin7},
                                       .voicing = {66, 57, 64},
                                       .multiKind = 1},
                      // Not the shape: fingered for left, which refuses two pitch classes.
                      SingleFingerCase{.name = "Mode2_NoShapeRefused",
                                       .mode = 2,
                                       .keys = {64, 60},
                                       .expect = {0, kChdMaj, 0, kChdMaj},
                                       .voicing = {0, 0, 0},
                                       .multiKind = 3,
                                       .error = kChdError},
                      SingleFingerCase{.name = "Mode2_FourKeysFingered",
                                       .mode = 2,
                                       .keys = {60, 64, 67, 70},
                                       .expect = {0, kChd7, 0, kChd7},
                                       .voicing = {0, 0, 0},
                                       .multiKind = 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 6 as the facade runs it: one key, then two, then three.
TEST_F(ChdDetectTest, FingeredForLeftBuildsUpKeyByKey) {
  setMode(6);
  // An F minor preset tells an untouched chord from one rewritten with zeros.
  st().chd_bRootChdWk = 5;
  st().chd_bTypeChdWk = kChdMin;
  press({48});
  EXPECT_EQ(error(), kChdError);
  EXPECT_EQ(chord(), (Chord{5, kChdMin, 0, 0}));
  press({52});
  EXPECT_EQ(error(), kChdError);
  // The two-key reading is written even though the left-hand variant refuses it, so a set error
  // flag does not mean an unchanged chord.
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 0, kChdMaj}));
  press({55});
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 0, kChdMaj}));
}

TEST_F(ChdDetectTest, ReleasesKeepTheChordAndTheNextPressUsesKeysStillHeld) {
  setMode(6);
  press({48, 52, 55});
  release(55);
  release(52);
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 0, kChdMaj}));
  EXPECT_EQ(heldNotes(), std::vector<int>{48});
  // With 48 still down the held set is 48, 52, 57, which reads as A minor (57 % 12 = 9) over C.
  press({57, 52});
  EXPECT_EQ(chord(), (Chord{9, kChdMin, 0, kChd1p8}));
}

TEST_F(ChdDetectTest, RepeatedPressStoresNoDuplicate) {
  setMode(6);
  press({60});
  press({64, 60});
  press({60});
  EXPECT_EQ(heldNotes(), (std::vector<int>{64, 60}));
}

TEST_F(ChdDetectTest, SeventeenthKeyDropsTheLowest) {
  std::vector<int> expect;
  // The 16 slots keep 56 down to 41, so 40 is the note to lose. Rising, it is already stored and
  // gets pushed out by 56; falling, it arrives last and finds no room.
  for (int n = 56; n > 40; --n) expect.push_back(n);
  for (const bool rising : {true, false}) {
    SetUp();
    setMode(6);
    for (int i = 0; i < 17; ++i) press({rising ? 40 + i : 56 - i});
    EXPECT_EQ(heldNotes(), expect) << (rising ? "rising" : "falling");
  }
}

TEST_F(ChdDetectTest, StoppedModeLeavesRingUntilModeChanges) {
  setMode(12);
  press({52, 55, 60});
  EXPECT_EQ(heldCount(), 0);
  EXPECT_NE(st().chd_bDctKeyRp, st().chd_bDctKeyWp);
  // The three presses are still waiting in the ring, so detection under mode 6 picks them up
  // without any new key.
  setMode(6);
  chd_VDetect();
  EXPECT_EQ(st().chd_bDctKeyRp, st().chd_bDctKeyWp);
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 4, kChd1p8}));
}

TEST_F(ChdDetectTest, OffAndUnknownModesEndPressWithError) {
  setMode(0);
  press({60, 64, 67});
  EXPECT_EQ(error(), kChdError);
  EXPECT_EQ(heldCount(), 0);
  setMode(13);
  press({60, 64, 67});
  EXPECT_EQ(error(), kChdError);
  // An unknown mode still stores the keys; only the chord reading is refused.
  EXPECT_EQ(heldCount(), 3);
  EXPECT_EQ(chord(), (Chord{0, 0, 0, 0}));
}

TEST_F(ChdDetectTest, ForeignRingEntriesAreSkipped) {
  setMode(6);
  chd_VDctKeyPut(3, 60, 100);   // no such source
  chd_VDctKeyPut(2, 200, 100);  // no such note
  chd_VDetect();
  EXPECT_EQ(heldCount(), 0);
  // The read index has caught up with the write index, so bad entries are consumed and cannot hold
  // up later ones.
  EXPECT_EQ(st().chd_bDctKeyRp, st().chd_bDctKeyWp);
}

TEST_F(ChdDetectTest, LeftVoiceReadsSourceZeroFingered) {
  setMode(1);
  // With the left voice on, source 0 is read as fingered despite mode 1, so one key is too few.
  // Setting chd_bAbcOnOff brings single-finger reading back: 60 is still held when 64 arrives,
  // making 64 the root (64 % 12 = 4) and 60 the white key below that adds the seventh.
  st().chd_bLeftOnOff = kOn;
  press({60}, 0);
  EXPECT_EQ(error(), kChdError);
  st().chd_bAbcOnOff = 1;
  press({64}, 0);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(chord(), (Chord{4, kChd7, 4, kChd7}));
}

TEST_F(ChdDetectTest, SourceZeroKeepsReleaseList) {
  setMode(6);
  st().chd_bDctOffNote.fill(kChdNoNote);
  press({60, 64}, 0);
  // The velocity sent is 100, which has bit 7 clear, so the detector itself set this mark.
  EXPECT_EQ(st().chd_bDctVeloBuf[0] & 0x80, 0x80);
  release(64, 0);
  release(60, 0);
  release(50, 0);  // not held: nothing to record
  EXPECT_EQ(st().chd_bDctOffNote[0], 64);
  EXPECT_EQ(st().chd_bDctOffNote[1], 60);
  EXPECT_EQ(st().chd_bDctOffStat[1], 1);
  EXPECT_EQ(st().chd_bDctOffNote[2], kChdNoNote);
  // A repeated press of a held key takes it off the list; later entries move up.
  press({64, 60}, 0);
  // 64 is held by now, so this press removes it from slot 0 and 60 moves up from slot 1. The press
  // before found both keys released and left their entries alone.
  press({64}, 0);
  EXPECT_EQ(st().chd_bDctOffNote[0], 60);
  EXPECT_EQ(st().chd_bDctOffNote[1], kChdNoNote);
  EXPECT_EQ(heldNotes(0), (std::vector<int>{64, 60}));
}

// A release with every slot of the list taken used to search for a free slot forever.
TEST_F(ChdDetectTest, SourceZeroReleaseWithFullListStillLetsKeyGo) {
  setMode(6);
  // Every slot gets a note, so the release below finds no free one; it goes unrecorded, yet 64
  // must still leave the held notes.
  for (u8 i = 0; i < kChdOffSlotCount; ++i) st().chd_bDctOffNote[i] = static_cast<u8>(100 + i);
  const auto list = st().chd_bDctOffNote;
  press({60, 64, 67}, 0);
  release(64, 0);
  EXPECT_EQ(heldNotes(0), (std::vector<int>{67, 60}));
  EXPECT_EQ(st().chd_bDctOffNote, list);
}

TEST_F(ChdDetectTest, HeldKeyQueries) {
  // Stores 60 for source 1 with octave -1 and transpose 3. The getters answer 0 for a note that is
  // not held, which is also a valid stored value, so only chd_BDctOffKeyCheck tells the two apart.
  // Source 3 does not exist and counts as not held.
  chd_VDctOnSet(60, 90, -1, 3, 1);
  EXPECT_EQ(chd_BDctOffKeyCheck(60, 1), 1);
  EXPECT_EQ(chd_BDctOffKeyCheck(61, 1), 0);
  EXPECT_EQ(chd_BDctOffOctGet(60, 1), -1);
  EXPECT_EQ(chd_BDctOffTransGet(60, 1), 3);
  EXPECT_EQ(chd_BDctOffChGet(60, 1), 0);
  EXPECT_EQ(chd_BDctOffTransGet(61, 1), 0);
  EXPECT_EQ(chd_BDctOffKeyCheck(60, 3), 0);
}

TEST_F(ChdDetectTest, RedetectionReadsKeysStillHeld) {
  setMode(6);
  press({52, 55, 60});
  // Spoils the root so that a correct chord afterwards can only come from reading the held keys
  // again.
  st().chd_bRootChdWk = 5;
  chd_VReDetect(chdtest::kSource);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 4, kChd1p8}));
}

TEST_F(ChdDetectTest, RedetectionRefusesFewPitchesAndSomeModes) {
  setMode(6);
  // Three keys but two pitch classes, as 48 and 60 are both C. Adding 67 brings the third, so the
  // refusals in the loop are due to the mode and not to the keys.
  press({48, 60, 64});
  chd_VReDetect(chdtest::kSource);
  EXPECT_EQ(error(), kChdError);
  press({67});
  for (const u8 mode : {1, 7, 12}) {
    setMode(mode);
    chd_VReDetect(chdtest::kSource);
    EXPECT_EQ(error(), kChdError) << int{mode};
  }
}

}  // namespace
