/*
 * Checks the note conversion tables and the functions that read them. An attribute table gives
 * each of the twelve degrees of a chord type an attribute, and that attribute with the chord type
 * picks a row of semitone offsets in acc_btNTT. Some tests pin single rows, while others walk all
 * chord types and test rules that every row must keep. The guitar tables hold finished note
 * numbers instead of offsets and have their own lookup. The last tests run the note limits and the
 * full move from one chord to another.
 */
#include "engine/acc/noteTranspose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr u8 kMajor = 0;

// Widens the entries to s32 so that a failed comparison prints numbers and negative offsets keep
// their sign.
std::vector<s32> nttRow(u32 attribute, u32 type) {
  const auto& row = acc_btNTT[attribute][type];
  return {row.begin(), row.end()};
}

std::vector<u32> attributeRow(u32 table, u32 type) {
  const auto& row = acc_btAttribute[table][type];
  return {row.begin(), row.end()};
}

// Degree bits of the chord tones of a type, read back from attribute table 1.
u16 chordTonesOf(u32 type) {
  u16 bits = 0;
  for (u32 d = 0; d < 12; ++d) {
    if (acc_btAttribute[1][type][d] == 1) bits = static_cast<u16>(bits | 1u << d);
  }
  return bits;
}

TEST(NoteTransposeTables, TellingRowsOverAMajorChord) {
  // Attribute 5 takes each degree to degree 4: 0 + 4 = 4, 8 - 4 = 4, and 9 + 7 = 16, which is 4 an
  // octave up.
  EXPECT_EQ(nttRow(5, kMajor), (std::vector<s32>{4, 3, 2, 1, 0, -1, -2, -3, -4, 7, 6, 5}));
  // Attribute 1 goes to the nearest of the chord tones 0, 4 and 7. Degree 2 lies two away from
  // both 0 and 4, and the tie goes down.
  EXPECT_EQ(nttRow(1, kMajor), (std::vector<s32>{0, -1, -2, 1, 0, -1, 1, 0, -1, -2, 2, 1}));
  EXPECT_EQ(attributeRow(1, kMajor), (std::vector<u32>{1, 3, 2, 3, 1, 3, 3, 1, 3, 2, 3, 3}));
  EXPECT_EQ(attributeRow(2, kMajor), (std::vector<u32>{4, 3, 2, 3, 5, 3, 3, 6, 3, 2, 3, 3}));
  struct HighRow {
    u32 table;
    std::vector<u32> row;
  };
  // Attribute 9 stands on degree 4 in all eight tables. They differ in which of 11 on degree 7, 10
  // on degree 9 and 12 on degree 11 are added, and together they cover each combination once.
  const HighRow rows[] = {
      {3, {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}},   {4, {0, 0, 0, 0, 9, 0, 0, 11, 0, 0, 0, 0}},
      {5, {0, 0, 0, 0, 9, 0, 0, 0, 0, 10, 0, 0}},  {6, {0, 0, 0, 0, 9, 0, 0, 11, 0, 10, 0, 0}},
      {7, {0, 0, 0, 0, 9, 0, 0, 0, 0, 10, 0, 12}}, {8, {0, 0, 0, 0, 9, 0, 0, 11, 0, 10, 0, 12}},
      {9, {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 12}},  {10, {0, 0, 0, 0, 9, 0, 0, 11, 0, 0, 0, 12}},
  };
  for (const HighRow& r : rows) EXPECT_EQ(attributeRow(r.table, kMajor), r.row) << r.table;
}

