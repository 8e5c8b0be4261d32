// Harmonic segments of an area, their major-key candidates and chord scores.

#include <algorithm>
#include <array>

#include "core/chord/internal/keyScaleTables.h"
#include "core/chord/keySigEstimator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/noteConvSel.h"

using namespace keyScaleTables;

namespace {

// One bit for each pitch class, bit 0 to bit 11; bits above these are ignored when sets are
// compared.
constexpr u64 kPitchClassBits = 0xFFF;
// More than this share of the sounding notes must start afresh for a key change.
constexpr double kFreshShare = 0.98;

bool isFull(u64 set) {
  return (set & kPitchClassBits) == kPitchClassBits;
}

bool isEmpty(u64 set) {
  return (set & kPitchClassBits) == 0;
}

// Every pitch class of set lies on a non-zero degree of row, placed on root.
bool fitsRow(u64 set, const Row& row, int root) {
  for (int p = 0; p < kPitchClasses; ++p) {
    if ((set >> p & 1) != 0 && row[(p - root + kPitchClasses) % kPitchClasses] == 0) return false;
  }
  return true;
}

bool fitsSomeUnitTemplate(u64 set) {
  for (const Row& row : kUnitTemplate) {
    for (int root = 0; root < kPitchClasses; ++root) {
      if (fitsRow(set, row, root)) return true;
    }
  }
  return false;
}

// Stricter than fitsRow, since the scale entry must be exactly 1 and not just non-zero. An empty
// set passes for every root.
bool fitsMajorScale(u64 set, int root) {
  for (int p = 0; p < kPitchClasses; ++p) {
    if ((set >> p & 1) != 0 &&
        kMajorScaleDegrees[(p - root + kPitchClasses) % kPitchClasses] != 1) {
      return false;
    }
  }
  return true;
}

// Chord function by interval of the chord root above the key root: the score
// as the major key, then as its relative minor, inside and outside the scale.
struct ChordFunction {
  double majorIn, minorIn, majorOut, minorOut;
};
constexpr std::array<ChordFunction, kPitchClasses> kChordFunction = {{
    {5.0, 0.5, 0, 0},    // 0 tonic
    {1.0, 0.9, 0, 0},    // 1
    {1.0, 1.5, 0, 0.2},  // 2 subdominant of the relative minor
    {1.0, 0.9, 0, 0},    // 3
    {1.0, 2.5, 0, 0.3},  // 4 dominant of the relative minor
    {2.0, 0.5, 0, 0},    // 5 subdominant
    {1.0, 0.9, 0, 0},    // 6
    {3.0, 0.5, 0, 0},    // 7 dominant
    {1.0, 0.9, 0, 0},    // 8
    {1.0, 4.0, 0, 0.4},  // 9 tonic of the relative minor
    {1.0, 0.9, 0, 0},    // 10
    {1.0, 0.9, 0, 0},    // 11
}};

int intervalAbove(int keyRoot, const tChord& chord) {
  return (convRootFromPV(chord.root) - keyRoot + kPitchClasses) % kPitchClasses;
}

// Segment k of an area cut at the candidates: [start, end).
void segmentBounds(size_t k, const std::vector<u64>& candidates, u64 length, u64& start, u64& end) {
  // Two candidates 960 and 1920 with length 3840 give [0, 960), [960, 1920) and [1920, 3840). An
  // index past the last segment yields the whole area instead of reading beyond the vector.
  start = k == 0 || k > candidates.size() ? 0 : candidates[k - 1];
  end = k < candidates.size() ? candidates[k] : length;
}

}  // namespace

