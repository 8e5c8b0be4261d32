// Key estimation as a whole: the written key, the chord judgement and the
// template judgement.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/chord/ChordDetect.h"
#include "core/chord/keySigEstimator.h"
#include "tests/core/chord/chordTestSongs.h"
#include "tests/core/model/testTicks.h"
#include "tests/support/fakeSongChordRecogniser.h"

using namespace chordtest;

namespace {

using testticks::kBar;
using testticks::kQuarter;

tMasterInfo masterAt(u16 division) {
  tMasterInfo master;
  master.division = division;
  return master;
}

// Chords as the extractor finds them: the area's notes replayed through the
// recogniser stand-in, consolidated.
std::vector<tChord> chordsOf(const Area& area) {
  CSmf merged;
  keySigEstimator().mergeTrk(0xFFFF, *area.song, merged);
  chordtest::FakeSongChordRecogniser recogniser;
  std::vector<tChord> chords;
  ChordDetect(recogniser, merged, {}, kQuarter, {}, true, chords);
  return chords;
}

// Chords of the given triads (or sevenths), a bar each, in one track.
Area barsOf(std::initializer_list<std::initializer_list<u8>> bars) {
  std::vector<Note> notes;
  u64 tick = 0;
  for (const auto& bar : bars) {
    for (const Note& n : held(bar, tick, tick + kBar)) notes.push_back(n);
    tick += kBar;
  }
  Area area;
  area.add(notes);
  return area;
}

int estimate(const Area& area, const std::vector<tChord>& chords, u64 length) {
  int key = -1;
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void. If the call leaves key
  // at -1, the comparison in the calling test fails as well.
  EXPECT_EQ(keySigEstimator().estimateKeySig(*area.song, area.tracks, kBar, 0, length, chords,
                                             masterAt(kQuarter), key),
            kOk);
  return key;
}

// A key signature event carries two data bytes: sf, the number of sharps as a signed byte with
// flats negative (0xFF is one flat), and mi, 0 for major and 1 for minor.
CEvnt* keySignature(u64 tick, u8 sf, u8 mi) {
  return smftest::longEvnt(tick, 0xFF, 0x59, {sf, mi});
}

}  // namespace

// expectKey is the root for a major key and 12 + root for a minor one: 21 is 12 + 9, A minor, and
// 16 is 12 + 4, E minor.
struct CadenceCase {
  const char* name;
  std::vector<std::vector<u8>> bars;
  int expectKey;
};

class KeyOfCadence : public testing::TestWithParam<CadenceCase> {};

TEST_P(KeyOfCadence, ChordsDecide) {
  const CadenceCase& c = GetParam();
  std::vector<Note> notes;
  u64 tick = 0;
  for (const auto& bar : c.bars) {
    for (u8 note : bar) notes.push_back({note, tick, tick + kBar});
    tick += kBar;
  }
  Area area;
  area.add(notes);
  const auto chords = chordsOf(area);
  // One chord per bar must have been found before the key is judged, so that a wrong key points to
  // the estimator and not to the chords.
  ASSERT_EQ(chords.size(), c.bars.size());
  EXPECT_EQ(estimate(area, chords, tick), c.expectKey);
}

// Both minor cadences contain their major dominant: E has the G sharp (56) that C major lacks, B7
// the D sharp (51) that G major lacks. The first case stays within C major, and its one A minor
// bar does not tip it.
INSTANTIATE_TEST_SUITE_P(
    Cadences, KeyOfCadence,
    testing::Values(CadenceCase{.name = "c_am_f_g_is_c_major",
                                .bars = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                                .expectKey = 0},
                    CadenceCase{.name = "am_dm_e_am_is_a_minor",
                                .bars = {{57, 60, 64}, {50, 53, 57}, {52, 56, 59}, {57, 60, 64}},
                                .expectKey = 21},
                    CadenceCase{
                        .name = "em_am_b7_em_is_e_minor",
                        .bars = {{52, 55, 59}, {57, 60, 64}, {47, 51, 54, 57}, {52, 55, 59}},
                        .expectKey = 16}),
    [](const testing::TestParamInfo<CadenceCase>& info) { return info.param.name; });

TEST(KeyEstimate, NothingToJudgeIsCMajor) {
  // Three forms of nothing: a track without notes, tracks whose notes do not count, and an area no
  // track was added to. Each succeeds with 0, the same value as a judged C major.
  Area empty;
  empty.add({});
  EXPECT_EQ(estimate(empty, {}, 4 * kBar), 0);
  // Notes only in drum and effect tracks count for nothing either.
  Area drums;
  drums.add(held({57, 64}, 0, kBar), 1).add(held({45, 52}, 0, kBar), 2);
  EXPECT_EQ(estimate(drums, {}, kBar), 0);
  Area none;
  EXPECT_EQ(estimate(none, {}, kBar), 0);
}