TEST(NoteTransposeTables, NoChordAndAttributeZeroNeverMove) {
  for (u32 a = 0; a < kAttributeCount; ++a) {
    for (u32 d = 0; d < 12; ++d) EXPECT_EQ(acc_btNTT[a][kNoChordType][d], 0) << a;
  }
  for (u32 t = 0; t < kChordTypeCount; ++t) {
    for (u32 d = 0; d < 12; ++d) EXPECT_EQ(acc_btNTT[0][t][d], 0) << t;
  }
  for (u32 k = 0; k < kNttTableCount; ++k) {
    // Tables 1 and 2 still give attribute 3 without a chord, which is harmless to the note because
    // the offsets for that type are all 0.
    const u32 expect = k == 1 || k == 2 ? 3 : 0;
    for (u32 d = 0; d < 12; ++d) EXPECT_EQ(acc_btAttribute[k][kNoChordType][d], expect) << k;
  }
}

// Every offset of every chord type lands where its attribute says, inside its window.
TEST(NoteTransposeTables, OffsetsLandOnTheirTargetsWithinTheirWindows) {
  for (u32 t = 0; t < kChordTypeCount; ++t) {
    if (t == kNoChordType) continue;
    const u16 tones = chordTonesOf(t);
    // Without chord tones the search for the nearest one below would have nothing to compare with.
    ASSERT_NE(tones, 0) << t;
    for (s32 d = 0; d < 12; ++d) {
      const s32 nearest = acc_btNTT[1][t][d];
      // The + 12 keeps the sum from going negative, since % in C++ keeps the sign: degree 0 with
      // offset -1 must read as 11.
      EXPECT_TRUE(tones >> ((d + nearest + 12) % 12) & 1) << "type " << t << " degree " << d;
      // Looks on both sides at every smaller distance and expects no chord tone there, which
      // proves that the offset is the shortest. For an offset of 0 the loop does not run.
      for (s32 closer = 0; closer < (nearest < 0 ? -nearest : nearest); ++closer) {
        EXPECT_FALSE(tones >> ((d + closer) % 12) & 1) << "type " << t << " degree " << d;
        EXPECT_FALSE(tones >> ((d - closer + 12) % 12) & 1) << "type " << t << " degree " << d;
      }
      // Attributes 4..6 and 7..12 each land on one degree for every source degree.
      for (u32 a = 4; a < kAttributeCount; ++a) {
        // Each window is twelve semitones wide, so exactly one offset inside it reaches a given
        // target. With -4 to 7, degree 9 can reach degree 4 only by +7, because -5 is outside.
        const s32 offset = acc_btNTT[a][t][d];
        if (a <= 6) {
          EXPECT_GE(offset, -4) << t;
          EXPECT_LE(offset, 7) << t;
        } else {
          EXPECT_GE(offset, -6) << t;
          EXPECT_LE(offset, 5) << t;
          // The offset at degree 0 is itself the target, so the landing points of all other
          // degrees are compared with it.
          EXPECT_EQ((d + offset + 12) % 12, (acc_btNTT[a][t][0] + 12) % 12) << a << " " << t;
        }
      }
      // Attribute 7 leads to the chord root from everywhere.
      EXPECT_EQ((d + acc_btNTT[7][t][d] + 12) % 12, 0) << t;
    }
  }
}

// Attributes 0 to 3 may repeat within a row, but from 4 up each names one particular role, so two
// degrees with the same one would double it.
TEST(NoteTransposeTables, ChordTonesGetTheirRoleOnlyOnce) {
  for (u32 t = 0; t < kChordTypeCount; ++t) {
    for (u32 k = 2; k < kNttTableCount; ++k) {
      std::vector<u32> seen(kAttributeCount, 0);
      for (u32 d = 0; d < 12; ++d) ++seen[acc_btAttribute[k][t][d]];
      for (u32 a = 4; a < kAttributeCount; ++a) EXPECT_LE(seen[a], 1u) << k << " " << t;
    }
  }
  // In type 58 attributes 10 and 12 share a target, so 12 stands on the seventh.
  EXPECT_EQ(acc_btAttribute[7][58][9], 10);
  EXPECT_EQ(acc_btAttribute[7][58][11], 12);
  // 11 - 2 = 9, the degree that carries attribute 10 in the row above.
  EXPECT_EQ(acc_btNTT[12][58][11], -2);
}

