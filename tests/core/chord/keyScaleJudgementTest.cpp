// Key-change candidates, harmonic segments, their major keys and the chord scores.

#include <gtest/gtest.h>

#include <vector>

#include "core/chord/keySigEstimator.h"
#include "core/chord/noteSeq.h"
#include "tests/core/chord/chordTestSongs.h"
#include "tests/core/model/testTicks.h"

namespace {

using testticks::kQuarter;

tMasterInfo master() {
  tMasterInfo m;
  m.division = kQuarter;
  return m;
}

tChord chordOn(u8 root, u8 type, u64 time = 0) {
  return chordtest::chordAt(time, root, type);
}

// Notes given as (note, start, length), already sorted by start.
std::vector<tNoteTracking> notesOf(std::initializer_list<tNoteTracking> notes) {
  return notes;
}

// Bit p stands for pitch class p, so {0, 4, 7} gives 1 + 16 + 128 = 145. The values must be 0 to
// 11, not note numbers: 60 would set bit 60.
u64 setOf(std::initializer_list<int> pitchClasses) {
  u64 set = 0;
  for (int p : pitchClasses) set |= u64{1} << p;
  return set;
}

}  // namespace

TEST(KeyChangeCandidates, WhereNotesStartAfresh) {
  const keySigEstimator estimator;
  std::vector<u64> candidates;
  // All at tick 0: nothing; the first group never counts at tick 0.
  estimator.searchChangeKeyCandidate(notesOf({{60, 0, 480}, {64, 0, 480}, {67, 0, 960}}), master(),
                                     candidates);
  EXPECT_TRUE(candidates.empty());

  // A single note under a held triad is no change; three new notes over three are.
  estimator.searchChangeKeyCandidate(notesOf({{48, 0, 1920},
                                              {52, 0, 1920},
                                              {55, 0, 1920},
                                              {72, 480, 240},
                                              {60, 960, 480},
                                              {64, 960, 480},
                                              {69, 960, 480}}),
                                     master(), candidates);
  EXPECT_EQ(candidates, (std::vector<u64>{960}));

  // Emptied by hand, so that the last check holds whether the search appends to the list or
  // replaces it.
  candidates.clear();
  estimator.searchChangeKeyCandidate(notesOf({{60, 480, 480}}), master(), candidates);
  EXPECT_EQ(candidates, (std::vector<u64>{480}));
}

// candidates are the cuts given to the call, expectCandidates those it leaves. n remaining cuts
// bound n + 1 segments, so expectSets must hold one entry more than expectCandidates: no cut goes
// with one set, one cut with two.
struct SegmentCase {
  const char* name;
  std::vector<tNoteTracking> notes;
  std::vector<tChord> chords;
  std::vector<u64> candidates;
  std::vector<u64> expectCandidates;
  std::vector<u64> expectSets;
};

class KeySegments : public testing::TestWithParam<SegmentCase> {};

TEST_P(KeySegments, CutAndMerged) {
  const SegmentCase& c = GetParam();
  // evaChangeKeyCandidate edits the list it is given, while the parameter is const, so the call
  // works on a copy.
  std::vector<u64> candidates = c.candidates;
  std::vector<u64> sets;
  ASSERT_EQ(keySigEstimator().evaChangeKeyCandidate(c.notes, c.chords, master(), candidates, sets),
            kOk);
  EXPECT_EQ(candidates, c.expectCandidates);
  EXPECT_EQ(sets, c.expectSets);
}

const u64 kAll = 0xFFF;

// The notes end at 580. With cuts at 480 and 960 that makes a silent segment, a full one, and
// silence again from 960 on.
const std::vector<tNoteTracking> kTwelveAt480 = {
    {60, 480, 100}, {61, 480, 100}, {62, 480, 100}, {63, 480, 100}, {64, 480, 100}, {65, 480, 100},
    {66, 480, 100}, {67, 480, 100}, {68, 480, 100}, {69, 480, 100}, {70, 480, 100}, {71, 480, 100}};

// Takes the list by value, so the shared constant stays as it is. The note goes to the end and
// must not start before the last one, or the list is no longer sorted.
std::vector<tNoteTracking> withNote(std::vector<tNoteTracking> notes, tNoteTracking note) {
  notes.push_back(note);
  return notes;
}