TEST(KeyEstimate, WithoutChordsTheProfileDecides) {
  // The white keys, with tonic and fifth of A, or of C, held longest.
  const auto whiteKeys = [](u8 tonic, u8 fifth) {
    // Tonic and fifth must be given as they stand in the list below, 60 to 71; another octave
    // would match nothing and leave the lengths equal. A minor thus names its fifth as 64, below
    // its tonic 69. Both songs have the same seven notes, so the lengths alone part 21 from 0.
    std::vector<Note> notes;
    u64 tick = 0;
    for (u8 note : {60, 62, 64, 65, 67, 69, 71}) {
      const u64 length = note == tonic || note == fifth ? 4 * kQuarter : kQuarter;
      notes.push_back({note, tick, tick + length});
      tick += length;
    }
    return notes;
  };
  Area aMinor;
  aMinor.add(whiteKeys(69, 64));
  EXPECT_EQ(estimate(aMinor, {}, 8 * kBar), 21);
  Area cMajor;
  cMajor.add(whiteKeys(60, 67));
  EXPECT_EQ(estimate(cMajor, {}, 8 * kBar), 0);
}

struct SignatureCase {
  const char* name;
  std::vector<std::vector<std::pair<u8, u8>>> tracks;  // (sf, mi) per track
  Result result;
  u8 expectKey;
  u8 expectMode;
};

class WrittenKey : public testing::TestWithParam<SignatureCase> {};

TEST_P(WrittenKey, FirstSignatureOfTheFirstTrack) {
  const SignatureCase& c = GetParam();
  CSmf song;
  for (const auto& signatures : c.tracks) {
    CTrk* trk = new CTrk;
    u64 tick = 0;
    for (const auto& [sf, mi] : signatures) trk->pushBackEvent(keySignature(tick++, sf, mi));
    song.addTrk(trk);
  }
  tKS ks;
  EXPECT_EQ(keySigEstimator().getKeySignature(song, ks), c.result);
  EXPECT_EQ(ks.key, c.expectKey);
  EXPECT_EQ(ks.mode, c.expectMode);
}

