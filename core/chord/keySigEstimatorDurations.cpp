// Note lists and pitch-class durations of an area, and the track selections.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/chord/keySigEstimator.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/midiBytes.h"
#include "core/project/ctabCodes.h"

namespace {

using ListDecorator = CEvntListDecorator;

// Notes from here up are too high to tell anything about the key.
constexpr u8 kFirstIgnoredNote = 96;
// A track mask is a u16, one bit for each track.
constexpr size_t kMaskTracks = 16;
constexpr u16 kAllTracks = 0xFFFF;
// Marks a slot that sounds on no channel; its start must not be used in arithmetic.
constexpr u64 kNoStart = std::numeric_limits<u64>::max();
// Shorter notes are ornaments; the threshold is in ticks whatever the division.
constexpr s64 kMinAreaNote = 240;
constexpr u64 kBassWeight = 5;
constexpr u8 kHighestLowNote = 95;

bool isPitched(u8 atri) {
  return atri != trkAtri::kDrum && atri != trkAtri::kSfx;
}

// The range test comes first so that the shift never exceeds the width of the mask.
bool selected(u16 mask, size_t track) {
  return track < kMaskTracks && (mask >> track & 1) != 0;
}

// One event read as a note; `isNote` is false for every other event.
struct NoteRead {
  bool isNote = false;
  bool on = false;
  u8 note = 0;
  u8 ch = 0;
  u64 tick = 0;
};

// Which read failed, so each caller can report it under its own step.
enum class ReadFault { kNone, kStatus, kData, kTick };

// Sets isNote only after every read has succeeded, so a caller that ignores the returned fault
// still skips the event. An event that is no note is not a fault.
ReadFault readNoteEvent(const CEvnt* evnt, NoteRead& read) {
  read = {};
  u8 status = 0;
  if (!ListDecorator::readStatus(evnt, status)) return ReadFault::kStatus;
  if (!ListDecorator::isNoteStatus(status)) return ReadFault::kNone;
  u8 velocity = 0;
  if (!ListDecorator::readNote(evnt, read.note, velocity)) return ReadFault::kData;
  if (!ListDecorator::readTime(evnt, read.tick)) return ReadFault::kTick;
  evnt->getCh(read.ch);
  // Keeps the channel in 0..15, since NoteSlot uses it as a bit number in 16 bits.
  read.ch &= 0x0F;
  read.isNote = true;
  // The velocity is needed as well as the status because in MIDI a note-on of velocity 0 stands
  // for a note-off.
  read.on = ListDecorator::isNoteOn(status, velocity);
  return ReadFault::kNone;
}

// One note number of the merged tracks: the channels it sounds on, and since
// when it sounds on any. On one channel a note-off ends the note however often
// it was struck; across channels the strokes overlap into one note.
struct NoteSlot {
  u64 start = kNoStart;
  u16 channels = 0;

