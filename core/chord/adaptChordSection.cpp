// Chord adaptation of a section and of one track: making the schedules,
// running the zones and writing the result.

#include <unordered_set>

#include "core/chord/adaptChord.h"
#include "core/chord/groupingNoteArp.h"
#include "core/chord/groupingNoteChord.h"
#include "core/chord/groupingNoteGrace.h"
#include "core/chord/groupingNoteGtrNTT.h"
#include "core/chord/internal/noteEvents.h"
#include "core/chord/internal/startsBeforeIndex.h"
#include "core/model/saturatingAdd.h"
#include "core/project/ctabCodes.h"

namespace {

constexpr u8 kMaxStylePart = 15;
// Notes below it count as low notes of a chord part.
constexpr u8 kLowNoteLimit = 49;
constexpr double kChordWindowFactor = 1.9;

// The limit itself is excluded: with 49, note 48 counts and note 49 does not. No groups gives
// false.
bool hasLiveNoteBelow(u8 limit, const std::vector<_tNoteGrpSchedule>& groups) {
  for (const auto& g : groups) {
    for (const auto& s : g.schedules) {
      if (adaptChordSchedule::isLive(s.get()) && s->noteNo < limit) return true;
    }
  }
  return false;
}

// Rules that cut or split low notes become a plain split with two zones.
void rewriteLowZone(bool lowerNote, tAsgnInfo& asgn) {
  const auto setZone = [](tCTabPrm& prm, u8 lo, u8 hi) {
    prm.LoLim = lo;
    prm.HiLim = hi;
  };
  // These two rules are placeholders that the zone step refuses with a failure, so they have to be
  // replaced by real ones here before adaptChordTrkZone runs.
  if (asgn.prmMain.conv == convRule::kStableMin11LowCut) {
    if (!lowerNote) {
      // Without low notes a single zone is enough. A split of 0 makes adaptChordTrkZone skip its
      // low zone.
      asgn.split = 0;
      asgn.prmMain.conv = convRule::kStableMain;
      setZone(asgn.prmMain, 0, 127);
    } else {
      // The split is the first note of the main zone: 49 and up follow the min11 table, 48 and
      // down move to root or fifth.
      asgn.split = kLowNoteLimit;
      asgn.prmMain.conv = convRule::kStableMin11;
      setZone(asgn.prmMain, kLowNoteLimit, 127);
      asgn.prmLo.conv = convRule::kRoot5th;
      setZone(asgn.prmLo, 0, kLowNoteLimit - 1);
    }
  } else if (asgn.prmMain.conv == convRule::kStableLowRoot) {
    // This rule splits whether or not low notes were found, so lowerNote is not consulted.
    asgn.split = kLowNoteLimit;
    asgn.prmMain.conv = convRule::kStableMain;
    setZone(asgn.prmMain, kLowNoteLimit, 127);
    asgn.prmLo.conv = convRule::kRootOnly;
    setZone(asgn.prmLo, 40, kLowNoteLimit - 1);
  }
}

// Gives the top note of the main zone. 127 leaves no room above it, and that is how the high zone
// is switched off in adaptChordTrkZone.
u8 upperNote(const tAsgnInfo& asgn) {
  return asgn.prmHi.ctab == ctabItem::kHiVasta ? ctabItem::kVastaTopNote : 127;
}

}  // namespace

// Tracks and records are paired by index and converted in place. The first failure ends the run,
// so tracks handled before it keep their converted events.
Result adaptChord::adaptChordPortal(const tMasterInfo& master, CSecInfo& section,
                                    CSmf& sectionSong) {
  int key = section.keySigSmf;
  if (section.keySigMode == CSecInfo::kKeySigEst) key = section.keySigEst;
  if (section.keySigMode == CSecInfo::kKeySigMan) key = section.keySigMan;
  // Works on a copy, so the section keeps its relative chord times. A chord at 480 in a section
  // starting at 1920 becomes 2400, and the zone code subtracts the 1920 again when it compares
  // chords with notes.
  Chords chords = section.chords;
  for (tChord& c : chords) c.time += section.timeS;

  const size_t trackCount = sectionSong.getTrkList().size();
  for (size_t j = 0; j < trackCount; ++j) {
    // A track without a record is an error, while surplus records are simply not visited.
    if (j >= section.trkInfo.size()) return failStep(kTrackWithoutRecord);
    CTrkInfo& record = section.trkInfo[j];
    CTrk* track = sectionSong.getTrk(j);
    if (record.asgn.part > kMaxStylePart || track == nullptr) continue;
    const Result r =
        adaptChordTrk(chords, key, section.timeS, section.timeE, record, master, *track);
    if (failed(r)) return failStep(kPortalTrack, r);
  }
  return kOk;
}

