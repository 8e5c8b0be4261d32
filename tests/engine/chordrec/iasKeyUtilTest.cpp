// Key-on buffers, key bits and their tables.

#include <gtest/gtest.h>

#include <bit>

#include "engine/chordrec/internal/iasKeyUtil.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;
using iastest::keysOf;
using iastest::notesOf;

// Checks the helpers that store held keys as one bit per note, and those that treat a chord as
// twelve pitch-class bits. The buffer tests build their input with `keysOf` and read results back
// with `notesOf`, so a wrong bit shows up as a wrong note number. The pitch-class tests use 0x091
// (bits 0, 4 and 7) as the main example and follow it through rotations and inversions. Bad
// arguments are checked twice: by the value returned and by the condition text the verify hook
// records.
class IasKeyUtilTest : public iastest::IasTest {};

// Entry 0 has no set bit for the rule to find, so its 9 is checked apart from the loop. For 0x14
// the top table gives 4 and the bottom table 2.
TEST_F(IasKeyUtilTest, BitPositionTablesFollowTheirRule) {
  EXPECT_EQ(T_MF_BMAP_TOP[0], 9);
  EXPECT_EQ(T_MF_BMAP_BOT[0], 9);
  for (unsigned v = 1; v < 256; ++v) {
    EXPECT_EQ(T_MF_BMAP_TOP[v], std::bit_width(v) - 1) << v;
    EXPECT_EQ(T_MF_BMAP_BOT[v], std::countr_zero(v)) << v;
  }
  // Entry i masks the bits below i, so entry 4 is 0x000F and entry 0 is empty.
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(T_ISBITT[i], (1u << i) - 1) << i;
}

TEST_F(IasKeyUtilTest, KeyOnBufferHoldsNotesBitByBit) {
  KeyOnBuf buf{};
  IAS_KeyOn(buf, 0);
  IAS_KeyOn(buf, 61);
  IAS_KeyOn(buf, 127);
  // Note 200 would fall in byte 25, past byte 15, which holds the highest key.
  IAS_KeyOn(buf, 200);  // ignored: no such key
  EXPECT_EQ(buf[0], 0x01);
  EXPECT_EQ(buf[7], 0x20);  // 61 = byte 7, bit 5
  EXPECT_EQ(buf[15], 0x80);
  EXPECT_EQ(IAS_GetKeyOnCount(buf), 3);
  IAS_KeyOff(buf, 61);
  EXPECT_EQ(notesOf(buf), (std::vector<int>{0, 127}));
}

// 255 passes the check as "no note", while 188 fails it. Both read as released, and the two
// queries stay opposites of each other.
TEST_F(IasKeyUtilTest, NoNoteCountsAsReleasedAndOtherBadNotesAreReported) {
  const KeyOnBuf buf = keysOf({60});
  EXPECT_EQ(IAS_IsKeyOn(buf, 255), 0);
  EXPECT_EQ(IAS_IsKeyOff(buf, 255), 1);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(IAS_IsKeyOn(buf, 188), 0);  // 188 mod 128 = 60 must not be read
  EXPECT_EQ(IAS_IsKeyOff(buf, 188), 1);
  EXPECT_EQ(reports(),
            (std::vector<std::string>(2, "((keyNo >= 0) && (keyNo <= 127)) || keyNo == 0xff")));
}

// The limit itself stays and the notes above it go. As a signed byte 255 is -1, so even note 0
// lies above it and the buffer ends up empty.
TEST_F(IasKeyUtilTest, HigherKeyOffReadsTheNoteAsSignedByte) {
  KeyOnBuf buf = keysOf({0, 40, 127});
  IAS_HigherKeyOff(buf, 127);
  EXPECT_EQ(notesOf(buf), (std::vector<int>{0, 40, 127}));
  IAS_HigherKeyOff(buf, 39);
  EXPECT_EQ(notesOf(buf), (std::vector<int>{0}));
  IAS_HigherKeyOff(buf, 255);
  EXPECT_FALSE(IAS_HasKeyOn(buf));
}

