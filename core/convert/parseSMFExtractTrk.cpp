// The walk of one channel track through a section region: what is cut, what
// only feeds the chase state, and how notes crossing the edges are closed.

#include <algorithm>
#include <memory>
#include <new>

#include "core/convert/checkerTrkInfo.h"
#include "core/convert/eventInserter.h"
#include "core/convert/internal/trkExtract.h"
#include "core/convert/internal/trkWalkSteps.h"
#include "core/convert/parseSMF.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/mixer/mixerEditor.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

// Walks one track's events through a region and writes those that belong to it, with times
// relative to the region start. Events before the start feed the chase state and the note and
// pedal records; the first thing that needs the section's head makes runPendingHead or
// firstProcForTrkExtract write it before going on. Copies of source events go through
// doExtractEvent, which filters and inserts them. The walk up to a start is kept as a resume point
// in the lead-in store, so a later region on the same track continues from there. TrkExtract holds
// all state that the steps share.
constexpr u8 kCcSectionCode = 3;
constexpr u8 kCcSustain = 64;
// Pedal values from 64 up count as down, 0 to 63 as up.
constexpr u8 kPedalDown = 64;
constexpr u8 kNoMixerPart = 255;
constexpr u64 kCrashMoveTicks = 10;

struct Msg {
  u8 status = 0;
  u8 data1 = 0;
  u8 data2 = 0;
};

Msg readMsg(const CEvnt& evnt) {
  Msg m;
  u8 unused3 = 0, unused4 = 0;
  evnt.getStatus(m.status);
  evnt.getPost(m.data1, m.data2, unused3, unused4);
  return m;
}

// MIDI allows a note-on with velocity 0 as a note-off, so both forms have to match.
bool isNoteOffMsg(const Msg& m) {
  return m.status == midi::kNoteOff || (m.status == midi::kNoteOn && m.data2 == 0);
}

bool isNoteOnMsg(const Msg& m) {
  return m.status == midi::kNoteOn && m.data2 > 0;
}

// Tick of the first note-off of the note after at; false when there is none.
bool findNoteOffTick(const CTrk::EvntList& list, CTrk::EvntList::const_iterator at, u8 note,
                     u64& tick) {
  for (auto it = std::next(at); it != list.end(); ++it) {
    if (*it == nullptr) return false;
    const Msg m = readMsg(**it);
    // The pedal is not considered, so this is the written release, which can lie before the end of
    // the sound.
    if (isNoteOffMsg(m) && m.data1 == note) return !failed((*it)->getTime(tick));
  }
  return false;
}

// The chase keeps no note state: a well-formed note message leaves it as it was,
// so the walk before a start need not record one. A malformed one fails there.
bool chaseIgnores(const CEvnt& evnt) {
  u64 time = 0;
  u8 ch = 0, status = 0, d1 = 0, d2 = 0;
  return CEvntAccessor(evnt).getChMessageEvent(time, ch, status, d1, d2) &&
         (status == midi::kNoteOn || status == midi::kNoteOff);
}

// Where each chase update sits in the walk, as its failure codes show it.
constexpr ChaseFailSteps kChSysExChase{kWalkChSysEx, kOtherEventChase};
// The first code of a pair names the step in the walk, the second the place of the update inside
// it. resumeAt nests them in this order, so a replayed failure carries the same codes as a direct
// one.
constexpr ChaseFailSteps kPedalChase{kWalkEvent, kOtherEventChase};
constexpr ChaseFailSteps kOtherChase{kWalkEvent, kOtherEventChase};
constexpr ChaseFailSteps kNoteChase{kWalkEvent, kNoteEventChase};

// Forgets the note-offs the pedal held for the note, one stroke each.
void dropHeldOffs(TrkExtract& x, u8 note) {
  for (size_t i = 0; i < x.sustain.held[note].size(); ++i) x.notes.dropOne(note);
  x.sustain.held[note].clear();
}

}  // namespace

