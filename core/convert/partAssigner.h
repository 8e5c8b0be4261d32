#pragma once

// Song channel to style part, section by section, plus the chord-table settings
// of every assigned track. One object per run: all it decides is written into
// the channel conversion and the sections, nothing is kept here.
//
// Sources: partAssigner.cpp (assignment), partAssignerMelody.cpp (which
// channels follow the melody too closely to take a part), partAssignerParam.cpp
// (chord-table parameters and the user's part edits).

#include <array>
#include <utility>
#include <vector>

#include "core/model/result.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"
#include "core/project/CFabricateSec.h"

class CInfoSmf;
class CSmf;
class CTrkInfo;
class CalventoConfig;
class chConv;
class mixerMngr;
class CSecInfo;
struct tAsgnInfo;
class tCTabPrm;

// What allows a channel to take a part in one section: one list of condition
// values per channel, in the order they were found.
struct _condParts {
  static constexpr u8 kInsertionPlays = 1;  // uses an insertion effect and may play here
  static constexpr u8 kMelodyCleared = 2;   // does not shadow the melody here
  std::array<std::vector<u8>, 16> parts;
};

// Attribute histogram of one channel over the sections: (attribute, count).
using tAttributeList = std::vector<std::pair<s32, s32>>;

// One rhythm cell of one channel inside a section.
struct _tMeloNoteInfo {
  u8 isNoteOn = 0;
  u64 tick = 0;         // starts: own tick; other cells: the start still in force
  u64 releaseTick = 0;  // latest cell up to here where a note ends
  u32 barNo = 0;
  u32 rhythmNo = 0;
  s64 intervalFromOn = 0;
  s64 intervalFromOff = 0;
  u8 noteAve = 0;
  u8 direction = 0;  // 0 same, 1 up, 2 down, 3 off
};

// A cell after tidying: starts know how long they sound.
struct _tMelodyInfo {
  u8 isNoteOn = 0;
  u64 tick = 0;
  u32 barNo = 0;
  u32 rhythmNo = 0;
  u64 length = 0;
  s64 nextIntervalFromOn = 0;
  u8 noteAve = 0;
  u8 direction = 0;
  u8 meloStart = 0;
  u8 notDivide = 0;
};

// How closely one channel moves with the melody in a section.
struct _tMelodyAlncInSec {
  u8 ch = 0;
  double alliance = 0.0;  // share of cells moving the same way, 0..1
  double score = 0.0;     // standard score among the channels that move at all
};

class partAssigner {
 public:
  // Failure kind of a user's part edit.
  enum err : int {
    errNone = 0,
    errCrossMainFill =
        1,  // a channel would play a rhythm part in a Fill and an accompaniment part in its Main
    errOther = 2,
  };

  static constexpr u8 kMelodyChannelNone = 255;

  partAssigner(const CalventoConfig& config, bool isQlf1Target, bool isSmallFill)
      : configuration(config), isQlf1Target(isQlf1Target), isSmallFill(isSmallFill) {}
  // The assigner for a style of that environment, as every caller builds it.
  partAssigner(const CalventoConfig& config, const styleEnvPrm& env)
      : partAssigner(config, env.QlfVersion == 0, env.FillAcmp == 1) {}
  partAssigner(const partAssigner&) = delete;
  partAssigner& operator=(const partAssigner&) = delete;
  virtual ~partAssigner() = default;

  // --- Whole-style assignment ---
  // Failure steps of assignStylePart and assignStylePartFromMarker.
  enum AssignStep : unsigned {
    kConditionSearch = 3,
    kJudgeAssign = 4,
    kUpdateParts = 5,
    kInsertionParts = 6,
    kDefaultCtabs = 7,
  };
  // Failure steps of updateStylePartAsUpdateSection.
  enum UpdateStep : unsigned {
    kUpdateConditionSearch = 3,
    kUpdateJudgeAssign = 4,
    kUpdateInsertionParts = 5,
    kUpdateDefaultCtabs = 6,
  };
  // Automatic: drum recommendations, conditions, recommendations into sections,
  // remaining tracks to free parts, then default chord tables.
  Result assignStylePart(const CSmf& smf, const CInfoSmf& info, CFabricateSec& style,
                         mixerMngr& mixer);
  // From the part markers of the song, without recommendations.
  Result assignStylePartFromMarker(const CSmf& smf, const CInfoSmf& info, CFabricateSec& style,
                                   mixerMngr& mixer);
  // After a section was extracted again; keeps the recommendations made so far.
  Result updateStylePartAsUpdateSection(const CSmf& smf, const CInfoSmf& info, CFabricateSec& style,
                                        mixerMngr& mixer);

  // --- Steps of the assignment ---
  Result assignMainDrum(const CInfoSmf& info, CFabricateSec& style, chConv& conv);
  Result setRecommendAddDrum(const CInfoSmf& info, const CFabricateSec& style, chConv& conv);
  Result searchPartAssignCondition(const CSmf& smf, const CInfoSmf& info,
                                   const CFabricateSec& style, const chConv& conv,
                                   std::vector<_condParts>& conditions);
  Result judgePartAssign(const CInfoSmf& info, const std::vector<_condParts>& conditions,
                         CFabricateSec& style, chConv& conv);
  Result makeAttributeList(const CInfoSmf& info, const CFabricateSec& style,
                           std::array<tAttributeList, 16>& lists) const;
  Result registInsertionPartForRecommend(const CInfoSmf& info,
                                         const std::array<tAttributeList, 16>& lists, bool hard,
                                         const CFabricateSec& style, chConv& conv) const;
  Result assignStylePartByChConv(const CInfoSmf& info, const chConv& conv,
                                 const std::vector<_condParts>& conditions, bool subMelodyAllowed,
                                 CFabricateSec& style) const;
  enum RemainStep : unsigned { kNoSectionToFill = 1 };
  Result chooseAssignStylePartRemain(const std::vector<CTrkInfo>& songTracks,
                                     const std::vector<_condParts>& conditions, u8 sectionIndex,
                                     bool subMelodyAllowed, CFabricateSec& style,
                                     chConv& conv) const;
  Result accommodatePartAssign(const std::vector<CTrkInfo>& songTracks,
                               const std::vector<_condParts>& conditions, bool subMelodyAllowed,
                               CFabricateSec& style, chConv& conv) const;

