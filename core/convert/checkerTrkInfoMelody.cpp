// Melody-part estimation of checkerTrkInfo: it reads only the statistics the
// per-track check stored in the song's records.

#include <algorithm>

#include "core/analysis/standardDeviation.h"
#include "core/convert/checkerTrkInfo.h"

namespace {

// Scores below this drop a candidate when three or more are compared.
constexpr double kMinScore = 39.0;
// With two candidates, one drops when its measure is below this share of the other's.
constexpr double kPairRatio = 0.7;

// An empty whole yields 0 instead of a division by zero, so a candidate without notes gets the
// lowest share and not a NaN that would upset the comparisons.
double ratio(s64 part, s32 whole) {
  return whole > 0 ? static_cast<double>(part) / whole : 0.0;
}

// The mark and the disabling belong together: resetMelodyPartAsNoNormalPart undoes both.
void markMelody(CTrkInfo& rec) {
  rec.setMelodyPart(true);
  rec.setEnable(false);
}

// Most bars first; the list is in track order, so equal bars keep the lower track first.
void rank(std::vector<_tMelo>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const _tMelo& a, const _tMelo& b) { return a.barNum > b.barNum; });
}

}  // namespace

// Strict candidates come first; the looser collection runs only when there are none. A lone
// candidate skips the filters and wins at once. Otherwise each filter works on what the previous
// one kept, and the candidate with the most bars wins. The last two steps read the marks set here,
// so they must follow the marking.
Result checkerTrkInfo::estimateMelodyPart(std::vector<CTrkInfo>& records) const {
  std::vector<_tMelo> candidates;
  collectMelodyPartCandidate(true, records, candidates);
  if (candidates.size() >= 2) {
    eliminateMelodyPartCandidateLessBars(records, candidates);
    eliminateMelodyPartCandidateOutofVocalPitchRange(records, candidates);
    eliminateMelodyPartCandidateMorePolyRatio(records, candidates);
    eliminateMelodyPartCandidateLessMeloSeqRatio(records, candidates);
    rank(candidates);
  } else if (candidates.empty()) {
    collectMelodyPartCandidate(false, records, candidates);
    if (candidates.size() >= 2) {
      // Looser candidates are compared by bars alone; the pitch, polyphony and sequence measures
      // stay at 0.
      eliminateMelodyPartCandidateLessBars(records, candidates);
      rank(candidates);
    }
  }
  if (!candidates.empty()) markMelody(records[static_cast<size_t>(candidates.front().index)]);
  searchAdditionalMelodyPart(records);
  resetMelodyPartAsNoNormalPart(records);
  return kOk;
}

void checkerTrkInfo::collectMelodyPartCandidate(bool strict, const std::vector<CTrkInfo>& records,
                                                std::vector<_tMelo>& candidates) const {
  for (size_t i = 0; i < records.size(); ++i) {
    const tAggregateInfo& ag = records[i].agregate;
    const s64 notes = ag.sumLongNote + ag.sumShortNote;
    // The share is taken of long plus short notes. With 9 too short notes out of 10 it is 0.9 and
    // the track is passed over; a track without notes gets 0 and passes this test.
    const double shortShare = notes > 0 ? static_cast<double>(ag.sumTooShortNote) / notes : 0.0;
    if (records[i].getAtri() != trkAtri::kMelody || shortShare >= 0.9) continue;
    if (strict && !(ag.fewPoly && ag.meloSeq)) continue;
    _tMelo candidate;
    candidate.index = static_cast<s32>(i);
    candidates.push_back(candidate);
  }
}

void checkerTrkInfo::eliminateMelodyPartCandidateLessBars(const std::vector<CTrkInfo>& records,
                                                          std::vector<_tMelo>& candidates) const {
  std::vector<double> values;
  for (_tMelo& c : candidates) {
    const auto& counts = records[static_cast<size_t>(c.index)].agregate.countNote;
    // Counts the entries that hold notes, so silent stretches add nothing. The later ranking reads
    // this value, which is why this filter comes before rank.
    c.barNum = static_cast<s32>(std::count_if(counts.begin(), counts.end(),
                                              [](const tCountNote& n) { return n.numNote != 0; }));
    values.push_back(c.barNum);
  }
  eliminateMelodyPartCandidateByDeviation(values, candidates);
}

