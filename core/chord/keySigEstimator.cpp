/*
 * Judges the key of an area in two stages. The first cuts the area into harmonic segments, lists
 * the major keys that fit each one and lets the chords score them as major and as relative minor;
 * the sums over the segments decide if some key gains weight. Otherwise the pitch-class profile is
 * correlated with five scale templates at twelve roots, where a key signature read from the first
 * track raises the score of its own root. The stages share no state beyond the local lists of
 * estimateKeySig, so its order of calls is what feeds each step.
 */
#include "core/chord/keySigEstimator.h"

#include <algorithm>

#include "core/chord/internal/keyScaleTables.h"
#include "core/model/midiBytes.h"

using namespace keyScaleTables;

namespace {

struct KeySignatureStep {
  enum : unsigned {
    kNoTracks = 1,
    kNoFirstTrack = 2,
    kEmptyEntry = 3,
    kStatus = 4,
    kMetaType = 5,
    kSize = 6,
    kData = 8,
    kDataSize = 9,
  };
};

enum EstimateStep : unsigned { kScaleTable = 1 };

constexpr u8 kKeySignatureType = 0x59;
constexpr int kMinorKeyBase = 12;
// Nine semitones up is the same pitch class as three down: from C (0) to A (9), from G (7) to E
// (16 % 12 = 4).
constexpr int kRelativeMinorDistance = 9;
constexpr int kMaxAccidentals = 7;
// How much more the minor reading must weigh than the major one to win.
constexpr double kMinorOverMajor = 1.8;

bool isMajorKind(int kind) {
  return kind == keySigEstimator::kMajorScale || kind == keySigEstimator::kBluesScale;
}

double tonicAndFifth(const tDurationOfCroma& profile, int root) {
  return profile[root] + profile[(root + 7) % kPitchClasses];
}

}  // namespace

Result keySigEstimator::estimateKeySig(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                       u64 barLength, u64 start, u64 end,
                                       const std::vector<tChord>& chords, const tMasterInfo& master,
                                       int& key) const {
  // Until the last step a failure means "nothing to judge": callers store C major.
  key = 0;
  tKS ks;
  if (failed(getKeySignature(song, ks))) return kOk;
  std::vector<tNoteTracking> notes;
  if (failed(getMergeList(song, tracks, barLength, master.division, notes))) return kOk;
  tDurationOfCroma profile{};
  if (failed(researchDistributeOfDurationOfCroma(song, tracks, barLength, start, end, profile,
                                                 notes))) {
    return kOk;
  }
  // The candidates are the cuts between segments. The next step may merge segments and then
  // shortens this list together with the sets, so the later calls must use the list as it stands
  // after merging.
  std::vector<u64> candidates;
  searchChangeKeyCandidate(notes, master, candidates);
  std::vector<u64> sets;
  if (failed(evaChangeKeyCandidate(notes, chords, master, candidates, sets))) return kOk;
  std::vector<std::vector<_tKeySigCandi>> lists;
  getScaleCandidate(sets, lists);
  if (failed(estimateScaleCandidate(song, tracks, barLength, start, end, candidates, lists))) {
    return kOk;
  }
  // The subtraction is unsigned, so end must not lie before start.
  const u64 length = end - start;
  estimateKeySigByChord(chords, candidates, length, true, master, lists);
  // A result of 0 leaves key at 0 and hands the decision to the templates, which use the profile
  // computed above.
  if (adaptKeySigJudgeMajMin(chords, candidates, lists, length, master, key) == 1) return kOk;
  if (const Result r = estimateKeySigByScaleTbl(ks, profile, key); failed(r)) {
    return failStep(kScaleTable, r);
  }
  return kOk;
}

Result keySigEstimator::getKeySignature(const CSmf& song, tKS& ks) const {
  if (song.getTrkList().empty()) return failStep(KeySignatureStep::kNoTracks);
  const CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(KeySignatureStep::kNoFirstTrack);
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) return failStep(KeySignatureStep::kEmptyEntry);
    u8 status = 0;
    if (const Result r = evnt->getStatus(status); failed(r)) {
      return failStep(KeySignatureStep::kStatus, r);
    }
    if (status != midi::kMeta) continue;
    u8 metaType = 0;
    if (const Result r = evnt->getMetaType(metaType); failed(r)) {
      return failStep(KeySignatureStep::kMetaType, r);
    }
    if (metaType != kKeySignatureType) continue;
    u64 size = 0;
    if (const Result r = evnt->getSize(size); failed(r)) {
      return failStep(KeySignatureStep::kSize, r);
    }
    if (size != 2) continue;
    u8 data[2] = {0, 0};
    u64 read = 0;
    if (const Result r = evnt->getData(data, sizeof(data), read); failed(r)) {
      return failStep(KeySignatureStep::kData, r);
    }
    if (read != 2) return failStep(KeySignatureStep::kDataSize);
    // The count is a signed byte: 0xFD means three flats.
    const int sharps = static_cast<s8>(data[0]);
    // A damaged signature says nothing about the key; a later one may.
    if (sharps < -kMaxAccidentals || sharps > kMaxAccidentals) continue;
    // Each sharp moves the root up a fifth (7 semitones), each flat up a fourth (5). Three sharps
    // give 21 % 12 = 9, A; three flats give 15 % 12 = 3, E flat. A minor signature then moves on
    // to the relative minor, so three sharps become F sharp (6).
    int root = sharps >= 0 ? sharps * 7 % kPitchClasses : -sharps * 5 % kPitchClasses;
    const u8 mode = data[1];
    if (mode == 1) root = (root + kRelativeMinorDistance) % kPitchClasses;
    ks.time = 0;
    ks.key = static_cast<u8>(root);
    ks.mode = mode;
    return kOk;
  }
  return kOk;
}

