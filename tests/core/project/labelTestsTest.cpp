/*
 * Checks queries used when sections and parts are assigned: label reuse between candidates, bar
 * density, the share of notes that marks a track, duplicate parts and category lookups. Small
 * builders turn literals into records whose position is the bar or track index. For the label
 * queries, a candidate's time range is mapped to bars through the bar lines, and those bars select
 * the labels to compare with the ones of other candidates. The kind of each other candidate
 * decides whether it counts. Many cases use lists of unequal length, since the queries must stop
 * at the shortest.
 */
#include <gtest/gtest.h>

#include "core/model/CEvnt.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/CSecInfo.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "tests/core/project/sampleStyle.h"

namespace {

using D = infoCommonDecorator;

// Bars are 1920 apart, so a candidate from 3840 to 7680 covers bars 2 and 3, its end being
// excluded. An end such as 99999 lies past the last line.
const std::vector<u64> kBarLines = {0, 1920, 3840, 5760, 7680, 9600};

// Labels from (label, alternative) pairs, one per bar.
template <typename Label, typename Alternative>
std::vector<Label> labelsOf(std::initializer_list<std::pair<u64, s64>> values,
                            Alternative Label::*alternative) {
  // One record per pair, so a list shorter or longer than the bar lines can be built on purpose.
  std::vector<Label> labels(values.size());
  size_t bar = 0;
  for (const auto& [label, alt] : values) {
    labels[bar].label = label;
    // The member pointer lets one builder fill either label type; the cast adapts the signed
    // 64-bit literal to the field's own type.
    labels[bar].*alternative = static_cast<Alternative>(alt);
    ++bar;
  }
  return labels;
}

std::vector<tChExistLabel> chLabels(std::initializer_list<std::pair<u64, s64>> values) {
  return labelsOf(values, &tChExistLabel::superLabel);
}

std::vector<CNoteAlncLabel> rhythmLabels(std::initializer_list<std::pair<u64, s64>> values) {
  return labelsOf(values, &CNoteAlncLabel::altLabel);
}

TEST(AssignedLabel, ChannelExistenceCountsOnlyAssignedMains) {
  // Candidate 0 covers bars 2 and 3 (labels 5 and 7); bar 0 carries label 5.
  const auto labels = chLabels({{5, 0}, {6, 0}, {5, 0}, {7, 0}, {8, 0}, {9, 0}});
  // Candidate 0 is the one asked about, and its own kind 9 does not matter here. Candidate 1 has
  // kind 1 and shares label 5 through bar 0, which makes the answer true.
  std::vector<_tSecCandi> candidates = {makeCandidate(3840, 7680, 9), makeCandidate(0, 1920, 1)};
  EXPECT_TRUE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, labels));
  // The shared label is still there, but kind 2 does not count for channel existence, while the
  // rhythm query accepts it.
  candidates[1].kind = 2;
  EXPECT_FALSE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, labels));
  candidates[1] = makeCandidate(1920, 3840, 1);  // bar 1, label 6
  EXPECT_FALSE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, labels));
}

TEST(AssignedLabel, RhythmCountsEveryAssignedKind) {
  const auto labels = rhythmLabels({{5, 0}, {6, 0}, {5, 0}, {7, 0}});
  for (u8 kind : {u8{0}, u8{1}, u8{2}}) {
    const std::vector<_tSecCandi> candidates = {makeCandidate(3840, 7680, 9),
                                                makeCandidate(0, 1920, kind)};
    EXPECT_TRUE(D::isAssignedRhythmLabel(0, false, candidates, kBarLines, labels)) << int(kind);
  }
  // Same ranges and labels as in the loop, so kind 3 alone turns the answer to false.
  const std::vector<_tSecCandi> unassigned = {makeCandidate(3840, 7680, 9),
                                              makeCandidate(0, 1920, 3)};
  EXPECT_FALSE(D::isAssignedRhythmLabel(0, false, unassigned, kBarLines, labels));
}

// The alternative label stands for the label only when it is not 0, and only
// its low 32 bits count.
TEST(AssignedLabel, AlternativesOnlyWhenSet) {
  const std::vector<_tSecCandi> candidates = {makeCandidate(3840, 5760, 9),
                                              makeCandidate(0, 1920, 1)};
  // Bar 2 has label 9 and an alternative whose low 32 bits are 5, the label of bar 0. They match
  // only when alternatives are requested.
  auto labels = chLabels({{5, 0}, {6, 0}, {9, 0x100000005}});
  EXPECT_TRUE(D::isAssignedChExistLabel(0, true, candidates, kBarLines, labels));
  EXPECT_FALSE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, labels));
  // With the alternative at 0, the query falls back to bar 2's own label 9, which now equals that
  // of bar 0, even though alternatives are requested.
  labels[2].superLabel = 0;
  labels[0].label = 9;
  EXPECT_TRUE(D::isAssignedChExistLabel(0, true, candidates, kBarLines, labels));

  const auto rhythm = rhythmLabels({{5, 0}, {6, 0}, {9, 5}});
  EXPECT_TRUE(D::isAssignedRhythmLabel(0, true, candidates, kBarLines, rhythm));
  EXPECT_FALSE(D::isAssignedRhythmLabel(0, false, candidates, kBarLines, rhythm));
}

