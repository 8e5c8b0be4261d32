/*
 * Replays note events into a recogniser and asks it for a chord at each scheduled time that an
 * event passes. The constructor runs doDetect, which scans under a process-wide lock and then, if
 * asked, consolidates the resulting list without it. Consolidation first drops short chords, then
 * repeats describe, judge and rebuild until no merge is decided. Notes must reach the recogniser
 * in tick order, because each answer depends on what was sent before it.
 */
#include "core/chord/ChordDetect.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/chord/ScheduleMngrForChordDetect.h"
#include "core/chord/keyboardChordRecogniser.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/noteConvSel.h"

namespace {

constexpr u8 kNoteOffStatus = 0x80;
constexpr u8 kNoteOnStatus = 0x90;
// Below this many ticks per quarter the eighth-note schedule cannot advance.
constexpr u64 kMinScheduleUnit = 12;
// The beat number wraps after four quarter notes whatever the time signature, which the scan does
// not read.
constexpr u8 kBeatsPerCycle = 4;
// Scores must be strictly above this: 0.9 leads to a merge, 0.1 does not.
constexpr double kDecisionScore = 0.5;

// A function-local static is built once, on first use, even when threads race for it. One mutex
// serves all detectors, whichever recogniser they were given.
std::mutex& recogniserMutex() {
  static std::mutex mutex;
  return mutex;
}

// Time is left out on purpose of the comparison: two chords at different ticks can be the same
// chord.
bool sameChord(const tChord& a, const tChord& b) {
  return a.root == b.root && a.type == b.type && a.bassRoot == b.bassRoot &&
         a.bassType == b.bassType;
}

// Only bit 0 of the flags counts here. The order of arguments matters: the first chord is the one
// tested for lying within the second.
bool isSubChordOf(const tChord& chord, const tChord& other) {
  u8 flags = 0;
  infoCommonDecorator::checkSuperSub(chord, other, flags);
  return (flags & 1) != 0;
}

tChord chordOf(const _tChordConsolidateInfo& info) {
  return tChord{.time = info.tick,
                .root = info.root,
                .type = info.type,
                .bassRoot = info.bassRoot,
                .bassType = info.bassType};
}

// d > 10 * other without overflowing.
bool tenTimesLonger(u64 d, u64 other) {
  // If other exceeds a tenth of the u64 range, no d can be ten times longer, so false is the right
  // answer without multiplying. With other 480, 4801 passes and 4800 does not.
  return other <= std::numeric_limits<u64>::max() / 10 && d > 10 * other;
}

bool contains(const std::vector<u64>& ticks, u64 tick) {
  return std::find(ticks.begin(), ticks.end(), tick) != ticks.end();
}

// The merge score towards a neighbour: a repeat of its root and type merges
// fully; a chord whose tones the neighbour holds merges by its kind.
double scoreInto(const _tChordConsolidateInfo& self, const _tChordConsolidateInfo& neighbour,
                 bool subOfNeighbour, double progress) {
  // The bass is not compared, so chords differing only in bass still merge fully. This test comes
  // before the tone test and does not depend on it.
  if (self.root == neighbour.root && self.type == neighbour.type) return 1.0;
  if (!subOfNeighbour) return 0;
  if (self.isCheap) return 1.0;
  // With progress 1.0 an important chord scores 0.9 towards an important neighbour but 0.1 towards
  // another, so only the first can pass kDecisionScore.
  if (self.isImportant) return progress * (neighbour.isImportant ? 0.9 : 0.1);
  return 0;
}

}  // namespace

ChordDetect::ChordDetect(const CSmf& song, const std::vector<u64>& importantTimings, u64 division,
                         const std::vector<tTS>& ts, bool consolidate, std::vector<tChord>& chords)
    : ChordDetect(keyboardChordRecogniser::instance(), song, importantTimings, division, ts,
                  consolidate, chords) {}

ChordDetect::ChordDetect(songChordRecogniser& recogniser, const CSmf& song,
                         const std::vector<u64>& importantTimings, u64 division,
                         const std::vector<tTS>& ts, bool consolidate, std::vector<tChord>& chords)
    : recogniser_(recogniser) {
  // A failed scan leaves the list empty, which callers read as "no chords".
  doDetect(song, importantTimings, division, ts, consolidate, chords);
}

