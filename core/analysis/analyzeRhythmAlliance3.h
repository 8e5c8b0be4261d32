#pragma once

// Rhythm groups: stretches of consecutive bars in which the drums keep one
// rhythm, labelled so that groups playing the same rhythm share a label, plus
// groups for stretches without drums and the song's fill bars. Bars are
// compared by standard scores of their disagreement (below 45 similar, above
// 55 clearly different). The constructor runs the whole analysis; the object
// keeps no results.

#include <vector>

#include "core/analysis/analyzeSMFbyDrumAllianceSupper.h"
#include "core/analysis/rhythmBarScores.h"
#include "core/model/types.h"
#include "core/project/_tLabelRhythmGrp.h"

// A stretch of effective bars outside the rhythm groups, with the positions in
// the group list of the groups right before and after it (-1 for none).
struct tWorkRhythmGrp {
  s32 startBar = 0;
  s32 endBar = 0;  // inclusive
  s32 prevGroup = -1;
  s32 nextGroup = -1;
};

class analyzeRhythmAlliance3 : public analyzeSMFbyDrumAllianceSupper {
 public:
  using Scores = rhythmBarScores;
  using Bars = std::vector<int>;
  using Groups = std::vector<_tLabelRhythmGrp>;

  // fillFlags: one byte per bar, 4 marking a fill bar.
  analyzeRhythmAlliance3(const CInfoSmf& song, int gridStep, std::vector<unsigned char>& fillFlags,
                         Groups& groups);
  ~analyzeRhythmAlliance3() override = default;

  // --- Drum pattern and bar scores ---
  // Per drum note, the label of each bar in which it is struck.
  void investLabelPerNoteAsCompleteAgree(_tRhyPattern& pattern) const;
  // The bars in which some drum note is struck, ascending.
  void makeEffectiveBarList(const _tRhyPattern& pattern, Bars& effectiveBars) const;
  // Standard scores of the disagreement of every pair of effective bars.
  Scores calcDisagreeDeviation(const _tRhyPattern& pattern, const Bars& effectiveBars) const;

  // --- Group search ---
  void makeRhyGrpList(const _tRhyPattern& pattern, const Bars& effectiveBars, const Scores& scores,
                      const Bars& perNoteFills, std::vector<unsigned char>& fillFlags,
                      Groups& groups) const;
  void extendRhyGrp(const Bars& effectiveBars, const Scores& scores,
                    const std::vector<unsigned char>& fillFlags, Groups& groups) const;
  void mediateRhyGrpBoundary(const Bars& effectiveBars, const Scores& scores, Groups& groups) const;

  // --- Fill bars ---
  void makeNoteCountDeviation(const Bars& effectiveBars, std::vector<double>& scores) const;
  void makeNoteCountDeviationEachNote(int trk, int note, const Bars& effectiveBars,
                                      std::vector<double>& scores) const;
  static bool isRefNoteForFill(unsigned char note);
  void registerFillBarByDeviation(const Scores& scores, const Bars& effectiveBars,
                                  const std::vector<double>& noteCountScores,
                                  std::vector<unsigned char>& fillFlags) const;
  void calcDisagreeDeviationEachNote(const _tRhyPattern& pattern, const Bars& effectiveBars,
                                     Bars& perNoteFills) const;
  void evaFillBarInRhyGrp(const Scores& scores, const Bars& effectiveBars,
                          const std::vector<double>& noteCountScores, Groups& groups) const;
  void registerFillBarInGrp(const Groups& groups, std::vector<unsigned char>& fillFlags) const;
  void registerFillByEachNoteInArea(const Bars& perNoteFills, int first, int last,
                                    std::vector<unsigned char>& fillFlags) const;

  // --- Two-bar patterns, labels and no-rhythm groups ---
  void eva2BarPatternInRhyGrp(const Scores& scores, const Bars& effectiveBars,
                              Groups& groups) const;
  void eva2BarPatternOutOfRhyGrp(const Scores& scores, const Bars& effectiveBars,
                                 const std::vector<unsigned char>& fillFlags, Groups& groups) const;
  void makeOutOfRhyGrp(const Bars& effectiveBars, const Groups& groups,
                       const std::vector<unsigned char>& fillFlags,
                       std::vector<tWorkRhythmGrp>& regions) const;
  void doEva2BarPatternOutOfRhyGrp(const Scores& scores, const Bars& effectiveBars,
                                   const Groups& groups, const std::vector<tWorkRhythmGrp>& regions,
                                   std::vector<tWorkRhythmGrp>& patternRegions) const;
  void eva2BarRhyGrpBoundary(const Scores& scores, const Bars& effectiveBars,
                             std::vector<tWorkRhythmGrp>& patternRegions, Groups& groups) const;
  void appendRhyGrpLabel(const Scores& scores, const Bars& effectiveBars, Groups& groups,
                         u64& counter) const;
  void appendRhyGrpLabelFor2Bar(const Scores& scores, const Bars& effectiveBars, Groups& groups,
                                u64& counter) const;
  void makeRhythmGroupForNoRhythm(const Bars& effectiveBars, Groups& groups) const;
  void renumberRhythmGroupLabelByNoteCount(Groups& groups) const;
  void renumberRhythmGroupLabelByDistribute(Groups& groups) const;
  void extendRhyGrpForNoDrum(const std::vector<unsigned char>& fillFlags, Groups& groups) const;

 private:
  void doAnalyzeSmf(std::vector<unsigned char>& fillFlags, Groups& groups) const;
  // Marks the bars that differ clearly from more than 3/4 of all bars, hold
  // more drum notes than usual and have no such neighbour.
  void markIsolatedFills(const std::vector<double>& differentShare, const Bars& effectiveBars,
                         const std::vector<double>& noteCountScores,
                         std::vector<unsigned char>& fillFlags) const;
  void labelGroupsOfKind(u64 kind, const Scores& scores, const Bars& effectiveBars, Groups& groups,
                         u64& counter) const;
  // Cells of the bar before `bar` at the grid step (960 ticks before bar 1).
  int cellsOfBarBefore(int bar) const;

  int gridStep_;
};