// Walks groups of notes that share a start, so notes must be sorted by start. Each group's size is
// compared with the number of earlier notes still sounding; matching ticks are appended to
// candidates in ascending order, and the vector is not cleared first.
Result keySigEstimator::searchChangeKeyCandidate(const std::vector<tNoteTracking>& notes,
                                                 const tMasterInfo&,
                                                 std::vector<u64>& candidates) const {
  std::array<u64, midi::kNoteCount> endTick{};  // 0: not sounding
  for (size_t first = 0; first < notes.size();) {
    const u64 start = notes[first].start;
    size_t last = first;
    while (last < notes.size() && notes[last].start == start) ++last;
    int sounding = 0;
    for (u64& end : endTick) {
      // A note ending exactly at this start no longer counts as sounding.
      if (end > start) {
        ++sounding;
      } else {
        end = 0;
      }
    }
    // With three notes held, three new ones pass (3 > 2.94) and two do not. After silence any
    // group passes. Tick 0 is left out because the first segment already begins there.
    if (static_cast<double>(last - first) > kFreshShare * sounding && start != 0) {
      candidates.push_back(start);
    }
    // Entered only after the test, so a group is never weighed against itself. A repeated pitch
    // overwrites its earlier end, as there is one slot per note number.
    for (size_t i = first; i < last; ++i) {
      if (notes[i].note < midi::kNoteCount) {
        endTick[notes[i].note] = notes[i].start + notes[i].length;
      }
    }
    first = last;
  }
  return kOk;
}

// Collects the pitch classes of each segment between candidates, then merges neighbours in four
// passes. Each pass gathers its indices afresh, because the merges before it have renumbered the
// segments.
Result keySigEstimator::evaChangeKeyCandidate(const std::vector<tNoteTracking>& notes,
                                              const std::vector<tChord>& chords,
                                              const tMasterInfo& master,
                                              std::vector<u64>& candidates,
                                              std::vector<u64>& sets) const {
  sets.assign(1, 0);
  bool hasBoundary = !candidates.empty();
  u64 boundary = hasBoundary ? candidates.front() : 0;
  size_t reached = 0;
  for (const tNoteTracking& note : notes) {
    if (hasBoundary && note.start >= boundary) {
      while (reached < candidates.size() && candidates[reached] <= note.start) ++reached;
      // Here reached counts the candidates at or before this note, which is also the index of its
      // segment. Once all are passed it stops growing, so meeting the fallback boundary adds no
      // further set.
      if (reached < candidates.size()) {
        boundary = candidates[reached];
      } else {
        boundary = notes.back().start;
      }
      while (sets.size() <= reached) sets.push_back(0);
    }
    sets.back() |= u64{1} << (note.note % kPitchClasses);
  }

  const u64 range = master.division / 4;
  // Candidate i - 1 is the border between sets i - 1 and i. The capture is by reference, so later
  // passes see the list as already merged.
  const auto rootChanges = [&](size_t i) {
    return infoCommonDecorator::isChdRootChang(chords, candidates[i - 1], range);
  };
  // The pass number becomes the failing step, which tells the four identical calls apart in the
  // result.
  const auto applyPass = [&](unsigned pass, const std::vector<int>& indices) {
    const Result r = reListCandidate(indices, master, candidates, sets);
    return failed(r) ? failStep(pass, r) : kOk;
  };

  std::vector<int> indices;
  // Pass 1: equal neighbours.
  for (size_t i = 1; i < sets.size(); ++i) {
    if ((sets[i] & kPitchClassBits) == (sets[i - 1] & kPitchClassBits)) {
      indices.push_back(static_cast<int>(i));
    }
  }
  if (const Result r = applyPass(1, indices); failed(r)) return r;

  // Pass 2: a segment of all twelve between two empty ones joins the one before.
  indices.clear();
  // The middle segment is full and the next is empty, so the next cannot match as a middle itself.
  // The indices therefore stay ascending without duplicates, as reListCandidate needs: empty,
  // full, empty, full, empty gives 1, 2, 3, 4.
  for (size_t i = 1; i + 1 < sets.size(); ++i) {
    if ((sets[i - 1] & kPitchClassBits) == (sets[i + 1] & kPitchClassBits) && isFull(sets[i]) &&
        isEmpty(sets[i - 1])) {
      indices.push_back(static_cast<int>(i));
      indices.push_back(static_cast<int>(i + 1));
    }
  }
  if (const Result r = applyPass(2, indices); failed(r)) return r;

  // Pass 3: all twelve beside nothing, where the chord root holds.
  indices.clear();
  for (size_t i = 1; i < sets.size(); ++i) {
    const bool fullBesideEmpty =
        (isFull(sets[i - 1]) && isEmpty(sets[i])) || (isEmpty(sets[i - 1]) && isFull(sets[i]));
    if (fullBesideEmpty && !rootChanges(i)) indices.push_back(static_cast<int>(i));
  }
  if (const Result r = applyPass(3, indices); failed(r)) return r;

  // Pass 4: neighbours that one scale holds, where the chord root holds.
  indices.clear();
  for (size_t i = 1; i < sets.size(); ++i) {
    // The union is tested, not the two sets singly: each may fit a template while no single
    // template and root holds both.
    if (!rootChanges(i) && fitsSomeUnitTemplate(sets[i - 1] | sets[i])) {
      indices.push_back(static_cast<int>(i));
    }
  }
  return applyPass(4, indices);
}

