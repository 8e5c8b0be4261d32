/*
 * Declares the stages that turn a track's events into note groups, choose new notes for them and
 * write the result back. The class keeps only a configuration reference; events, groups, schedules
 * and portamento records travel through arguments, so each stage depends on what the earlier ones
 * left there. Most operations return a Result whose step number has meaning only together with the
 * method that failed.
 */
#pragma once

// Chord adaptation of an extracted section: rewrites the notes of every track
// that feeds a style part so that they fit the source chord of the part's
// chord tables. Per track: group the notes and give each a conversion schedule;
// compute each schedule's candidates zone by zone under the section's chords;
// settle collisions, write the chosen notes, drop removed notes, shorten notes,
// keep portamento controls consistent and re-sort the track.
//
// The operations are split over one source file per stage: section and track
// (adaptChordSection.cpp), zones (adaptChordZone.cpp), whole-group and guitar
// methods (adaptChordGroup.cpp), portamento controls (adaptChordPortamento.cpp)
// and accommodation (adaptChordAccommodate.cpp).

#include <utility>
#include <vector>

#include "core/chord/CNttConv.h"
#include "core/chord/CPortCtrlInfo.h"
#include "core/chord/adaptChordSchedule.h"
#include "core/chord/convTables.h"
#include "core/chord/noteGroups.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/tQntData.h"
#include "core/project/CSecInfo.h"
#include "core/project/CTrkInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tAggregateInfo.h"
#include "core/project/tAsgnInfo.h"
#include "core/project/tMasterInfo.h"

// The step enums are unscoped, so their enumerators share the class's scope: names must be unique
// across all of them, while values may repeat.
class adaptChord {
 public:
  using EvntList = CTrk::EvntList;
  using Pos = EvntList::iterator;
  using Schedules = std::vector<adaptChordSchedule*>;
  using Groups = std::vector<_tNoteGrpSchedule>;
  using Ports = std::vector<CPortCtrlInfo>;
  using Chords = std::vector<tChord>;

  // Zone numbers.
  static constexpr u8 kZoneLow = 0;
  // Zone numbers are not the ZoneStep codes: kZoneLow is 0 but a low-zone failure is kLowZone, 2,
  // which is also the value of kZoneHigh.
  static constexpr u8 kZoneMain = 1;
  static constexpr u8 kZoneHigh = 2;

  // Stores a reference, so config must outlive this object.
  explicit adaptChord(CalventoConfig& config) : config_(config) {}
  virtual ~adaptChord() = default;

  // --- Section and track ---
  // Failure steps of the operations below, each nesting the inner code.
  enum PortalStep : unsigned { kTrackWithoutRecord = 1, kPortalTrack = 2 };
  enum TrkStep : unsigned {
    kGuitarSchedules = 1,
    kTrkSchedules = 2,
    kTrkZones = 3,
    kTrkConversion = 4,
  };
  enum ScheduleStep : unsigned { kScheduleGroups = 1, kScheduleEvents = 2 };
  // The values are written out and skip 6. Give a new step an unused number rather than
  // renumbering, since a failure is told apart by its number.
  enum ScheduleEvntStep : unsigned {
    kNoteOnTime = 1,
    kNoteOnStatus = 2,
    kNoteOnNumber = 3,
    kFindNoteOff = 4,
    kNoteOffTime = 5,
    kFindPortamento = 7,
    kLinkPortamento = 8,
  };

  // The section and its song are both taken by mutable reference, so the song is changed in place,
  // while the master data is only read.
  Result adaptChordPortal(const tMasterInfo& master, CSecInfo& section, CSmf& sectionSong);
  Result adaptChordTrk(const Chords& chords, int key, u64 timeS, u64 timeE, CTrkInfo& record,
                       const tMasterInfo& master, CTrk& track);
  Result makeScheduleEvnt(EvntList& events, u64 from, u64 to, const tMasterInfo& master,
                          const tAsgnInfo& asgn, Groups& groups, Ports& ports);
  // Fills the kind of list that doMakeScheduleEvnt takes as input, so grouping has to come before
  // scheduling.
  Result makeGroupList(EvntList& events, u64 unused1, u64 unused2, const tMasterInfo& master,
                       const tQntData& qnt, std::vector<_tGrpEvntList>& out);
  Result doMakeScheduleEvnt(EvntList& events, const std::vector<_tGrpEvntList>& in, u64 from,
                            u64 to, Groups& groups, Ports& ports);
  Result addRemoveJudgeForLowZoneInChord(EvntList& events, u8 limit, u64 window, Groups& groups);
  // Returns a count type, not a Result, so there is no failure code to check.
  size_t checkCrossover(Groups& groups, bool mutual);
  Result makeScheduleEvntForGtrNTT_Strm(EvntList& events, const tMasterInfo& master, u8 split,
                                        u8 upper, Groups& groups);
  // Receives no events or portamento records. What it decides for the notes has to be left in the
  // groups, which adaptChordTrk_3rdStep takes together with the events.
  Result adaptChordTrk_2ndStep(const Chords& chords, int key, u64 timeS, u64 timeE,
                               CTrkInfo& record, Groups& groups);
  Result adaptChordTrk_3rdStep(Groups& groups, u64 unused, EvntList& events, Ports& ports);
  // Works on a flat list of schedule pointers instead of groups. Changing a schedule through it
  // changes the object itself, and removing a pointer from the list does not destroy that object.
  Result convBySchedule(u64 unused, EvntList& events, Schedules& schedules, Ports& ports);
  // The low-zone rewrite applied to a stored assignment.
  void modifyAsgnPrmForTra(const Groups& groups, tAsgnInfo& asgn, tAggregateInfo& aggregate) const;
  bool hasNoteLowerSplit(u8 n, const Groups& groups) const;