// Picks out the channel messages that extractChSysEx handles from the region's own list;
// walkTrkEvent skips an event for which this is true. The size test makes sure that the bytes at 3
// and 5 exist before they are compared, and any read failure counts as no match.
bool parseSMF::isProperChSysEx(const CEvnt& evnt) {
  if (!CEvntAccessor(evnt).isTqParameterChange()) return false;
  u64 size = 0;
  evnt.getSize(size);
  if (size != 8 && size != 9) return false;
  u8 data[9] = {};
  u64 n = 0;
  if (failed(evnt.getData(data, sizeof(data), n))) return false;
  if (data[3] != 0x08) return false;
  const u8 prm = data[5];
  return prm == 0x01 || prm == 0x02 || prm == 0x03 || prm == 0x0B || prm == 0x0E ||
         (prm >= 0x12 && prm <= 0x1C) || prm == 0x23;
}

// Writes what must stand ahead of the track's first event: the master events, then this track's
// section set-up and held notes. Each flag is cleared before its work is done, so later calls do
// nothing and a failed head is not tried again.
Result parseSMF::runPendingHead(TrkExtract& x) {
  enum Step : unsigned { kMasterEvents = 1, kFirstNoteHead = 2 };
  if (x.masterPending) {
    x.masterPending = false;
    const Result r = makeMasterEventForFirstTrack(x.chase, x.isMainA, x.mixer, x.out, x.pass.setup,
                                                  x.tempo, x.sectionTs);
    if (failed(r)) return failStep(kMasterEvents, r);
  }
  if (x.firstPending) {
    const Result r = firstProcForTrkExtract(x);
    if (failed(r)) return failStep(kFirstNoteHead, r);
  }
  return kOk;
}

// Runs in three parts: find or make the resume point for the start, load its state into x, then
// walk the events from there to the end. Failures met before the start are kept in the point and
// come out of resumeAt.
Result parseSMF::extractAreaTrk(TrkExtract& x, sectionLeadIns& leadIns) {
  TrackLeadIn& leadIn = leadIns.track(x.source);
  const LeadInPoint& point = walkBeforeStart(x, leadIn, leadIns);
  if (Result r = resumeAt(x, leadIn, point); failed(r)) return r;
  // Set before the loop, because the head's look-ahead for early releases scans from here.
  x.regionHead = point.next;
  for (auto it = point.next; it != x.source.end(); ++it) {
    const CEvnt* evnt = *it;
    if (evnt == nullptr) return failStep(kWalkNullEvent);
    u64 t = 0;
    if (failed(evnt->getTime(t))) return failStep(kWalkEventTime);
    // Events on the end tick still pass: a note-off there closes its note, and a closing crash may
    // be pulled inside the region.
    if (t > x.end) break;
    if (Result r = walkTrkEvent(x, it, t); failed(r)) return r;
  }
  // Picks up channel messages that lie after the track's last walked event but not beyond the end.
  if (Result r = extractChSysEx(x, x.end); failed(r)) return failStep(kWalkChSysEx, r);
  // A track with no event of its own in the region still gets its head here.
  if (Result r = runPendingHead(x); failed(r)) return failStep(kWalkRegionEndHead, r);
  if (Result r = x.out->sortEvent(); failed(r)) return failStep(kWalkSortTrack, r);
  return kOk;
}