// Neighbours with equal sets join even across a chord change: C at 0 and F at 480 over the same
// notes leave one segment. Sets that differ, with notes in both, need a union that fits one scale
// and a root that stays. {0, 4, 7} and {2, 5, 9} fit C major and join under a lone C chord, but
// stay apart when D minor begins at 480. {0, 2, 4} and {6, 8, 10} make a whole-tone scale and keep
// their cut though no chord changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySegments,
    testing::Values(SegmentCase{.name = "no_candidate_one_segment",
                                .notes = {{60, 0, 480}, {64, 0, 480}},
                                .chords = {},
                                .candidates = {},
                                .expectCandidates = {},
                                .expectSets = {setOf({0, 4})}},
                    SegmentCase{.name = "equal_neighbours_merge",
                                .notes = {{60, 0, 480},
                                          {64, 0, 480},
                                          {67, 0, 480},
                                          {60, 480, 480},
                                          {64, 480, 480},
                                          {67, 480, 480}},
                                .chords = {chordOn(0, 0, 0), chordOn(5, 0, 480)},
                                .candidates = {480},
                                .expectCandidates = {},
                                .expectSets = {setOf({0, 4, 7})}},
                    SegmentCase{.name = "whole_tone_union_keeps_its_boundary",
                                .notes = {{60, 0, 480},
                                          {62, 0, 480},
                                          {64, 0, 480},
                                          {66, 480, 480},
                                          {68, 480, 480},
                                          {70, 480, 480}},
                                .chords = {},
                                .candidates = {480},
                                .expectCandidates = {480},
                                .expectSets = {setOf({0, 2, 4}), setOf({6, 8, 10})}},
                    SegmentCase{.name = "one_scale_merges_while_the_root_holds",
                                .notes = {{60, 0, 480},
                                          {64, 0, 480},
                                          {67, 0, 480},
                                          {62, 480, 480},
                                          {65, 480, 480},
                                          {69, 480, 480}},
                                .chords = {chordOn(0, 0, 0)},
                                .candidates = {480},
                                .expectCandidates = {},
                                .expectSets = {setOf({0, 2, 4, 5, 7, 9})}},
                    SegmentCase{.name = "one_scale_kept_apart_where_the_root_changes",
                                .notes = {{60, 0, 480},
                                          {64, 0, 480},
                                          {67, 0, 480},
                                          {62, 480, 480},
                                          {65, 480, 480},
                                          {69, 480, 480}},
                                .chords = {chordOn(0, 0, 0), chordOn(2, 8, 480)},
                                .candidates = {480},
                                .expectCandidates = {480},
                                .expectSets = {setOf({0, 4, 7}), setOf({2, 5, 9})}},
                    // The first note at 480 leaves segment 0 empty; the next segment fits
                    // a template, so it joins segment 0.
                    SegmentCase{.name = "late_start_joins_the_empty_segment",
                                .notes = {{60, 480, 480}, {64, 480, 480}},
                                .chords = {},
                                .candidates = {480},
                                .expectCandidates = {},
                                .expectSets = {setOf({0, 4})}},
                    // Twelve pitch classes after a silent stretch join it.
                    SegmentCase{.name = "full_after_silence_joins_it",
                                .notes = kTwelveAt480,
                                .chords = {},
                                .candidates = {480},
                                .expectCandidates = {},
                                .expectSets = {kAll}},
                    // Twelve pitch classes between two silent stretches make one segment.
                    SegmentCase{.name = "full_between_silences_joins_both",
                                .notes = withNote(kTwelveAt480, {60, 1440, 100}),
                                .chords = {},
                                .candidates = {480, 960, 1440},
                                .expectCandidates = {1440},
                                .expectSets = {kAll, setOf({0})}}),
    [](const testing::TestParamInfo<SegmentCase>& info) { return info.param.name; });

TEST(KeySegments, RelistRefusesMismatchedLists) {
  std::vector<u64> candidates = {480, 960};
  std::vector<u64> sets = {1, 2};
  // Two cuts bound three segments, so two sets cannot belong to them. The refusal must leave the
  // caller's cuts as they were.
  EXPECT_EQ(keySigEstimator().reListCandidate({1}, master(), candidates, sets), failStep(1));
  EXPECT_EQ(candidates, (std::vector<u64>{480, 960}));
}

TEST(KeyScaleCandidates, MajorKeysHoldingTheSegment) {
  std::vector<std::vector<_tKeySigCandi>> lists;
  keySigEstimator().getScaleCandidate({setOf({0, 4, 7}), setOf({0, 1, 2}), 0}, lists);
  ASSERT_EQ(lists.size(), 3u);
  std::vector<int> ids;
  for (const auto& c : lists[0]) ids.push_back(c.id);
  // The id is the root of the major key. C, E and G lie together in C major (0), F major (5) and G
  // major (7); D major, for instance, has C sharp in place of C.
  EXPECT_EQ(ids, (std::vector<int>{0, 5, 7}));
  EXPECT_TRUE(lists[1].empty());  // C, C sharp, D: no major scale holds them
  // The empty set is contained in every scale, so a silent segment keeps the twelve major keys.
  EXPECT_EQ(lists[2].size(), 12u);
}

