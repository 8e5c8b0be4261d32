#pragma once

// Proposes section candidates for a song analysed without section markers. It
// only refers to what the song analysis owns, which must outlive it; each search
// appends to the caller's candidate list and keeps nothing between calls.
//
// Bars are the entries of the channel-existence label list; the region of bars a
// to b (exclusive) is [barLines[a], barLines[b]), never made without barLines[b].

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/analysis/ChromaPrm.h"
#include "core/analysis/_tLabelRelation.h"
#include "core/analysis/_tPriority.h"
#include "core/analysis/evaAllianceSection.h"
#include "core/analysis/internal/registeredAreas.h"
#include "core/model/barLineIndex.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"

class CBarProperty;
class CInfoSmf;
class CNoteAlncLabel;
struct tConfigSys;
struct tChExistLabel;
struct tChExistOfLabel;
struct _tLabelRhythmGrp;
struct _tSecCandi;

class estimateSectionCandidate {
 public:
  using Labels = std::vector<tChExistLabel>;
  using LabelChannels = std::vector<tChExistOfLabel>;
  using RhythmGroups = std::vector<_tLabelRhythmGrp>;
  using Candidates = std::vector<_tSecCandi>;
  using LogLines = std::vector<std::string>;
  using NoteLabels = std::vector<CNoteAlncLabel>;
  using Similarities = std::vector<nEvaAllianceSection::tResult>;
  using Relations = std::vector<Tavirel::_tLabelRelation>;
  using Priorities = std::vector<Tavirel::_tPriority>;
  using Priorities6 = std::vector<Tavirel::_tPriority6>;
  using LabelTable = std::vector<Tavirel::tRhythmGrpLblInfo>;
  using Shares = std::vector<std::vector<double>>;  // per track, per bar
  using TrackClasses = std::array<s32, 16>;
  using IndexPairs = std::vector<std::pair<s32, s32>>;

  // Mark of a fill bar in the rhythm analysis' per-bar list; the rhythm-phrase
  // searches also read phrase marks, which the analysis does not write yet.
  static constexpr u8 kMarkFill = 4;
  static constexpr u8 kMarkPhraseStart = 1;
  static constexpr u8 kMarkPhraseContinue = 2;
  static constexpr u8 kMarkPhraseClose = 3;

  // What the Fill pairing added beside a new Main.
  static constexpr u8 kNoFill = 0;
  static constexpr u8 kFillBefore = 1;
  static constexpr u8 kFillAtEnd = 2;

  estimateSectionCandidate(const tConfigSys& sysConfig, const CInfoSmf& infoSmf,
                           const Labels& chExistLabels, const CBarProperty& barProperty,
                           s32 halfQntBase, const styleEnvPrm& styleEnv,
                           const std::vector<u8>& fillMarks, const Tavirel::ChromaPrm& chromaPrm);
  virtual ~estimateSectionCandidate() = default;

  // Effective label of bar: its super label when asked for and set, else its
  // label; 0 outside the list.
  static u64 getLabel(s32 bar, bool useSuper, const Labels& labels);
  // The super label when set, else the label, cut to 32 bits; all bits set
  // outside the list.
  u32 getChExistLabel(s32 bar) const;

  const styleEnvPrm& getStyleEnv() const { return styleEnv_; }
  const Tavirel::ChromaPrm& getChromaPrm() const { return chromaPrm_; }

  // Runs the search schedule; always 0. Marks are those handed to the constructor.
  s64 fabricateCandidate(const LabelChannels& labelChannels, const std::vector<u8>& marks,
                         const RhythmGroups& groups, Candidates& candidates, LogLines& logLines);