// Returns the stored point for x.start, or makes it by walking on from the nearest earlier point
// or the first event. Wanted starts lying between get points on the way: with starts 0, 1920 and
// 3840, asking for 3840 from 0 can leave one at 1920 too. The walk uses x as its scratch state, so
// resumeAt has to load the point afterwards.
const LeadInPoint& parseSMF::walkBeforeStart(TrkExtract& x, TrackLeadIn& leadIn,
                                             const sectionLeadIns& leadIns) {
  const auto after = leadIn.points.lower_bound(x.start);
  if (after != leadIn.points.end() && after->first == x.start) return after->second;
  LeadInPoint walk;
  walk.next = x.source.begin();
  if (after != leadIn.points.begin()) walk = std::prev(after)->second;
  x.notes = walk.notes;
  x.notes.start = x.start;
  x.sustain = walk.sustain;
  x.chSysExAt = std::next(x.chSysEx.begin(), static_cast<long>(walk.chSysExDone));
  // While this is set, chaseBeforeStart logs its updates instead of applying them, so they can be
  // replayed for any later region.
  x.leadIn = &leadIn;
  x.leadInSteps = walk.chaseSteps;
  // Every event walked lies before x.start, so the walk to an earlier start of
  // the run is the same as its own.
  std::vector<u64> targets;
  for (u64 start : leadIns.startsBetween(walk.start, x.start)) targets.push_back(start);
  targets.push_back(x.start);
  const LeadInPoint* kept = nullptr;
  for (u64 target : targets) {
    while (!failed(walk.failure) && walk.next != x.source.end()) {
      const CEvnt* evnt = *walk.next;
      u64 t = 0;
      if (evnt == nullptr) {
        walk.failure = failStep(kWalkNullEvent);
      } else if (failed(evnt->getTime(t))) {
        walk.failure = failStep(kWalkEventTime);
      } else if (t >= target) {
        // An event on the target tick belongs to the region and stays unwalked.
        break;
      } else {
        walk.failure = walkTrkEvent(x, walk.next, t);
      }
      // A failing event is not stepped over. The failure stops the walk and is copied into this
      // point and the remaining targets, so regions starting later report it as well.
      if (!failed(walk.failure)) ++walk.next;
    }
    walk.start = target;
    // Kept as a distance because each region builds its own message list, where an iterator from
    // this one would be useless.
    walk.chSysExDone = static_cast<size_t>(std::distance(x.chSysEx.begin(), x.chSysExAt));
    walk.chaseSteps = x.leadInSteps;
    walk.notes = x.notes;
    walk.sustain = x.sustain;
    kept = &leadIn.points.emplace(target, walk).first->second;
  }
  x.leadIn = nullptr;
  return *kept;
}

// Brings x to the state at the start of the region. The chase log is shared by all points of the
// track, and a point uses its first chaseSteps entries. They are replayed before the stored
// failure is checked, so a chase update that fails ahead of the failing event is reported first,
// as in a direct walk.
Result parseSMF::resumeAt(TrkExtract& x, const TrackLeadIn& leadIn, const LeadInPoint& point) {
  for (size_t i = 0; i < point.chaseSteps; ++i) {
    const ChaseStep& step = leadIn.chaseLog[i];
    if (Result r = infoCommonDecorator::updateChaseEvnt(*step.event, x.chase); failed(r)) {
      return failStep(step.steps.loop, failStep(step.steps.site, r));
    }
  }
  if (failed(point.failure)) return point.failure;
  x.notes = point.notes;
  x.notes.start = x.start;
  x.sustain = point.sustain;
  x.chSysExAt = std::next(x.chSysEx.begin(), static_cast<long>(point.chSysExDone));
  return kOk;
}

// Sends one event to the judge for its kind, after writing the channel messages due up to the same
// tick, so those come first. A pedal change is turned into note lengths here: while it is down,
// note-offs are held back, and lifting it releases them.
Result parseSMF::walkTrkEvent(TrkExtract& x, CTrk::EvntList::const_iterator at, u64 t) {
  const CEvnt* evnt = *at;
  if (Result r = extractChSysEx(x, t); failed(r)) return failStep(kWalkChSysEx, r);
  const Msg m = readMsg(*evnt);

  if (m.status == midi::kControlChange && m.data1 == kCcSustain) {
    if (m.data2 >= kPedalDown) {
      x.sustain.pedalDown = true;
    } else if (x.sustain.pedalDown) {
      x.sustain.pedalDown = false;
      // The head decides which notes are open at the start, so it must be done before the held
      // note-offs are written.
      if (t >= x.start) {
        if (Result r = runPendingHead(x); failed(r)) return failStep(kWalkPedalUpHead, r);
      }
      if (Result r = extractNoteOffAsSustainOff(x, t); failed(r)) return failStep(kWalkEvent, r);
    }
    // The pedal becomes note lengths: it only feeds the chase, never the section.
    if (t <= x.start) {
      if (Result r = chaseBeforeStart(x, *evnt, kPedalChase); failed(r)) {
        return failStep(kPedalChase.loop, failStep(kPedalChase.site, r));
      }
    }
    return kOk;
  }
  if (m.status != midi::kNoteOn && m.status != midi::kNoteOff) {
    // This message reaches the section through the chSysEx list; passing it on here would write it
    // twice.
    if (isProperChSysEx(*evnt)) return kOk;
    if (Result r = judgeExtractAreaOtherEvent(x, *evnt, t); failed(r))
      return failStep(kWalkEvent, r);
    return kOk;
  }
  // The note and pedal tables are indexed by note number and hold 0 to 127, so a higher number
  // must not get past this point.
  if (m.data1 > 127) return failStep(kWalkNoteNumberAbove127);
  const Result r = isNoteOnMsg(m) ? judgeExtractAreaNoteOnEvent(x, at, t, m.data1, m.data2)
                                  : judgeExtractAreaNoteOffEvent(x, *evnt, t, m.data1);
  return failed(r) ? failStep(kWalkEvent, r) : kOk;
}