// Folds each indexed segment into the one before it and drops the border between them. Candidates
// {10, 20, 30} with sets {a, b, c, d} and index 2 become {10, 30} and {a, b|c, d}. Consecutive
// indices chain into one segment.
Result keySigEstimator::reListCandidate(const std::vector<int>& indices, const tMasterInfo&,
                                        std::vector<u64>& candidates,
                                        std::vector<u64>& sets) const {
  enum Step : unsigned { kSizeMismatch = 1 };
  // Without a border there is a single segment and nothing to merge, so this succeeds before the
  // sizes are compared.
  if (candidates.empty()) return kOk;
  if (sets.size() != candidates.size() + 1) return failStep(kSizeMismatch);
  std::vector<u64> newCandidates;
  std::vector<u64> newSets{sets.front()};
  size_t next = 0;
  for (size_t i = 1; i < sets.size(); ++i) {
    // One cursor runs through indices, so they must ascend without duplicates and start at 1 or
    // higher; an index that is never met blocks those after it.
    if (next < indices.size() && indices[next] == static_cast<int>(i)) {
      newSets.back() |= sets[i];
      ++next;
    } else {
      newCandidates.push_back(candidates[i - 1]);
      newSets.push_back(sets[i]);
    }
  }
  candidates.swap(newCandidates);
  sets.swap(newSets);
  return kOk;
}

// Appends one list per set, in the same order, so list k belongs to segment k. A set that no major
// scale holds leaves its list empty, while an empty set gets all twelve roots.
Result keySigEstimator::getScaleCandidate(const std::vector<u64>& sets,
                                          std::vector<std::vector<_tKeySigCandi>>& lists) const {
  for (u64 set : sets) {
    std::vector<_tKeySigCandi>& list = lists.emplace_back();
    for (int root = 0; root < kPitchClasses; ++root) {
      if (fitsMajorScale(set, root)) list.push_back({root, 0, 0});
    }
  }
  return kOk;
}

Result keySigEstimator::estimateScaleCandidate(
    const CSmf& song, const std::vector<CTrkInfo>& tracks, u64 barLength, u64 start, u64 end,
    const std::vector<u64>& candidates,
    const std::vector<std::vector<_tKeySigCandi>>& lists) const {
  enum Step : unsigned { kStretch = 1 };
  for (size_t k = 0; k < lists.size(); ++k) {
    if (!lists[k].empty()) continue;
    u64 from = 0;
    u64 to = 0;
    segmentBounds(k, candidates, end - start, from, to);
    tDurationOfCroma profile{};
    if (const Result r =
            researchDistributeOfDurationOfCroma(song, tracks, barLength, from, to, profile, {});
        failed(r)) {
      return failStep(kStretch, r);
    }
  }
  return kOk;
}

