// Bar distances, chorus and repeat bars and their rhythm groups.

#include "core/analysis/ChromaRhythmDecorator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/analysis/ChorusExtractor.h"
#include "tests/core/analysis/chromaSong.h"
#include "tests/core/analysis/letterSong.h"

namespace {

using analysistest::ChromaSong;
using Tavirel::ChorusExtractor;
using Tavirel::ChromaRhythmDecorator;
using Tavirel::ChromaSequence;
using Tavirel::ChromaSequenceAnalyzer;
using Groups = std::vector<_tLabelRhythmGrp>;

using analysistest::kBeat;

using letterSong::group;

// Bars whose chords and melody never repeat under any transposition.
void wander(ChromaSong& song, int bar, u32& seed, u8 velocity) {
  // The seed is carried by reference, so each bar continues the number sequence instead of
  // restarting it and sounding like the bar before. The draw uses the bits above 16 because the
  // low bits of such a generator repeat after a short period. Chord notes fall in 40 to 75, melody
  // notes in 60 to 83.
  for (u64 beat = 0; beat < 4; ++beat) {
    const u64 tick = song.barTick(bar) + beat * kBeat;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      song.note(ChromaSong::kBacking, tick, kBeat, static_cast<u8>(40 + (seed >> 16) % 36),
                velocity);
    }
    seed = seed * 1103515245u + 12345u;
    song.note(ChromaSong::kMelody, tick, kBeat / 2, static_cast<u8>(60 + (seed >> 16) % 24),
              velocity);
  }
}

// The same loud phrase: a rising line over two alternating chords.
void chorus(ChromaSong& song, int bar, int index) {
  for (u64 beat = 0; beat < 4; ++beat) {
    const u64 tick = song.barTick(bar) + beat * kBeat;
    // Even bars of the phrase use a major triad on 48, odd ones on 53. The melody climbs one step
    // per beat and starts one step higher in each bar: index 0 plays 64 to 67, index 7 plays 71 to
    // 74.
    const u8 root = index % 2 == 0 ? 48 : 53;
    for (u8 step : {0, 4, 7}) song.note(ChromaSong::kBacking, tick, kBeat, root + step, 120);
    song.note(ChromaSong::kMelody, tick, kBeat, static_cast<u8>(64 + index + beat), 120);
    song.note(ChromaSong::kDrum, tick, kBeat / 4, 36, 120);
  }
}

// Quiet wandering verses, an 8-bar chorus at bar 16 and again at bar 32.
struct ChorusSong {
  ChorusSong() : song(48) {
    // One seed serves every verse bar, so the passages before, between and after the choruses all
    // differ from each other.
    u32 seed = 7;
    for (int bar = 0; bar < 48; ++bar) {
      const bool inChorus = (bar >= 16 && bar < 24) || (bar >= 32 && bar < 40);
      if (inChorus) {
        // Both choruses start on a multiple of 8, so bars 16 and 32 both get index 0 and the two
        // passages are note for note the same.
        chorus(song, bar, bar % 8);
      } else {
        wander(song, bar, seed, 40);
      }
    }
    // The groups cover bars 0 to 47 without a gap, both ends included. Only the two chorus
    // passages carry label 3, which is how the test recognises them in the output.
    groups = {group(0, 15, 2), group(16, 23, 3), group(24, 31, 2), group(32, 39, 3),
              group(40, 47, 4)};
  }
  ChromaSong song;
  Groups groups;
};

TEST(ChorusExtraction, RepeatedLoudPassageBecomesAScoredChorusGroup) {
  ChorusSong s;
  const CInfoSmf& info = s.song.info();
  Groups chorus, repeat;
  std::vector<double> excitement;
  ChromaRhythmDecorator(s.song.smf, info).annotate(s.groups, chorus, repeat, excitement);
  // There is one value per bar line, not per bar, so the closing line counts too.
  EXPECT_EQ(excitement.size(), info.master.barLine.size());
  ASSERT_FALSE(chorus.empty());
  bool first = false, second = false;
  for (const _tLabelRhythmGrp& g : chorus) {
    EXPECT_EQ(g.label, 3u);
    // In a chorus group, kind holds the score taken from the excitement, and 4 is the lowest score
    // that is kept.
    EXPECT_GE(g.kind, 4u);
    // The flags only require that both passages turn up; the order and number of the groups are
    // left open.
    first = first || g.startBar == 16;
    second = second || g.startBar == 32;
  }
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  // The analysis' own groups keep their counters.
  for (const _tLabelRhythmGrp& g : s.groups) EXPECT_EQ(g.kind, 0u);
}