// Has two modes. In the walk before a start the update is only logged, leaving out note messages
// that the chase ignores; otherwise it is applied at once. In the logging mode it reports no
// failure, as that shows up on replay.
Result parseSMF::chaseBeforeStart(TrkExtract& x, const CEvnt& evnt, ChaseFailSteps steps) {
  if (x.leadIn == nullptr) return infoCommonDecorator::updateChaseEvnt(evnt, x.chase);
  if (!chaseIgnores(evnt)) x.leadIn->record(ChaseStep{&evnt, steps}, x.leadInSteps);
  return kOk;
}

// Advances a cursor over the region's message list up to and including tick, so repeated calls
// handle a message once. Messages for other channels are stepped over, those before the start go
// to the chase, and the rest are copied behind the head.
Result parseSMF::extractChSysEx(TrkExtract& x, u64 tick) {
  while (x.chSysExAt != x.chSysEx.end()) {
    const CEvnt* evnt = *x.chSysExAt;
    u64 t = 0;
    if (evnt == nullptr || failed(evnt->getTime(t))) return failStep(kOtherEventTime);
    if (t > tick) break;
    ++x.chSysExAt;
    if (!CEvntAccessor(*evnt).isMultiPartParamForCh(x.ch)) continue;
    if (t < x.start) {
      if (Result r = chaseBeforeStart(x, *evnt, kChSysExChase); failed(r)) {
        return failStep(kChSysExChase.site, r);
      }
      continue;
    }
    if (Result r = runPendingHead(x); failed(r)) return failStep(kOtherEventHead, r);
    if (Result r = doExtractEvent(x, *evnt, t); failed(r)) return failStep(kOtherEventCopy, r);
  }
  return kOk;
}

// Treats the region as half open: with start 1920 and end 3840, an event at 1920 is copied to tick
// 0 and one at 3840 is dropped. Earlier events feed the chase.
Result parseSMF::judgeExtractAreaOtherEvent(TrkExtract& x, const CEvnt& evnt, u64 tick) {
  if (tick < x.start) {
    const Result r = chaseBeforeStart(x, evnt, kOtherChase);
    return failed(r) ? failStep(kOtherChase.site, r) : kOk;
  }
  if (tick >= x.end) return kOk;
  if (Result r = runPendingHead(x); failed(r)) return failStep(kOtherEventHead, r);
  if (Result r = doExtractEvent(x, evnt, tick); failed(r)) return failStep(kOtherEventCopy, r);
  return kOk;
}