  int count() const { return std::popcount(channels); }
  bool soundsOn(u8 ch) const { return (channels >> ch & 1) != 0; }
};

// Only the first channel to sound sets the start. Struck on channel 0 at tick 100 and on channel 1
// at 200, the note has sounded since 100, and it ends when both channels are closed.
void openSlot(NoteSlot& slot, u8 ch, u64 tick) {
  if (slot.channels == 0) slot.start = tick;
  slot.channels = static_cast<u16>(slot.channels | 1u << ch);
}

// Closing a channel that is not open changes nothing, so stray note-offs do no harm to the slot.
// The start is lost with the last channel, so a caller must read it before closing.
void closeSlot(NoteSlot& slot, u8 ch) {
  slot.channels = static_cast<u16>(slot.channels & ~(1u << ch));
  if (slot.channels == 0) slot.start = kNoStart;
}

// Step numbers of the per-track summing, shared by the two summing operations.
enum SumStep : unsigned { kNoRecord = 4, kNoTrack = 5, kSumStatus = 6, kSumData = 7, kSumTick = 8 };

// Translates a fault into the caller's own step number, as the summing, the distribution check and
// the top line number their steps differently.
Result faultStep(ReadFault fault, unsigned status, unsigned data, unsigned tick) {
  switch (fault) {
    case ReadFault::kStatus:
      return failStep(status);
    case ReadFault::kData:
      return failStep(data);
    case ReadFault::kTick:
      return failStep(tick);
    case ReadFault::kNone:
      break;
  }
  return kOk;
}

// Adds per pitch class the lengths of the track's notes whose note-off lies at
// or before `length`, each from the note-on that started it sounding. A note-off
// ends the note whatever number of note-ons came before it; one before any
// note-on of its number counts from tick 0, later stray ones add nothing.
// Lengths below `minimum` are left out; notes below bassLimit weigh five.
Result sumTrack(const CTrk& trk, u64 length, s64 minimum, int bassLimit,
                keySigEstimator::DurationSums& sums) {
  // The defaults make a leading note-off count from tick 0, as for a note already sounding when
  // the area begins. struck tells that case from a later stray note-off, which finds on false too.
  struct Sounding {
    u64 since = 0;
    bool on = false;
    bool struck = false;
  };
  std::array<Sounding, midi::kNoteCount> notes{};
  for (const CEvnt* evnt : trk.getEvntList()) {
    NoteRead read;
    if (const ReadFault fault = readNoteEvent(evnt, read); fault != ReadFault::kNone) {
      return faultStep(fault, kSumStatus, kSumData, kSumTick);
    }
    // Events after the area are passed over, so a note still sounding at its end adds nothing.
    if (!read.isNote || read.note >= kFirstIgnoredNote || read.tick > length) continue;
    Sounding& note = notes[read.note];
    if (read.on) {
      // A repeated stroke keeps the first start: strokes at 0 and 240 with a note-off at 480 give
      // one length of 480.
      if (!note.on) note.since = read.tick;
      note.on = true;
      note.struck = true;
      continue;
    }
    if (!note.on && note.struck) continue;
    note.on = false;
    note.struck = true;
    // 32-bit like the stored analysis.
    const s64 d = static_cast<s32>(read.tick - note.since);
    // A length from 2^31 up to 2^32 ticks has become negative in the cast and drops out here,
    // because the callers pass a minimum of 240 or 0.
    if (d < minimum) continue;
    // With a bassLimit of 48, note 36 held for 480 ticks adds 2400 to pitch class 0. A bassLimit
    // of 0 turns the weighting off.
    sums[read.note % 12] += static_cast<u64>(d) * (read.note < bassLimit ? kBassWeight : 1);
  }
  return kOk;
}

// Number of values in the union of the closed ranges.
u64 countCovered(std::vector<std::pair<u64, u64>>& ranges) {
  // Sorted by their first value, the ranges can be counted in one pass. {1,3}, {2,5} and {8,8}
  // give 3, then 2 for the values 4 and 5, then 1, in all 6.
  std::sort(ranges.begin(), ranges.end());
  u64 count = 0;
  u64 next = 0;  // first value not counted yet
  for (const auto& [from, to] : ranges) {
    const u64 first = std::max(from, next);
    // The range lies wholly within values already counted.
    if (to < first) continue;
    count += to - first + 1;
    next = to + 1;
  }
  return count;
}

// merged becomes one track of every track but the drum and effect ones (tracks
// without a record count as pitched). Codes: 2 merging (nested), 3 nothing merged.
Result mergePitched(const keySigEstimator& estimator, const CSmf& song,
                    const std::vector<CTrkInfo>& tracks, CSmf& merged, const CTrk*& trk) {
  enum Step : unsigned { kMerge = 2, kNothingMerged = 3 };
  u16 mask = kAllTracks;
  for (size_t i = 0; i < tracks.size() && i < kMaskTracks; ++i) {
    if (!isPitched(tracks[i].getAtri())) mask &= static_cast<u16>(~(1u << i));
  }
  if (const Result r = estimator.mergeTrk(mask, song, merged); failed(r)) {
    return failStep(kMerge, r);
  }
  // trk points into merged, so merged must outlive every use of it.
  trk = merged.getTrk(0);
  return trk == nullptr ? failStep(kNothingMerged) : kOk;
}

}  // namespace

Result keySigEstimator::mergeTrk(u16 mask, const CSmf& song, CSmf& merged) const {
  enum Step : unsigned { kNoTracks = 1, kAllocate = 2, kReset = 3, kCleanup = 4 };
  if (song.getTrkList().empty()) return failStep(kNoTracks);
  // The pointer frees the new track on each failure below; release() hands it over only once
  // nothing more can fail.
  std::unique_ptr<CTrk> trk(new (std::nothrow) CTrk);
  if (!trk) return failStep(kAllocate);
  if (const Result r = trk->initialize(); failed(r)) return failStep(kReset, r);
  for (size_t i = 0; i < kMaskTracks; ++i) {
    // The loop covers all sixteen mask bits, so an index may lie past the song's last track; a
    // null source is skipped.
    const CTrk* source = song.getTrk(i);
    if (selected(mask, i) && source != nullptr) *trk << *source;
  }
  merged.initialize();
  if (const Result r = trk->cleanupEOT(); failed(r)) return failStep(kCleanup, r);
  merged.addTrk(trk.release());
  return kOk;
}