// n sharps give the major root 7 * n modulo 12, and minor adds 9. Two sharps: 14 becomes 2. Three
// flats in minor: -21 becomes 3, plus 9 is 12, so 0, C minor. Counts beyond seven either way are
// passed over for the next signature; with none left the answer is key 0, mode 0 and still kOk,
// whereas a song without tracks fails.
INSTANTIATE_TEST_SUITE_P(
    Signatures, WrittenKey,
    testing::Values(SignatureCase{"two_sharps", {{{2, 0}}}, kOk, 2, 0},
                    SignatureCase{"one_flat", {{{0xFF, 0}}}, kOk, 5, 0},
                    SignatureCase{"three_flats_minor", {{{0xFD, 1}}}, kOk, 0, 1},
                    SignatureCase{"seven_sharps", {{{7, 0}}}, kOk, 1, 0},
                    SignatureCase{"a_minor", {{{0, 1}}}, kOk, 9, 1},
                    SignatureCase{"only_the_first_counts", {{{2, 0}, {0xFF, 0}}}, kOk, 2, 0},
                    SignatureCase{"other_tracks_unseen", {{}, {{2, 0}}}, kOk, 0, 0},
                    // Eight sharps used to answer C major for the whole area.
                    SignatureCase{"eight_sharps_skipped", {{{8, 0}, {0xFF, 1}}}, kOk, 2, 1},
                    SignatureCase{"eight_flats_skipped", {{{0xF8, 0}}}, kOk, 0, 0},
                    SignatureCase{"no_tracks", {}, failStep(1), 0, 0}),
    [](const testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

TEST(WrittenKey, WrongSizedSignatureIsSkipped) {
  CSmf song;
  CTrk* trk = new CTrk;
  // Three data bytes where two are required. Had it counted, its two sharps would give key 2; the
  // 7 expected below comes from the one sharp at tick 10.
  trk->pushBackEvent(smftest::longEvnt(0, 0xFF, 0x59, {2, 0, 0}));
  trk->pushBackEvent(keySignature(10, 1, 0));
  song.addTrk(trk);
  tKS ks;
  ASSERT_EQ(keySigEstimator().getKeySignature(song, ks), kOk);
  EXPECT_EQ(ks.key, 7);
}

// A malformed signature no longer cuts the estimate short.
TEST(KeyEstimate, MalformedSignatureDoesNotStopTheEstimate) {
  Area area = barsOf({{57, 60, 64}, {50, 53, 57}, {52, 56, 59}, {57, 60, 64}});
  area.song->getTrk(0)->insertEvnt(keySignature(0, 9, 0));
  EXPECT_EQ(estimate(area, chordsOf(area), 4 * kBar), 21);
}

TEST(KeyTemplates, WrittenMinorKeyBiasesOnlyMinorKinds) {
  // A lone A: several roots hold it on a positive degree, the lowest wins.
  tDurationOfCroma profile{};
  profile[9] = 1;
  keySigEstimator::TemplateWeights weights;
  weights.fill(1);
  const tKS aMinor{.time = 0, .key = 9, .mode = 1};
  const tKS unmarked{.time = 0, .key = 9, .mode = 2};  // a mode that is neither
  const keySigEstimator estimator;
  for (int kind = 0; kind < keySigEstimator::kScaleKindCount; ++kind) {
    int root = -1, plainRoot = -1;
    double score = 0, plainScore = 0;
    estimator.estimateKeySigType2(kind, aMinor, profile, weights, root, score);
    estimator.estimateKeySigType2(kind, unmarked, profile, weights, plainRoot, plainScore);
    // The plain root must not be 9, or the root 9 expected for the minor kinds would not show the
    // effect of the written key.
    EXPECT_NE(plainRoot, 9) << kind;
    EXPECT_DOUBLE_EQ(plainScore, 0.143) << kind;
    if (kind >= keySigEstimator::kHarmonicMinorScale) {
      EXPECT_EQ(root, 9) << kind;
      // The single sounding degree brings 0.143 at weight 1. The written key multiplies that by
      // 1.4 to 0.2002, which lifts root 9 over the lower roots that stay at 0.143.
      EXPECT_DOUBLE_EQ(score, 0.143 * 1.4) << kind;
    } else {
      EXPECT_EQ(root, plainRoot) << kind;
      EXPECT_DOUBLE_EQ(score, plainScore) << kind;
    }
  }
}

TEST(KeyTemplates, WrittenMajorKeyBias) {
  tDurationOfCroma profile{};
  profile[9] = 1;
  keySigEstimator::TemplateWeights weights;
  weights.fill(1);
  const keySigEstimator estimator;
  struct Case {
    u8 key;
    double factor;
  };
  // C major, also what a song without a signature reads as, weighs less.
  for (const Case& c : {Case{0, 1.1}, Case{9, 1.4}}) {
    int root = -1;
    double score = 0;
    estimator.estimateKeySigType2(keySigEstimator::kMajorScale, tKS{.key = c.key, .mode = 0},
                                  profile, weights, root, score);
    EXPECT_EQ(root, c.key);
    EXPECT_DOUBLE_EQ(score, 0.143 * c.factor);
  }
}

TEST(KeyTemplates, ScaleTableMode) {
  const keySigEstimator estimator;
  int key = -1;
  EXPECT_EQ(estimator.estimateKeySigByScaleTbl(tKS{}, tDurationOfCroma{}, key), kOk);
  EXPECT_EQ(key, 0);  // an empty profile: kind 0, root 0, equal sums keep major
}

TEST(KeyJudgement, MinorNeedsMoreThanOnePointEightTimesTheMajor) {
  struct Case {
    double major, minor;
    int expectResult, expectKey;
  };
  const keySigEstimator estimator;
  // 1.8 * 10 is 18, and the minor score must be more than that: 18 keeps D major, key 2, while
  // 18.5 gives B minor, 12 + 11 = 23. With both scores at 0 the call returns 0 in place of 1, and
  // key is 0.
  for (const Case& c : {Case{10, 18, 1, 2}, Case{10, 18.5, 1, 23}, Case{0, 0, 0, 0}}) {
    // Id 2 (D major, relative minor B) in two segments, summed: 10 / 18 in all.
    const std::vector<std::vector<_tKeySigCandi>> lists = {
        {{2, c.major / 2, c.minor / 2}, {7, 0, 0}}, {{2, c.major / 2, c.minor / 2}}};
    int key = -1;
    EXPECT_EQ(estimator.adaptKeySigJudgeMajMin({}, {}, lists, 0, tMasterInfo{}, key),
              c.expectResult);
    EXPECT_EQ(key, c.expectKey) << c.major << "/" << c.minor;
  }
  int key = -1;
  EXPECT_EQ(estimator.adaptKeySigJudgeMajMin({}, {}, {}, 0, tMasterInfo{}, key), 0);
  EXPECT_EQ(key, 0);
}

TEST(KeyJudgement, TopTotalIsTheLargestOfEitherScore) {
  // Id 5 wins by its minor score alone; its major score then decides the mode.
  const std::vector<std::vector<_tKeySigCandi>> lists = {{{0, 12, 1}, {5, 8, 13}}};
  int key = -1;
  EXPECT_EQ(keySigEstimator().adaptKeySigJudgeMajMin({}, {}, lists, 0, tMasterInfo{}, key), 1);
  // The best scores are 12 for id 0 and 13 for id 5, so id 5 is taken. Its minor score would then
  // need more than 8 * 1.8 = 14.4; 13 is not enough, and the key stays F major.
  EXPECT_EQ(key, 5);
}