// Decides whether a struck note is kept, moved, dropped or only recorded as sounding before the
// start. Drum notes known to dbcNoteIndex get extra rules near both edges. A kept note is written
// first and counted after, so the tests in between still see the state before this stroke.
Result parseSMF::judgeExtractAreaNoteOnEvent(TrkExtract& x, CTrk::EvntList::const_iterator at,
                                             u64 tick, u8 note, u8 velocity) {
  // Read before the head runs, because the head can set this mark itself. Tests further down that
  // need the current state ask x.notes again.
  const bool heldFromBefore = x.notes.isHeldFromBefore(note);
  // The head looks for notes sounding at the start, so it must run before this stroke is counted;
  // otherwise it would open the note a second time.
  if (x.firstPending && tick >= x.start) {
    if (Result r = firstProcForTrkExtract(x); failed(r)) return failStep(kNoteOnFirstHead, r);
  }
  // A note struck again under the pedal ends its previous stroke here.
  std::vector<const CEvnt*>& held = x.sustain.held[note];
  if (x.sustain.pedalDown && !held.empty() && !heldFromBefore) {
    if (tick >= x.start) {
      if (Result r = runPendingHead(x); failed(r)) return failStep(kNoteEventHead, r);
      if (Result r = doExtractEvent(x, *held.back(), tick); failed(r)) {
        return failStep(kHeldOffCopy, r);
      }
    }
    held.pop_back();
    x.notes.dropOne(note);
  }
  if (tick < x.start) {
    if (Result r = chaseBeforeStart(x, **at, kNoteChase); failed(r)) {
      return failStep(kNoteChase.site, r);
    }
    x.notes.strike(note, velocity, tick);
    return kOk;
  }
  if (tick > x.end) return kOk;

  const checkerTrkInfo checker(config_);
  const u8 cymbal = checker.dbcNoteIndex(note);
  const bool isCrash = x.drum && cymbal < x.dbc.lastOn.size();
  CEvnt moved(**at);
  u64 t = tick;
  if (tick == x.end) {
    // Only a fill or intro's closing crash survives, pulled just inside the region.
    if (!isCrash || !x.fillOrIntro || x.dbc.crashNearEnd) return kOk;
    bool wasMoved = false;
    // moveCrash gets this cymbal's last on and off ticks and hands back the changed event and its
    // tick. Without a move the stroke is dropped.
    const Result r =
        seqExtracterUtil().moveCrash(note, kCrashMoveTicks, x.dbc.lastOn[cymbal],
                                     x.dbc.lastOff[cymbal], false, config_, wasMoved, moved, t);
    if (failed(r)) return failStep(kCrashMove, r);
    if (!wasMoved) return kOk;
  } else if (tick > x.start && tick + x.window > x.end) {
    // Anticipation: a note struck just before the end and held well past it
    // belongs to the next section.
    u64 off = 0;
    const u64 d = x.end - tick;
    // With start 0, end 7680 and window 60, a note at 7650 lies 30 ticks before the end. If its
    // note-off is at 7800, past 7740, it is left out, provided 30 is also within the bar and beat
    // limits. A quarter of the region, 1920, easily allows it.
    if (findNoteOffTick(x.source, at, note, off) && off > x.end + x.window &&
        d <= (x.end - x.start) / 4 && d <= x.length.quarterBar() && d <= x.length.beat() / 2) {
      return kOk;
    }
  }
  if (t < x.start) {
    // A closing crash moved back past the start of a region shorter than the move.
    if (Result r = infoCommonDecorator::updateChaseEvnt(moved, x.chase); failed(r)) {
      return failStep(kNoteChase.site, r);
    }
    x.notes.strike(note, velocity, t);
    return kOk;
  }
  if (isCrash) {
    // Neither counted nor written: a second stroke over the first would leave a
    // note-off without its note-on.
    if (x.dbc.isStartCrash(note)) return kOk;
    // A crash this close to the start is taken as the previous section's ending. With start 0 and
    // slitAfter 60, strokes up to tick 30 are left out, and the mark stays until the note's
    // release.
    if (t <= x.start + x.qnt.slitAfter / 2) {
      if (!x.dbc.isStartCrash(note)) x.dbc.startCrash.push_back(note);
      return kOk;
    }
    // With end 7680 and slitBefore 60, a crash from 7650 on sets the mark, and another one exactly
    // on the end tick is then not pulled in beside it.
    if (t + x.qnt.slitBefore / 2 >= x.end && t < x.end) x.dbc.crashNearEnd = true;
  }
  if (Result r = runPendingHead(x); failed(r)) return failStep(kNoteEventHead, r);
  if (x.notes.isSounding(note) && !x.notes.isHeldFromBefore(note)) {
    // The stroke before sounds until here: closing it keeps every written note
    // paired, so no reader of the section holds it to the end.
    CEvnt off(moved);
    // The copy is a note-on, and velocity 0 turns it into a note-off for the same note.
    off.setPost(note, 0, 0, 0);
    if (Result r = doExtractEvent(x, off, t); failed(r)) return failStep(kNoteEventCopy, r);
    if (isCrash) x.dbc.lastOff[cymbal] = static_cast<s64>(t);
    // Dropped only after the copy, because doExtractEvent discards a note-off for a note with no
    // open stroke.
    x.notes.dropOne(note);
  }
  if (Result r = doExtractEvent(x, moved, t); failed(r)) return failStep(kNoteEventCopy, r);
  if (isCrash) x.dbc.lastOn[cymbal] = static_cast<s64>(t);
  // Note-offs still held here belong to the stroke from before the start; left in place, the next
  // pedal release would end the new note with them.
  if (heldFromBefore) held.clear();
  x.notes.strike(note, velocity, t);
  return kOk;
}