Result adaptChord::adaptChordTrk(const Chords& chords, int key, u64 timeS, u64 timeE,
                                 CTrkInfo& record, const tMasterInfo& master, CTrk& track) {
  EvntList& events = track.getEvntList();
  u8 split = 0;
  // Split and upper serve the string assignment of the guitar path. The zone step derives its own
  // bounds from the assignment instead.
  u8 upper = 127;
  record.getSplSph(split, upper);
  Ports ports;
  // Has to come before the schedules are made, because makeScheduleEvnt links notes to the entries
  // collected here.
  collectPortamentoControl(events, ports);
  // Owns the schedules until the track is done, whatever the outcome.
  Groups groups;
  if (record.asgn.prmMain.conv == convRule::kGuitarStroke) {
    const Result r = makeScheduleEvntForGtrNTT_Strm(events, master, split, upper, groups);
    if (failed(r)) return failStep(kGuitarSchedules, r);
  } else {
    // Event times count from the section start, so the range is 0 to the length. The comparison
    // keeps the unsigned subtraction from wrapping when the end is not after the start.
    const u64 length = timeE > timeS ? timeE - timeS : 0;
    const Result r = makeScheduleEvnt(events, 0, length, master, record.asgn, groups, ports);
    if (failed(r)) return failStep(kTrkSchedules, r);
  }
  // A track with nothing to convert is a success. Leaving here matters, since the zone and
  // conversion steps both report a failure for empty groups.
  if (groups.empty()) return kOk;
  Result r = adaptChordTrk_2ndStep(chords, key, timeS, timeE, record, groups);
  if (failed(r)) return failStep(kTrkZones, r);
  r = adaptChordTrk_3rdStep(groups, timeE, events, ports);
  if (failed(r)) return failStep(kTrkConversion, r);
  return kOk;
}

Result adaptChord::makeScheduleEvnt(EvntList& events, u64 from, u64 to, const tMasterInfo& master,
                                    const tAsgnInfo& asgn, Groups& groups, Ports& ports) {
  std::vector<_tGrpEvntList> grouped;
  Result r = makeGroupList(events, 0, 0, master, asgn.qntData, grouped);
  if (failed(r)) return failStep(kScheduleGroups, r);
  r = doMakeScheduleEvnt(events, grouped, from, to, groups, ports);
  if (failed(r)) return failStep(kScheduleEvents, r);
  // Low notes are judged while the rule still has its original name; adaptChordTrk_2ndStep later
  // replaces it in a working copy.
  if (asgn.prmMain.conv == convRule::kStableMin11LowCut) {
    const u8 lengthIndex = static_cast<u8>(asgn.qntData.qntLen);
    const double base = getQntBase(master.division, lengthIndex);
    // The tolerance here lacks kChordWindowFactor, so it is narrower than the window that grouped
    // the chords.
    const u64 window = static_cast<u64>(getQntSlitRate(asgn.qntData.qntSlitRatio) * base);
    addRemoveJudgeForLowZoneInChord(events, kLowNoteLimit, window, groups);
  }
  checkCrossover(groups, false);
  return kOk;
}

// All three groupers append to or work on the same list, chords first, then graces, then arpeggios
// over the finished result of the others.
Result adaptChord::makeGroupList(EvntList& events, u64 /*unused1*/, u64 /*unused2*/,
                                 const tMasterInfo& master, const tQntData& qnt,
                                 std::vector<_tGrpEvntList>& out) {
  // The numbers name the failing step and not its turn: graces run second but report 3.
  enum Step : unsigned { kChordGroups = 1, kArpeggioGroups = 2, kGraceGroups = 3 };
  const u16 base = getQntBase(master.division, static_cast<u8>(qnt.qntLen));
  const double rate = getQntSlitRate(qnt.qntSlitRatio);
  tQntPrmForWrk window;
  window.qntEnable = qnt.qntEnable ? 1 : 0;
  window.qntBase = base;
  window.slitBefore = static_cast<u64>(rate * kChordWindowFactor * base);
  window.slitAfter = window.slitBefore;
  Result r = groupingNoteChord().makeGroupList(events, master, window, out);
  if (failed(r)) return failStep(kChordGroups, r);
  r = groupingNoteGrace().makeGroupList(events, static_cast<u64>(rate * base), out);
  if (failed(r)) return failStep(kGraceGroups, r);
  r = groupingNoteArp().makeGroupList(events, base, out);
  if (failed(r)) return failStep(kArpeggioGroups, r);
  return kOk;
}