Result keySigEstimator::getMergeList(const CSmf& song, const std::vector<CTrkInfo>& tracks, u64,
                                     u16 resolution, std::vector<tNoteTracking>& notes) const {
  CSmf merged;
  const CTrk* trk = nullptr;
  // The result already carries code 2 or 3, so it is passed on without another step.
  if (const Result r = mergePitched(*this, song, tracks, merged, trk); failed(r)) return r;

  // The division is in ticks per quarter note. At 480 the limit is 60, and as the test below is
  // strict, a note of 60 ticks is dropped and one of 61 kept.
  const u64 minimumLength = resolution / 8;
  std::array<NoteSlot, midi::kNoteCount> slots{};
  for (const CEvnt* evnt : trk->getEvntList()) {
    NoteRead read;
    // The fault is ignored on purpose of the loop's rule that an event which cannot be read is
    // skipped; the summing methods fail on it instead.
    readNoteEvent(evnt, read);
    if (!read.isNote || read.note >= kFirstIgnoredNote) continue;
    NoteSlot& slot = slots[read.note];
    if (read.on) {
      openSlot(slot, read.ch, read.tick);
      continue;
    }
    // The note is stored when the last channel holding it lets go. The channel tests come before
    // the subtraction because a silent slot has no usable start, and the slot is closed only
    // afterwards because closing erases the start.
    if (slot.count() == 1 && slot.soundsOn(read.ch) && read.tick - slot.start > minimumLength) {
      notes.push_back({read.note, slot.start, read.tick - slot.start});
    }
    closeSlot(slot, read.ch);
  }
  // Notes were added in the order of their note-offs, but the list is promised by start. Notes
  // with equal starts keep the order in which they ended.
  std::stable_sort(notes.begin(), notes.end(), [](const tNoteTracking& a, const tNoteTracking& b) {
    return a.start < b.start;
  });
  return kOk;
}

Result keySigEstimator::researchDistributeOfDurationOfCroma(
    const CSmf& song, const std::vector<CTrkInfo>& tracks, u64 barLength, u64 start, u64 end,
    tDurationOfCroma& profile, const std::vector<tNoteTracking>&) const {
  enum Step : unsigned { kSums = 1 };
  profile.fill(0);
  DurationSums sums{};
  if (const Result r = getDurationSumByDistribute2(song, tracks, barLength, start, end, sums);
      failed(r)) {
    return failStep(kSums, r);
  }
  double norm = 0;
  // The squares are summed as doubles because the square of a long duration could overflow a u64.
  for (u64 sum : sums) norm += static_cast<double>(sum) * static_cast<double>(sum);
  norm = std::sqrt(norm);
  // Avoids a division by zero and leaves the profile all 0. Otherwise sums of 3000 and 4000 have
  // the norm 5000 and become 0.6 and 0.8.
  if (norm == 0) return kOk;
  for (size_t i = 0; i < sums.size(); ++i) profile[i] = static_cast<double>(sums[i]) / norm;
  return kOk;
}

Result keySigEstimator::getDurationSumByDistribute2(const CSmf& song,
                                                    const std::vector<CTrkInfo>& tracks, u64,
                                                    u64 start, u64 end, DurationSums& sums) const {
  const u64 length = end - start;
  for (size_t i = 0; i < song.getTrkList().size(); ++i) {
    // The record is checked before the attribute, so a song with more tracks than records fails
    // even if the extra ones hold no notes.
    if (i >= tracks.size()) return failStep(kNoRecord);
    if (!isPitched(tracks[i].getAtri())) continue;
    const CTrk* trk = song.getTrk(i);
    if (trk == nullptr) return failStep(kNoTrack);
    // No note lies below 0, so the limit of 0 gives bass notes no extra weight.
    if (const Result r = sumTrack(*trk, length, kMinAreaNote, 0, sums); failed(r)) return r;
  }
  return kOk;
}