Result ChordDetect::doDetect(const CSmf& song, const std::vector<u64>& importantTimings,
                             u64 division, const std::vector<tTS>& ts, bool consolidate,
                             std::vector<tChord>& chords) {
  u64 endTime = 0;
  {
    // The lock spans the whole scan, from the recogniser's reset to its last answer, so two
    // detections cannot mix their notes. Consolidation uses only the caller's data and runs after
    // it is released.
    const std::lock_guard lock(recogniserMutex());
    if (const Result r = scanEvent(song, consolidate, division, ts, chords, endTime); failed(r)) {
      return failStep(kScan, r);
    }
  }
  // The bool parameter hides the method of the same name, hence the explicit this.
  if (consolidate) this->consolidate(importantTimings, division, ts, endTime, chords);
  return kOk;
}

Result ChordDetect::scanEvent(const CSmf& song, bool consolidate, u64 division,
                              const std::vector<tTS>&, std::vector<tChord>& chords, u64& endTime) {
  endTime = 0;
  // Cleared before the checks, so each early failure leaves an empty list rather than old chords.
  chords.clear();
  if (song.getTrkList().size() != 1) return failStep(kNotOneTrack);
  const CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(kNoTrack);
  if (division < kMinScheduleUnit) return failStep(kUnitTooSmall);
  recogniser_.if_ias_VInitialize();

  ScheduleMngrForChordDetect schedule(division);
  u64 detectTime = schedule.nextTime();
  u64 onset = 0;
  u64 release = 0;
  bool windowStarted = false;
  const u64 eighth = division / 2;
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (evnt == nullptr) continue;
    u64 tick = 0;
    evnt->getTime(tick);
    // Events on the detection tick itself are sent first; only a later one triggers the query. A
    // long gap runs several queries for one event. This stands before the status test so that
    // events other than notes also move the schedule on.
    while (tick > detectTime) {
      const u64 inEighth = detectTime % eighth;
      // With division 480 an eighth is 240: tick 40 gives position 1, 180 gives 2 and 240 gives 0.
      // The half is 1 from tick 240 up to 479 of each quarter.
      const u8 position = inEighth == 0 ? 0 : (inEighth < division / 4 ? 1 : 2);
      const u8 half = detectTime % division >= eighth ? 1 : 0;
      u8 root = 0;
      u8 type = 0;
      u8 bassRoot = 0;
      callDetect(division, detectTime, position, half, root, type, bassRoot);
      pushChord(root, type, bassRoot, 0, detectTime, onset, release, consolidate, chords);
      detectTime = schedule.nextTime();
      windowStarted = false;
    }
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    u8 unused = 0;
    evnt->getStatus(status);
    if (status != kNoteOnStatus && status != kNoteOffStatus) continue;
    evnt->getPost(note, velocity, unused, unused);
    // From here on velocity 0 means release, so a note-off and a note-on of velocity 0 take the
    // same path.
    if (status == kNoteOffStatus) velocity = 0;
    // Only the first note-on, or a release later than endTime, opens the window and fixes its
    // onset; later notes of the window leave it alone.
    if (!windowStarted) {
      if (velocity > 0) {
        onset = tick;
        windowStarted = true;
      } else if (tick > endTime) {
        endTime = tick;
        // A window opened by a release places its chord there: the onset kept
        // from before may be the last chord's own tick, and a chord placed on
        // it would replace that chord.
        release = tick;
        onset = tick;
        windowStarted = true;
      } else {
        release = tick;
      }
    }
    pushNoteOnOff(note, velocity);
  }
  return kOk;
}

Result ChordDetect::pushNoteOnOff(u8 note, u8 velocity) {
  recogniser_.if_ias_VSendKeyOnOff(note, velocity);
  return kOk;
}

Result ChordDetect::callDetect(u64 division, u64 time, u8 position, u8 half, u8& root, u8& type,
                               u8& bassRoot) {
  // With division 480, time 2400 is quarter 5, so beat 1.
  const u8 beat = static_cast<u8>(time / division % kBeatsPerCycle);
  // The query must come before the read: getChord takes the chord after the job has been given its
  // timing.
  recogniser_.if_ias_VMailJobIas(beat, half, position);
  recogniser_.if_ias_getChord(root, type, bassRoot);
  return kOk;
}

