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

  // Failure steps of the queries below, one set per query. Status, note and time
  // steps are an event that cannot be read.
  struct NoteOffStep {
    enum : unsigned { kNoNoteOn = 1, kNotANoteOn = 2, kStatus = 3, kNote = 4, kNoNoteOff = 5 };
  };
  struct NoteOnStep {
    enum : unsigned { kNoNoteOff = 1, kFirstEvent = 2, kStatus = 3, kNote = 4, kNoNoteOn = 5 };
  };
  struct LengthByNoteOnStep {
    enum : unsigned {
      kAtEnd = 1,
      kStatus = 2,
      kNote = 3,
      kNotANoteOn = 4,
      kOnTime = 5,
      kNoNoteOff = 6,
      kNextStatus = 7,
      kNextNote = 8,
      kOffTime = 9,
      kEmptyNote = 10,  // the note-off is not later
      kRestruck = 11,   // the same note starts again first
    };
  };
  struct LengthByNoteOffStep {
    enum : unsigned {
      kAtBegin = 1,
      kStatus = 2,
      kNote = 3,
      kNotANoteOff = 4,
      kOffTime = 5,
      kPreviousStatus = 6,
      kPreviousNote = 7,
      kOnTime = 8,
      kNegativeLength = 9,
      kDoubleNoteOff = 10,  // the same note ended before
      kNoNoteOn = 11,
    };
  };
  struct PortamentoStep {
    enum : unsigned { kNoNoteOn = 1, kNotANoteOn = 2, kChannelMessage = 3, kControlData = 6 };
  };
  struct SameNoteStep {
    enum : unsigned {
      kStatus = 1,
      kNote = 2,
      kNotANoteOn = 3,
      kOnTime = 4,
      kLaterStatus = 6,
      kLaterNote = 7,
      kLaterTime = 8,
      kEarlierStatus = 9,
      kEarlierNote = 10,
      kEarlierTime = 11,
    };
  };
  // Channel and data steps: unreadable or out of range.
  struct SlitStep {
    enum : unsigned {
      kTime = 1,
      kNullEntry = 2,
      kNoteOnChannel = 3,
      kNoteOnData = 4,
      kNoteOffChannel = 6,
      kNoteOffData = 7,
    };
  };
  // The search from near counts SlitStep's steps one further, after its own.
  struct SlitFwdStep {
    enum : unsigned {
      kNearTime = 1,
      kTime = 2,
      kNullEntry = 3,
      kNoteOnChannel = 4,
      kNoteOnData = 5,
      kNoteOffChannel = 7,
      kNoteOffData = 8,
    };
  };
  // kOutsideBars: time + offset before the first bar line, in a bar whose end
  // lies before its start, or past 64 bits.
  struct GridStep {
    enum : unsigned { kNoBars = 1, kNoStep = 2, kBeforeOffset = 3, kOutsideBars = 4 };
  };
  // The partner is the note's other end; kSameNote is the note-on query's
  // same-note search, kNoteOnTime the note-off query's quantise of its note-on.
  struct QuantiseStep {
    enum : unsigned {
      kNoteTime = 1,
      kPartner = 2,
      kPartnerTime = 3,
      kGrid = 4,
      kPartnerGrid = 5,
      kSameNote = 7,
      kNoteOnTime = 7,
    };
  };

  // The first note-off of on's note number after on (off = end when none).
  Result getNoteOff(const Iter& on, Iter& off) const;
  // The nearest note-on of off's note number before off (on = first when none).
  Result getNoteOn(const Iter& off, Iter& on) const;
  Result getNoteLengthByNoteOn(const Iter& on, u64& length) const;
  Result getNoteLengthByNoteOff(const Iter& off, u64& length) const;
  // Between on and stop: the last portamento control (controller 84) naming on's
  // note and the first note-on after it.
  Result getCorrespondCC84(const Iter& on, const Iter& stop, Iter& cc, Iter& next,
                           bool& found) const;
  // Whether a note event of on's note number other than on's own note-off lies in
  // [start, end]. The backward walk never looks at the list's first position.
  Result existSameNoteInRange(const Iter& on, u64 start, u64 end, bool& found) const;
  // Note-ons in [start, end] above note.
  u64 countHigherNoteOnInArea(u8 note, u64 start, u64 end) const;
  static Result isInRange(u64 value, u64 low, u64 high, bool& inside);
  // Appends the events of [start, end] to out; they stay owned by this list.
  Result extractRegion(u64 start, u64 end, EvntList& out) const;
  // Whether a note-on and its note-off (same channel and note) lie between from
  // and limit.
  Result checkNoteOnOffPairInSlit(const Iter& from, u64 limit, bool& found) const;
  // The same within [start, end], starting the search from near.
  Result checkNoteOnOffPairInSlitFwd(const Iter& near, u64 start, u64 end, bool& found) const;

  // The grid point that time + offset snaps to (less offset), or the time when no
  // grid point is in reach. The grid runs in steps from every bar line; a short
  // last step of a bar shrinks the windows next to it.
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
  // its start when the same note sounds nearby. On success ends, when given,
  // receives the note's two ends.
  Result getQuantizedNoteOnTime(const Iter& on, const tQntPrmForWrk& params,
                                const std::vector<u64>& barTicks, u64 step, u64 offset, u64& result,
                                SnappedEnds* ends = nullptr) const;
  // Quantised time of the note-off at off; a note whose start moves is moved whole.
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