  // --- Searches by channel suite (estimateSectionCandidateChSuite.cpp) ---
  // Each takes its step number, which becomes the label of what it appends, and
  // returns true when it appended a Main.
  bool searchCandidateByAgreeChSuite(s32 step, bool useSuper, bool dbcStart, bool irregularStart,
                                     bool allowFillInRun, bool needRhythmGrp,
                                     const LabelChannels& labelChannels, const RhythmGroups& groups,
                                     Candidates& candidates, LogLines& logLines);
  bool searchCandidateByLongerChSuite(s32 step, bool useSuper, bool dbcStart, bool irregularStart,
                                      bool needRhythmGrp, const LabelChannels& labelChannels,
                                      const RhythmGroups& groups, Candidates& candidates,
                                      LogLines& logLines);
  bool searchCandidateByLoopSeqChSuite(s32 step, bool useSuper, bool dbcStart, bool irregularStart,
                                       bool needRhythmGrp, const LabelChannels& labelChannels,
                                       const RhythmGroups& groups, Candidates& candidates,
                                       LogLines& logLines);
  bool searchCandidateByFarLoopSeqChSuite(s32 step, bool useSuper, bool dbcStart,
                                          bool irregularStart, bool needRhythmGrp,
                                          const LabelChannels& labelChannels,
                                          const RhythmGroups& groups, Candidates& candidates,
                                          LogLines& logLines);
  bool searchCandidateByPreDbcLongerChSuite(s32 step, bool useSuper, bool needRhythmGrp,
                                            const LabelChannels& labelChannels,
                                            const RhythmGroups& groups, Candidates& candidates,
                                            LogLines& logLines);
  bool searchCandidateByAgreeHalfRegionChSuite(s32 step, bool useSuper, bool needRhythmGrp,
                                               const LabelChannels& labelChannels,
                                               const RhythmGroups& groups, Candidates& candidates,
                                               LogLines& logLines);
  // Puts at most one one-bar Fill beside the Main that starts at bar first: the
  // fill bar before it, or the fill bar end. Returns kNoFill, kFillBefore or kFillAtEnd.
  u8 searchCandidateOfComibiFill(s32 step, s32 first, s32 end, Candidates& candidates,
                                 LogLines& logLines);

  // --- Searches by rhythm and fills (estimateSectionCandidateRhythm.cpp) ---
  bool searchCandidateByRhyGrpStart(s32 step, const RhythmGroups& groups, Candidates& candidates,
                                    LogLines& logLines);
  bool searchCandidateByAgreeRhythm(s32 step, bool needRhythmGrp,
                                    const LabelChannels& labelChannels, const RhythmGroups& groups,
                                    Candidates& candidates, LogLines& logLines);
  bool searchCandidateByLongerRhythm(s32 step, bool needRhythmGrp,
                                     const LabelChannels& labelChannels, const RhythmGroups& groups,
                                     Candidates& candidates, LogLines& logLines);
  bool searchCandidateByExFillChSuite(s32 step, bool useSuper, bool needRhythmGrp,
                                      const LabelChannels& labelChannels,
                                      const RhythmGroups& groups, Candidates& candidates,
                                      LogLines& logLines);
  bool searchCandidateByPrevToFill(s32 step, const LabelChannels& labelChannels,
                                   Candidates& candidates, LogLines& logLines);
  bool searchCandidateByNextToFill(s32 step, const LabelChannels& labelChannels,
                                   Candidates& candidates, LogLines& logLines);
  bool searchCandidateByRhythmFill(s32 step, const std::vector<u8>& marks, Candidates& candidates);

  // --- Ranking of the Main candidates (estimateSectionCandidateRanking.cpp) ---
  // Criteria order the list by demotion level, then their own value, then the
  // order they were given; a bad candidate index fails and leaves the order alone.
  // The chorus similarity fails without a chorus list.
  enum RankStep : unsigned {
    kRankCandidateIndex = 1,
    kRankChorusList = 1,
    kRankRhythmGrpCandidateIndex = 2,
  };
  static constexpr Result kBadIndex = failStep(kRankCandidateIndex);
  // A candidate index that names no candidate.
  static constexpr s32 kNoIndex = -1;
  static void sortCandidate(bool ascending, const Priorities& criterion, Priorities& priorities);
  static void sortCandidate6(const std::array<bool, 6>& ascending, const Priorities6& criterion,
                             Priorities& priorities);
  Result SortCandidateByPriority(const Candidates& candidates, Priorities& priorities,
                                 LogLines& logLines) const;
  Result SortCandidateByOverlapAssigned(const Candidates& candidates, Priorities& priorities,
                                        LogLines& logLines) const;
  Result SortCandidateByParticularLabel(const Candidates& candidates, const std::vector<u8>& marks,
                                        Priorities& priorities, LogLines& logLines) const;
  Result SortCandidateByBarSize(const Candidates& candidates, Priorities& priorities,
                                LogLines& logLines) const;
  Result SortCandidateByAssignedEvaAllianceSection(const Candidates& candidates,
                                                   const Similarities& similarities,
                                                   const Labels& labels, const RhythmGroups& groups,
                                                   const NoteLabels& noteLabels,
                                                   Priorities& priorities,
                                                   LogLines& logLines) const;
  Result SortCandidateByTempoDiff(const Candidates& candidates, Priorities& priorities,
                                  LogLines& logLines) const;
  // Chorus pass only: candidates starting on a chorus bar first, the most
  // excited chorus groups undemoted.
  Result SortCandidateByMelodyBackingSimilarity(const Candidates& candidates,
                                                Priorities& priorities, LogLines& logLines) const;