// The modes widen step by step: 0 keeps bass and melody, 1 adds arpeggio, 2 adds other and 3 adds
// melody chord. Any higher mode keeps every pitched track. Tracks without a record keep their bit.
Result keySigEstimator::evaEnableTrkByAtri(const std::vector<CTrkInfo>& tracks, u8 mode,
                                           u16& mask) const {
  // Attributes: 5 melody chord, 6 bass, 7 arpeggio, 8 melody, 11 other.
  const auto keeps = [mode](u8 atri) {
    if (!isPitched(atri)) return false;
    switch (mode) {
      case 0:
        return atri == 6 || atri == 8;
      case 1:
        return atri == 6 || atri == 7 || atri == 8;
      case 2:
        return atri == 6 || atri == 7 || atri == 8 || atri == 11;
      case 3:
        return atri == 5 || atri == 6 || atri == 7 || atri == 8 || atri == 11;
      default:
        return true;
    }
  };
  for (size_t i = 0; i < tracks.size() && i < kMaskTracks; ++i) {
    if (!keeps(tracks[i].getAtri())) mask &= static_cast<u16>(~(1u << i));
  }
  return kOk;
}

Result keySigEstimator::evaEnableTrkByDistribution(const CSmf& song,
                                                   const std::vector<CTrkInfo>& tracks,
                                                   u64 barLength, u64, u16& mask) const {
  enum Step : unsigned {
    kNoRecord = 1,
    kLastTick = 2,
    kTick = 3,
    kStatus = 4,
    kData = 5,
    kOrphanNoteOff = 6,
    kNoBarLength = 7,
  };
  if (barLength == 0) return failStep(kNoBarLength);
  u64 lastTick = 0;
  // The song's length is the latest last tick of all tracks, drums included, so every track is
  // measured against the same number of bars.
  for (size_t i = 0; i < song.getTrkList().size(); ++i) {
    if (i >= tracks.size()) return failStep(kNoRecord);
    u64 last = 0;
    if (const CTrk* trk = song.getTrk(i); trk != nullptr) {
      if (const Result r = trk->getLastTime(last); failed(r)) return failStep(kLastTick, r);
    }
    lastTick = std::max(lastTick, last);
  }
  // Rounds up, so a tick on a bar line belongs to the bar it closes. With 1920 ticks to the bar,
  // tick 0 gives 0, ticks 1 to 1920 give 1 and 1921 gives 2. The count adds one for number 0: a
  // last tick of 7680 makes 5 bars, and a track needs 3 of them.
  const auto barOf = [barLength](u64 tick) { return tick / barLength + (tick % barLength != 0); };
  const u64 bars = barOf(lastTick) + 1;

  // Every track is read whatever its bit in the mask, so a fault in a deselected one fails the
  // call too. A missing track covers no bar and loses its bit.
  for (size_t i = 0; i < kMaskTracks; ++i) {
    const CTrk* trk = song.getTrk(i);
    // Marked bars as ranges, so a long song with short bars allocates nothing per bar.
    std::vector<std::pair<u64, u64>> ranges;
    std::array<bool, midi::kNoteCount> open{};
    std::array<u64, midi::kNoteCount> onBar{};
    if (trk != nullptr) {
      for (const CEvnt* evnt : trk->getEvntList()) {
        if (evnt == nullptr) return failStep(kLastTick);
        NoteRead read;
        const ReadFault fault = readNoteEvent(evnt, read);
        if (fault != ReadFault::kNone) return faultStep(fault, kStatus, kData, kTick);
        if (!read.isNote || read.note >= midi::kNoteCount) continue;
        if (read.on) {
          open[read.note] = true;
          // A note struck again before its note-off is counted from the later stroke, unlike in
          // sumTrack.
          onBar[read.note] = barOf(read.tick);
          continue;
        }
        if (!open[read.note]) return failStep(kOrphanNoteOff);
        // All bars from the stroke to the note-off count as sounding, both ends included. A
        // note-off at tick 0 marks nothing.
        if (read.tick != 0) ranges.emplace_back(onBar[read.note], barOf(read.tick));
        open[read.note] = false;
      }
    }
    if (static_cast<double>(countCovered(ranges)) < static_cast<double>(bars) * 0.5) {
      mask &= static_cast<u16>(~(1u << i));
    }
  }
  return kOk;
}

