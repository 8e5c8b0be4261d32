/*
 * Walks melody analysis through its stages on a small hand-written song. Notes are written as
 * cells of a channel's distribution, scanned into one record per cell, and tidied into lengths and
 * melody starts. The tidied lines of all sixteen channels are then compared with the melody, which
 * gives a ratio per channel, and the ratios become scores. The last tests run the whole chain and
 * read back which channels carry the mark that clears them. Each test builds its own song, so none
 * depends on another.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/convert/partAssigner.h"
#include "core/model/CSmf.h"
#include "tests/core/convert/partAssignerFixture.h"

namespace {

using partAssignerFixture::AssignSong;
using partAssignerFixture::kBass;
using partAssignerFixture::kChord;
using partAssignerFixture::kMelody;

// Distribution kinds.
constexpr u8 kOnOnly = 1, kOnOff = 2, kOffOnly = 5, kHeld = 9;

// Four cells of 480 ticks per bar, bars of 1920 from tick 0.
struct Grid {
  AssignSong s;
  // These bar starts turn a bar and cell into a tick: bar 1, cell 1 is 1920 + 480 = 2400. The
  // ticks expected below rely on them.
  Grid() { s.info.master.barLine = {0, 1920, 3840, 5760}; }

  // One note per cell (0 = empty cell); kind 2 (struck and released) unless given.
  void melodyLine(u8 ch, const std::vector<u8>& notes, u8 kind = kOnOff) {
    CDistributeInfo& d = s.info.trkInfo[ch].distribute;
    for (size_t i = 0; i < notes.size(); ++i) {
      // Four entries fill a bar, so entry 5 lands in bar 1, cell 1.
      const int bar = static_cast<int>(i / 4);
      const int cell = static_cast<int>(i % 4);
      // An empty cell is still written, with kind 0, so the line covers its cells without gaps.
      d.setDistKind(bar, cell, notes[i], notes[i] == 0 ? 0 : kind);
    }
  }
  void cell(u8 ch, int bar, int cell, std::vector<std::pair<u8, u8>> kinds) {
    for (auto [note, kind] : kinds)
      s.info.trkInfo[ch].distribute.setDistKind(bar, cell, note, kind);
  }
};

TEST(PartAssignerMelody, CellScanReadsStartsReleasesAndHeldNotes) {
  Grid g;
  g.cell(0, 0, 0, {{60, kOnOnly}});
  g.cell(0, 0, 1, {{60, kHeld}});
  g.cell(0, 0, 2, {{60, kOffOnly}});
  // Two notes share this cell: one struck and released, the other only held through it.
  g.cell(0, 0, 3, {{64, kOnOff}, {70, kHeld}});
  g.cell(0, 1, 0, {{0, 0}});  // a second bar, so the scan ends at the section end
  partAssigner a(g.s.config, false, false);
  std::vector<_tMeloNoteInfo> out;
  ASSERT_EQ(a.reserchTimeInterval(g.s.info, 0, 0, 1920, out), kOk);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].isNoteOn, 1);
  EXPECT_EQ(out[0].direction, 1);  // above the initial average of 0
  EXPECT_EQ(out[0].noteAve, 60);
  EXPECT_EQ(out[0].releaseTick, 0u);
  // A held note is active but neither starts nor ends anything.
  EXPECT_EQ(out[1].isNoteOn, 0);
  // The cell lies at 480, but the tick is filled in for a start only, so it stays 0.
  EXPECT_EQ(out[1].tick, 0u);
  EXPECT_EQ(out[1].releaseTick, 0u);
  // An end alone is a release, not a start.
  EXPECT_EQ(out[2].isNoteOn, 0);
  EXPECT_EQ(out[2].releaseTick, 960u);
  // Held notes count in the average of a start.
  EXPECT_EQ(out[3].isNoteOn, 1);
  EXPECT_EQ(out[3].tick, 1440u);
  // (64 + 70) / 2 = 67, higher than the 60 of the previous start, hence direction 1.
  EXPECT_EQ(out[3].noteAve, 67);
  EXPECT_EQ(out[3].direction, 1);
  // Counted from the last start at tick 0, while the next value counts from the release at 960:
  // 1440 - 960 = 480.
  EXPECT_EQ(out[3].intervalFromOn, 1440);
  EXPECT_EQ(out[3].intervalFromOff, 480);
  // Struck and released within one cell, so the release carries the cell's own tick.
  EXPECT_EQ(out[3].releaseTick, 1440u);
  EXPECT_EQ(out[3].barNo, 0u);
  EXPECT_EQ(out[3].rhythmNo, 3u);
}

TEST(PartAssignerMelody, ScanReachingTheEndOfTheDistributionMarksItsLastStartOff) {
  Grid g;
  g.melodyLine(0, {60, 0, 0, 62});
  partAssigner a(g.s.config, false, false);
  std::vector<_tMeloNoteInfo> out;
  // Only one bar is written while the range runs to 7680, so the scan runs out of cells first. It
  // returns those at 480, 960 and 1440.
  ASSERT_EQ(a.reserchTimeInterval(g.s.info, 0, 480, 7680, out), kOk);
  ASSERT_EQ(out.size(), 3u);  // the cell at 0 lies before the range
  EXPECT_EQ(out.back().direction, 3);
  // The last cell holds note 62, yet its average reads 0: the end mark replaces the start's own
  // values.
  EXPECT_EQ(out.back().noteAve, 0);
  // Channels count from 0, so 16 is the first without a track record.
  EXPECT_EQ(a.reserchTimeInterval(g.s.info, 16, 0, 1920, out),
            failStep(partAssigner::kNoChannelRecord));
}

TEST(PartAssignerMelody, TidyMeasuresNoteLengthsAndMarksTheFirstStart) {
  Grid g;
  g.cell(0, 0, 0, {{0, 0}});
  g.cell(0, 0, 1, {{60, kOnOnly}});
  g.cell(0, 0, 2, {{60, kHeld}});
  g.cell(0, 0, 3, {{60, kOffOnly}});
  g.cell(0, 1, 0, {{62, kOnOff}});
  partAssigner a(g.s.config, false, false);
  std::vector<_tMeloNoteInfo> cells;
  ASSERT_EQ(a.reserchTimeInterval(g.s.info, 0, 0, 3840, cells), kOk);
  std::vector<_tMelodyInfo> tidy;
  a.tidyMelodyInfo(g.s.info, 0, cells, tidy);
  // A tidied entry also describes the cell that follows it, so the last cell gets no entry.
  ASSERT_EQ(tidy.size(), cells.size() - 1);
  // The held cell at 960 does not end the note, so its length is 1440 - 480.
  EXPECT_EQ(tidy[1].length, 960u);  // from 480 to the release at 1440
  EXPECT_EQ(tidy[1].meloStart, 1);
  EXPECT_EQ(tidy[1].notDivide, 0);
  EXPECT_EQ(tidy[0].meloStart, 0);
  EXPECT_EQ(tidy[0].notDivide, 1);
  EXPECT_EQ(tidy[0].nextIntervalFromOn, 480);
  // The vector still holds the earlier result, so this also shows that the output is emptied when
  // one cell leaves nothing to pair.
  a.tidyMelodyInfo(g.s.info, 0, {cells[0]}, tidy);
  EXPECT_TRUE(tidy.empty());
}

struct DeviationCase {
  const char* name;
  std::vector<double> ratios;
  std::vector<double> scores;
};

class PartAssignerDeviation : public ::testing::TestWithParam<DeviationCase> {};

TEST_P(PartAssignerDeviation, ScoresOnlyChannelsThatMove) {
  const DeviationCase& c = GetParam();
  std::vector<_tMelodyAlncInSec> list;
  for (size_t i = 0; i < c.ratios.size(); ++i) list.push_back({static_cast<u8>(i), c.ratios[i], 0});
  CalventoConfig config;
  // A score is the distance from the mean in deviations: (0.5 - 0.75) / 0.25 = -1. Equal ratios
  // have deviation 0 and must score 0 instead of being divided by it.
  partAssigner(config, false, false).calcAllianceDeviation(list);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i].score, c.scores[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartAssignerDeviation,
    ::testing::Values(
        // Mean 0.75, deviation 0.25 over the four that move; silence scores 0.
        DeviationCase{.name = "melodyAndDoubling",
                      .ratios = {1.0, 1.0, 0.5, 0.5, 0.0},
                      .scores = {1.0, 1.0, -1.0, -1.0, 0.0}},
        DeviationCase{.name = "allEqual", .ratios = {0.5, 0.5, 0.0}, .scores = {0.0, 0.0, 0.0}},
        DeviationCase{.name = "allSilent", .ratios = {0.0, 0.0}, .scores = {0.0, 0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Melody on channel 0; channel 1 doubles it, channels 2 and 3 move against it.
void doublingSong(Grid& g, const std::string& name, u8 doublingAtri) {
  // Both lines strike in all eight cells and differ in direction: where this one rises from 60 to
  // 64, the other falls from 70 to 66.
  const std::vector<u8> melody = {60, 64, 62, 65, 60, 64, 62, 65};
  const std::vector<u8> contrary = {70, 66, 68, 64, 70, 66, 68, 64};
  g.melodyLine(0, melody);
  g.melodyLine(1, melody);
  g.melodyLine(2, contrary);
  g.melodyLine(3, contrary);
  g.s.info.trkInfo[0].melo = true;
  g.s.addSection(name, {kMelody, doublingAtri, kChord, kChord}, 0, 3840);
}

// Gives one flag per channel, true when its list holds the cleared mark. False therefore means the
// channel is held back.
std::vector<bool> cleared(const _condParts& c) {
  std::vector<bool> out;
  for (const auto& list : c.parts) {
    out.push_back(std::find(list.begin(), list.end(), _condParts::kMelodyCleared) != list.end());
  }
  return out;
}

TEST(PartAssignerMelody, ChannelsShadowingTheMelodyAreHeldBackInMainSections) {
  struct Case {
    const char* section;
    u8 doublingAtri;
    bool melodyCleared;
    bool doublingCleared;
  };
  // The notes are the same throughout, so only section name and attribute decide. Main and Fill
  // hold back the melody and its double, a double with the bass attribute is cleared all the same,
  // and Intro and Ending clear both.
  for (const Case c : {Case{"Main A", kChord, false, false},
                       Case{"Fill In AA", kChord, false, false}, Case{"Main A", kBass, false, true},
                       Case{"Intro A", kChord, true, true}, Case{"Ending B", kChord, true, true}}) {
    SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.doublingAtri));
    Grid g;
    doublingSong(g, c.section, c.doublingAtri);
    partAssigner a(g.s.config, false, false);
    _condParts cond;
    ASSERT_EQ(a.analyzeMelodyAllianceForSection(CSmf(), g.s.info, g.s.style.sections[0], cond),
              kOk);
    const std::vector<bool> got = cleared(cond);
    EXPECT_EQ(got[0], c.melodyCleared);
    EXPECT_EQ(got[1], c.doublingCleared);
    // Contrary motion scores low and silent channels score 0: both cleared.
    for (size_t ch = 2; ch < 16; ++ch) EXPECT_TRUE(got[ch]) << ch;
  }
}

TEST(PartAssignerMelody, AllianceOfIdenticalAndSilentLines) {
  Grid g;
  doublingSong(g, "Main A", kChord);
  partAssigner a(g.s.config, false, false);
  std::array<std::vector<_tMelodyInfo>, 16> tidy;
  // The comparison takes an array of sixteen lines, so silent channels are scanned and tidied too.
  for (u8 ch = 0; ch < 16; ++ch) {
    std::vector<_tMeloNoteInfo> cells;
    ASSERT_EQ(a.reserchTimeInterval(g.s.info, ch, 0, 3840, cells), kOk);
    a.tidyMelodyInfo(g.s.info, ch, cells, tidy[ch]);
  }
  std::vector<_tMelodyAlncInSec> list;
  a.evaAllianceEachMelodyArea(g.s.info, tidy.data(), list);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_DOUBLE_EQ(list[0].alliance, 1.0);  // the melody against itself
  EXPECT_DOUBLE_EQ(list[1].alliance, 1.0);
  EXPECT_GT(list[2].alliance, 0.0);
  EXPECT_LT(list[2].alliance, 0.5);
  EXPECT_DOUBLE_EQ(list[5].alliance, 0.0);
}

TEST(PartAssignerMelody, SongWithoutMelodyClearsEveryChannel) {
  Grid g;
  doublingSong(g, "Main A", kChord);
  // Takes back the melody flag set by the helper. The notes stay, so the clearing comes from the
  // missing flag, even in Main sections.
  g.s.info.trkInfo[0].melo = false;
  g.s.addSection("Main B", {kChord});
  partAssigner a(g.s.config, false, false);
  std::vector<_condParts> conditions;
  ASSERT_EQ(a.analyzeMelodyAlliance(CSmf(), g.s.info, g.s.style, conditions), kOk);
  ASSERT_EQ(conditions.size(), 2u);
  for (const _condParts& c : conditions) {
    for (bool on : cleared(c)) EXPECT_TRUE(on);
  }
}

}  // namespace