TEST(ChorusExtraction, FewerThanNineBarLinesGiveNoBars) {
  ChromaSong song(7);
  // All seven bars are identical, so the empty lists come from the song's length and not from a
  // lack of repetition. Seven bars have eight bar lines, one too few, yet the excitement is still
  // filled in.
  for (int bar = 0; bar < 7; ++bar) chorus(song, bar, 0);
  std::vector<s32> chorusBars, repeatBars, tenths;
  std::vector<double> excitement;
  ChorusExtractor().extract(song.smf, song.info(), chorusBars, repeatBars, tenths, excitement);
  EXPECT_TRUE(chorusBars.empty());
  EXPECT_TRUE(repeatBars.empty());
  EXPECT_TRUE(tenths.empty());
  EXPECT_EQ(excitement.size(), 8u);
}

TEST(MeasureDistance, BarsOfOtherBeatCountsOrSilentBeatsNeverMatch) {
  // Bars 0 and 1 in 4/4, bar 2 in 3/4, all with a note on every beat; bars 3
  // and 4 are silent 3/4 bars.
  ChromaSong song(5);
  song.meter(2, 3, 4);
  for (int bar = 0; bar < 3; ++bar) {
    for (u64 beat = 0; beat < (bar == 2 ? 3u : 4u); ++beat) {
      song.note(0, song.barTick(bar) + beat * kBeat, kBeat, 60);
    }
  }
  const CInfoSmf& info = song.info();
  ChromaSequence backing, melody, rhythm;
  Tavirel::ChromaVectorExtractor(song.smf, info).makeChromaSequence(backing, melody, rhythm);
  const ChromaSequenceAnalyzer analyzer(info.master);
  Tavirel::IntMatrix bars;
  analyzer.makeDistanceMatrix(backing, bars, info.master);
  ASSERT_EQ(bars.size(), 6u);
  EXPECT_EQ(bars[0][1], 0);   // equal bars
  EXPECT_EQ(bars[0][2], -1);  // 4/4 against 3/4
  EXPECT_EQ(bars[2][0], -1);
  // Each of the three beats in bar 2 has level 100 in a single pitch class and faces a silent
  // beat, which costs 100 under every transposition: 3 x 100 = 300.
  EXPECT_EQ(bars[2][3], 300);
  EXPECT_EQ(bars[3][4], -1);  // silent beats have no distance
  // A bar is not compared with itself: the diagonal holds -1, not the 0 of a perfect match.
  EXPECT_EQ(bars[1][1], -1);
  // The last bar line starts no bar; its row and column are kept at 0.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(bars[i][5], 0);
    EXPECT_EQ(bars[5][i], 0);
  }
  EXPECT_EQ(bars[5][5], -1);
  // A beat index past the end of the sequence gives -1, the same answer as for two silent beats.
  EXPECT_EQ(analyzer.getMinTransposeDistance(backing, 0, 9999), -1);

  Tavirel::DistanceMatrix normalised;
  ChromaSequenceAnalyzer::normalizeIntMatrix(bars, normalised);
  // After normalising, a pair without a distance reads 1.0, just like the farthest real pair, so
  // the two can no longer be told apart.
  EXPECT_EQ(normalised[0][2], 1.0);
  EXPECT_EQ(normalised[2][3], 1.0);  // the largest distance
  EXPECT_EQ(normalised[0][5], 0.0);
}

TEST(MeasureDistance, TranspositionKeepsTheDistance) {
  ChromaSong song(2);
  for (u8 n : {60, 64, 67}) song.note(0, 0, kBeat, n);
  for (u8 n : {62, 66, 69}) song.note(0, song.barTick(1), kBeat, n);
  ChromaSequence backing, melody, rhythm;
  Tavirel::ChromaVectorExtractor(song.smf, song.info()).makeChromaSequence(backing, melody, rhythm);
  const ChromaSequenceAnalyzer analyzer(song.info().master);
  // Beat 4 is the first beat of bar 1. Its classes 2, 6 and 9 are 0, 4 and 7 moved up by two, so
  // one of the transpositions matches exactly.
  EXPECT_EQ(analyzer.getMinTransposeDistance(backing, 0, 4), 0);
  // Beat 1 is silent, so nothing cancels and the three notes of beat 0 count in full, 3 x 100.
  EXPECT_EQ(analyzer.getMinTransposeDistance(backing, 0, 1), 300);
}

