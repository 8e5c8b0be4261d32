/*
 * Checks how a source note is moved onto a played chord, with 255 standing for no note. Most tests
 * start from a record that plays C major over C major and change a few fields, so a new result is
 * owed to those fields. ntr picks the rule (0 moves with the root, 1 keeps the root fixed, 2 looks
 * up a guitar voicing) and ntt the table used with it.
 */
#include "core/chord/CNttConv.h"

#include <gtest/gtest.h>

namespace {

// A root-rule record over C major, limits open, playing C major.
ACC_NTT_PRM overCMajor(s8 ntr, s8 ntt) {
  ACC_NTT_PRM prm;
  prm.srcRoot = 0;
  prm.srcType = 0;
  prm.chordRoot = 0;
  prm.chordType = 0;
  prm.ntr = ntr;
  prm.ntt = ntt;
  // Roots run from 0 to 11, so at 11 no root lies above the highest key and none is turned
  // downwards.
  prm.highKey = 11;
  return prm;
}

u8 transpose(const ACC_NTT_PRM& prm, u8 note) {
  // Starts as a valid note, so a 255 seen by a test was written by the conversion.
  u8 out = 0;
  CNttConv().acc_BTrkObjNoteTranspose(prm, note, out);
  return out;
}

TEST(NttRootRules, RootTranspositionFollowsTheRootAndHighestKey) {
  ACC_NTT_PRM prm = overCMajor(0, 0);
  prm.chordRoot = 7;  // G major
  EXPECT_EQ(transpose(prm, 60), 67);
  EXPECT_EQ(transpose(prm, 62), 69);
  // Root 7 is above 5, so the shift becomes 7 - 12 = -5 and 60 goes to 55. A root equal to the key
  // still goes up.
  prm.highKey = 5;  // roots above F go down
  EXPECT_EQ(transpose(prm, 60), 55);
  prm.chordRoot = 5;
  EXPECT_EQ(transpose(prm, 60), 65) << "F is not above the highest key";
}

TEST(NttRootRules, RootFixedWithTableZeroKeepsEveryNote) {
  ACC_NTT_PRM prm = overCMajor(1, 0);
  for (u8 type : {u8{0}, u8{8}, u8{19}, u8{34}, u8{58}}) {
    prm.chordType = type;
    for (u8 root = 0; root < 12; ++root) {
      prm.chordRoot = root;
      for (u8 note : {u8{0}, u8{61}, u8{127}}) {
        ASSERT_EQ(transpose(prm, note), note) << int(type) << " " << int(root);
      }
    }
  }
}

TEST(NttRootRules, TablesMoveChordTonesOntoThePlayedChord) {
  // Table 2 marks root, third and fifth; over C minor the third lands on E flat.
  ACC_NTT_PRM prm = overCMajor(1, 2);
  prm.chordType = 8;
  EXPECT_EQ(transpose(prm, 64), 63);
  EXPECT_EQ(transpose(prm, 60), 60);
  EXPECT_EQ(transpose(prm, 67), 67);
  prm.chordType = 34;
  EXPECT_EQ(transpose(prm, 64), 64) << "no chord shifts nothing";
  // Root transposition to F major carries the third with the root.
  prm = overCMajor(0, 2);
  prm.chordRoot = 5;
  // The major chord needs no table shift, so only the root counts: 64 + 5 = 69, the A of F major.
  EXPECT_EQ(transpose(prm, 64), 69);
}

// The low limit is applied before the high one, which decides the narrow zone below: 59 rises to
// 71, then drops back to 59 because 71 is above 64.
TEST(NttLimits, FoldOrCut) {
  const CNttConv conv;
  EXPECT_EQ(conv.acc_BGetLimitedNoteNum(130, 0, 127), 118);
  EXPECT_EQ(conv.acc_BGetLimitedNoteNum(130, 0, 255), 255) << "bit 7 cuts";
  EXPECT_EQ(conv.acc_BGetLimitedNoteNum(20, 36, 127), 44) << "raised by whole octaves";
  EXPECT_EQ(conv.acc_BGetLimitedNoteNum(20, 36 | 0x80, 127), 255);
  // A zone narrower than an octave may end below its low limit.
  EXPECT_EQ(conv.acc_BGetLimitedNoteNum(59, 60, 64), 59 + 12 - 12);
  // The limits apply to the rules' result.
  ACC_NTT_PRM prm = overCMajor(0, 0);
  prm.chordRoot = 7;
  prm.highLimit = 60;
  // The rule gives 60 + 7 = 67, which is above 60 and folds down one octave.
  EXPECT_EQ(transpose(prm, 60), 55);
}

TEST(NttGuitarRule, LooksUpTheVoicing) {
  ACC_NTT_PRM prm = overCMajor(2, 0);
  EXPECT_EQ(transpose(prm, 40), 255) << "below the table";
  EXPECT_EQ(transpose(prm, 100), 100) << "above the table";
  EXPECT_EQ(transpose(prm, 60), 48) << "first string of C major";
  EXPECT_EQ(transpose(prm, 62), 255) << "a muted string";
  prm.chordRoot = 2;
  EXPECT_EQ(transpose(prm, 60), 50);
  // A slash bass takes the two lowest pitch classes of a following table.
  prm.ntt = static_cast<s8>(0x80);
  // The bass fields count from here on: 61 gives 48, a C like the bass root, while the chord root
  // is still 2.
  prm.bassRoot = 0;
  prm.bassType = 0;
  EXPECT_EQ(transpose(prm, 61), 48);
  prm.bassRoot = 127;
  prm.bassType = 127;
  EXPECT_EQ(transpose(prm, 61), 255) << "a missing bass fails the root check";
}

struct BadCase {
  const char* name;
  ACC_NTT_PRM prm;
  u8 note;
};

class NttOutsideTables : public testing::TestWithParam<BadCase> {};

TEST_P(NttOutsideTables, GiveNoNote) {
  EXPECT_EQ(transpose(GetParam().prm, GetParam().note), 255);
}

// The record is valid before the edit, so a 255 is owed to what the edit changed. A plain function
// pointer is enough because the lambdas passed in capture nothing.
ACC_NTT_PRM with(void (*edit)(ACC_NTT_PRM&)) {
  ACC_NTT_PRM prm = overCMajor(0, 1);
  edit(prm);
  return prm;
}

// For note 128 the record stays valid and only the note is out of range. Guitar note 200 gives 255
// although 100, also above that table, passes through. Tests are named by index because gtest
// names cannot hold the spaces in the case names.
INSTANTIATE_TEST_SUITE_P(
    Table, NttOutsideTables,
    testing::Values(BadCase{"rule 3", with([](ACC_NTT_PRM& p) { p.ntr = 3; }), 60},
                    BadCase{"table 11", with([](ACC_NTT_PRM& p) { p.ntt = 11; }), 60},
                    BadCase{"guitar table 3", with([](ACC_NTT_PRM& p) {
                              p.ntr = 2;
                              p.ntt = 3;
                            }),
                            60},
                    BadCase{"source root 12", with([](ACC_NTT_PRM& p) { p.srcRoot = 12; }), 60},
                    BadCase{"source root -1", with([](ACC_NTT_PRM& p) { p.srcRoot = -1; }), 60},
                    BadCase{"source type 59", with([](ACC_NTT_PRM& p) { p.srcType = 59; }), 60},
                    BadCase{"played root 12", with([](ACC_NTT_PRM& p) { p.chordRoot = 12; }), 60},
                    BadCase{"played type 127", with([](ACC_NTT_PRM& p) { p.chordType = 127; }), 60},
                    BadCase{"note 128", with([](ACC_NTT_PRM& p) { (void)p; }), 128},
                    BadCase{"guitar note 200", with([](ACC_NTT_PRM& p) { p.ntr = 2; }), 200}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(NttAttribute, ReadsTheSourceRole) {
  const CNttConv conv;
  ACC_NTT_PRM prm = overCMajor(0, 2);
  EXPECT_EQ(conv.getAttribute(prm, 64), 5) << "third of the source chord";
  EXPECT_EQ(conv.getAttribute(prm, 67), 6);
  // Table 0 gives the third no role, so the answer is 0, which is distinct from 255 for a table
  // out of range.
  prm.ntt = 0;
  EXPECT_EQ(conv.getAttribute(prm, 64), 0);
  prm.ntt = 11;
  EXPECT_EQ(conv.getAttribute(prm, 64), 255);
}

}  // namespace