  // Labels of the groups that hold a named Main whole.
  void registerAssignedRhythmGroupLabel(const Candidates& candidates, const RhythmGroups& groups,
                                        std::vector<u64>& labels) const;
  bool isAssignedRhyGrpLabel(s32 bar, const Candidates& candidates,
                             const RhythmGroups& groups) const;
  bool hasTempoDiffBar(const _tSecCandi& candidate) const;
  // The fill bar next to a Main of the fill-neighbour searches changes tempo.
  bool hasTempoDiffPrevOrNextFillBar(const _tSecCandi& candidate) const;
  s32 judgePriority_SortCandidateByOverlapAssigned(const Candidates& candidates,
                                                   const Priorities& priorities, size_t pos) const;
  // 3 a fill bar, 2 an irregular meter, 1 an accent after the first bar, else 0.
  s32 judgePriority_SortCandidateByParticularLabel(const Candidates& candidates,
                                                   const Priorities& priorities, size_t pos,
                                                   const std::vector<u8>& marks) const;
  // Longer first, then 2 bars, 1 bar, 3 bars.
  s32 judgePriority_SortCandidateByBarSize(const Candidates& candidates,
                                           const Priorities& priorities, size_t pos) const;
  // 1 when the candidate sounds like a named Main.
  s32 judgePriority_SortCandidateByAssignedEvaAllianceSection(
      const Candidates& candidates, const Priorities& priorities, size_t pos,
      const Similarities& similarities) const;

  // --- Rhythm-group and part-balance criteria (estimateSectionCandidateRhythmGrp.cpp) ---
  Result SortCandidateByRhythmGrp(const Candidates& candidates, const RhythmGroups& groups,
                                  const Labels& labels, const NoteLabels& noteLabels,
                                  Priorities& priorities, LogLines& logLines) const;
  // Bars per label, largest label first, with the standard score of each.
  Result calcRhyGrpDistributeDeviation(const RhythmGroups& groups, LabelTable& table,
                                       std::vector<double>& scores, LogLines& logLines) const;
  void judgePriority_SortCandidateByRhythmGrp(const Candidates& candidates,
                                              const _tSecCandi& candidate,
                                              const RhythmGroups& groups, const LabelTable& table,
                                              const std::vector<u64>& assignedLabels,
                                              const std::vector<double>& scores,
                                              Tavirel::_priorityByRhyGrp& judged) const;
  // scores: the deviation scores of makeBy3BigPartDistributeList, the same for
  // every ranking pass, so fabricateAssign works them out once.
  Result SortCandidateBy3BigPart(const Candidates& candidates, Priorities& priorities,
                                 const Shares& scores, LogLines& logLines) const;
  // Per track and bar, the share of the note-ons in the bar's first half.
  void makeBy3BigPartDistributeList(Shares& shares) const;
  Result calcBy3BigPartDistributeDeviation(const Shares& shares, Shares& scores,
                                           LogLines& logLines) const;
  s32 judgePriorityPortal_SortCandidateBy3BigPart(const Candidates& candidates,
                                                  const Priorities& priorities, size_t pos,
                                                  const Shares& scores) const;
  // 2 an unusual first-half share, 0 drums, bass and chords all play, else 1.
  static s32 judgePriority_SortCandidateBy3BigPart(const TrackClasses& classes,
                                                   const Shares& scores, s32 first, s32 end);