// Adds up the scores of each key over all segments, then looks only at the key whose stronger
// reading is highest. With sums of 2 for C major and 4 for its relative minor, 4 exceeds 1.8 * 2 =
// 3.6 and the key is 9 + 12 = 21, A minor; with 2.5 and 4 the limit is 4.5 and the key stays C
// major.
int keySigEstimator::adaptKeySigJudgeMajMin(const std::vector<tChord>&, const std::vector<u64>&,
                                            const std::vector<std::vector<_tKeySigCandi>>& lists,
                                            u64, const tMasterInfo&, int& key) const {
  key = 0;
  std::vector<_tKeySigCandi> totals;
  for (const auto& list : lists) {
    for (const _tKeySigCandi& candidate : list) {
      auto total = std::find_if(totals.begin(), totals.end(),
                                [&](const _tKeySigCandi& t) { return t.id == candidate.id; });
      if (total == totals.end()) {
        totals.push_back(candidate);
      } else {
        total->majorScore += candidate.majorScore;
        total->minorScore += candidate.minorScore;
      }
    }
  }
  if (totals.empty()) return 0;
  // The stable sort leaves keys of equal score in the order in which the segments first named
  // them.
  std::stable_sort(
      totals.begin(), totals.end(), [](const _tKeySigCandi& a, const _tKeySigCandi& b) {
        return std::max(a.majorScore, a.minorScore) > std::max(b.majorScore, b.minorScore);
      });
  const _tKeySigCandi& top = totals.front();
  if (top.minorScore > kMinorOverMajor * top.majorScore) {
    key = (top.id + kRelativeMinorDistance) % kPitchClasses + kMinorKeyBase;
    return 1;
  }
  if (top.majorScore > 0) {
    key = top.id % kPitchClasses;
    return 1;
  }
  return 0;
}

Result keySigEstimator::estimateKeySigByScaleTbl(const tKS& ks, const tDurationOfCroma& profile,
                                                 int& key) const {
  TemplateWeights weights;
  weights.fill(1.0);
  int bestKind = 0;
  int bestRoot = 0;
  double bestScore = 0;
  for (int kind = 0; kind < kScaleKindCount; ++kind) {
    int root = 0;
    double score = 0;
    estimateKeySigType2(kind, ks, profile, weights, root, score);
    // The first kind is taken whatever its score, so a best score below zero is still a real
    // result and not the initial 0.
    if (kind == 0 || score > bestScore) {
      bestKind = kind;
      bestRoot = root;
      bestScore = score;
    }
  }
  // The template finds the key signature; tonic and fifth decide its mode.
  if (isMajorKind(bestKind)) {
    // For a best root of C the sum of A and E is weighed against that of C and G. On a tie the
    // mode of the winning template stands, here and in the minor branch.
    const int minor = (bestRoot + kRelativeMinorDistance) % kPitchClasses;
    key = tonicAndFifth(profile, minor) > tonicAndFifth(profile, bestRoot) ? minor + kMinorKeyBase
                                                                           : bestRoot;
  } else {
    const int major = (bestRoot + 3) % kPitchClasses;
    key = tonicAndFifth(profile, major) > tonicAndFifth(profile, bestRoot)
              ? major
              : bestRoot + kMinorKeyBase;
  }
  return kOk;
}

void keySigEstimator::estimateKeySigType2(int kind, const tKS& ks, const tDurationOfCroma& profile,
                                          const TemplateWeights& weights, int& root,
                                          double& score) const {
  root = 0;
  score = 0;
  if (kind < 0 || kind >= kScaleKindCount) return;
  // A silent profile answers root 0 with score 0 for every kind, which the table judgement turns
  // into C major.
  if (std::none_of(profile.begin(), profile.end(), [](double v) { return v > 0; })) return;
  for (int r = 0; r < kPitchClasses; ++r) {
    double c = 0;
    for (int i = 0; i < kPitchClasses; ++i) {
      // The index is the degree of pitch class i above root r. For G (7), F sharp (6) gives (6 - 7
      // + 12) % 12 = 11, the leading tone.
      c += kScaleTemplate[kind][(i - r + kPitchClasses) % kPitchClasses] * profile[i];
    }
    c *= weights[kind * kPitchClasses + r];
    // The signature counts only for templates of its own mode, and C major gets the weaker push.
    // The factor also enlarges a negative score, so it cannot rescue a root that the profile
    // speaks against.
    if (r == ks.key) {
      if (isMajorKind(kind) && ks.mode == 0) c *= ks.key == 0 ? 1.1 : 1.4;
      if (!isMajorKind(kind) && ks.mode == 1) c *= 1.4;
    }
    if (r == 0 || c > score) {
      root = r;
      score = c;
    }
  }
}