void ChordDetect::pushChord(u8 root, u8 type, u8 bassRoot, u8, u64 time, u64 onset, u64 release,
                            bool consolidate, std::vector<tChord>& chords) {
  // Types past the table (59 included) would index beyond every per-type table.
  tChord chord{.time = time,
               .root = convRootToPV(root),
               .type = type < kChordTypeCount ? type : kChordTypeNoChord,
               .bassRoot = convRootToPV(bassRoot),
               .bassType = kChordTypeNone};
  if (consolidate) {
    // Picks the earliest of onset, release and detection time, tried in that order, that does not
    // fall before the last chord, which keeps the list in tick order. With the last chord at 600,
    // onset 480 and release 620, the new one is placed at 620.
    const u64 last = chords.empty() ? 0 : chords.back().time;
    chord.time = last <= onset ? onset : (last <= release ? release : time);
  }
  if (!chords.empty()) {
    const tChord& previous = chords.back();
    // A held chord keeps its first tick, since repeats are dropped whatever their time.
    if (previous.root == chord.root && previous.type == chord.type &&
        previous.bassRoot == chord.bassRoot && previous.bassType == kChordTypeNone) {
      return;
    }
    if (chord.time == previous.time) {
      if (isSubChordOf(chord, previous)) return;
      // This ends the life of the element previous refers to, so it must not be read below.
      chords.pop_back();
    }
  }
  chords.push_back(chord);
}

Result ChordDetect::consolidate(const std::vector<u64>& importantTimings, u64 division,
                                const std::vector<tTS>& ts, u64 endTime,
                                std::vector<tChord>& chords) {
  // The division serves as the threshold, so chords lasting a quarter note or less are dropped
  // first.
  eliminateShortArea(importantTimings, endTime, division, ts, chords);
  std::vector<_tChordConsolidateInfo> infos;
  for (;;) {
    // Rebuilt on each pass, because a merge changes the neighbours and durations that the scores
    // rest on.
    makeConsolidateInfo(chords, endTime, infos);
    bool changed = false;
    judgeConsolidate(division, ts, infos, changed);
    if (!changed) break;
    const size_t before = chords.size();
    execConsolidate(division, ts, infos, chords);
    // Every decision removes a chord; stop rather than loop if one did not.
    if (chords.size() >= before) break;
  }
  return kOk;
}

Result ChordDetect::eliminateShortArea(const std::vector<u64>& importantTimings, u64 endTime,
                                       u64 threshold, const std::vector<tTS>&,
                                       std::vector<tChord>& chords) {
  std::vector<tChord> kept;
  for (size_t i = 0; i < chords.size(); ++i) {
    // Lengths are measured on the original list, so dropping a chord does not lengthen the one
    // before it in this test. With threshold 480 and chords at 0, 480 and 1440, the first lasts
    // 480 and goes unless important, while the second lasts 960 and stays.
    const u64 next = i + 1 < chords.size() ? chords[i + 1].time : endTime;
    const u64 length = next - chords[i].time;
    const bool important = contains(importantTimings, chords[i].time) &&
                           (i == 0 || !contains(importantTimings, chords[i - 1].time));
    if (length > threshold || important) kept.push_back(chords[i]);
  }
  chords.swap(kept);
  return kOk;
}

Result ChordDetect::makeConsolidateInfo(const std::vector<tChord>& chords, u64 endTime,
                                        std::vector<_tChordConsolidateInfo>& infos) {
  infos.assign(chords.size(), {});
  const size_t n = chords.size();
  for (size_t i = 0; i < n; ++i) {
    const tChord& chord = chords[i];
    _tChordConsolidateInfo& info = infos[i];
    info.tick = chord.time;
    info.root = chord.root;
    info.type = chord.type;
    info.bassRoot = chord.bassRoot;
    info.bassType = chord.bassType;
    info.isImportant = isImportantChord(chord.type);
    info.isCheap = isCheepChord(chord.type);
    if (i > 0) {
      info.subOfPrev = isSubChordOf(chord, chords[i - 1]);
      info.scorePrev = getScoreProgress(chords[i - 1], chord);
    }
    if (i + 1 < n) {
      info.subOfNext = isSubChordOf(chord, chords[i + 1]);
      info.scoreNext = getScoreProgress(chord, chords[i + 1]);
    }
    info.prevEqualsNext = i > 0 && i + 1 < n && sameChord(chords[i - 1], chords[i + 1]);
    info.duration = (i + 1 < n ? chords[i + 1].time : endTime) - chord.time;
  }
  // A separate loop, because scoring towards the next chord reads its isImportant, which is set
  // only once the first loop has reached it.
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      infos[i].scoreIntoPrev =
          scoreInto(infos[i], infos[i - 1], infos[i].subOfPrev, infos[i].scorePrev);
    }
    if (i + 1 < n) {
      infos[i].scoreIntoNext =
          scoreInto(infos[i], infos[i + 1], infos[i].subOfNext, infos[i].scoreNext);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    _tChordConsolidateInfo& info = infos[i];
    // A chord over ten times longer than its neighbour should not vanish into it: 1.0 drops to
    // 0.1. The score stays above 0, which also blocks a one-sided merge the other way in
    // judgeConsolidate.
    if (i > 0 && tenTimesLonger(info.duration, infos[i - 1].duration)) info.scoreIntoPrev *= 0.1;
    if (i + 1 < n && tenTimesLonger(info.duration, infos[i + 1].duration)) {
      info.scoreIntoNext *= 0.1;
    }
    // The chord sits between two equal ones, as B in A B A. Doubling turns 0.9 into 1.0 after the
    // cap, while 0.09 becomes only 0.18 and still fails.
    if (info.subOfPrev && info.subOfNext && info.prevEqualsNext) {
      info.scoreIntoPrev = std::min(1.0, 2 * info.scoreIntoPrev);
      info.scoreIntoNext = std::min(1.0, info.scoreIntoNext);
    }
  }
  return kOk;
}

