#pragma once

#include <array>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/CTrkInfo.h"
#include "core/project/tMasterInfo.h"

class noteSeq;

// One note of the merged note list of an area.
struct tNoteTracking {
  u8 note = 0;
  u64 start = 0;
  u64 length = 0;
};

// Sounding time per pitch class (C = 0), scaled to Euclidean length 1, or all 0.
using tDurationOfCroma = std::array<double, 12>;

// A major key (root 0-11) proposed for one harmonic segment, with the chord
// evidence for it as a major key and as its relative minor.
struct _tKeySigCandi {
  int id = 0;
  double majorScore = 0;
  double minorScore = 0;
};

// Estimates the key of an area: 0-11 major on C..B, 12-23 minor on C..B. The
// chords, weighed against the major keys that fit each harmonic segment, decide
// when they favour some key; otherwise the pitch-class profile is correlated
// with scale templates. A written key signature only biases the templates.
// Stateless: every list lives in one call, so an object may be shared.
class keySigEstimator {
 public:
  // Scale kinds of the templates; 0 and 1 are major kinds, 2-4 minor kinds.
  enum ScaleKind {
    kMajorScale,
    kBluesScale,
    kHarmonicMinorScale,
    kMelodicMinorScale,
    kNaturalMinorScale,
    kScaleKindCount
  };
  using TemplateWeights = std::array<double, kScaleKindCount * 12>;
  using DurationSums = std::array<u64, 12>;

  keySigEstimator() = default;
  ~keySigEstimator() = default;

  // --- Estimation and the two judgements (keySigEstimator.cpp) ---
  // song holds the area from tick 0, track i described by tracks[i]; chords are
  // in tick order from the area start. Failures before the last step answer
  // key 0 (C major) as a success; code 1 (nested) is the table judgement.
  Result estimateKeySig(const CSmf& song, const std::vector<CTrkInfo>& tracks, u64 barLength,
                        u64 start, u64 end, const std::vector<tChord>& chords,
                        const tMasterInfo& master, int& key) const;
  // The first well-formed key signature of the first track; ks is left as
  // given when there is none. A signature with more than seven sharps or flats
  // is skipped. Codes: 1 no track, 2 no track 0, 3 an empty event entry,
  // 4 status, 5 meta type, 6 size, 8 data, 9 data not of 2 bytes.
  Result getKeySignature(const CSmf& song, tKS& ks) const;
  // 1 with key set when the summed chord scores favour some key, else 0 with key 0.
  int adaptKeySigJudgeMajMin(const std::vector<tChord>& chords, const std::vector<u64>& candidates,
                             const std::vector<std::vector<_tKeySigCandi>>& lists, u64 length,
                             const tMasterInfo& master, int& key) const;
  Result estimateKeySigByScaleTbl(const tKS& ks, const tDurationOfCroma& profile, int& key) const;
  // Best root of one template kind by weighted correlation with the profile.
  void estimateKeySigType2(int kind, const tKS& ks, const tDurationOfCroma& profile,
                           const TemplateWeights& weights, int& root, double& score) const;

  // --- Note lists and pitch-class durations (keySigEstimatorDurations.cpp) ---
  // Bit i of a track mask selects track i; tracks from 16 on are never selected.
  // merged becomes a song of one track holding the selected tracks' events.
  // Codes: 1 no tracks, 2 allocation, 3 track reset, 4 end-of-track clean-up.
  Result mergeTrk(u16 mask, const CSmf& song, CSmf& merged) const;
  // Notes of the tracks that are neither drums nor effects, below note 96 and
  // longer than a thirty-second note, sorted by start. Codes: 2 merging,
  // 3 nothing merged.
  Result getMergeList(const CSmf& song, const std::vector<CTrkInfo>& tracks, u64 barLength,
                      u16 resolution, std::vector<tNoteTracking>& notes) const;
  // Code 1 (nested) the duration sums.
  Result researchDistributeOfDurationOfCroma(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                             u64 barLength, u64 start, u64 end,
                                             tDurationOfCroma& profile,
                                             const std::vector<tNoteTracking>& notes) const;
  // Adds to sums the notes of at least 240 ticks that end within end - start.
  // Codes: 4 a track without a record, 5 a missing track, 6 status, 7 data, 8 tick.
  Result getDurationSumByDistribute2(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                     u64 barLength, u64 start, u64 end, DurationSums& sums) const;