TEST_F(IasKeyUtilTest, SetTestsAndCounts) {
  const KeyOnBuf a = keysOf({40, 52, 100});
  const KeyOnBuf b = keysOf({40, 52, 64, 100});
  EXPECT_EQ(IAS_IsSubsetKeyOn(a, b), 1);
  EXPECT_EQ(IAS_IsSubsetKeyOn(b, a), 0);
  EXPECT_EQ(IAS_IsSubsetKeyOn(KeyOnBuf{}, a), 1);
  EXPECT_EQ(IAS_IsSameKeyOn(a, a), 1);
  EXPECT_EQ(IAS_IsSameKeyOn(a, b), 0);
  EXPECT_EQ(IAS_HasSameKeyOn(a, keysOf({100})), 1);
  EXPECT_EQ(IAS_HasSameKeyOn(a, keysOf({101})), 0);
  EXPECT_EQ(IAS_GetSameKeyOnCount(a, b), 3);
  EXPECT_EQ(IAS_GetHigherKeyOnCount(b, 52), 2);
  EXPECT_EQ(IAS_GetHigherKeyOnCount(b, 127), 0);
  KeyOnBuf upper = keysOf({1});
  // Both copies exclude the limit note and add to the target: note 1 survives here, and 127
  // survives the lower copy.
  IAS_CopyHigherKeyOnBuf(upper, b, 52);
  EXPECT_EQ(notesOf(upper), (std::vector<int>{1, 64, 100}));
  KeyOnBuf lower = keysOf({127});
  IAS_CopyLowerKeyOnBuf(lower, b, 64);
  EXPECT_EQ(notesOf(lower), (std::vector<int>{40, 52, 127}));
}

// The second argument is the answer for an empty buffer. Counting starts at 0, so from the top 127
// is 0, 65 is 1 and 64 is 2; an index past the last held key gives 255.
TEST_F(IasKeyUtilTest, NoteSearches) {
  EXPECT_EQ(IAS_GetTopNote(KeyOnBuf{}, 255), 255);
  EXPECT_EQ(IAS_GetBottomNote(KeyOnBuf{}, 0), 0);
  const KeyOnBuf buf = keysOf({3, 64, 65, 127});
  EXPECT_EQ(IAS_GetTopNote(buf, 255), 127);
  EXPECT_EQ(IAS_GetBottomNote(buf, 255), 3);
  EXPECT_EQ(IAS_GetNthBottomNote(buf, 3), 127);
  EXPECT_EQ(IAS_GetNthTopNote(buf, 2), 64);
  EXPECT_EQ(IAS_GetNthTopNote(buf, 4), 255);
  EXPECT_EQ(IAS_GetNthBottomNote(buf, 4), 255);
  KeyOnBuf cut = buf;
  IAS_CutBottomNote(cut);
  EXPECT_EQ(notesOf(cut), (std::vector<int>{64, 65, 127}));
  KeyOnBuf empty{};
  IAS_CutBottomNote(empty);
  EXPECT_FALSE(IAS_HasKeyOn(empty));
}

TEST_F(IasKeyUtilTest, PitchClassesOfBuffers) {
  // Notes 52 and 76 share pitch class 4, so four keys give three bits.
  EXPECT_EQ(IAS_GetKeyBitPattern(keysOf({36, 52, 67, 76})), 0x091);
  EXPECT_EQ(IAS_GetLowestKeyBitPattern(keysOf({45, 60})), 1 << 9);
  EXPECT_EQ(IAS_GetLowestKeyBitPattern(KeyOnBuf{}), 0);
}

TEST_F(IasKeyUtilTest, KeyBitBasics) {
  EXPECT_EQ(IAS_NoteToKeyIndex(61), 1);
  EXPECT_EQ(IAS_NoteToKeyBit(71), 1 << 11);
  // An empty mask and pitch class 0 both give index 0, so a caller must test for empty first.
  EXPECT_EQ(IAS_KeyBitToIndex(0), 0);
  EXPECT_EQ(IAS_KeyBitToIndex(0x1000), 0);  // only bits 0-11 are pitch classes
  EXPECT_EQ(IAS_KeyBitToIndex(0x0A0), 5);
  EXPECT_EQ(IAS_GetRootKeyBit(0x0A0), 0x020);
  EXPECT_EQ(IAS_GetRootKeyBit(0xF000), 0);
  EXPECT_EQ(IAS_GetKeyBitCount(0xF091), 3);
  EXPECT_EQ(IAS_IsSubsetKeyBit(0x011, 0x091), 1);
  EXPECT_EQ(IAS_IsSubsetKeyBit(0x111, 0x091), 0);
}