  // --- Zones ---
  enum ZoneStep : unsigned {
    kMainZone = 1,
    kLowZone = 2,
    kHighZone = 3,
    kMainRuleNotRewritten = 4,
    kLowRuleNotRewritten = 5,
  };
  enum ZoneGrpStep : unsigned {
    kNoGroups = 1,
    kGroupChord = 2,
    kWholeGroup = 3,
    kChordSegment = 4,
    kLastSegment = 5,
  };
  enum EffectiveChordStep : unsigned { kNoLastNoteOn = 1, kLastNoteOnTime = 2 };
  // Uses 4, 6 and 8 only; the gaps are harmless because nothing requires the codes to be
  // consecutive.
  enum ZoneGrpChordStep : unsigned { kActiveRule = 4, kGuitarRule = 6, kRuleNotRewritten = 8 };
  enum InvNTTStep : unsigned {
    kRootLetter = 1,
    kRootAccidental = 2,
    kReverseTranspose = 5,
    kStyleMadeTable = 6,
    kNoDefaultTable = 7,
  };
  // doAdaptChordByNTT and adaptChordForceUni.
  enum ScheduleCheckStep : unsigned { kNoSchedule = 1 };

  // Takes the two borders, split and upper, where adaptChordTrkZoneGrp takes a single low and high
  // range with its zone number.
  Result adaptChordTrkZone(const Chords& chords, const tAsgnInfo& asgn, u64 timeS, u64 from, u64 to,
                           u8 split, u8 upper, Groups& groups, int key);
  Result adaptChordTrkZoneGrp(const Chords& chords, const tCTabPrm& prm, u64 timeS, u64 from,
                              u64 to, u8 low, u8 high, u8 zone, Groups& groups, int shift);
  // The chord comes back through out, so check the Result before using it: a group without a last
  // note-on has no chord to give.
  Result getEffectiveChordforGrp(const Chords& chords, u64 timeS, const _tNoteGrpSchedule& group,
                                 tChord& out) const;
  // Handles one chord over one range of ticks, while adaptChordTrkZoneGrp is handed the whole
  // chord list.
  Result adaptChordTrkZoneGrpChord(const tChord& chord, const tCTabPrm& prm, u64 unused, u64 from,
                                   u64 to, u8 low, u8 high, u8 zone, const _tNoteGrpSchedule& group,
                                   int shift);
  // Notes are int rather than u8, so a value shifted below 0 stays negative instead of wrapping
  // round to a high number. The schedule is a reference and must exist.
  void coordinateAdaptChord(int note, int up, int down, bool target, u8 low, u8 high,
                            adaptChordSchedule& s) const;
  Result adaptChordAreaInvNTT(u8 conv, const tChord& chord, int note, u8 low, u8 high, u8 ctab,
                              u8 zone, adaptChordSchedule* s) const;
  // Unlike coordinateAdaptChord this takes a pointer, and a missing schedule has its own failure
  // step, kNoSchedule.
  Result doAdaptChordByNTT(const ACC_NTT_PRM& prm, int note, u8 low, u8 high,
                           adaptChordSchedule* s) const;
  Result adaptChordForceUni(const convTbl::UpLw& table, int shift, int note, u8 low, u8 high,
                            adaptChordSchedule* s) const;

  // --- Whole-group and guitar methods ---
  // adaptChordForceGtrNTT_Strm and adaptChordForceGtrNTT_Arp.
  enum GuitarStep : unsigned { kEmptyGuitarGroup = 1, kStringAssignment = 1 };