TEST(NoteTransposeTables, ShuffleMovesOnlyAttributesFourToEight) {
  for (u32 a = 0; a < kAttributeCount; ++a) {
    for (u32 i = 0; i < 12; ++i) {
      if (a < 4 || a > 8) {
        EXPECT_EQ(acc_btShuffle[a][i], a);
      }
      EXPECT_EQ(acc_btShuffle[a][0], a);
    }
  }
  EXPECT_EQ(acc_btShuffle[4][3], 6);
  EXPECT_EQ(acc_btShuffle[7][4], 8);
  // Both values fit the second index minus the first, modulo 12: 2 - 3 wraps to 11, and 127 - 0
  // leaves 7.
  EXPECT_EQ(acc_btScale[3][2], 11);
  EXPECT_EQ(acc_btScale[0][127], 7);
}

// The indexes run table, block, root, chord type, then degree. The text in `at` repeats them in
// that order, so a failure names its row.
TEST(NoteTransposeGuitar, EveryVoicingKeepsTheGuitarRules) {
  const GuitarTable* tables[] = {&acc_btGuitarNTT_type0, &acc_btGuitarNTT_type1,
                                 &acc_btGuitarNTT_type2};
  for (u32 k = 0; k < kGuitarTableCount; ++k) {
    for (u32 b = 0; b < kGuitarBlockCount; ++b) {
      for (u32 r = 0; r < 12; ++r) {
        for (u32 t = 0; t < kChordTypeCount; ++t) {
          const auto& row = (*tables[k])[b][r][t];
          const std::string at = std::to_string(k) + "/" + std::to_string(b) + "/" +
                                 std::to_string(r) + "/" + std::to_string(t);
          if (t == kNoChordType) {
            for (u8 v : row) EXPECT_EQ(v, kNoNote) << at;
            continue;
          }
          for (u8 v : row) EXPECT_TRUE(v == kNoNote || (v >= 40 && v <= 82)) << at;
          ASSERT_NE(row[0], kNoNote) << at;
          // The entry for degree 0 must sound the chord root, whatever octave the voicing puts it
          // in.
          EXPECT_EQ(row[0] % 12, r) << at;
          for (u32 d : {3u, 6u, 8u, 10u}) EXPECT_EQ(row[d], kNoNote) << at;
          if (k == 2) {
            EXPECT_EQ(row[2], kNoNote) << at;
            EXPECT_EQ(row[4], kNoNote) << at;
          }
        }
      }
    }
  }
  const auto& cMajor = acc_btGuitarNTT_type0[1][0][0];
  EXPECT_EQ(std::vector<u32>(cMajor.begin(), cMajor.end()),
            (std::vector<u32>{48, 43, 255, 255, 48, 55, 255, 60, 255, 64, 255, 67}));
  // This row is the C row moved up by 2 throughout, with the empty places unchanged.
  const auto& dMajor = acc_btGuitarNTT_type0[1][2][0];
  EXPECT_EQ(std::vector<u32>(dMajor.begin(), dMajor.end()),
            (std::vector<u32>{50, 45, 255, 255, 50, 57, 255, 62, 255, 66, 255, 69}));
}

// Arguments are note, table, chord type and root. Note 60 has degree 0 and gives the 48 of the C
// row above; 71 has degree 11 and gives the 69 of the D row. The last three calls each have one
// index just past its table.
TEST(NoteTransposeGuitar, LookupPassesHighNotesAndRefusesLowOnesAndBadIndexes) {
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(40, 0, 0, 0), kNoNote);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(100, 0, 0, 0), 100);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(60, 0, 0, 0), 48);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(71, 0, 0, 2), 69);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(60, 3, 0, 0), kNoNote);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(60, 0, 59, 0), kNoNote);
  EXPECT_EQ(acc_tbl_BNoteTransposeNTR3(60, 0, 0, 12), kNoNote);
}