Result keySigEstimator::getLowestNote(const CSmf&, const std::vector<CTrkInfo>& tracks, u64,
                                      u16 mask, u8& lowest) const {
  enum Step : unsigned { kNoRecord = 1 };
  // Also the answer when no track is selected.
  lowest = kHighestLowNote;
  for (size_t i = 0; i < kMaskTracks; ++i) {
    if (!selected(mask, i)) continue;
    if (i >= tracks.size()) return failStep(kNoRecord);
    // The value comes from the track's record; the notes themselves are not read.
    lowest = std::min(lowest, tracks[i].agregate.minNote);
  }
  return kOk;
}

Result keySigEstimator::getDurationSumByDistribute(const CSmf& song,
                                                   const std::vector<CTrkInfo>& tracks,
                                                   u64 barLength, u8 mode, u64 start, u64 end,
                                                   DurationSums& sums) const {
  enum Step : unsigned { kSelection = 2, kLowest = 3 };
  // Both selections only clear bits, so the mask has to start full.
  u16 mask = kAllTracks;
  evaEnableTrkByAtri(tracks, mode, mask);
  if (const Result r = evaEnableTrkByDistribution(song, tracks, barLength, 0, mask); failed(r)) {
    return failStep(kSelection, r);
  }
  if (song.getTrkList().empty()) return kOk;
  u8 lowest = 0;
  if (const Result r = getLowestNote(song, tracks, 0, mask, lowest); failed(r)) {
    return failStep(kLowest, r);
  }
  // The limit is exclusive: with a lowest note of 36, notes up to 47 weigh five and 48 weighs one.
  const int bassLimit = lowest + 12;
  const u64 length = end - start;
  for (size_t i = 0; i < song.getTrkList().size() && i < kMaskTracks; ++i) {
    if (!selected(mask, i)) continue;
    if (i >= tracks.size()) return failStep(kNoRecord);
    const CTrk* trk = song.getTrk(i);
    if (trk == nullptr) return failStep(kNoTrack);
    // The minimum of 0 lets short notes count here, whereas getDurationSumByDistribute2 drops
    // those under 240 ticks.
    if (const Result r = sumTrack(*trk, length, 0, bassLimit, sums); failed(r)) return r;
  }
  return kOk;
}

Result keySigEstimator::getDurationSumByDistributeTop(const CSmf& song,
                                                      const std::vector<CTrkInfo>& tracks, u64,
                                                      DurationSums& sums,
                                                      std::vector<tNoteTracking>& notes) const {
  enum Step : unsigned { kStatus = 4, kData = 5, kTick = 6 };
  CSmf merged;
  const CTrk* trk = nullptr;
  if (const Result r = mergePitched(*this, song, tracks, merged, trk); failed(r)) return r;

  constexpr int kNoTop = -1;
  std::array<NoteSlot, midi::kNoteCount> slots{};
  int top = kNoTop;
  // Needs a valid top whose slot is still open, so it must run before top changes and before
  // closeSlot erases the start.
  const auto endTopStretch = [&](u64 tick) {
    const u64 from = slots[top].start;
    sums[top % 12] += tick - from;
    notes.push_back({static_cast<u8>(top), from, tick - from});
  };
  for (const CEvnt* evnt : trk->getEvntList()) {
    NoteRead read;
    if (const ReadFault fault = readNoteEvent(evnt, read); fault != ReadFault::kNone) {
      return faultStep(fault, kStatus, kData, kTick);
    }
    if (!read.isNote || read.note >= kFirstIgnoredNote) continue;
    const int note = read.note;
    if (read.on) {
      openSlot(slots[note], read.ch, read.tick);
      if (top == kNoTop) {
        top = note;
      } else if (note > top) {
        // The old top goes on sounding in its slot underneath; only its stretch as the highest
        // note ends.
        endTopStretch(read.tick);
        top = note;
      }
      continue;
    }
    if (note == top) {
      endTopStretch(read.tick);
      top = kNoTop;
      for (int below = note - 1; below >= 0; --below) {
        if (slots[below].count() > 0) {
          top = below;
          // The note beneath starts a new stretch now, or the time it was covered would count
          // twice. With 60 sounding from 0 to 1440 and 72 from 480 to 960, the stretches are 60
          // for 0 to 480, 72 for 480 to 960 and 60 for 960 to 1440.
          slots[below].start = read.tick;
          break;
        }
      }
    }
    // A note-off below the top adds no stretch; it only keeps the note from being found when the
    // top ends.
    closeSlot(slots[note], read.ch);
  }
  return kOk;
}
