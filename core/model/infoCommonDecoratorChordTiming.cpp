/*
 * Reduces the notes of a song to a single track for chord detection, by two routes that share
 * mergeNoteToSingleTrk. mergeTrkForChordDetect resets the destination, gathers the selected
 * channels' notes in a work track and folds overlapping notes of equal pitch through
 * multiToSingle. researchImportantTimingForChordDetect groups the note-ons of each selected
 * channel, joins repeated groups, merges the results and derives the timings from the merged
 * track. Both work on copied events and hand the finished track to the destination as their last
 * step. Failures come back through failStep with a number that names the step.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "core/model/CEvntListDecorator.h"
#include "core/model/CEvntListEditDecorator.h"
#include "core/model/CSmf.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/tQntData.h"

namespace {

bool channelSelected(u16 mask, u8 ch) {
  // The range test must come first, because shifting by the int's width or more is undefined. A
  // mask of 0x0005 selects channels 0 and 2.
  return ch < midi::kChannelCount && (mask >> ch & 1) != 0;
}

// A copy of evnt appended to trk, or false when it cannot be allocated.
bool appendCopy(CTrk& trk, const CEvnt& evnt, bool toChannel0) {
  CEvnt* copy = new (std::nothrow) CEvnt(evnt);
  if (copy == nullptr) return false;
  if (toChannel0) copy->setCh(0);
  trk.pushBackEvent(copy);
  return true;
}

// Sort key of a grouped note-on; unreadable entries sort last.
unsigned noteKey(const CEvnt* evnt) {
  u8 note = 0;
  u8 velocity = 0;
  // 256 is one above the largest u8, so no readable note can share the key, and isSameNotesInGroup
  // can recognise it.
  return CEvntListDecorator::readNote(evnt, note, velocity) ? note : 256;
}

}  // namespace

// Appends to whatever destination already holds, so repeated calls accumulate tracks. Copies keep
// their channel. Null entries and non-note events are skipped, but an unreadable status or channel
// ends the merge, and copies made up to then stay in destination.
Result infoCommonDecorator::mergeNoteToSingleTrk(const CTrk& source, u16 mask, CTrk& destination) {
  enum Step : unsigned { kCopy = 1, kStatus = 2, kChannel = 3, kSort = 4 };
  for (const CEvnt* evnt : source.getEvntList()) {
    if (evnt == nullptr) continue;
    u8 status = 0;
    if (!CEvntListDecorator::readStatus(evnt, status)) return failStep(kStatus);
    if (!CEvntListDecorator::isNoteStatus(status)) continue;
    u8 ch = 0;
    if (failed(evnt->getCh(ch))) return failStep(kChannel);
    if (!channelSelected(mask, ch)) continue;
    if (!appendCopy(destination, *evnt, false)) return failStep(kCopy);
  }
  // Appending alone would leave this source's notes behind those of earlier calls. multiToSingle
  // counts notes in list order and needs them interleaved.
  if (Result r = destination.sortEvent(); failed(r)) return failStep(kSort, r);
  return kOk;
}

// Counts how many notes are sounding per pitch and copies only the events that start or end the
// sound, moved to channel 0. If two channels hold note 60, the counts run 1, 2, 1, 0: the first
// note-on and the last note-off are copied, the two between are dropped.
Result infoCommonDecorator::multiToSingle(const CTrk& source, CTrk& destination) {
  std::array<u64, midi::kNoteCount> sounding{};
  for (const CEvnt* evnt : source.getEvntList()) {
    if (evnt == nullptr) continue;
    u8 status = 0;
    if (!CEvntListDecorator::readStatus(evnt, status)) return failStep(MultiToSingleStep::kStatus);
    if (!CEvntListDecorator::isNoteStatus(status)) continue;
    u8 note = 0;
    u8 velocity = 0;
    // The note indexes the counters, so it must be in range before either branch below.
    if (!CEvntListDecorator::readNote(evnt, note, velocity) || note >= midi::kNoteCount) {
      return failStep(MultiToSingleStep::kNote);
    }
    bool edge = false;
    if (CEvntListDecorator::isNoteOn(status, velocity)) {
      // The postfix form tests the count before this note is added, while the note-off branch
      // tests it after the decrement.
      edge = sounding[note]++ == 0;
    } else {
      // The chord analysis is tuned to stop at a note-off of a silent pitch.
      if (sounding[note] == 0) return failStep(MultiToSingleStep::kSilentNoteOff);
      edge = --sounding[note] == 0;
    }
    if (edge && !appendCopy(destination, *evnt, true)) return failStep(MultiToSingleStep::kCopy);
  }
  return kOk;
}

// The mask is applied to each event's channel, not to the track's position. A null track is an
// error here, whereas researchImportantTimingForChordDetect skips it. Since destination is reset
// first, a later failure leaves it without its former content.
Result infoCommonDecorator::mergeTrkForChordDetect(const CSmf& source, u16 mask,
                                                   CSmf& destination) {
  if (source.getTrkList().empty()) return failStep(ChordMergeStep::kNoTracks);
  if (Result r = destination.initialize(); failed(r))
    return failStep(ChordMergeStep::kInitialize, r);
  if (Result r = destination.setHead(source.getHead()); failed(r))
    return failStep(ChordMergeStep::kHead, r);
  CTrk work;
  for (const CTrk* trk : source.getTrkList()) {
    if (trk == nullptr) return failStep(ChordMergeStep::kNoTrack);
    if (Result r = mergeNoteToSingleTrk(*trk, mask, work); failed(r)) {
      return failStep(ChordMergeStep::kMergeNotes, r);
    }
  }
  std::unique_ptr<CTrk> folded(new (std::nothrow) CTrk);
  if (!folded) return failStep(ChordMergeStep::kNoMemory);
  if (Result r = multiToSingle(work, *folded); failed(r)) return failStep(ChordMergeStep::kFold, r);
  // Ownership is given up only after the add succeeds; on failure the unique_ptr still frees the
  // track.
  if (Result r = destination.addTrk(folded.get()); failed(r))
    return failStep(ChordMergeStep::kAddTrack, r);
  folded.release();
  return kOk;
}

// Only division and setting.qntLen affect the result; the tracks, the mask and the time signatures
// do not.
u64 infoCommonDecorator::getMinimumQntLength(const std::vector<CTrkInfo>&, u16, u16 division,
                                             const std::vector<tTS>&, const tQntData& setting) {
  return getQntBase(division, static_cast<u8>(setting.qntLen));
}

// Track number ch is looked up as channel ch, and the merge then filters again by each event's own
// channel. destination is not reset and gains one track at the very end, so an earlier failure
// leaves it as it was.
Result infoCommonDecorator::researchImportantTimingForChordDetect(const CSmf& song, u16 mask,
                                                                  u64 qntLength, u16 division,
                                                                  const std::vector<tTS>& ts,
                                                                  CSmf& destination,
                                                                  std::vector<u64>& timings) {
  // One work track per channel: repeated chords are joined channel by channel.
  std::array<CTrk, midi::kChannelCount> work;
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    const CTrk* trk = song.getTrk(ch);
    if (!channelSelected(mask, ch) || trk == nullptr) continue;
    std::vector<ChordGroup> groups;
    if (Result r = groupingChordNote(*trk, qntLength, division, ts, groups); failed(r)) {
      return failStep(ChordTimingStep::kGroupChords, r);
    }
    // The groups hold pointers to trk's own events and do not own them; the joined result goes
    // into this channel's work track.
    CEvntListEditDecorator edit(work[ch].getEvntList());
    if (Result r = edit.jointSameChordGroup(trk->getEvntList(), division, ts, groups); failed(r)) {
      return failStep(ChordTimingStep::kJoinGroups, r);
    }
  }
  std::unique_ptr<CTrk> merged(new (std::nothrow) CTrk);
  if (!merged) return failStep(ChordTimingStep::kNoMemory);
  for (const CTrk& trk : work) {
    if (Result r = mergeNoteToSingleTrk(trk, mask, *merged); failed(r)) {
      return failStep(ChordTimingStep::kMergeNotes, r);
    }
  }
  const CEvntListDecorator notes(merged->getEvntList());
  // A quarter of qntLength is also the window groupingChordNote uses, so both steps judge
  // closeness by the same distance.
  if (Result r =
          notes.doResearchImportantTimingForChordDetect(qntLength / 4, division, ts, timings);
      failed(r)) {
    return failStep(ChordTimingStep::kTimings, r);
  }
  if (Result r = destination.addTrk(merged.get()); failed(r))
    return failStep(ChordTimingStep::kAddTrack, r);
  merged.release();
  return kOk;
}

// The window runs from a group's first note, not from the latest one. With qntLength 480 it is 120
// ticks: notes at 0, 60 and 119 form one group, and one at 120 opens the next. A qntLength below 4
// gives a window of 0, which separates even simultaneous notes. A track without note-ons still
// yields one empty group.
Result infoCommonDecorator::groupingChordNote(const CTrk& trk, u64 qntLength, u16,
                                              const std::vector<tTS>&,
                                              std::vector<ChordGroup>& groups) {
  enum Step : unsigned { kStatus = 2, kNote = 3, kTime = 4, kGroupedNote = 5 };
  groups.emplace_back();
  const u64 window = qntLength / 4;
  bool first = true;
  u64 reference = 0;
  for (CEvnt* evnt : trk.getEvntList()) {
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    if (!CEvntListDecorator::readStatus(evnt, status)) return failStep(kStatus);
    if (status != CEvntListDecorator::kNoteOn) continue;
    if (!CEvntListDecorator::readNote(evnt, note, velocity)) return failStep(kNote);
    if (!CEvntListDecorator::isNoteOn(status, velocity)) continue;
    u64 t = 0;
    if (!CEvntListDecorator::readTime(evnt, t)) return failStep(kTime);

    if (first) {
      first = false;
      reference = t;
      groups.back().push_back(evnt);
      continue;
    }
    // Checking the order first keeps the unsigned difference from wrapping; a note earlier than
    // the reference stays in the group unless its pitch repeats.
    bool startsGroup = t >= reference && t - reference >= window;
    for (const CEvnt* grouped : groups.back()) {
      if (startsGroup) break;
      u8 n = 0;
      u8 v = 0;
      if (!CEvntListDecorator::readNote(grouped, n, v)) return failStep(kGroupedNote);
      // A pitch already in the group means the chord is struck again, so it opens a new group even
      // inside the window.
      startsGroup = n == note;
    }
    if (startsGroup) {
      groups.push_back({evnt});
      reference = t;
    } else {
      groups.back().push_back(evnt);
    }
  }
  return kOk;
}

// Compares pitches only, whatever their order, time or velocity, and leaves groups of equal size
// sorted by pitch. Duplicates count: 60, 60, 64 differs from 60, 64, 64. Two empty groups are
// equal, but an unreadable note matches nothing, not even another unreadable one.
bool infoCommonDecorator::isSameNotesInGroup(ChordGroup& a, ChordGroup& b) {
  if (a.size() != b.size()) return false;
  const auto byNote = [](const CEvnt* x, const CEvnt* y) { return noteKey(x) < noteKey(y); };
  std::stable_sort(a.begin(), a.end(), byNote);
  std::stable_sort(b.begin(), b.end(), byNote);
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned key = noteKey(a[i]);
    if (key > 0xFF || key != noteKey(b[i])) return false;
  }
  return true;
}