// Lists of different lengths and bad candidate indices must not read past any list.
TEST(AssignedLabel, IndicesStayInsideTheLists) {
  const std::vector<_tSecCandi> candidates = {makeCandidate(3840, 99999, 9),
                                              makeCandidate(0, 99999, 1)};
  // Labels exist for bars 0 and 1 only, while candidate 0 starts at bar 2, so it has nothing to
  // compare.
  const auto shortLabels = chLabels({{5, 0}, {6, 0}});
  EXPECT_FALSE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, shortLabels));
  // Eight labels against six bar lines: the shared label 1 is found within the bars. Without bar
  // lines, the next check finds no bar at all.
  const auto longLabels =
      chLabels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}});
  EXPECT_TRUE(D::isAssignedChExistLabel(0, false, candidates, kBarLines, longLabels));
  EXPECT_FALSE(D::isAssignedChExistLabel(0, false, candidates, {}, longLabels));
  // With two candidates, 2 is the first index past the end. A bad index gives false from each
  // query, including the one that asks whether assignment is possible.
  for (int c : {-1, 2, 1 << 30}) {
    EXPECT_FALSE(D::isAssignedChExistLabel(c, false, candidates, kBarLines, longLabels));
    EXPECT_FALSE(D::isAssignedRhythmLabel(c, false, candidates, kBarLines, {}));
    EXPECT_FALSE(D::canAssignedAsChExistLabel(c, candidates, kBarLines, longLabels));
  }
}

struct CanAssignCase {
  const char* what;
  std::vector<_tSecCandi> candidates;  // candidate 0 is asked about
  std::vector<std::pair<u64, u64>> labels;
  std::vector<u64> barLines;
  bool expected;
};

class CanAssign : public testing::TestWithParam<CanAssignCase> {};

TEST_P(CanAssign, Decides) {
  const CanAssignCase& c = GetParam();
  std::vector<tChExistLabel> labels(c.labels.size());
  for (size_t bar = 0; bar < labels.size(); ++bar) {
    // Copied field by field instead of through the builder above, because these pairs are
    // unsigned.
    labels[bar].label = c.labels[bar].first;
    labels[bar].superLabel = c.labels[bar].second;
  }
  EXPECT_EQ(D::canAssignedAsChExistLabel(0, c.candidates, c.barLines, labels), c.expected);
}

// Labels are distinct and alternatives are 0, so two different bars can't clash by label; kind and
// time range decide the cases that use this list.
const std::vector<std::pair<u64, u64>> kSixLabels = {{1, 0}, {2, 0}, {3, 0},
                                                     {4, 0}, {5, 0}, {6, 0}};