  // --- Naming of the Mains and their Fill Ins (estimateSectionCandidateAssign.cpp) ---
  // Names Main A, B (C, D with four variations) by one ranking pass each, a
  // chorus Main for two variations, a Fill In per Main, then re-letters them.
  // A failing pass ends it with step 1 around the pass's code; what was named
  // before stays.
  Result fabricateAssign(const LabelChannels& labelChannels, const Labels& labels,
                         const NoteLabels& noteLabels, const std::vector<u8>& marks,
                         const RhythmGroups& groups, const Similarities& similarities,
                         Candidates& candidates, LogLines& logLines);
  // Label relations of the candidates that carry a known label, those of the
  // earlier search steps first.
  void makeLabelInfoForEachCandidate(const LabelChannels& labelChannels,
                                     const Candidates& candidates, Relations& relations) const;
  // One ranking pass: names a copy of the best unnamed Main candidate Main n.
  Result doFabricateAssign(s32 n, const Labels& labels, const NoteLabels& noteLabels,
                           const Similarities& similarities, const RhythmGroups& groups,
                           const Shares& bigPartScores, Candidates& candidates,
                           LogLines& logLines) const;
  // Re-letters the named Mains by the label of the rhythm group holding them,
  // smallest first; each Fill In follows its Main. Only names change.
  void updateAssignByUsedLength(const Similarities& similarities, const RhythmGroups& groups,
                                Candidates& candidates) const;
  // 1 when a's group label is smaller (or equal and a starts first), -1 the
  // other way, 0 when either has no holding group.
  s32 compareRhythmLbl(const Candidates& candidates, const RhythmGroups& groups, s32 a,
                       s32 b) const;
  // True when a fills at least as much of its length with chord notes as b, or
  // when that cannot be told.
  bool compareLength(const Candidates& candidates, const Similarities& similarities, s32 a,
                     s32 b) const;

  // --- Fill In search for named Mains (estimateSectionCandidateFill.cpp) ---
  // Each looks for a one-bar Fill for the Main at index main; the ones with out
  // ticks leave them untouched when they find nothing.
  // A Fill beside the Main made by its own search step, else one whose bars up
  // to the Main keep the Main's label.
  bool searchAdjacentFillForMainSamePriority(const Candidates& candidates, s32 main,
                                             const std::vector<u8>& marks, bool useRhythmFill,
                                             bool freeOfAssigned, u64& fillStart, u64& fillEnd,
                                             LogLines& logLines) const;
  bool searchAdjacentFillForMain(const Candidates& candidates, s32 main,
                                 const std::vector<u8>& marks, bool useRhythmFill,
                                 bool freeOfAssigned, IndexPairs& pairs, LogLines& logLines) const;
  bool searchAdjacentFillForMainContinuingLabel(const Candidates& candidates, s32 main,
                                                const std::vector<u8>& marks, bool useRhythmFill,
                                                bool freeOfAssigned, IndexPairs& pairs,
                                                LogLines& logLines) const;
  // The free bar just before the Main's rhythm group, else just after it.
  bool searchFillForMainPreRhythmGrp(const Candidates& candidates, s32 main,
                                     const RhythmGroups& groups, u64& fillStart,
                                     u64& fillEnd) const;
  // The latest bar of the song that shares a label with the Main.
  bool searchAdjacentFillForMainSameRhythmLabel(const Candidates& candidates, s32 main,
                                                const Labels& labels, const NoteLabels& noteLabels,
                                                const std::vector<u8>& marks, bool needFillMark,
                                                bool usePlainLabel, bool freeOfAssigned,
                                                u64& fillStart, u64& fillEnd) const;
  bool searchAdjacentFillByRhythm(const Candidates& candidates, s32 main, u64& start, u64& end,
                                  LogLines& logLines) const;
  // Names Mains in relation order, each with the Fill the pairs give it.
  void assignSectionAsPriority(const Relations& relations, const IndexPairs& pairs,
                               Candidates& candidates, s32& counter) const;
  // Label tests of a relation against the relations named so far.
  static bool checkAssignedCompleteSameLabel(const Tavirel::_tLabelRelation& relation,
                                             const Relations& named);
  static bool checkAssignedCompleteSameSupperLabel(const Tavirel::_tLabelRelation& relation,
                                                   const Relations& named);
  static bool checkAssignedSequencialSameLabel(const Tavirel::_tLabelRelation& relation,
                                               const Relations& named);
  static bool checkAssignedSequencialSameSupperLabel(const Tavirel::_tLabelRelation& relation,
                                                     const Relations& named);
  // Picks the test by the search step that found the candidate.
  static bool checkAssignedSameLabelBySearched(u64 step, const Tavirel::_tLabelRelation& relation,
                                               const Relations& named);
  static bool checkAssignedOverlap(const _tSecCandi& candidate, const Relations& named,
                                   const Candidates& candidates);