Result ChordDetect::judgeConsolidate(u64, const std::vector<tTS>&,
                                     std::vector<_tChordConsolidateInfo>& infos, bool& changed) {
  changed = false;
  for (size_t i = 0; i < infos.size(); ++i) {
    _tChordConsolidateInfo& info = infos[i];
    _tChordConsolidateInfo* previous = i > 0 ? &infos[i - 1] : nullptr;
    // Both flags together mean that one chord absorbs this one and its equal successor. The
    // previous chord has to survive for that, so its own forward merge is cancelled.
    if (info.subOfPrev && info.subOfNext && info.prevEqualsNext &&
        info.scoreIntoPrev > kDecisionScore && info.scoreIntoNext > kDecisionScore) {
      info.intoPrev = true;
      info.intoNext = true;
      if (previous != nullptr) previous->intoNext = false;
      changed = true;
    } else if (info.scoreIntoPrev > kDecisionScore && info.scoreIntoNext == 0) {
      // scoreIntoPrev is 0 for the first chord, so previous exists here.
      if (previous != nullptr &&
          (!previous->intoNext || info.scoreIntoPrev >= previous->scoreIntoNext)) {
        info.intoPrev = true;
        previous->intoNext = false;
        changed = true;
      }
    } else if (info.scoreIntoNext > kDecisionScore && info.scoreIntoPrev == 0) {
      info.intoNext = true;
      changed = true;
    }
  }
  return kOk;
}

Result ChordDetect::execConsolidate(u64, const std::vector<tTS>&,
                                    const std::vector<_tChordConsolidateInfo>& infos,
                                    std::vector<tChord>& chords) {
  chords.clear();
  bool tickTaken = false;
  u64 takenTick = 0;
  for (size_t i = 0; i < infos.size(); ++i) {
    const _tChordConsolidateInfo& info = infos[i];
    // Leaving the chord out is enough: the one before it then lasts until the next kept tick.
    if (info.intoPrev) {
      if (info.intoNext) ++i;  // the previous chord spans this one and the next
      continue;
    }
    if (info.intoNext) {
      // Only the first tick of a run of forward merges is kept. Chords at 0 and 480 that both
      // merge forwards into one at 960 leave that chord starting at 0.
      if (!tickTaken) takenTick = info.tick;
      tickTaken = true;
      continue;
    }
    tChord chord = chordOf(info);
    if (tickTaken) chord.time = takenTick;
    tickTaken = false;
    chords.push_back(chord);
  }
  return kOk;
}

// These types merge on a graded score. A type that is neither important nor cheap merges only with
// a neighbour of the same root and type.
bool ChordDetect::isImportantChord(u8 type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return true;
    default:
      return false;
  }
}

bool ChordDetect::isCheepChord(u8 type) {
  // Includes the type that pushChord stores for numbers beyond the table, so such entries merge
  // fully once their tones lie in a neighbour.
  return type == 30 || type == 31 || type >= kChordTypeNoChord;
}

double ChordDetect::getScoreProgress(const tChord& from, const tChord& to) {
  // Root bytes, not semitones: C to G is 4, C to C sharp 16 (and so 1.0).
  const int distance = (static_cast<int>(to.root) - static_cast<int>(from.root) + 12) % 12;
  constexpr double kScore[8] = {1.0, 0.1, 0.1, 1.0, 1.0, 1.0, 1.0, 0.1};
  // Distances 1, 2 and 7 score 0.1; the rest, including 0 and a negative remainder, score 1.0. The
  // range check also keeps the index inside the table.
  return distance >= 1 && distance <= 7 ? kScore[distance] : 1.0;
}