// Beat distances summed over every transposition in full, against which the analyzer's
// shortened sums are held; -1 where neither beat sounds.
s32 referenceBeatDistance(const ChromaSequence& sequence, size_t i, size_t j) {
  bool sounds = false;
  // Only a level above 0 counts as sounding, so a beat holding nothing but negative levels is
  // treated as silent.
  for (const std::vector<s32>& pc : sequence) sounds = sounds || pc[i] > 0 || pc[j] > 0;
  if (!sounds) return -1;
  s32 best = std::numeric_limits<s32>::max();
  for (size_t t = 0; t < 12; ++t) {
    s32 d = 0;
    // The second beat is rotated by t classes. For example, a lone 7 in class 11 meets a lone 7 in
    // class 0 at t = 1, since (11 + 1) % 12 is 0, and the distance is 0.
    for (size_t p = 0; p < 12; ++p) d += std::abs(sequence[p][i] - sequence[(p + t) % 12][j]);
    best = std::min(best, d);
  }
  return best;
}

TEST(MeasureDistance, OddBeatsGiveTheFullSumsDistances) {
  // Silent, negative-only, single-class, tied and far-transposed beats, then scattered ones.
  const std::vector<std::array<s32, 12>> picked = {
      {},
      {-5, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, -9},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
      {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
      {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0},
      {0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5},
      {100000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -100000},
      {3, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  ChromaSequence sequence;
  for (const std::array<s32, 12>& beat : picked) {
    for (size_t p = 0; p < 12; ++p) sequence[p].push_back(beat[p]);
  }
  u32 seed = 7;
  for (int beat = 0; beat < 20; ++beat) {
    for (size_t p = 0; p < 12; ++p) {
      seed = seed * 1103515245u + 12345u;
      // The levels run from -8 to 31, so most are positive but negative ones are mixed in, as
      // melody notes below 48 produce them.
      sequence[p].push_back(static_cast<s32>((seed >> 16) % 40) - 8);
    }
  }
  const size_t beats = sequence[0].size();
  // The song only supplies the master data the analyzer is built from; the beats compared are the
  // hand-made ones above.
  ChromaSong song(1);
  const ChromaSequenceAnalyzer analyzer(song.info().master);
  for (size_t i = 0; i < beats; ++i) {
    for (size_t j = 0; j < beats; ++j) {
      EXPECT_EQ(
          analyzer.getMinTransposeDistance(sequence, static_cast<s32>(i), static_cast<s32>(j)),
          referenceBeatDistance(sequence, i, j))
          << "beats " << i << " and " << j;
    }
  }
  // Bars of two beats each: a bar pair sums its beats' distances, or is -1 if one is.
  std::vector<u64> barLines;
  // The lines are counted in beats here, so bar i covers beats 2i and 2i + 1. With 30 beats there
  // are 16 lines, and the last one closes bar 14 without starting a bar.
  for (u64 line = 0; line <= beats; line += 2) barLines.push_back(line);
  const size_t m = barLines.size();
  Tavirel::IntMatrix bars(m, std::vector<s32>(m, 0));
  analyzer.calcMeasureDistance(sequence, 1, barLines, bars);
  for (size_t i = 0; i + 1 < m; ++i) {
    for (size_t j = i + 1; j + 1 < m; ++j) {
      const s32 first = referenceBeatDistance(sequence, 2 * i, 2 * j);
      const s32 second = referenceBeatDistance(sequence, 2 * i + 1, 2 * j + 1);
      // The -1 has to be caught before adding, or it would pass as a distance one smaller than
      // that of the other beat.
      const s32 expected = first < 0 || second < 0 ? -1 : first + second;
      EXPECT_EQ(bars[i][j], expected) << "bars " << i << " and " << j;
      EXPECT_EQ(bars[j][i], expected) << "bars " << j << " and " << i;
    }
  }
}

TEST(DistanceBlocks, NearRepeatsAtTheStartAndQuietWindowsDoNotCount) {
  // 30 bars that all sound alike.
  const s32 m = 30;
  // All distances are 0, so every lag matches and only the rules on position and loudness decide
  // which windows remain.
  const Tavirel::DistanceBox box = ChromaSequenceAnalyzer::makeDistanceBoxMatrix(
      Tavirel::DistanceMatrix(m, std::vector<double>(m, 0.0)));
  std::vector<Tavirel::DistanceBlock> blocks;
  ChromaSequenceAnalyzer::makeDistanceBlocks(blocks, box, std::vector<double>(m, 1.0), 0.2, 0.5, m);
  // One block per lag from 8 to 22; at lag 8 rows below m / 3 - 8 are skipped.
  ASSERT_EQ(blocks.size(), 15u);
  EXPECT_EQ(blocks[0].windows.front().lag, 8);
  EXPECT_EQ(blocks[0].windows.front().row, 2);
  EXPECT_EQ(blocks[1].windows.front().row, 0);
  // At lag 22 only 30 - 22 = 8 bars still have a partner, which leaves a single window.
  EXPECT_EQ(blocks[14].windows.size(), 1u);

  blocks.clear();
  // An excitement of 0.5 in every bar yields no block, although the distances are as perfect as
  // before.
  ChromaSequenceAnalyzer::makeDistanceBlocks(blocks, box, std::vector<double>(m, 0.5), 0.2, 0.5, m);
  EXPECT_TRUE(blocks.empty());

  std::vector<s32> bars, tenths;
  // The fourth entry, {9, 1}, has no excitement value beside it and does not reach the lists;
  // neither does {2, 4}. The 0.31 comes out as 3 whole tenths.
  ChorusExtractor().makeChorusList({{1, 1}, {2, 4}, {3, 1}, {9, 1}}, {0.5, 0.2, 0.31}, bars,
                                   tenths);
  EXPECT_EQ(bars, (std::vector<s32>{1, 3}));
  EXPECT_EQ(tenths, (std::vector<s32>{5, 3}));
}

TEST(RepeatGroups, FourBarGroupNeedsTwoHits) {
  ChromaSong song(1);
  const ChromaRhythmDecorator d(song.smf, song.info());
  const Groups groups = {group(4, 7, 2), group(8, 11, 2)};
  Groups twice, once;
  // Bars 5 and 6 both lie in the group 4 to 7, which is kept. The group 8 to 11 holds only bar 9
  // and is dropped.
  d.makeRepeatRhythmGrp(groups, {5, 6, 9}, twice);
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0].startBar, 4);
  EXPECT_EQ(twice[0].kind, 1u);
  d.makeRepeatRhythmGrp(groups, {5}, once);
  EXPECT_TRUE(once.empty());
}

TEST(ChorusGroups, LabelFloorAndScore) {
  ChromaSong song(1);
  const ChromaRhythmDecorator d(song.smf, song.info());
  Groups groups;
  // Nine groups of two bars get labels 1 to 9 and cover bars 0 to 17. All are equally loud, so
  // only the label can remove one: labels 1 and 2 go, seven stay.
  for (int k = 0; k < 9; ++k) groups.push_back(group(k * 2, k * 2 + 1, static_cast<u64>(k + 1)));
  std::vector<s32> bars;
  for (int b = 0; b < 18; ++b) bars.push_back(b);
  const std::vector<double> loud(18, 0.9);
  Groups chorus;
  d.makeChorusRhythmGrp(groups, bars, loud, chorus);
  ASSERT_EQ(chorus.size(), 7u);
  for (const _tLabelRhythmGrp& g : chorus) {
    EXPECT_GE(g.label, 3u);
    EXPECT_EQ(g.kind, 9u);
  }
  // Below label 4 no floor applies; a quiet or unmeasured group scores below 4.
  const Groups low = {group(0, 1, 1), group(2, 3, 3), group(20, 21, 2)};
  std::vector<double> mixed = {0.9, 0.9, 0.3, 0.3};
  Groups kept;
  // Each group has one listed bar. The first scores 9 from 0.9, the second 3 from 0.3, and the
  // third starts at bar 20, beyond the four excitement values.
  d.makeChorusRhythmGrp(low, {0, 2, 20}, mixed, kept);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].label, 1u);
}

}  // namespace