  // Track selection and the bass-weighted and top-line sums; the estimation
  // itself does not use them.
  // Keeps the bits of tracks whose attribute the mode admits; never sets one.
  Result evaEnableTrkByAtri(const std::vector<CTrkInfo>& tracks, u8 mode, u16& mask) const;
  // Clears the bits of tracks that sound in fewer than half the bars. Codes:
  // 1 a track without a record, 2 last tick or an empty event entry, 3 tick,
  // 4 status, 5 data, 6 a note-off without a note-on, 7 a bar length of 0.
  Result evaEnableTrkByDistribution(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                    u64 barLength, u64 unused, u16& mask) const;
  // The lowest minNote of the selected tracks, 95 at most. Code 1 a selected
  // track without a record.
  Result getLowestNote(const CSmf& song, const std::vector<CTrkInfo>& tracks, u64 unused, u16 mask,
                       u8& lowest) const;
  // Sums over the selected tracks with notes of the lowest octave counted five
  // times. Codes: 2 selection, 3 lowest note, 4-8 as getDurationSumByDistribute2.
  Result getDurationSumByDistribute(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                    u64 barLength, u8 mode, u64 start, u64 end,
                                    DurationSums& sums) const;
  // Follows the highest sounding note and adds its stretches to sums and notes.
  // Codes: 2 merging, 3 nothing merged, 4 status, 5 data, 6 tick.
  Result getDurationSumByDistributeTop(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                       u64 unused, DurationSums& sums,
                                       std::vector<tNoteTracking>& notes) const;

  // --- Short-sequence weighting (keySigEstimatorShortSeq.cpp) ---
  // Doubles template weights for the scales that three-note runs within four
  // semitones point at.
  void getWeightByShortSeq(const std::vector<tNoteTracking>& notes, TemplateWeights& weights) const;
  void weightByShortSeq(const noteSeq& window, TemplateWeights& weights) const;

  // --- Segments, scale candidates and chord scores (keySigEstimatorScale.cpp) ---
  // Ticks (never 0) where at least about as many notes start as still sound.
  Result searchChangeKeyCandidate(const std::vector<tNoteTracking>& notes,
                                  const tMasterInfo& master, std::vector<u64>& candidates) const;
  // Cuts the area at the candidates into pitch-class sets (bit i = pitch class
  // i) and merges neighbours that belong together. Codes 1-4 (nested): the
  // merge pass that failed.
  Result evaChangeKeyCandidate(const std::vector<tNoteTracking>& notes,
                               const std::vector<tChord>& chords, const tMasterInfo& master,
                               std::vector<u64>& candidates, std::vector<u64>& sets) const;
  // Merges each listed segment (ascending) into the one before it. Code 1 the
  // sets are not one more than the candidates.
  Result reListCandidate(const std::vector<int>& indices, const tMasterInfo& master,
                         std::vector<u64>& candidates, std::vector<u64>& sets) const;
  // Per segment, the major keys whose scale holds the segment's set.
  Result getScaleCandidate(const std::vector<u64>& sets,
                           std::vector<std::vector<_tKeySigCandi>>& lists) const;
  // Re-reads the stretch of every segment without a major key; adds nothing.
  // Code 1 (nested) the stretch could not be read.
  Result estimateScaleCandidate(const CSmf& song, const std::vector<CTrkInfo>& tracks,
                                u64 barLength, u64 start, u64 end,
                                const std::vector<u64>& candidates,
                                const std::vector<std::vector<_tKeySigCandi>>& lists) const;
  // Adds each segment's chords, weighted by duration, to its candidates; with
  // no candidate anywhere every segment is scored against all twelve majors.
  Result estimateKeySigByChord(const std::vector<tChord>& chords,
                               const std::vector<u64>& candidates, u64 length, bool bothScores,
                               const tMasterInfo& master,
                               std::vector<std::vector<_tKeySigCandi>>& lists) const;
  // The chord's function in the major key and in its relative minor.
  void scoreChordOfScale(int keyRoot, tChord chord, double& majorScore, double& minorScore) const;
  // Template judgement by weighted distance instead of correlation.
  void estimateKeySigType(int kind, const tKS& ks, const tDurationOfCroma& profile, int& root,
                          double& distance) const;
  // 1 for a primary chord of the major key, 2 of its relative minor, else 0.
  int isMainHarmonyOfScale(int keyRoot, const tChord& chord) const;
};