  // Takes one shift for the note, where coordinateAdaptChord takes separate up and down values.
  void coordinateAdaptChordUni(int note, int delta, u8 low, u8 high, adaptChordSchedule& s) const;
  // There is no output argument, and const on the group does not extend to objects it merely
  // points to.
  Result adaptChordForceGrp(const convTbl::Uni& table, int shift, u64 from, u64 to, u8 low, u8 high,
                            s8 convAdjust, const _tNoteGrpSchedule& group) const;
  Result adaptChordForceGtrNTT_Strm(const convTbl::Gtr& table, int shift, u64 from, u64 to, u8 low,
                                    u8 high, const _tNoteGrpSchedule& group) const;
  Result adaptChordForceGtrNTT_Arp(const convTbl::Gtr& table, int shift, u64 from, u64 to, u8 low,
                                   u8 high, s8 convAdjust, const _tNoteGrpSchedule& group) const;
  // The second member is signed here and unsigned in sortForPiarLarger. The same byte can
  // therefore order differently, and the two cannot share one list.
  static void sortForPiarSmaller(std::vector<std::pair<u8, s8>>& pairs);
  static void sortForPiarLarger(std::vector<std::pair<u8, u8>>& pairs);

  // --- Portamento controls ---
  // setEffectivePortCtrlInfoLst: the control is already linked to another note.
  enum PortCtrlStep : unsigned {
    kLinkedSourceNoteOn = 1,
    kLinkedSourceNoteOff = 2,
    kLinkedNextNoteOn = 3,
  };
  // Not finding the event is a failed Result, so test that before reading out.
  enum SearchStep : unsigned { kNotInSchedule = 1 };

  // Fills ports from a read-only event list. The linking and lookup methods below work on that
  // list, so collection comes first.
  Result collectPortamentoControl(const EvntList& events, Ports& ports) const;
  Result setEffectivePortCtrlInfoLst(const CEvnt* control, CEvnt* noteOn, CEvnt* noteOff,
                                     CEvnt* next, Ports& ports) const;
  void resetEffectivePortCtrlInfo(CPortCtrlInfo& info) const;
  Result resetEffectivePortCtrlInfoLst(const Pos& position, Ports& ports) const;
  // Only judges: both arguments are const, so removal is left to
  // removeIneffectivePortamentoControl.
  bool ilegalPortamentoControlTiming(const CPortCtrlInfo& info, const EvntList& events) const;
  Result removeIneffectivePortamentoControl(Ports& ports, Schedules& schedules,
                                            EvntList& events) const;
  // The list holds pointers, so a schedule found here stays valid when the list is reordered, for
  // as long as the schedule itself lives.
  Result searchInSchedule(const CEvnt* event, const Schedules& schedules,
                          adaptChordSchedule** out) const;
  // Ports stores its records by value. A pointer to one of them stops being valid once the vector
  // reallocates or earlier elements are erased, so use it before changing the list.
  Result searchPortamentoControleSpecifyingTartget(const CEvnt* event, Ports& ports,
                                                   CPortCtrlInfo** out) const;

  // --- Accommodation of schedules ---
  // convertNoteNoBySchedule.
  enum ConvertStep : unsigned {
    // A missing upward candidate and a missing downward one have separate codes, as do the three
    // writes, so a failure shows which part of the note was reached.
    kNoteOnRead = 1,
    kNoUpCandidate = 2,
    kNoDownCandidate = 3,
    kNoteOnWrite = 4,
    kNoteOffWrite = 5,
    kPortamentoWrite = 6,
  };

  Result accommodateSchedule(Schedules& schedules);
  // The runs describe the list as it stands now. Do not reorder or resize schedules before passing
  // both to accommodateScheduleCost.
  Result divideSchedule(const Schedules& schedules, std::vector<size_t>& runs) const;
  Result accommodateScheduleCost(Schedules& schedules, const std::vector<size_t>& runs);
  Result accommodateScheduleCrossoverEach(adaptChordSchedule* s);
  Result convertNoteNoBySchedule(Schedules& schedules);
  // Follows convertNoteNoBySchedule, which gets no event list. This one also takes the events and
  // the portamento records, so that all three can be kept in step.
  Result removeAndMoveBySchedule(Schedules& schedules, EvntList& events, Ports& ports);
  // Further schedule operations, outside the section procedure.
  Result accommodateScheduleCrossover(Schedules& schedules);
  Result accommodateScheduleBass(Schedules& schedules, const std::vector<size_t>& runs);
  Result accommodateScheduleOther(Schedules& schedules, const std::vector<size_t>& runs);
  // A const test on two schedules; otherConv and swapConv take the same pair by mutable reference
  // and may change both.
  bool isCollision(const adaptChordSchedule& a, const adaptChordSchedule& b) const;
  Result otherConv(adaptChordSchedule& a, adaptChordSchedule& b);
  Result swapConv(adaptChordSchedule& a, adaptChordSchedule& b);
  Result removeIlegalSchedule(Schedules& schedules, EvntList& events);
  Result sortEvntBySchedule(Schedules& schedules, EvntList& events);

 private:
  // Not owned. The reference also means that one adaptChord cannot be assigned to another, and
  // that a copy shares the same configuration.
  CalventoConfig& config_;
};
