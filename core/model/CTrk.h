#pragma once

#include <list>
#include <memory>

#include "core/model/CEvnt.h"
#include "core/model/eventPool.h"
#include "core/model/result.h"
#include "core/model/types.h"

// One track: its events in time order. The track owns every event in its list.
class CTrk {
 public:
  // A linked list of pointers on purpose: editors and analysers keep iterators
  // to events while others are inserted or deleted around them, which only a
  // node-based list keeps valid; splicing and mid-list edits copy nothing, and
  // size() is O(1). Nodes come from the event pool; its allocator is stateless,
  // so nodes splice between any two tracks.
  using EvntList = std::list<CEvnt*, eventPool::PoolAllocator<CEvnt*>>;

  CTrk() = default;
  CTrk(const CTrk& other);
  virtual ~CTrk();

  // Destroys every event and empties the list.
  Result initialize();
  // Destroys every event of the given list and empties it.
  static Result clearEvnt(EvntList& list);

  // Replaces the events by copies of the other track's; copies that cannot be
  // allocated are skipped.
  CTrk& operator=(const CTrk& other);
  // Merges copies of the other track's events by time (this track's first at
  // equal times), then leaves one end-of-track event and sorts.
  CTrk& operator<<(const CTrk& other);

  EvntList& getEvntList() { return evntList_; }
  const EvntList& getEvntList() const { return evntList_; }

  // Appends without an order check (follow with sortEvent); takes ownership.
  Result pushBackEvent(CEvnt* evnt) {
    enum Step : unsigned { kNullEvent = 1 };
    if (evnt == nullptr) return failStep(kNullEvent);
    evntList_.push_back(evnt);
    return kOk;
  }
  // Time-ordered insertion after (insertEvnt) or before (insertBeforeEvnt) every
  // event of equal time; takes ownership. Codes: 1 null event, 3 a null entry in
  // the list (list unchanged, event not taken).
  Result insertEvnt(CEvnt* evnt);
  // insertEvnt for an event the caller still owns: taken on success, else deleted.
  Result insertOwned(std::unique_ptr<CEvnt> evnt);
  Result insertBeforeEvnt(CEvnt* evnt);
  // insertEvnt for an event that moves here with its list node from source,
  // which gives it up. Codes: 1 the end or a null entry, 3 as insertEvnt.
  Result insertFrom(EvntList& source, EvntList::iterator node);
  // Unlinks and destroys that very event. Codes: 1 null event, 2 a null entry
  // met, 4 a later event reached without finding it. An event not found before
  // the end of the list gives 0 and changes nothing.
  Result deleteEvnt(const CEvnt* evnt);
  // Stable sort by ascending time.
  Result sortEvent();
  // Leaves exactly one end-of-track event, at the end time of the track
  // (note-ons count until time + gate time). Codes: 1 a null entry; 6 the new
  // event cannot be allocated.
  Result cleanupEOT();
  // The tick an event ends at: a note-on's after its gate time (saturated),
  // any other event's own tick. cleanupEOT closes a track at the latest one.
  static u64 endTimeOf(const CEvnt& evnt);
  // Removes every note whose note-off lies at the tick of its note-on (matched
  // by note number alone). Codes: 1 an event that is no valid channel message,
  // 6 a null entry.
  Result removeZeroLengthNote();
  // Unlinks and destroys the two events; noteOff comes back at a position that is
  // still in the list (or the end). Code 1 when either iterator is the end or
  // both designate one event.
  Result removeOnOffPair(EvntList::iterator& noteOn, EvntList::iterator& noteOff);
  // t = time of the last event in list order; an empty list leaves t unchanged.
  Result getLastTime(u64& t) const;

 private:
  // Where insertEvnt puts an event of that time: after every event not later,
  // found from the back. False on a null entry on the way.
  bool positionAfter(u64 time, EvntList::iterator& at);

  EvntList evntList_;
};
