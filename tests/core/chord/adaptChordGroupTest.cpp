#include <gtest/gtest.h>

#include "tests/core/chord/adaptChordFixture.h"

namespace {

using chordtest::AdapterTest;
using Notes = std::vector<int>;

// --- Whole-group conversion through a one-row table ---

struct VoicingCase {
  const char* name;
  const convTbl::Uni* table;
  s8 convAdjust;
  int shift;
  Notes expect;
};

void PrintTo(const VoicingCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupVoicing : public AdapterTest, public testing::WithParamInterface<VoicingCase> {};

TEST_P(GroupVoicing, KeepsTheVoicingOnTheTableChord) {
  const VoicingCase& c = GetParam();
  auto& g = group({{0, 480, 60}, {0, 480, 64}, {0, 480, 67}});
  EXPECT_EQ(adapter.adaptChordForceGrp(*c.table, c.shift, 0, 1000, 0, 127, c.convAdjust, g), kOk);
  EXPECT_EQ(chosen(g), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupVoicing,
    testing::Values(VoicingCase{"C E G stays", &convTbl::UNI_MAJ, 0, 0, {60, 64, 67}},
                    VoicingCase{"one inversion up", &convTbl::UNI_MAJ, 1, 0, {64, 67, 72}},
                    VoicingCase{"one inversion down", &convTbl::UNI_MAJ, -1, 0, {55, 60, 64}},
                    // A whole cycle of inversions is no step at all.
                    VoicingCase{"three inversions", &convTbl::UNI_MAJ, 3, 0, {60, 64, 67}},
                    VoicingCase{
                        "onto the major-seventh table", &convTbl::UNI_MAJ7, 0, 0, {59, 64, 67}},
                    // Shifted to G B D, then fitted top down: D to C, B to G, G to E.
                    VoicingCase{"shifted", &convTbl::UNI_MAJ, 0, -5, {52, 55, 60}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdapterTest, GroupMethodSkipsRemovedAndOutOfWindowNotes) {
  auto& g = group({{0, 480, 60}, {0, 480, 64}, {0, 480, 67}, {960, 1200, 71}});
  g.schedules[2]->choice = adaptChordSchedule::kRemoved;
  ASSERT_EQ(adapter.adaptChordForceGrp(convTbl::UNI_MAJ, 0, 0, 960, 0, 127, 1, g), kOk);
  // The top of the voicing is now E (64); 71 starts at the window's end.
  EXPECT_EQ(chosen(g), (Notes{64, 67, -1, 71}));
  EXPECT_EQ(g.schedules[3]->choice, 0);
}

TEST_F(AdapterTest, SingleCandidateFoldsAndStaysInTheMidiRange) {
  auto& g = group({{0, 10, 60}, {0, 10, 125}});
  adaptChordSchedule& s = *g.schedules[0];
  adapter.coordinateAdaptChordUni(60, -14, 50, 70, s);
  EXPECT_EQ(s.choice, adaptChordSchedule::kDown);
  EXPECT_EQ(s.downNote, 58) << "46 folds one octave up into the zone";
  EXPECT_EQ(s.downCost, 2);
  adapter.coordinateAdaptChordUni(60, 3, 50, 70, s);
  EXPECT_EQ(s.choice, adaptChordSchedule::kUp);
  EXPECT_EQ(s.upNote, 63);
  EXPECT_EQ(s.downNote, 255);

  adaptChordSchedule& high = *g.schedules[1];
  high.shift = 6;
  adapter.coordinateAdaptChordUni(125, 0, 0, 255, high);
  EXPECT_EQ(high.choice, 0) << "131 is no note: the note keeps its number";
  EXPECT_EQ(high.upNote, 255);
}

// --- Guitar methods ---

TEST_F(AdapterTest, StrokePutsEachStringOnItsPitchClass) {
  auto& g = group({{0, 480, 52}, {0, 480, 55}, {0, 480, 60}, {0, 480, 64}}, grpKind::kSingle);
  // Strings 5, 3 and 0 (0 wins over 2); the top note finds string 0 taken.
  g.schedules[0]->stringMask = 0x20;
  g.schedules[1]->stringMask = 0x08;
  g.schedules[2]->stringMask = 0x01 | 0x04;
  g.schedules[3]->overlaps.push_back(g.schedules[2].get());
  ASSERT_EQ(adapter.adaptChordForceGtrNTT_Strm(convTbl::UNI_GTRNTT_STRM, 0, 0, 480, 40, 90, g),
            kOk);
  // Targets in the octave of the top note (60-71): string 5 D, 3 F, 0 B.
  EXPECT_EQ(chosen(g), (Notes{62, 65, 71, -1}));
  EXPECT_EQ(g.schedules[3]->choice, adaptChordSchedule::kRemoved);

  _tNoteGrpSchedule empty;
  EXPECT_EQ(adapter.adaptChordForceGtrNTT_Strm(convTbl::UNI_GTRNTT_STRM, 0, 0, 480, 40, 90, empty),
            failStep(adaptChord::kEmptyGuitarGroup));
}

TEST_F(AdapterTest, ArpeggioWalksTheStringsDownFromTheTopNote) {
  auto& g =
      group({{0, 100, 48}, {120, 220, 52}, {240, 340, 55}, {360, 460, 60}}, grpKind::kArpeggio);
  ASSERT_EQ(adapter.adaptChordForceGtrNTT_Arp(convTbl::UNI_GTRNTT_ARP, 0, 0, 1000, 0, 127, 0, g),
            kOk);
  // The top note takes string 0 (B, 59), the next ones A, G, F in its octave.
  EXPECT_EQ(chosen(g), (Notes{53, 55, 57, 59}));
  ASSERT_EQ(adapter.adaptChordForceGtrNTT_Arp(convTbl::UNI_GTRNTT_ARP, 0, 0, 1000, 0, 127, 1, g),
            kOk);
  EXPECT_EQ(chosen(g), (Notes{65, 67, 69, 71})) << "convAdjust moves by octaves";
}

TEST(PairSorts, AreStableByTheFirstMember) {
  std::vector<std::pair<u8, s8>> small = {{7, 1}, {0, 2}, {7, 3}, {3, 4}, {0, 5}};
  adaptChord::sortForPiarSmaller(small);
  EXPECT_EQ(small, (std::vector<std::pair<u8, s8>>{{0, 2}, {0, 5}, {3, 4}, {7, 1}, {7, 3}}));
  std::vector<std::pair<u8, u8>> large = {{60, 1}, {67, 2}, {60, 3}, {64, 4}};
  adaptChord::sortForPiarLarger(large);
  EXPECT_EQ(large, (std::vector<std::pair<u8, u8>>{{67, 2}, {64, 4}, {60, 1}, {60, 3}}));
}

}  // namespace