// Under the pedal the note-off is set aside until the pedal lifts or the note is struck again. The
// record points into the source list, which must therefore outlive it. Otherwise the note-off is
// written when its note is open in the section, and one stroke is taken off the count.
Result parseSMF::judgeExtractAreaNoteOffEvent(TrkExtract& x, const CEvnt& evnt, u64 tick, u8 note) {
  if (x.sustain.pedalDown) {
    x.sustain.held[note].push_back(&evnt);
    return kOk;
  }
  const CNoteDuration128::Note& rec = x.notes.notes[note];
  // No open stroke in the section matches this release, so nothing is written. The crash mark
  // still ends here, which lets the next stroke of that note be judged afresh.
  if (x.notes.isHeldFromBefore(note) || rec.count == 0 || rec.velocity == 0 || tick > x.end) {
    x.dbc.forgetStartCrash(note);
    return kOk;
  }
  if (tick < x.start) {
    if (Result r = chaseBeforeStart(x, evnt, kNoteChase); failed(r)) {
      return failStep(kNoteChase.site, r);
    }
  } else {
    if (x.firstPending) {
      if (Result r = firstProcForTrkExtract(x); failed(r)) return failStep(kNoteOffFirstHead, r);
    }
    // The head may have found this note released at once and left it unstruck.
    if (!x.notes.isHeldFromBefore(note)) {
      if (Result r = doExtractEvent(x, evnt, tick); failed(r)) return failStep(kNoteEventCopy, r);
      const u8 cymbal = checkerTrkInfo(config_).dbcNoteIndex(note);
      if (x.drum && cymbal < x.dbc.lastOff.size()) x.dbc.lastOff[cymbal] = static_cast<s64>(tick);
    }
  }
  x.notes.dropOne(note);
  x.dbc.forgetStartCrash(note);
  return kOk;
}

// Ends at tick the notes whose note-offs the pedal held back. Notes held from before the start
// lose their held note-offs first, without any output, so the second loop meets only notes that
// may be written.
Result parseSMF::extractNoteOffAsSustainOff(TrkExtract& x, u64 tick) {
  enum Step : unsigned { kFirstHead = 1, kCopyHeldOff = 2 };
  for (u8 n = 0; n < 128; ++n) {
    if (x.notes.isHeldFromBefore(n)) dropHeldOffs(x, n);
  }
  for (u8 n = 0; n < 128; ++n) {
    std::vector<const CEvnt*>& held = x.sustain.held[n];
    if (held.empty()) continue;
    // On the start tick or before it the held note-offs are dropped, as they would put releases at
    // or ahead of tick 0.
    if (tick > x.start) {
      for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (x.firstPending) {
          if (Result r = firstProcForTrkExtract(x); failed(r)) return failStep(kFirstHead, r);
        }
        if (Result r = doExtractEvent(x, **it, tick); failed(r)) return failStep(kCopyHeldOff, r);
      }
    }
    x.dbc.forgetStartCrash(n);
    held.clear();
    x.notes.clear(n);
  }
  return kOk;
}