// Adds to the scores already in the lists, weighting each chord by its duration. If only some
// lists are empty they stay so and score nothing; the twelve majors are filled in only when all
// are empty.
Result keySigEstimator::estimateKeySigByChord(
    const std::vector<tChord>& chords, const std::vector<u64>& candidates, u64 length,
    bool bothScores, const tMasterInfo&, std::vector<std::vector<_tKeySigCandi>>& lists) const {
  if (lists.empty()) lists.emplace_back();
  const bool anyCandidate =
      std::any_of(lists.begin(), lists.end(), [](const auto& list) { return !list.empty(); });
  // Without a candidate anywhere every segment weighs all twelve majors, and
  // a chord then adds only its function, not its bare duration.
  const double base = anyCandidate ? 1 : 0;
  if (!anyCandidate) {
    for (auto& list : lists) {
      for (int root = 0; root < kPitchClasses; ++root) list.push_back({root, 0, 0});
    }
  }
  for (size_t k = 0; k < lists.size(); ++k) {
    u64 from = 0;
    u64 to = 0;
    segmentBounds(k, candidates, length, from, to);
    for (size_t c = 0; c < chords.size(); ++c) {
      // A chord belongs to the segment it starts in and counts there with its full duration, even
      // where it reaches past the segment's end.
      if (chords[c].time < from || chords[c].time >= to) continue;
      const u64 next = c + 1 < chords.size() ? chords[c + 1].time : length;
      // Should the next chord lie earlier, the unsigned difference wraps; the cast turns it into a
      // small negative number instead of a huge duration.
      const double d = static_cast<s32>(next - chords[c].time);
      for (_tKeySigCandi& candidate : lists[k]) {
        double major = 0;
        double minor = 0;
        scoreChordOfScale(candidate.id, chords[c], major, minor);
        if (bothScores) {
          // A dominant in scale lasting 480 ticks with base 1 adds 480 * 4 = 1920 to the major
          // score and 480 * 1.5 = 720 to the minor.
          candidate.majorScore += d * (major + base);
          candidate.minorScore += d * (minor + base);
        } else {
          // The cap flattens chord functions: an in-scale chord counts 1 plus base whatever its
          // root, one outside only base, and both scores stay level.
          const double score = d * (std::min(major, 1.0) + base);
          candidate.majorScore += score;
          candidate.minorScore += score;
        }
      }
    }
  }
  return kOk;
}

void keySigEstimator::scoreChordOfScale(int keyRoot, tChord chord, double& majorScore,
                                        double& minorScore) const {
  const bool inScale =
      infoCommonDecorator::isSubOfScale(kMajorScaleDegrees, static_cast<u8>(keyRoot), chord);
  const ChordFunction& function = kChordFunction[intervalAbove(keyRoot, chord)];
  majorScore = inScale ? function.majorIn : function.majorOut;
  minorScore = inScale ? function.minorIn : function.minorOut;
}

// Finds the root at which the template of this kind lies nearest to the profile, by weighted
// squared distance. An unknown kind or a profile without a positive entry returns root 0 and
// distance 0, the same distance as a perfect match.
void keySigEstimator::estimateKeySigType(int kind, const tKS& ks, const tDurationOfCroma& profile,
                                         int& root, double& distance) const {
  root = 0;
  distance = 0;
  if (kind < 0 || kind >= kScaleKindCount) return;
  const auto peak = std::max_element(profile.begin(), profile.end());
  if (*peak <= 0) return;
  // On equal peaks max_element returns the first, so the lowest pitch class is favoured.
  const int strongest = static_cast<int>(peak - profile.begin());
  for (int r = 0; r < kPitchClasses; ++r) {
    double d = 0;
    for (int i = 0; i < kPitchClasses; ++i) {
      const int degree = (i - r + kPitchClasses) % kPitchClasses;
      const double diff = kUnitTemplate[kind][degree] - profile[i];
      d += diff * diff * kDistanceWeight[degree] * kDistanceWeight[degree];
    }
    // The strongest pitch class is the likeliest tonic.
    if (r == strongest) d /= 2;
    if (r == ks.key) {
      const bool majorKind = kind == kMajorScale || kind == kBluesScale;
      // Dividing shrinks the distance and so favours the signature's own key: 1.4 becomes 1.0. Key
      // 0 gets the weaker divisor 1.1. Kinds other than major and blues count as minor and need
      // mode 1.
      if (majorKind && ks.mode == 0) d /= ks.key == 0 ? 1.1 : 1.4;
      if (!majorKind && ks.mode == 1) d /= 1.4;
    }
    // Root 0 seeds the result; the strict comparison then keeps the lower root on a tie.
    if (r == 0 || d < distance) {
      root = r;
      distance = d;
    }
  }
}

// Returns 1 for the main chord roots of the major key, 2 for those of its relative minor and 0
// otherwise. Only the root is judged, so the chord type makes no difference.
int keySigEstimator::isMainHarmonyOfScale(int keyRoot, const tChord& chord) const {
  switch (intervalAbove(keyRoot, chord)) {
    case 0:
    case 5:
    case 7:
      return 1;
    case 2:
    case 4:
    case 9:
      return 2;
    default:
      return 0;
  }
}
