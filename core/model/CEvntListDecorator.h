#pragma once

#include <vector>

#include "core/model/CTrk.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"

// Searches over one event list it does not own (note spans, neighbours, grid
// positions, regions, chord changes), built on the stack where needed.
// It hands out mutable iterators so the list's owner can edit where something was
// found, yet never writes itself. Notes pair by note number alone unless a search
// says otherwise; a 90H of velocity 0 ends a note like 80H.
class CEvntListDecorator {
 public:
  using EvntList = CTrk::EvntList;
  using Iter = EvntList::iterator;

  explicit CEvntListDecorator(const EvntList& list) : list_(&list) {}

  // The first note-off of on's note number after on. Codes: 1 on unreadable (or
  // the end), 2 on has velocity 0, 3 status, 4 data bytes, 5 none (off = end).
  Result getNoteOff(const Iter& on, Iter& off) const;
  // The nearest note-on of off's note number before off. Codes: 1 off unreadable,
  // 2 off is the first position, 3 status, 4 data bytes, 5 none (on = first).
  Result getNoteOn(const Iter& off, Iter& on) const;
  // Codes: 1 end, 2 status, 3 data bytes, 4 no note-on, 5 time, 6 no note-off,
  // 7 status, 8 data bytes, 9 time, 10 the note-off is not later, 11 the same note
  // starts again first.
  Result getNoteLengthByNoteOn(const Iter& on, u64& length) const;
  // Codes: 1 first position, 2 status, 3 data bytes, 4 no note-off, 5 time,
  // 6 status, 7 data bytes, 8 time, 9 note-on later, 10 the same note ended
  // before, 11 no note-on.
  Result getNoteLengthByNoteOff(const Iter& off, u64& length) const;
  // Between on and stop: the last portamento control (controller 84) naming on's
  // note and the first note-on after it. Codes: 1 on unreadable, 2 on has
  // velocity 0, 3 no valid channel message, 6 controller unreadable.
  Result getCorrespondCC84(const Iter& on, const Iter& stop, Iter& cc, Iter& next,
                           bool& found) const;
  // Whether a note event of on's note number other than on's own note-off lies in
  // [start, end]. The backward walk never looks at the list's first position.
  // Codes: 1, 2 on unreadable, 3 on is no note-on, 4 time, 6-8 forwards, 9-11
  // backwards (status, data bytes, time).
  Result existSameNoteInRange(const Iter& on, u64 start, u64 end, bool& found) const;
  // Note-ons in [start, end] above note.
  u64 countHigherNoteOnInArea(u8 note, u64 start, u64 end) const;
  static Result isInRange(u64 value, u64 low, u64 high, bool& inside);
  // Appends the events of [start, end] to out; they stay owned by this list.
  Result extractRegion(u64 start, u64 end, EvntList& out) const;
  // Whether a note-on and its note-off (same channel and note) lie between from
  // and limit. Codes: 1 time, 2 a null entry, 3, 4 note-on channel and data bytes
  // (unreadable or out of range), 6, 7 the same for a note-off.
  Result checkNoteOnOffPairInSlit(const Iter& from, u64 limit, bool& found) const;
  // The same within [start, end], starting the search from near. Codes: 1, 2 time,
  // 3 a null entry, 4, 5 note-on channel and data bytes, 7, 8 note-off.
  Result checkNoteOnOffPairInSlitFwd(const Iter& near, u64 start, u64 end, bool& found) const;

  // The grid point that time + offset snaps to (less offset), or the time when no
  // grid point is in reach. The grid runs in steps from every bar line; a short
  // last step of a bar shrinks the windows next to it. Codes: 1 fewer than two
  // bar ticks, 2 a step of 0, 3 a grid point below offset, 4 time + offset before
  // the first bar line, in a bar whose end lies before its start, or past 64 bits.
  static Result getScheduledGrid(u64 time, const tQntPrmForWrk& params,
                                 const std::vector<u64>& barTicks, u64 step, u64 offset,
                                 u64& result);
  // What the note-on query learnt of one note, so that a scan meeting the note-off
  // later need not search and snap both ends again.
  struct SnappedEnds {
    Iter on;
    Iter off;
    u64 onTime = 0;
    u64 onGrid = 0;
    u64 offGrid = 0;
    u64 onQuantized = 0;
  };
  // Quantised time of the note-on at on; a note that would shrink to nothing keeps
  // its start when the same note sounds nearby. Codes: 1 time, 2 no note-off,
  // 3 its time, 4, 5 grid of on and off, 7 same-note search (nested where inner).
  // On success ends, when given, receives the note's two ends.
  Result getQuantizedNoteOnTime(const Iter& on, const tQntPrmForWrk& params,
                                const std::vector<u64>& barTicks, u64 step, u64 offset, u64& result,
                                SnappedEnds* ends = nullptr) const;
  // Quantised time of the note-off at off; a note whose start moves is moved whole.
  // Codes: 1 time, 2 no note-on, 3 its time, 4, 5 grids, 7 the note-on's quantise.
  // known is used only when it pairs the same note-on with off, under the same
  // params, bars, step and offset and an unchanged list.
  Result getQuantizedNoteOffTime(const Iter& off, const tQntPrmForWrk& params,
                                 const std::vector<u64>& barTicks, u64 step, u64 offset,
                                 u64& result, const SnappedEnds* known = nullptr) const;

  // Adds to times, each tick once, the starts of note groups (two or more note-ons
  // within window that make up more than half of what sounds when the window
  // closes) and the note-ons of the bass range (note 36 and below). The meter
  // does not change the result. Codes: 1 status, 2 data bytes, 3 time.
  Result doResearchImportantTimingForChordDetect(u64 window, u16 division,
                                                 const std::vector<tTS>& ts,
                                                 std::vector<u64>& times) const;

  // The note terms shared by the list queries and editors. The readers are false
  // for a null entry or a field that cannot be read.
  static bool readStatus(const CEvnt* evnt, u8& status);
  static bool readNote(const CEvnt* evnt, u8& note, u8& velocity);
  static bool readTime(const CEvnt* evnt, u64& time);
  static bool isNoteStatus(u8 status) { return status == kNoteOff || status == kNoteOn; }
  static bool isNoteOn(u8 status, u8 velocity) { return status == kNoteOn && velocity > 0; }
  static bool isNoteOff(u8 status, u8 velocity) {
    return status == kNoteOff || (status == kNoteOn && velocity == 0);
  }
  static constexpr u8 kNoteOff = 0x80;
  static constexpr u8 kNoteOn = 0x90;

 private:
  const EvntList* list_;
};