// Copies a source event to the section at tick minus the start, unless a rule drops it. Dropping
// counts as success, so callers cannot tell the two apart. The chase is updated before the rules
// are applied and so also learns of events that do not reach the section.
Result parseSMF::doExtractEvent(TrkExtract& x, const CEvnt& evnt, u64 tick) {
  enum Step : unsigned {
    kCopyTime = 2,
    kCopyMetaType = 8,
    kNoCopy = 10,
    kInsertCopy = 10,
    kSetupChase = 11,
    kCopyChase = 12,
  };
  std::unique_ptr<CEvnt> copy(new (std::nothrow) CEvnt(evnt));
  if (!copy) return failStep(kNoCopy);
  if (Result r = infoCommonDecorator::updateChaseEvnt(*copy, x.chase); failed(r)) {
    return failStep(kCopyChase, r);
  }
  if (Result r = copy->setTime(tick - x.start); failed(r)) return failStep(kCopyTime, r);

  Msg m = readMsg(*copy);
  if (isNoteOnMsg(m) && x.dbc.isStartCrash(m.data1)) return kOk;
  if (isNoteOffMsg(m)) {
    // The mask keeps the index inside the table of 128 notes.
    const CNoteDuration128::Note& rec = x.notes.notes[m.data1 & 0x7F];
    if (x.notes.isHeldFromBefore(m.data1 & 0x7F) || rec.count == 0 || rec.velocity == 0) {
      return kOk;
    }
  }
  if (m.status == midi::kMeta) {
    u8 type = 0;
    if (failed(copy->getMetaType(type))) return failStep(kCopyMetaType);
    // The section has its own marker from extractArea, and its time signature goes through the
    // master events, so the song's copies are left out.
    if (type == midi::kMetaMarker || type == midi::kMetaTimeSignature) return kOk;
    if (type == midi::kMetaTempo && x.tempo.fixTempo) return kOk;
    // Tells extractArea to move this End-of-Track instead of inserting a second one.
    if (type == midi::kMetaEndOfTrack) x.eotExtracted = true;
  }
  const bool styleMixerDecides = x.pass.forExport;
  if (m.status == midi::kProgramChange && styleMixerDecides && x.part != kNoMixerPart) {
    int action = kExtractKeep;
    int value = 0;
    x.mixer.checkEventForExtractForStyle(x.sectionNo, x.part, midi::kProgramChange, m.data1, true,
                                         action, value);
    if (action == kExtractDrop) return kOk;
  }
  if (m.status == midi::kControlChange) {
    // A section code from the song is dropped; where the section needs one, extractArea writes it.
    if (m.data1 == kCcSectionCode) return kOk;
    if (styleMixerDecides && x.part < 16) {
      int action = kExtractKeep;
      int value = 0;
      x.mixer.checkEventForExtractForStyle(x.sectionNo, x.part, midi::kControlChange, m.data1, true,
                                           action, value);
      if (action == kExtractDrop) return kOk;
      if (action == kExtractReplace || action == kExtractReplaceLevel) {
        m.data2 = static_cast<u8>(std::clamp(value, 0, 127));
        copy->setPost(m.data1, m.data2, 0, 0);
      }
    }
  }

  bool inserted = false;
  CEvnt* written = copy.get();
  const Result r = eventInserter().insertEvnt(x.chase, x.mixer.chPartConv, *copy, *x.out, inserted);
  // Once inserted, the track owns the event. Releasing it before the failure test prevents a
  // double delete when insertion succeeded but a later part of the call failed.
  if (inserted) copy.release();
  if (failed(r)) return failStep(kInsertCopy, r);
  if (!inserted) return kOk;
  // pass.setup follows only what was really written, because the next section's head may be worked
  // out from it.
  if (Result u = infoCommonDecorator::updateChaseEvnt(*written, x.pass.setup); failed(u)) {
    return failStep(kSetupChase, u);
  }
  return kOk;
}