 private:
  // Which of the start tests a search applies after the count-in and
  // empty-label tests.
  struct tStartRule {
    bool stopAtLastBar = true;
    bool dbcStart = false;
    bool irregularStart = false;
    bool labelChange = false;  // not a fill bar and another label than the bar before
    bool useSuper = false;
    bool needRhythmGrp = false;  // the run must start, and stay, inside a rhythm group
  };
  enum class tStart { take, skip, end };

  s32 barCount() const;
  s32 mainLength() const;  // at least one bar
  // The bars a candidate covers, first to end (exclusive), over the bar lines.
  void barsOf(const _tSecCandi& candidate, s32& first, s32& end) const;
  // The criterion pattern: judge(pos) values the entry at pos and says how far
  // to demote it; the demotions count as the first key of the sort that follows.
  struct tJudgement {
    s32 value = 0;
    s32 demotion = 0;
  };
  Result rankBy(const Candidates& candidates, Priorities& priorities, bool ascending,
                Result badIndex, const std::function<tJudgement(size_t)>& judge) const;
  bool hasBarLine(s32 bar) const;
  s32 barOf(u64 tick) const;
  // The ticks of bar; false when it or the next bar has no bar line.
  bool barArea(s32 bar, u64& start, u64& end) const;
  bool isFillBar(s32 bar) const;
  bool isEmptyLabel(s32 bar, const LabelChannels& labelChannels) const;
  u64 label(s32 bar, bool useSuper) const { return getLabel(bar, useSuper, chExistLabels_); }
  // Whether bar starts a run; limit becomes the group the run must stay in, or
  // null when the rule does not bind it to one.
  tStart checkStart(s32 bar, const tStartRule& rule, const LabelChannels& labelChannels,
                    const RhythmGroups& groups, const _tLabelRhythmGrp*& limit) const;
  // The first bar from `from` on that leaves the run of runLabel: another label,
  // a bar outside limit, a fill bar, or with stopAtDbc an accent bar.
  s32 runEnd(s32 from, u64 runLabel, const tStartRule& rule, const _tLabelRhythmGrp* limit,
             bool stopAtDbc = false) const;
  // Neither a count-in nor a fill bar, and a playing label below the label count.
  bool isLoneBarCandidate(s32 bar, const LabelChannels& labelChannels) const;
  // The first group holding bar, or null.
  static const _tLabelRhythmGrp* rhythmGroupOf(s32 bar, const RhythmGroups& groups);
  static bool inGroup(s32 bar, const _tLabelRhythmGrp* group);
  bool isRegistered(s32 first, s32 end, u8 kind, const Candidates& candidates) const;
  void append(s32 first, s32 end, u8 kind, s32 step, Candidates& candidates) const;
  // Appends the Main of bars first to end unless it is already there or end has no
  // bar line; false when nothing was appended.
  bool appendMain(s32 step, s32 first, s32 end, Candidates& candidates) const;
  // Pairs a Fill with the Main just appended and gives the bar the walk resumes at.
  s32 pairAndResume(s32 step, s32 first, s32 runEnd, Candidates& candidates, LogLines& logLines);
  // What a start bar yields: the Main of bars start to mainEnd, with the Fill
  // pairing looking at runEnd; no Main when mainEnd is 0.
  struct tRun {
    s32 mainEnd = 0;
    s32 runEnd = 0;
  };
  // Walks the start bars of rule and makes the Main that runAt(start, group
  // limit) names; true when a Main was appended.
  template <class RunAt>
  bool walkRuns(s32 step, const tStartRule& rule, const LabelChannels& labelChannels,
                const RhythmGroups& groups, Candidates& candidates, LogLines& logLines,
                RunAt runAt);
  bool searchRhythmPhrase(s32 step, bool longer, bool needRhythmGrp,
                          const LabelChannels& labelChannels, const RhythmGroups& groups,
                          Candidates& candidates, LogLines& logLines);

  // Index of the Main length in the system settings.
  static constexpr size_t kSysMaxLenMain = 21;

  const tConfigSys& sysConfig_;
  const CInfoSmf& infoSmf_;
  const std::vector<u64>& barLines_;
  // Searched for the bars of candidates, which the fill pairing asks of every pair.
  const BarLineIndex bars_;
  // The areas of the candidates the searches were handed, asked before every append.
  mutable RegisteredAreas registered_;
  const Labels& chExistLabels_;
  const std::vector<u8>& fillMarks_;
  const CBarProperty& barProperty_;
  s32 halfQntBase_;
  styleEnvPrm styleEnv_;
  const Tavirel::ChromaPrm& chromaPrm_;
};