  // --- Melody alliance (partAssignerMelody.cpp) ---
  // The alliance fails from a section, a section from a channel's time
  // intervals, those from a channel without a record.
  enum ConditionStep : unsigned { kMelodyAlliance = 1 };
  enum AllianceStep : unsigned { kSectionAlliance = 1 };
  enum SectionAllianceStep : unsigned { kTimeIntervals = 1 };
  enum TimeIntervalStep : unsigned { kNoChannelRecord = 1 };
  Result analyzeMelodyAlliance(const CSmf& smf, const CInfoSmf& info, const CFabricateSec& style,
                               std::vector<_condParts>& conditions) const;
  Result analyzeMelodyAllianceForSection(const CSmf& smf, const CInfoSmf& info,
                                         const CSecInfo& section, _condParts& condition) const;
  Result reserchTimeInterval(const CInfoSmf& info, u8 ch, u64 startTick, u64 endTick,
                             std::vector<_tMeloNoteInfo>& out) const;
  void tidyMelodyInfo(const CInfoSmf& info, u8 ch, const std::vector<_tMeloNoteInfo>& in,
                      std::vector<_tMelodyInfo>& out) const;
  void evaAllianceEachMelodyArea(const CInfoSmf& info, const std::vector<_tMelodyInfo>* lists,
                                 std::vector<_tMelodyAlncInSec>& out) const;
  double evaAllianceMelodyArea(const std::vector<_tMelodyInfo>& melody,
                               const std::vector<_tMelodyInfo>& channel, u8 unused) const;
  void calcAllianceDeviation(std::vector<_tMelodyAlncInSec>& alliances) const;

  // --- Chord-table parameters and part edits (partAssignerParam.cpp) ---
  enum DefaultCtabStep : unsigned {
    kNoTrackInSection = 1,
    kNoAssignment = 2,
    kNoTrackRecord = 3,
    kNoAttribute = 4,
  };
  enum AllDefaultCtabStep : unsigned { kPartDefaults = 1 };
  Result asgnDefaultCtabForPart(int sectionIndex, int trk, int part, u8 convertMode, bool introTest,
                                u8 splitMode, CFabricateSec& style) const;
  // The same with the convert mode, Intro test and split mode of the configuration.
  Result asgnDefaultCtabForPart(int sectionIndex, int trk, int part, CFabricateSec& style) const;
  Result asgnDefaultCtabForAllSection(CFabricateSec& style) const;
  Result accomodateDrumCtab(int sectionIndex, CFabricateSec& style) const;
  // flags bit 0: key-dependent snap adjustment and HiKey.
  Result accommodatePartParam(u8 flags, u8 unused, CSecInfo& section) const;
  // flags bit 1: low limits of the bass tables.
  Result accommodatePartParamWithoutKeySig(u8 flags, u8 mode, CSecInfo& section) const;
  void setAdjustForSnap(int key, tCTabPrm& zone) const;
  void setHiKey(int key, tCTabPrm& zone) const;
  void setLoLim(u8 mode, tAsgnInfo& asgn) const;
  // Keeps one crash cymbal when both rhythm parts carry one.
  Result accommodatePartSetting(CSecInfo& section) const;
  // The user's part change and part swap; the style is left as it was on failure.
  // A change fails in the small fill set or the normal one, or crosses a Main
  // and its fill; a swap fails on either track's defaults, the crossing or a
  // section number without a name.
  enum PartChangeStep : unsigned { kSmallFillChange = 1, kCrossedMainFill = 2, kNormalChange = 3 };
  enum DoPartChangeStep : unsigned { kChangeDefaults = 1, kNoSectionOfNumber = 2 };
  enum SwapStep : unsigned {
    kFirstDefaults = 1,
    kSecondDefaults = 2,
    kSwapCrossedMainFill = 2,
    kUnnamedSectionNumber = 3,
  };
  Result stylePartChanged(int sectionNo, int trk, int part, bool setCtab, CFabricateSec& style,
                          err& e) const;
  Result doStylePartChanged(int sectionNo, int trk, int part, bool setCtab,
                            CFabricateSec& style) const;
  Result swapPart(int sectionNo, int trk1, int trk2, CFabricateSec& style, err& e) const;

 private:
  _tOutOfCOnditionPrm outOfConditionPrm() const;
  bool subMelodyAllowed() const;
  // True when the channel may play in the section at the index.
  bool mayPlay(const CFabricateSec& style, int index, u8 ch, bool enabled) const;
  bool mayPlayAnywhere(const CFabricateSec& style, u8 ch, bool enabled) const;
  // Recommends the mapped part of the attribute, first choice else second, when free.
  bool recommendByAttribute(u8 ch, s32 atri, bool hard, chConv& conv) const;

  const CalventoConfig& configuration;
  bool isQlf1Target;
  bool isSmallFill;
};