// Writes the track's section set-up at tick 0 and then the notes that sound across the start. The
// set-up is made from the chased state against a reference: the song mixer's set-up for section
// numbers below 20 with flag set, the style mixer applied to what was written so far without it,
// and a reset state from 20 on. The flag is cleared first so the head is written once.
Result parseSMF::firstProcForTrkExtract(TrkExtract& x) {
  enum Step : unsigned { kSectionSetup = 1, kHeldNotes = 2 };
  x.firstPending = false;
  const auto startAgainst = [&](const CSetupData& reference) -> Result {
    if (Result r = makeSectionSetup(x.pass.forExport, x.sectionNo, reference, x.chase, x.ch, 0,
                                    x.part, x.mixer, x.out, x.pass);
        failed(r)) {
      return failStep(kSectionSetup, r);
    }
    if (Result r = makeChaseNoteEventForStart(x); failed(r)) return failStep(kHeldNotes, r);
    return kOk;
  };
  if (x.sectionNo < 20 && x.flag) {
    // The mixer is only read while a region is cut, so its set-up is made once
    // for all the region's tracks.
    if (!x.songMixerSetup) {
      x.songMixerSetup.emplace(true);
      *x.songMixerSetup = x.mixer.getInitialSetupAffectSmfMixer();
    }
    return startAgainst(*x.songMixerSetup);
  }
  CSetupData reference(true);
  if (x.sectionNo < 20) {
    reference = x.mixer.affectStyleMixer(x.pass.setup, x.pass.lastSectionOfCh[x.ch]);
  } else {
    reference.resetByTQon();
  }
  return startAgainst(reference);
}

// Goes through the notes still sounding at the start and either opens them again at tick 0 with
// their old velocity or marks them as held from before, so their later note-offs are ignored. The
// choice comes from a short look ahead. With a window of 60 and larger other limits, a note
// released 40 ticks into the region is not opened again.
Result parseSMF::makeChaseNoteEventForStart(TrkExtract& x) {
  enum Step : unsigned { kRegionHeadTime = 1, kHeldNoteOn = 4 };
  // A release or re-strike this soon after the start means the note ends with
  // the previous section.
  const u64 span =
      std::min({x.window, (x.end - x.start) / 4, x.length.quarterBar(), x.length.beat() / 2});
  const checkerTrkInfo checker(config_);
  for (u8 n = 0; n < 128; ++n) {
    CNoteDuration128::Note& rec = x.notes.notes[n];
    if (rec.count == 0 || rec.velocity == 0 || x.notes.isHeldFromBefore(n)) continue;
    const u8 cymbal = checker.dbcNoteIndex(n);
    const bool isCrash = x.drum && cymbal < x.dbc.lastOn.size();
    // A crash ringing across the start is not opened again, however long it lasts. The start mark
    // also keeps out new strokes of it until its release.
    if (isCrash) {
      if (!x.dbc.isStartCrash(n)) x.dbc.startCrash.push_back(n);
      rec.heldFromBefore = true;
      continue;
    }
    enum { kNone, kReleased, kRestruck, kPedalUp } found = kNone;
    // A local copy follows the pedal through the scanned events, because the real walk has not
    // reached them yet and x.sustain must not change.
    bool pedal = x.sustain.pedalDown;
    for (auto it = x.regionHead; it != x.source.end() && found == kNone; ++it) {
      u64 t = 0;
      if (*it == nullptr || failed((*it)->getTime(t))) return failStep(kRegionHeadTime);
      if (t > x.start + span) break;
      const Msg m = readMsg(**it);
      if (m.status == midi::kControlChange && m.data1 == kCcSustain) {
        if (m.data2 >= kPedalDown) {
          pedal = true;
        } else {
          // Lifting the pedal ends this note only if its note-off was already held back; a key
          // still down keeps sounding.
          if (!x.sustain.held[n].empty()) found = kPedalUp;
          pedal = false;
        }
      } else if (isNoteOffMsg(m) && m.data1 == n && !pedal) {
        found = kReleased;
      } else if (isNoteOnMsg(m) && m.data1 == n && pedal) {
        found = kRestruck;
      }
    }
    if (found == kNone) {
      const Result r = infoCommonDecorator::insertNoteOn(n, rec.velocity, x.ch, 0, x.out);
      if (failed(r)) return failStep(kHeldNoteOn, r);
      continue;
    }
    rec.heldFromBefore = true;
    if (found == kRestruck) dropHeldOffs(x, n);
    // One pedal release ends all notes it was holding, so the held note-offs of the whole range
    // are forgotten together.
    for (u8 m = 0; found == kPedalUp && m < 128; ++m) dropHeldOffs(x, m);
  }
  return kOk;
}
