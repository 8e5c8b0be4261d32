#include "core/analysis/analyzeSMFbyDrumAlliance2.h"

#include <gtest/gtest.h>

#include "core/model/midiBytes.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/model/testTicks.h"

namespace {

using analysistest::kAtriBass;
using analysistest::kAtriDrum;
using analysistest::SongBuilder;

using testticks::kGrid;

std::vector<CNoteAlncLabel> labelsOf(const SongBuilder& b) {
  const CInfoSmf song = b.build(kGrid);
  std::vector<CNoteAlncLabel> result(3);  // stale content must go
  analyzeSMFbyDrumAlliance2 run(song, result);
  return result;
}

std::vector<u64> uniteLabels(const std::vector<CNoteAlncLabel>& bars) {
  std::vector<u64> out;
  for (const auto& b : bars) out.push_back(b.label);
  return out;
}

std::vector<s64> variants(const std::vector<CNoteAlncLabel>& bars) {
  std::vector<s64> out;
  for (const auto& b : bars) out.push_back(b.altLabel);
  return out;
}

TEST(DrumAlliance, NoDrumTrackGivesNoLabels) {
  SongBuilder b(4);
  b.track(0, kAtriBass);
  for (int bar = 0; bar < 4; ++bar) b.hit(0, bar, 0, 36, 4);
  EXPECT_TRUE(labelsOf(b).empty());
}

// Six drum notes; every note plays its own steady pattern in each bar unless a
// bar swaps some of them for a far-off pattern (more than five cells apart, so
// nothing merges).
SongBuilder grooveWithSwaps(const std::vector<int>& swapsPerBar) {
  const u8 notes[] = {35, 36, 38, 42, 46, 49};
  SongBuilder b(static_cast<int>(swapsPerBar.size()));
  b.track(midi::kDrumChannel, kAtriDrum);
  for (int bar = 0; bar < static_cast<int>(swapsPerBar.size()); ++bar) {
    for (int n = 0; n < 6; ++n) {
      if (n < swapsPerBar[bar]) {
        for (int s = 1; s < 16; s += 2) b.hit(midi::kDrumChannel, bar, s, notes[n]);
      } else {
        b.hit(midi::kDrumChannel, bar, 0, notes[n]);
      }
    }
  }
  return b;
}

TEST(DrumAlliance, FourDifferingNotesStillTakeTheLabelFiveWait) {
  const auto bars = labelsOf(grooveWithSwaps({0, 0, 0, 0, 4, 5}));
  EXPECT_EQ(uniteLabels(bars), (std::vector<u64>{1, 1, 1, 1, 1, 2}));
  // The four-note variant of label 1 is a variant of its own.
  EXPECT_EQ(variants(bars), (std::vector<s64>{0, 0, 0, 0, 1, 0}));
  // One note record per drum note, in first-met order, with zero labels.
  ASSERT_EQ(bars[0].members.size(), 6u);
  EXPECT_EQ(bars[0].members[0].noteNo, 35);
  EXPECT_EQ(bars[0].members[0].label, 0);
  EXPECT_EQ(bars[0].patternBits, 0u);
}

TEST(DrumAlliance, PatternsOneCellApartShareLabelAndVariant) {
  SongBuilder b(4);
  b.track(midi::kDrumChannel, kAtriDrum);
  for (int bar = 0; bar < 4; ++bar) {
    for (int s = 0; s < 16; s += 2) b.hit(midi::kDrumChannel, bar, s, 42);
    b.hit(midi::kDrumChannel, bar, 0, 36);
    b.hit(midi::kDrumChannel, bar, 8, 36);
  }
  b.hit(midi::kDrumChannel, 2, 10, 36);  // one extra kick cell
  const auto bars = labelsOf(b);
  EXPECT_EQ(uniteLabels(bars), (std::vector<u64>{1, 1, 1, 1}));
  EXPECT_EQ(variants(bars), (std::vector<s64>{0, 0, 0, 0}));
}

TEST(DrumAlliance, BarsAfterTheLastDrumHitAreNotListed) {
  SongBuilder b(8);
  b.track(midi::kDrumChannel, kAtriDrum).track(0, kAtriBass);
  for (int bar = 0; bar < 3; ++bar) b.hit(midi::kDrumChannel, bar, 0, 36);
  for (int bar = 0; bar < 8; ++bar) b.hit(0, bar, 0, 40, 4);
  EXPECT_EQ(labelsOf(b).size(), 3u);
}

TEST(DrumAlliance, SilentBarGetsALabelAmongTheOthers) {
  SongBuilder b(5);
  b.track(midi::kDrumChannel, kAtriDrum);
  for (int bar : {0, 1, 3, 4}) {
    b.hit(midi::kDrumChannel, bar, 0, 36);
    b.hit(midi::kDrumChannel, bar, 4, 38);
  }
  const auto bars = labelsOf(b);
  ASSERT_EQ(bars.size(), 5u);
  for (const auto& bar : bars) EXPECT_NE(bar.label, 0u);
}

}  // namespace