// A refusal comes from the candidate's own kind, from an overlap with an assigned candidate, or
// from a repeated label. Ranges are half-open: ending at 5760 where a main starts is allowed,
// while 1920 to 5760 against a fill starting at 3840 is not. In the alternative case, bar 4 has
// label 7 but alternative 1, which equals the label of bar 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanAssign,
    testing::Values(
        CanAssignCase{"kind 3 never", {makeCandidate(3840, 7680, 3)}, kSixLabels, kBarLines, false},
        CanAssignCase{"kind 9 free", {makeCandidate(3840, 7680, 9)}, kSixLabels, kBarLines, true},
        CanAssignCase{"overlaps start of a fill",
                      {makeCandidate(1920, 5760, 10), makeCandidate(3840, 7680, 2)},
                      kSixLabels,
                      kBarLines,
                      false},
        CanAssignCase{"touches a main",
                      {makeCandidate(1920, 5760, 10), makeCandidate(5760, 7680, 1)},
                      kSixLabels,
                      kBarLines,
                      true},
        CanAssignCase{"overlaps an unassigned one",
                      {makeCandidate(1920, 5760, 10), makeCandidate(3840, 7680, 4)},
                      kSixLabels,
                      kBarLines,
                      true},
        // Kept as the section search expects: a candidate wholly inside is no overlap.
        CanAssignCase{"holds an assigned two-bar main",
                      {makeCandidate(0, 9600, 9), makeCandidate(1920, 5760, 1)},
                      kSixLabels,
                      kBarLines,
                      true},
        CanAssignCase{"repeats an assigned bar's label",
                      {makeCandidate(5760, 9600, 9), makeCandidate(0, 1920, 1)},
                      {{5, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
                      kBarLines,
                      false},
        CanAssignCase{"repeats it only by the alternative",
                      {makeCandidate(5760, 9600, 9), makeCandidate(0, 1920, 1)},
                      {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {7, 1}, {6, 0}},
                      kBarLines,
                      false},
        CanAssignCase{"labels shorter than the bars",
                      {makeCandidate(5760, 99999, 9), makeCandidate(0, 1920, 1)},
                      {{5, 0}, {2, 0}},
                      kBarLines,
                      true},
        CanAssignCase{"no bar lines",
                      {makeCandidate(0, 1920, 9), makeCandidate(3840, 5760, 2)},
                      kSixLabels,
                      {},
                      true},
        CanAssignCase{"one bar line",
                      {makeCandidate(0, 1920, 9), makeCandidate(0, 1920, 2)},
                      kSixLabels,
                      {0},
                      false}),
    [](const testing::TestParamInfo<CanAssignCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in parameter names, so spaces,
      // apostrophes and hyphens are replaced. Descriptions must stay distinct after this, as
      // duplicate names are rejected.
      for (char& c : name) c = c == ' ' || c == '\'' || c == '-' ? '_' : c;
      return name;
    });

// The outer list is tracks and the inner one is note counts by bar. Inner lists may differ in
// length, which leaves some tracks without the later bars.
std::vector<CTrkInfo> tracksWithCounts(std::initializer_list<std::vector<s64>> perTrack) {
  std::vector<CTrkInfo> tracks;
  for (const std::vector<s64>& counts : perTrack) {
    CTrkInfo t;
    for (s64 n : counts) {
      tCountNote c;
      c.numNote = n;
      t.agregate.countNote.push_back(c);
    }
    tracks.push_back(t);
  }
  return tracks;
}

TEST(MoreRhythm, ComparesBarSumsInsideEachTrack) {
  // Bar sums: 0 -> 3 + 2 + 0 = 5, 1 -> 4 + 1 = 5, 2 -> 1 + 5 = 6 (track 1 has no bar 2).
  const auto tracks = tracksWithCounts({{3, 4, 1}, {2}, {0, 1, 5}});
  // True means the first bar has strictly more notes than the second: 6 against 5 passes, 5
  // against 5 does not.
  EXPECT_TRUE(D::moreRhythmCompareBars(2, 0, tracks));
  EXPECT_FALSE(D::moreRhythmCompareBars(0, 2, tracks));
  EXPECT_FALSE(D::moreRhythmCompareBars(0, 1, tracks));
}

TEST(MoreRhythm, EqualNegativeAndWrappedSums) {
  const auto tracks = tracksWithCounts({{3, 4}, {2, 1}});
  EXPECT_FALSE(D::moreRhythmCompareBars(0, 1, tracks));   // 5 and 5
  // A bar index outside the counts, negative or too large, sums to 0 instead of failing.
  EXPECT_FALSE(D::moreRhythmCompareBars(-1, 0, tracks));  // 0 and 5
  EXPECT_TRUE(D::moreRhythmCompareBars(0, -1, tracks));
  EXPECT_TRUE(D::moreRhythmCompareBars(0, 7, tracks));  // no track covers bar 7
  // Counts add with their low 32 bits only.
  const auto wide = tracksWithCounts({{(s64{1} << 32) + 2, 3}});
  // The first count shrinks to 2 in 32 bits, which is less than 3; a 64-bit comparison would
  // answer true.
  EXPECT_FALSE(D::moreRhythmCompareBars(0, 1, wide));
  // INT32_MAX + 1 wraps to the lowest 32-bit value, which is below the 1 + 0 of bar 1.
  const auto wraps = tracksWithCounts({{INT32_MAX, 1}, {1, 0}});
  EXPECT_FALSE(D::moreRhythmCompareBars(0, 1, wraps));  // the 32-bit sum turns negative
}

TEST(SeemCroma, SeventyPercentOfTheNotes) {
  auto tracks = tracksWithCounts({{60, 40}});
  CTrkInfo& t = tracks[0];
  // The counts total 100 notes, so the threshold is 70 and must be exceeded: 71 passes and 70 does
  // not.
  t.agregate.sumCroma = 71;
  EXPECT_TRUE(D::isSeemCroma(t));
  t.agregate.sumCroma = 70;
  EXPECT_FALSE(D::isSeemCroma(t));
  // With no counts the threshold is 0, so a sum of 0 fails the strict comparison and 1 passes it.
  t.agregate.countNote.clear();
  t.agregate.sumCroma = 0;
  EXPECT_FALSE(D::isSeemCroma(t));
  t.agregate.sumCroma = 1;
  EXPECT_TRUE(D::isSeemCroma(t));
  // A total near the 64-bit limit gives 70 % of it, not a wrapped product.
  auto huge = tracksWithCounts({{INT64_MAX}});
  huge[0].agregate.sumCroma = INT64_MAX / 2;
  EXPECT_FALSE(D::isSeemCroma(huge[0]));
  // INT64_MAX ends in 7, so dividing first drops a remainder of 7. Its share is 7 * 7 / 10, or 4
  // rounded down, which restores the exact threshold without overflow.
  const s64 limit = INT64_MAX / 10 * 7 + 4;  // 70 % of INT64_MAX, rounded down
  huge[0].agregate.sumCroma = limit;
  EXPECT_FALSE(D::isSeemCroma(huge[0]));
  huge[0].agregate.sumCroma = limit + 1;
  EXPECT_TRUE(D::isSeemCroma(huge[0]));
}

CSecInfo sectionWithParts(std::initializer_list<u8> parts) {
  CSecInfo s;
  for (u8 part : parts) {
    CTrkInfo t;
    t.asgn.part = part;
    s.trkInfo.push_back(t);
  }
  return s;
}

TEST(SamePartAssign, FindsAnotherTrackWithThePart) {
  const CSecInfo s = sectionWithParts({10, 12, 10, 16});
  // A value no search here can return, so the checks show that the result is overwritten. The
  // asking track is skipped: track 0 finds 2, track 2 finds 0, and the only holder of part 12 gets
  // -1.
  int found = 9;
  EXPECT_EQ(D::checkSamePartAssign(s, 0, 10, found), kOk);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(D::checkSamePartAssign(s, 2, 10, found), kOk);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(D::checkSamePartAssign(s, 1, 12, found), kOk);
  EXPECT_EQ(found, -1);
  found = 9;
  // Index 4 is one past the four tracks. The call fails, yet the output is still reset to -1.
  EXPECT_EQ(D::checkSamePartAssign(s, 4, 10, found), failStep(1));
  EXPECT_EQ(found, -1);
}

// The configuration form expects sixteen records; a shorter section is searched
// as far as it goes instead of past its end.
TEST(SamePartAssign, ConfigFormStaysInsideTheRecords) {
  const CSecInfo s = sectionWithParts({10, 12, 10});
  int found = 9;
  EXPECT_EQ(D::checkSamePartAssignCfg(s, 0, 10, found), kOk);
  EXPECT_EQ(found, 2);
  // Unlike the form above, an asking index past the records is no error here; the search still
  // finds part 12 in record 1.
  EXPECT_EQ(D::checkSamePartAssignCfg(s, 7, 12, found), kOk);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(D::checkSamePartAssignCfg(s, 0, 14, found), kOk);
  EXPECT_EQ(found, -1);
  CSecInfo full =
      sectionWithParts({16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 11});
  EXPECT_EQ(D::checkSamePartAssignCfg(full, 0, 11, found), kOk);
  EXPECT_EQ(found, -1);  // record 16 is no channel
}

TEST(Category, TablesOfItemsAndModes) {
  const u64 ctab[] = {10, 34, 28, 12, 36, 12, 1, 1, 1, 12, 12, 12, 12, 0, 0};
  for (u8 item = 0; item < std::size(ctab); ++item) {
    EXPECT_EQ(D::getCtabCategory(item), ctab[item]) << int(item);
  }
  // The largest value the argument can hold lies far past the table and gives category 0, as does
  // the mode lookup below.
  EXPECT_EQ(D::getCtabCategory(255), 0u);
  const u8 conv[] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 1, 3, 3, 2, 1, 1, 1, 0};
  for (u8 mode = 0; mode < std::size(conv); ++mode) {
    EXPECT_EQ(D::getConvCategory(mode), conv[mode]) << int(mode);
  }
  EXPECT_EQ(D::getConvCategory(255), 0);
}

TEST(DebugPrintNote, ReadsWithoutFailing) {
  CEvnt event;
  event.setTime(960);
  event.setPost(60, 100, 0, 0);
  // Only the return value is checked, with an empty last list before the text; what gets printed
  // is left open.
  EXPECT_EQ(D::debugPrintNote(event, 480, {}, "note"), kOk);
}

}  // namespace
