#pragma once

// Proposes section candidates for a song analysed without section markers. It
// only refers to what the song analysis owns, which must outlive it; each search
// appends to the caller's candidate list and keeps nothing between calls.
//
// Bars are the entries of the channel-existence label list; the region of bars a
// to b (exclusive) is [barLines[a], barLines[b]), never made without barLines[b].

#include <string>
#include <vector>

#include "core/analysis/ChromaPrm.h"
#include "core/model/masterRecords.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"

class CBarProperty;
class CInfoSmf;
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
  bool hasBarLine(s32 bar) const;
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
  const Labels& chExistLabels_;
  const std::vector<u8>& fillMarks_;
  const CBarProperty& barProperty_;
  // The naming pass reads these; the search does not.
  [[maybe_unused]] const std::vector<tTS>& timeSignatures_;
  [[maybe_unused]] u16 division_;
  [[maybe_unused]] s32 halfQntBase_;
  styleEnvPrm styleEnv_;
  const Tavirel::ChromaPrm& chromaPrm_;
};