TEST(KeyChordScore, FunctionInTheMajorKeyAndItsRelativeMinor) {
  struct Case {
    const char* name;
    tChord chord;
    double major, minor;
  };
  const keySigEstimator estimator;
  // Scale 0 is C major with A minor as its relative. Each tonic scores highest on its own side: C
  // gets 5.0 and 0.5, A minor 1.0 and 4.0. E major gets 0 in C major, which lacks G sharp, but 0.3
  // in A minor, where it is the dominant. Type 34, the row called no chord, scores like the major
  // chord on its root, and type 59 scores nothing.
  for (const Case& c :
       {Case{"C", chordOn(0, 0), 5.0, 0.5}, Case{"E", chordOn(4, 0), 0, 0.3},
        Case{"Am", chordOn(9, 8), 1.0, 4.0}, Case{"G", chordOn(7, 0), 3.0, 0.5},
        Case{"F", chordOn(5, 0), 2.0, 0.5}, Case{"Dm", chordOn(2, 8), 1.0, 1.5},
        Case{"Em", chordOn(4, 8), 1.0, 2.5}, Case{"D", chordOn(2, 0), 0, 0.2},
        Case{"A", chordOn(9, 0), 0, 0.4}, Case{"Bb", chordOn(10, 0), 0, 0},
        Case{"Bdim", chordOn(11, 17), 1.0, 0.9}, Case{"no chord", chordOn(0, 34), 5.0, 0.5},
        Case{"past the table", chordOn(0, 59), 0, 0}}) {
    // No expected score is negative, so -1 fails the check if an output is left unwritten, also in
    // the rows that expect 0.
    double major = -1, minor = -1;
    estimator.scoreChordOfScale(0, c.chord, major, minor);
    EXPECT_DOUBLE_EQ(major, c.major) << c.name;
    EXPECT_DOUBLE_EQ(minor, c.minor) << c.name;
  }
}

TEST(KeyChordScore, ChordsWeighTheirSegmentsCandidates) {
  const keySigEstimator estimator;
  // Two segments cut at 1920: C major candidates, then none but G.
  std::vector<std::vector<_tKeySigCandi>> lists = {{{0, 0, 0}}, {{7, 0, 0}}};
  // A chord lasts until the next one starts, the last until the end at 3840. G is listed again at
  // 1920, so no chord runs across the cut.
  const std::vector<tChord> chords = {chordOn(0, 0, 0), chordOn(7, 0, 960), chordOn(7, 0, 1920)};
  // A chord is weighed against the candidates of its own segment: the G at 960 counts 3 + 1 per
  // tick in C major, the G at 1920 counts 5 + 1 as the tonic of G major.
  estimator.estimateKeySigByChord(chords, {1920}, 3840, true, master(), lists);
  // Segment 0: C (960 ticks) and G (960 ticks) in C major: 960 * (5 + 1) + 960 * (3 + 1).
  EXPECT_DOUBLE_EQ(lists[0][0].majorScore, 960 * 6 + 960 * 4);
  EXPECT_DOUBLE_EQ(lists[0][0].minorScore, 960 * 1.5 + 960 * 1.5);
  // Segment 1: G (1920 ticks) in G major.
  EXPECT_DOUBLE_EQ(lists[1][0].majorScore, 1920 * 6);

  // Both scores off: the capped major score for both.
  std::vector<std::vector<_tKeySigCandi>> single = {{{0, 0, 0}}};
  estimator.estimateKeySigByChord({chordOn(0, 0, 0)}, {}, 100, false, master(), single);
  // With the flag true, C would bring 5 + 1 per tick, or 600 over the 100 ticks. With false both
  // sides take the same 2 per tick, so these scores do not separate major from minor.
  EXPECT_DOUBLE_EQ(single[0][0].majorScore, 100 * 2);
  EXPECT_DOUBLE_EQ(single[0][0].minorScore, 100 * 2);
}

TEST(KeyChordScore, WithoutAnyCandidateAllMajorsScoreBareFunctions) {
  std::vector<std::vector<_tKeySigCandi>> lists = {{}, {}};
  keySigEstimator().estimateKeySigByChord({chordOn(9, 8, 0)}, {480}, 960, true, master(), lists);
  // The call fills the empty lists itself with the twelve major keys, so index 0 is C major and
  // index 1 C sharp major.
  ASSERT_EQ(lists[0].size(), 12u);
  ASSERT_EQ(lists[1].size(), 12u);
  EXPECT_DOUBLE_EQ(lists[0][0].majorScore, 960 * 1.0);  // A minor lasts to the end
  // The chord sounds on past the cut at 480, yet its whole 960 ticks count for the segment it
  // starts in; nothing is split at the cut.
  EXPECT_DOUBLE_EQ(lists[0][0].minorScore, 960 * 4.0);
  EXPECT_DOUBLE_EQ(lists[0][1].majorScore, 0);  // C sharp major: outside, no added 1
  EXPECT_DOUBLE_EQ(lists[1][0].majorScore, 0);  // the chord lies in segment 0 only
}