TEST_F(IasKeyUtilTest, RotationsWrapWithinTheOctave) {
  // Bits 0, 4 and 7 move down by 4 to 8, 0 and 3, which is 0x109. A shift of 16 does the same,
  // being 4 modulo 12.
  EXPECT_EQ(IAS_RotateKeyBitToRight(0x091, 4), 0x109);
  EXPECT_EQ(IAS_RotateKeyBitToRight(0x091, 16), 0x109);
  EXPECT_EQ(IAS_RotateKeyBitToLeft(0x109, 4), 0x091);
  EXPECT_EQ(IAS_RotateKeyBitToLeft(0x800, 1), 0x001);
  EXPECT_EQ(IAS_RotateKeyBitToLeft(0x091, 0), 0x091);
  for (u16 bits : {0x001, 0x091, 0x5A5, 0xFFF}) {
    for (u8 n = 0; n < 12; ++n) {
      EXPECT_EQ(IAS_RotateKeyBitToLeft(IAS_RotateKeyBitToRight(bits, n), n), bits);
    }
  }
  EXPECT_TRUE(reports().empty());
  IAS_RotateKeyBitToLeft(0x001, 130);
  EXPECT_EQ(reports(), std::vector<std::string>{"shiftdat < 128"});
}

// The inversion test returns the upward shift that turns the first list into the second: 0x244 is
// bits 2, 6 and 9, hence 2. Zero is a real match, so -1 stands for none.
TEST_F(IasKeyUtilTest, ChordKeyListsAndInversions) {
  EXPECT_EQ(IAS_GetChordKeyList(0x091, 1 << 9), (1 << 9) | (1 << 1) | (1 << 4));
  EXPECT_EQ(IAS_IsSameWithInvertedKeyList(0x091, 0x091), 0);
  EXPECT_EQ(IAS_IsSameWithInvertedKeyList(0x091, 0x244), 2);
  EXPECT_EQ(IAS_IsSameWithInvertedKeyList(0x091, 0x089), -1);
}

TEST_F(IasKeyUtilTest, BassRotationMovesTheBassToBitZero) {
  u16 list = 0x091;
  EXPECT_EQ(IAS_RotateBassKeyToLSB(&list, 1 << 4), 4);
  EXPECT_EQ(list, 0x109);
  list = 0x091;
  EXPECT_EQ(IAS_RotateBassKeyToLSB(&list, 0x001), 0);
  EXPECT_EQ(IAS_RotateBassKeyToLSB(&list, 0), 0);
  EXPECT_EQ(list, 0x091);
  u16 empty = 0;
  EXPECT_EQ(IAS_RotateBassKeyToLSB(&empty, 1 << 4), 0);
  EXPECT_EQ(IAS_RotateBassKeyToLSB(nullptr, 1 << 4), 0);
  // The empty list and the null pointer both return 0, but together they leave a single report.
  EXPECT_EQ(reports(), std::vector<std::string>{"inputKeyList != 0"});
}

// The list turns down until the given number of its notes have reached bit 0. The third arrival in
// a three-note list is a full turn of 12, returned as 0.
TEST_F(IasKeyUtilTest, StepwiseRotationCountsArrivals) {
  u16 list = 0x091;
  EXPECT_EQ(IAS_GetRotateKeyBit(&list, 1), 4);
  EXPECT_EQ(list, 0x109);  // E, G, C over E
  list = 0x091;
  EXPECT_EQ(IAS_GetRotateKeyBit(&list, 3), 0);
  EXPECT_EQ(list, 0x091);
  list = 0x091;
  EXPECT_EQ(IAS_GetRotateKeyBit(&list, 0), 0);
  u16 empty = 0;
  EXPECT_EQ(IAS_GetRotateKeyBit(&empty, 1), 0);
}

TEST_F(IasKeyUtilTest, InvertedKeyListDataTurnsBothHalves) {
  // The low half turns down by 4 to 0x0109 while the high half turns up by 4, from bit 0 to bit 4.
  EXPECT_EQ(IAS_GetInvertedKeyListData(0x0001'0091u, 1), 0x0010'0109u);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(IAS_GetInvertedKeyListData(0x0001'0000u, 1), 0x0001'0000u);
  EXPECT_EQ(reports(), std::vector<std::string>{"keyListData.keyList != 0"});
}

}  // namespace