// The note is signed and wide because it may lie outside 0 to 127 before it is limited. An
// expected 255 means no note.
struct LimitCase {
  const char* name;
  s32 note;
  u8 low;
  u8 high;
  u8 expect;
};

class NoteTransposeLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(NoteTransposeLimits, FoldsOrDrops) {
  const LimitCase& c = GetParam();
  EXPECT_EQ(acc_BGetLimitedNoteNum(c.note, c.low, c.high), c.expect);
}

// A limit with its top bit set drops the note instead of folding it by octaves: 188 is 60 + 128
// and 255 is 127 + 128. So 40 under a low limit of 60 becomes 64, but under 188 it is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteTransposeLimits,
    testing::Values(
        LimitCase{.name = "raisedTwoOctaves", .note = 40, .low = 60, .high = 127, .expect = 64},
        LimitCase{.name = "droppedBelow", .note = 40, .low = 188, .high = 127, .expect = 255},
        LimitCase{.name = "loweredAnOctave", .note = 130, .low = 0, .high = 127, .expect = 118},
        LimitCase{.name = "droppedAbove", .note = 130, .low = 0, .high = 255, .expect = 255},
        LimitCase{.name = "inside", .note = 64, .low = 60, .high = 72, .expect = 64},
        // A low limit above the high one: raised, then lowered below the low limit.
        LimitCase{.name = "crossedLimits", .note = 50, .low = 70, .high = 65, .expect = 62},
        // Folding under a high limit of 3 would leave 0..127: no note.
        LimitCase{.name = "foldLeavesRange", .note = 5, .low = 0, .high = 3, .expect = 255}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(NoteTransposeRoot, BypassTablesMoveByTheRootOrNotAtAll) {
  for (u8 root = 0; root < 12; ++root) {
    // Table 0 ignores the chord type, so several types must give the same result.
    for (u8 type : {u8{0}, u8{8}, u8{19}, u8{34}, u8{58}}) {
      s32 out = 0;
      ASSERT_TRUE(acc_OTransposeByRoot(0, 0, 60, 0, kMajor, root, type, 11, out));
      EXPECT_EQ(out, 60 + root);
      ASSERT_TRUE(acc_OTransposeByRoot(0, 0, 60, 0, kMajor, root, type, 5, out));
      // A root above the highest key of 5 moves the note an octave lower: root 5 gives 65, root 6
      // gives 54.
      EXPECT_EQ(out, root > 5 ? 48 + root : 60 + root);
      ASSERT_TRUE(acc_OTransposeByRoot(1, 0, 61, 0, kMajor, root, type, 5, out));
      EXPECT_EQ(out, 61);
    }
  }
}

TEST(NoteTransposeRoot, ChordTablesFollowTheChord) {
  s32 out = 0;
  // E over C major under A minor with table 1, root rule: E + 9 = C#, nearest tone C# -> C.
  ASSERT_TRUE(acc_OTransposeByRoot(0, 1, 64, 0, kMajor, 9, 8, 11, out));
  EXPECT_EQ(out, 72);
  // Root fixed: E over C major under C minor drops to E flat.
  ASSERT_TRUE(acc_OTransposeByRoot(1, 1, 64, 0, kMajor, 0, 8, 11, out));
  EXPECT_EQ(out, 63);
  // Indexes that leave their tables give no answer.
  EXPECT_FALSE(acc_OTransposeByRoot(2, 0, 60, 0, 0, 0, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 11, 60, 0, 0, 0, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 1, 128, 0, 0, 0, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 1, 60, 12, 0, 0, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 1, 60, 0, 59, 0, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 1, 60, 0, 0, 16, 0, 11, out));
  EXPECT_FALSE(acc_OTransposeByRoot(0, 1, 60, 0, 0, 0, 88, 11, out));
}

}  // namespace