Result adaptChord::doMakeScheduleEvnt(EvntList& events, const std::vector<_tGrpEvntList>& in,
                                      u64 from, u64 to, Groups& groups, Ports& ports) {
  const CEvntListDecorator list(events);
  // Remembers the note-offs already paired in any group, so that takeFreeNoteOff can take them
  // into account before the next note is paired.
  std::unordered_set<const CEvnt*> heldOffs;
  for (const _tGrpEvntList& record : in) {
    _tNoteGrpSchedule group;
    group.kind = record.kind;
    for (const Pos& on : record.events) {
      if (*on == nullptr) continue;
      u64 tick = 0;
      if (!CEvntListDecorator::readTime(*on, tick)) return failStep(kNoteOnTime);
      if (tick < from) continue;
      // Stopping relies on the events of a group being in time order. It ends this group only; the
      // next record is still read.
      if (tick > to) break;
      u8 status = 0;
      if (!CEvntListDecorator::readStatus(*on, status)) return failStep(kNoteOnStatus);
      if (status != CEvntListDecorator::kNoteOn) continue;
      u8 note = 0, velocity = 0;
      if (!CEvntListDecorator::readNote(*on, note, velocity)) return failStep(kNoteOnNumber);
      // In MIDI a note-on with velocity 0 is a note-off, so it starts no schedule.
      if (velocity == 0) continue;
      // The end is exclusive for sounding notes. The test above lets events exactly at the end
      // through, so that a non-note or zero-velocity event there is passed over without ending the
      // group.
      if (tick >= to) break;
      Pos off;
      Result r = list.getNoteOff(on, off);
      if (failed(r)) return failStep(kFindNoteOff, r);
      u64 offTick = 0;
      if (!CEvntListDecorator::readTime(*off, offTick)) return failStep(kNoteOffTime);
      noteEvents::takeFreeNoteOff(events, heldOffs, off, offTick);
      // Comes after takeFreeNoteOff, so the set receives the note-off that the schedule will
      // really use.
      heldOffs.insert(*off);
      auto s = std::make_unique<adaptChordSchedule>(on, off, note, tick, offTick);
      Pos control;
      Pos next;
      bool found = false;
      r = list.getCorrespondCC84(on, off, control, next, found);
      if (failed(r)) return failStep(kFindPortamento, r);
      if (found) {
        // The schedule holds its own copy of the position; an empty pointer means that no control
        // was found for the note.
        s->portCtrlPos = std::make_unique<Pos>(control);
        r = setEffectivePortCtrlInfoLst(*control, *on, *off, *next, ports);
        if (failed(r)) return failStep(kLinkPortamento, r);
      }
      group.schedules.push_back(std::move(s));
    }
    // Dropping empty groups lets the later steps find at least one schedule in each group made
    // here.
    if (!group.schedules.empty()) groups.push_back(std::move(group));
  }
  return kOk;
}

Result adaptChord::addRemoveJudgeForLowZoneInChord(EvntList& events, u8 limit, u64 window,
                                                   Groups& groups) {
  const CEvntListDecorator list(events);
  for (auto& g : groups) {
    for (auto& s : g.schedules) {
      if (!s || s->noteNo >= limit) continue;
      // Both ends are clamped instead of wrapping: a note at 20 with a window of 60 is searched
      // from 0 to 80.
      const u64 start = s->onTime < window ? 0 : s->onTime - window;
      const u64 end = addSaturated(s->onTime, window);
      // A low note under a full chord is a doubling the chord table drops.
      if (list.countHigherNoteOnInArea(limit, start, end) >= 3) {
        // Only a mark is set; the events stay in the list until convBySchedule. The zone code
        // passes over schedules marked this way.
        s->choice = adaptChordSchedule::kRemoved;
      }
    }
  }
  return kOk;
}

// Appends to the overlap lists without clearing them, so a second run would enter the same pairs
// again. The pointers stay valid as long as the groups own their schedules. The result is the
// number of groups, not of overlaps.
size_t adaptChord::checkCrossover(Groups& groups, bool mutual) {
  std::vector<adaptChordSchedule*> live;
  // Runs parallel to live: the same index means the same schedule in both, which is what lets the
  // search result j be used on live.
  std::vector<u64> starts;
  for (auto& g : groups) {
    for (auto& s : g.schedules) {
      if (!adaptChordSchedule::isLive(s.get())) continue;
      live.push_back(s.get());
      starts.push_back(s->onTime);
    }
  }
  // Later schedules in any group may start earlier, so each search covers the
  // rest of the list; the index skips the ones that start too late, which a
  // plain scan visited for every schedule.
  const startsBeforeIndex later(starts);
  for (size_t i = 0; i < live.size(); ++i) {
    adaptChordSchedule* s = live[i];
    later.forEachAfter(i, s->offTime, [&](size_t j) {
      s->overlaps.push_back(live[j]);
      // With mutual set both notes know of the overlap; otherwise only the one that comes first in
      // the list does.
      if (mutual) live[j]->overlaps.push_back(s);
    });
  }
  return groups.size();
}