void checkerTrkInfo::eliminateMelodyPartCandidateOutofVocalPitchRange(
    const std::vector<CTrkInfo>& records, std::vector<_tMelo>& candidates) const {
  std::vector<double> values;
  for (_tMelo& c : candidates) {
    const tAggregateInfo& ag = records[static_cast<size_t>(c.index)].agregate;
    // The two filters that follow divide by this count and do not work it out themselves, so this
    // one must run before them.
    c.noteNum = static_cast<s32>(ag.sumLongNote + ag.sumShortNote);
    c.vocalRangeRatio = ratio(ag.sumVocalRange, c.noteNum);
    values.push_back(c.vocalRangeRatio);
  }
  eliminateMelodyPartCandidateByDeviation(values, candidates);
}

void checkerTrkInfo::eliminateMelodyPartCandidateMorePolyRatio(
    const std::vector<CTrkInfo>& records, std::vector<_tMelo>& candidates) const {
  std::vector<double> values;
  for (_tMelo& c : candidates) {
    const tAggregateInfo& ag = records[static_cast<size_t>(c.index)].agregate;
    // The share is turned round so that higher is better, as the shared elimination drops low
    // values: 40 notes with 10 polyphonic ones give 0.75.
    c.nonPolyRatio = ratio(c.noteNum - ag.polyNoteCount, c.noteNum);
    values.push_back(c.nonPolyRatio);
  }
  eliminateMelodyPartCandidateByDeviation(values, candidates);
}

void checkerTrkInfo::eliminateMelodyPartCandidateLessMeloSeqRatio(
    const std::vector<CTrkInfo>& records, std::vector<_tMelo>& candidates) const {
  std::vector<double> values;
  for (_tMelo& c : candidates) {
    const tAggregateInfo& ag = records[static_cast<size_t>(c.index)].agregate;
    c.meloSeqRatio = ratio(ag.meloSeqCount, c.noteNum);
    values.push_back(c.meloSeqRatio);
  }
  eliminateMelodyPartCandidateByDeviation(values, candidates);
}

// The values must match the candidates index by index, which is why each filter builds a fresh
// list. Fewer than two candidates are left alone.
void checkerTrkInfo::eliminateMelodyPartCandidateByDeviation(
    const std::vector<double>& values, std::vector<_tMelo>& candidates) const {
  if (candidates.size() >= 3) {
    std::vector<double> scores;
    tDeviationPrm prm;
    standardDeviation().calcDeviation_1D(values, scores, prm);
    std::vector<_tMelo> kept;
    for (size_t i = 0; i < candidates.size() && i < scores.size(); ++i) {
      if (scores[i] >= kMinScore) kept.push_back(candidates[i]);
    }
    candidates = kept;
  } else if (candidates.size() == 2) {
    const double a = values[0];
    const double b = values[1];
    // With 20 and 10 bars the second drops, since 10 is below 14; with 20 and 15 both stay. Two
    // zeros also keep both, because the comparison is strict.
    if (a < kPairRatio * b) {
      candidates.erase(candidates.begin());
    } else if (b < kPairRatio * a) {
      candidates.pop_back();
    }
  }
}

// Extends the melody mark to other melody-attribute tracks whose bank bytes and program all equal
// those of a marked track, such as a doubled part. These tracks need not have been candidates.
void checkerTrkInfo::searchAdditionalMelodyPart(std::vector<CTrkInfo>& records) const {
  std::vector<tProNo> voices;
  for (const CTrkInfo& rec : records) {
    if (rec.isMelodyPart()) voices.push_back(rec.asgn.pro);
  }
  if (voices.empty()) return;
  for (CTrkInfo& rec : records) {
    if (rec.isMelodyPart() || rec.getAtri() != trkAtri::kMelody) continue;
    const tProNo& pro = rec.asgn.pro;
    const bool same = std::any_of(voices.begin(), voices.end(), [&](const tProNo& v) {
      return v.msb == pro.msb && v.lsb == pro.lsb && v.program == pro.program;
    });
    if (same) markMelody(rec);
  }
}

// A normal part is an unmarked track that has notes and whose attribute does not disable it. If
// none is left, every record loses its mark and is enabled, whatever its enable state was before.
void checkerTrkInfo::resetMelodyPartAsNoNormalPart(std::vector<CTrkInfo>& records) const {
  const bool normalPartLeft = std::any_of(records.begin(), records.end(), [](const CTrkInfo& rec) {
    return !rec.isMelodyPart() && rec.getExistNote() && !rec.isAtriDisable();
  });
  if (normalPartLeft) return;
  for (CTrkInfo& rec : records) {
    rec.setMelodyPart(false);
    rec.setEnable(true);
  }
}
