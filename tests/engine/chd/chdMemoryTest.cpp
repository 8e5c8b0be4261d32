/*
 * Checks the chord memory helpers one call at a time: the fixture tests write inputs into the
 * state reached through st(), run a chd_ function and compare its return value or the fields it
 * wrote. Calls within one test build on each other, because the spelling of a black key depends on
 * the chord stored before it and key marks stay until they are cleared. The parameterised suite
 * applies the same spelling to whole chords and adds the bass note.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/chd/internal/chdMemory.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"
#include "tests/engine/chd/chdFixture.h"

namespace {

using namespace fw;

class ChdMemoryTest : public chdtest::ChdTest {};

// Root codes number spellings rather than pitch classes: pitch class 6 is 9 when read as F sharp
// and 10 when read as G flat.
constexpr u8 kCodeDb = 3;
constexpr u8 kCodeD = 4;
constexpr u8 kCodeEb = 6;
constexpr u8 kCodeFsharp = 9;
constexpr u8 kCodeGb = 10;

// Notes beyond 127 come down in steps of 12 until they fit, and sums below 0 go up the same way,
// so the pitch class survives: 140 - 24 = 116, 255 - 132 = 123, and 5 - 7 = -2 becomes 10. The
// second argument of chd_BKeyNumCalc counts octaves and the third semitones, so (60, 1, 2) is 60 +
// 12 + 2 = 74.
TEST(ChdNoteNumbers, LimitAndOffsetFoldByOctaves) {
  EXPECT_EQ(chd_BNoteLimitCheck(140), 116);
  EXPECT_EQ(chd_BNoteLimitCheck(127), 127);
  EXPECT_EQ(chd_BNoteLimitCheck(255), 123);
  EXPECT_EQ(chd_BKeyNumCalc(5, 0, -7), 10);
  EXPECT_EQ(chd_BKeyNumCalc(60, 1, 2), 74);
  EXPECT_EQ(chd_BKeyNumCalc(120, 1, 0), 120);
  EXPECT_EQ(chd_BKeyNumCalc(0, -1, 0), 0);
}

TEST_F(ChdMemoryTest, BlackRootSpellingFollowsPreviousChord) {
  chd_VCopyChdOld(3);  // D#/Eb after nothing reads Eb
  EXPECT_EQ(st().chd_bChdRootOld, kCodeEb);
  chd_VCopyChdOld(1);  // after Eb, pitch class 1 reads Db
  EXPECT_EQ(st().chd_bChdRootOld, kCodeDb);
  // The stored code is now D flat, so pitch class 6 takes the flat code; after D below, the same
  // pitch class takes the sharp one.
  EXPECT_EQ(chd_BSpellRoot(6), kCodeGb);
  chd_VCopyChdOld(2);
  EXPECT_EQ(st().chd_bChdRootOld, kCodeD);
  EXPECT_EQ(chd_BSpellRoot(6), kCodeFsharp);
}

TEST_F(ChdMemoryTest, OldChordSetSkipsSingleNoteChords) {
  st().chd_bRootChd = 9;
  st().chd_bTypeChd = kChdMin;
  chd_VOldChordSet();
  // This chord differs in both root and type, so a copy made regardless of its type would show up
  // as 2 and kChd1p8.
  st().chd_bRootChd = 2;
  st().chd_bTypeChd = kChd1p8;
  chd_VOldChordSet();
  EXPECT_EQ(st().chd_bRootChdOld1, 9);
  EXPECT_EQ(st().chd_bTypeChdOld1, kChdMin);
  EXPECT_EQ(st().chd_bChdRootOld, 14);  // A
}

// In the expected bytes the low nibble counts letters from C = 1 to B = 7, and the high nibble is
// 2 for flat, 3 for natural and 4 for sharp: 0x23 is E flat, 0x45 is G sharp. A bassRoot of 255
// means no separate bass, and bassPv then repeats rootPv.
struct PvCase {
  const char* name;
  u8 previousCode;
  u8 root;
  u8 type;
  u8 bassRoot;
  u8 bassType;
  u8 rootPv;
  u8 bassPv;
};

class ChdPvBytes : public chdtest::ChdTest, public ::testing::WithParamInterface<PvCase> {};

TEST_P(ChdPvBytes, SpellRootAndBass) {
  const PvCase& c = GetParam();
  st().chd_bChdRootOld = c.previousCode;
  st().chd_bRootChd = c.root;
  st().chd_bTypeChd = c.type;
  st().chd_bRootBas = c.bassRoot;
  st().chd_bTypeBas = c.bassType;
  // The previous code must be in place before this call, since it decides how root 1 is read: with
  // 0 stored it is C sharp, 0x41, and with kCodeEb it is D flat, 0x22.
  chd_VCnvQlfToPv();
  EXPECT_EQ(st().chd_bChordRootPv, c.rootPv);
  EXPECT_EQ(st().chd_bBassRootPv, c.bassPv);
}

// Bass spelling also depends on the chord above it: pitch class 8 under a C kChdMaj is G sharp,
// 0x45, but under C kChd1p5 it is A flat, 0x26. Initialisers have to follow the member order of
// PvCase, and each name must be unique and usable as a gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, ChdPvBytes,
                         ::testing::Values(PvCase{.name = "C",
                                                  .previousCode = 0,
                                                  .root = 0,
                                                  .type = kChdMaj,
                                                  .bassRoot = 255,
                                                  .bassType = 0,
                                                  .rootPv = 0x31,
                                                  .bassPv = 0x31},
                                           PvCase{.name = "Csharp",
                                                  .previousCode = 0,
                                                  .root = 1,
                                                  .type = kChdMaj,
                                                  .bassRoot = 1,
                                                  .bassType = kChdMaj,
                                                  .rootPv = 0x41,
                                                  .bassPv = 0x41},
                                           PvCase{.name = "DbAfterEb",
                                                  .previousCode = kCodeEb,
                                                  .root = 1,
                                                  .type = kChdMaj,
                                                  .bassRoot = 255,
                                                  .bassType = 0,
                                                  .rootPv = 0x22,
                                                  .bassPv = 0x22},
                                           PvCase{.name = "B",
                                                  .previousCode = 0,
                                                  .root = 11,
                                                  .type = kChdMaj,
                                                  .bassRoot = 255,
                                                  .bassType = 0,
                                                  .rootPv = 0x37,
                                                  .bassPv = 0x37},
                                           PvCase{.name = "Cm7OverEb",
                                                  .previousCode = 0,
                                                  .root = 0,
                                                  .type = kChdMin7,
                                                  .bassRoot = 3,
                                                  .bassType = kChd1p8,
                                                  .rootPv = 0x31,
                                                  .bassPv = 0x23},
                                           PvCase{.name = "CMajOverGsharp",
                                                  .previousCode = 0,
                                                  .root = 0,
                                                  .type = kChdMaj,
                                                  .bassRoot = 8,
                                                  .bassType = kChd1p8,
                                                  .rootPv = 0x31,
                                                  .bassPv = 0x45},
                                           PvCase{.name = "C1p5OverAbStandard",
                                                  .previousCode = 0,
                                                  .root = 0,
                                                  .type = kChd1p5,
                                                  .bassRoot = 8,
                                                  .bassType = kChd1p8,
                                                  .rootPv = 0x31,
                                                  .bassPv = 0x26},
                                           PvCase{.name = "COverE",
                                                  .previousCode = 0,
                                                  .root = 0,
                                                  .type = kChdMaj,
                                                  .bassRoot = 4,
                                                  .bassType = kChd1p8,
                                                  .rootPv = 0x31,
                                                  .bassPv = 0x33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChdMemoryTest, SingleFingerKeyNotes) {
  st().chd_bChdKey = {60, 64, 70, 0, 0, 0};
  chd_VSFKeyNoteSet(0);
  // The third key, 70, comes back an octave lower as 58, while 60 and 64 stay as they are.
  EXPECT_EQ(st().chd_bKeyOnChd, (std::array<u8, 3>{60, 64, 58}));
  st().chd_bDctTranspose = -2;
  EXPECT_EQ(chd_VSFKeyNoteSetSub(0, 60), 58);
  // Split keyboard: below 55 and the split point, then the octave shift.
  st().chd_bDctTranspose = 0;
  st().chd_bAbcSplitPoint = 48;
  st().chd_bSFKeyOct = 1;
  // 60 drops to 48, and one octave up returns it to 60. Five octaves down from 48 would be -12,
  // which ends at 0.
  EXPECT_EQ(chd_VSFKeyNoteSetSub(3, 60), 60);
  st().chd_bSFKeyOct = -5;
  EXPECT_EQ(chd_VSFKeyNoteSetSub(3, 60), 0);
}

TEST_F(ChdMemoryTest, SingleFingerMasterAndKeyOff) {
  st().chd_bAbcSplitPoint = 60;
  chd_VSFMasterNoteSet(3);
  EXPECT_EQ(st().chd_bSFMaster, 55);
  chd_VSFMasterNoteSet(2);
  EXPECT_EQ(st().chd_bSFMaster, 68);
  chd_VSFMasterNoteSet(0);
  EXPECT_EQ(st().chd_bSFMaster, 68);

  st().chd_bKeyOnChd = {60, 64, 67};
  st().chd_bKeyOnBas = 48;
  chd_VMultiSFKeyOff(0);
  EXPECT_EQ(st().chd_bKeyOnChd, (std::array<u8, 3>{255, 255, 255}));
  EXPECT_EQ(st().chd_bKeyOnBas, 48);
  // The first call left 255 in all three entries, so keys are written again before the variant
  // that releases the bass as well.
  st().chd_bKeyOnChd = {60, 64, 67};
  chd_VMultiSFKeyOff(1);
  EXPECT_EQ(st().chd_bKeyOnBas, 255);
}

TEST_F(ChdMemoryTest, MultiKeyOnMarksChannelKeysWhenShapeStarts) {
  // The write position of 2 covers both entries of chd_bDctOnCh set here. When chd_bMultiDct goes
  // from 3 to 1, entry 1 gets 0x80 and entry 0 stays 0.
  st().chd_bDctNoteBufWp[0] = 2;
  st().chd_bDctOnCh = {0, 1};
  st().chd_bMultiDct = 1;
  st().chd_bMultiDctOld = 3;
  chd_VMultiKeyOnCtrl();
  EXPECT_EQ(st().chd_bDctOnVelo[0], 0);
  EXPECT_EQ(st().chd_bDctOnVelo[1], 0x80);
  // The mark is cleared by hand, or the 0x80 from the first call would hide whether the second one
  // wrote it again. With old and current value both 1 nothing starts, so it stays 0.
  st().chd_bDctOnVelo[1] = 0;
  st().chd_bMultiDctOld = 1;
  chd_VMultiKeyOnCtrl();
  EXPECT_EQ(st().chd_bDctOnVelo[1], 0);
}

}  // namespace