// Takes the place of makeScheduleEvnt for guitar strokes. Overlaps are recorded in both directions
// before the strings are assigned.
Result adaptChord::makeScheduleEvntForGtrNTT_Strm(EvntList& events, const tMasterInfo& /*master*/,
                                                  u8 split, u8 upper, Groups& groups) {
  enum Step : unsigned { kGuitarGroups = 1, kStrings = 2 };
  const groupingNoteGtrNTT guitar;
  Result r = guitar.makeGroupList(events, groups);
  if (failed(r)) return failStep(kGuitarGroups, r);
  checkCrossover(groups, true);
  r = guitar.assignString(split, upper, groups);
  if (failed(r)) return failStep(kStrings, r);
  return kOk;
}

Result adaptChord::adaptChordTrk_2ndStep(const Chords& chords, int key, u64 timeS, u64 timeE,
                                         CTrkInfo& record, Groups& groups) {
  enum Step : unsigned { kZones = 1 };
  const bool lowerNote = hasLiveNoteBelow(kLowNoteLimit, groups);
  record.agregate.hasLowerNote = lowerNote;
  // Rules are rewritten in a copy, so the record keeps the rule that was assigned and a later run
  // starts from it again.
  tAsgnInfo work = record.asgn;
  rewriteLowZone(lowerNote, work);
  // The zone end is exclusive, so one tick is added to take in a note exactly at the section end:
  // 1920 to 3840 gives 1921.
  const u64 to = (timeE > timeS ? timeE - timeS : 0) + 1;
  const Result r = adaptChordTrkZone(chords, work, timeS, 0, to, work.split, upperNote(record.asgn),
                                     groups, key);
  if (failed(r)) return failStep(kZones, r);
  return kOk;
}

Result adaptChord::adaptChordTrk_3rdStep(Groups& groups, u64 unused, EvntList& events,
                                         Ports& ports) {
  enum Step : unsigned { kNoScheduledGroups = 1, kConversion = 2 };
  if (groups.empty()) return failStep(kNoScheduledGroups);
  // Plain pointers in group order, whatever the choice of each schedule. The groups still own them
  // and must outlive the conversion.
  Schedules flat;
  for (auto& g : groups) {
    for (auto& s : g.schedules) flat.push_back(s.get());
  }
  const Result r = convBySchedule(unused, events, flat, ports);
  if (failed(r)) return failStep(kConversion, r);
  return kOk;
}

Result adaptChord::convBySchedule(u64 /*unused*/, EvntList& events, Schedules& schedules,
                                  Ports& ports) {
  enum Step : unsigned { kWriteNotes = 2, kRemoveAndMove = 3, kDropControls = 6 };
  // Conflicts are settled before any note number is written. Controls are dropped after notes have
  // been removed and moved, and the sort comes last, when no later step here uses the positions
  // that schedules and ports hold in the list.
  accommodateSchedule(schedules);
  Result r = convertNoteNoBySchedule(schedules);
  if (failed(r)) return failStep(kWriteNotes, r);
  r = removeAndMoveBySchedule(schedules, events, ports);
  if (failed(r)) return failStep(kRemoveAndMove, r);
  r = removeIneffectivePortamentoControl(ports, schedules, events);
  if (failed(r)) return failStep(kDropControls, r);
  noteEvents::sortNoteOffFirst(events);
  return kOk;
}

// Unlike adaptChordTrk_2ndStep this changes the caller's assignment. A second call leaves the
// rules alone, since the rewritten ones no longer match.
void adaptChord::modifyAsgnPrmForTra(const Groups& groups, tAsgnInfo& asgn,
                                     tAggregateInfo& aggregate) const {
  const bool lowerNote = hasLiveNoteBelow(kLowNoteLimit, groups);
  aggregate.hasLowerNote = lowerNote;
  rewriteLowZone(lowerNote, asgn);
}

bool adaptChord::hasNoteLowerSplit(u8 n, const Groups& groups) const {
  return hasLiveNoteBelow(n, groups);
}