TEST(KeyAlternatives, DistanceJudgementAndMainHarmonies) {
  const keySigEstimator estimator;
  tDurationOfCroma profile{};
  for (int p : {0, 2, 4, 5, 7, 9, 11}) profile[p] = 0.378;
  int root = -1;
  double distance = -1;
  // The written key is G minor, yet the root must come out as C: this judgement follows the
  // profile and not the signature.
  estimator.estimateKeySigType(keySigEstimator::kMajorScale, tKS{.key = 7, .mode = 1}, profile,
                               root, distance);
  EXPECT_EQ(root, 0);
  EXPECT_NEAR(distance, 0, 1e-12);
  estimator.estimateKeySigType(keySigEstimator::kMajorScale, tKS{}, tDurationOfCroma{}, root,
                               distance);
  EXPECT_EQ(root, 0);
  EXPECT_EQ(distance, 0);

  struct Case {
    u8 root;
    int expect;
  };
  // 1 marks chords on the first, fourth and fifth degree, 2 those on the second, third and sixth,
  // 0 the rest. The chords are all of type 8, minor, so the root decides: even C minor counts as a
  // main harmony of C major.
  for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{7, 1}, Case{2, 2}, Case{4, 2}, Case{9, 2},
                        Case{11, 0}, Case{1, 0}}) {
    EXPECT_EQ(estimator.isMainHarmonyOfScale(0, chordOn(c.root, 8)), c.expect) << int(c.root);
  }
}

TEST(KeyShortSequences, ThreeNoteRunsDoubleTheirScales) {
  const keySigEstimator estimator;
  const auto weightsAfter = [&](std::vector<u8> notes) {
    std::vector<tNoteTracking> list;
    for (u8 n : notes) list.push_back({n, 0, 1});
    keySigEstimator::TemplateWeights weights;
    // The weights must not start at 0, or doubling would leave them as they were; 1 becomes 2 and
    // differs from the 1 tested below.
    weights.fill(1);
    estimator.getWeightByShortSeq(list, weights);
    std::vector<int> doubled;
    for (size_t i = 0; i < weights.size(); ++i) {
      // The index is 12 * kind + root: 5 is kind 0, major on F, and 33 is 2 * 12 + 9, harmonic
      // minor on A.
      if (weights[i] != 1) doubled.push_back(static_cast<int>(i));
    }
    return doubled;
  };
  // C D E: major on C, G and F; harmonic minor on A, G, F; melodic and natural minor on A.
  EXPECT_EQ(weightsAfter({60, 62, 64}), (std::vector<int>{0, 5, 7, 29, 31, 33, 45, 57}));
  // C, then a leap: the window restarts; G A B on its own.
  EXPECT_EQ(weightsAfter({60, 67, 69, 71}), weightsAfter({67, 69, 71}));
  // Repeats change nothing.
  EXPECT_EQ(weightsAfter({60, 60, 62, 62, 64}), weightsAfter({60, 62, 64}));
  // Nothing within four semitones three ways: nothing doubled.
  EXPECT_TRUE(weightsAfter({60, 66, 72}).empty());
}

TEST(KeyShortSequences, WindowRestartsAndReseeds) {
  noteSeq window(0, 60);
  // Starts as true, so the false expected after 62 shows that newNote writes the flag.
  bool restarted = true;
  window.newNote(1, 62, false, restarted);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(window.distinct(), 2);
  window.newNote(2, 65, false, restarted);  // span 5: restart on 65
  EXPECT_TRUE(restarted);
  EXPECT_EQ(window.index, 2);
  EXPECT_EQ(window.low, 65);
  // Reseeding backwards: 62 fits (span 3) and records its index; 58 does not fit.
  window.newNote(1, 62, true, restarted);
  EXPECT_FALSE(restarted);
  EXPECT_EQ(window.low, 62);
  EXPECT_EQ(window.high, 65);
  EXPECT_EQ(window.index, 1);
  window.newNote(0, 58, true, restarted);
  // 58 would stretch the window to 65 - 58 = 7 semitones, more than the four it may span. While
  // reseeding, such a note is passed over and the run kept, where a forward note would restart it.
  EXPECT_EQ(window.low, 62);
  window.newNote(0, 64, true, restarted);
  EXPECT_TRUE(window.complete);
  EXPECT_EQ(window.mid, 64);
}
