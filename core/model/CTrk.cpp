#include "core/model/CTrk.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <new>
#include <vector>

#include "core/model/CEvntAccessor.h"
#include "core/model/midiBytes.h"

namespace {

u64 timeOf(const CEvnt* evnt) {
  u64 time = 0;
  if (evnt != nullptr) evnt->getTime(time);
  return time;
}

bool isEndOfTrack(const CEvnt* evnt) {
  u8 status = 0;
  u8 metaType = 0;
  evnt->getStatus(status);
  evnt->getMetaType(metaType);
  return status == midi::kMeta && metaType == midi::kMetaEndOfTrack;
}

// A copy of the event, or null when it cannot be allocated.
CEvnt* copyOf(const CEvnt* evnt) {
  CEvnt* copy = new (std::nothrow) CEvnt;
  if (copy != nullptr) *copy = *evnt;
  return copy;
}

// The end-of-track clean-up as one walk passes the events: drops end-of-track
// events, finds the closing tick and whether the rest is in time order. A null
// entry ends the clean-up where it stands; later events are left as they are.
class EndOfTrackSweep {
 public:
  explicit EndOfTrackSweep(CTrk::EvntList& list) : list_(list) {}

  // Takes in the event at it; gives the position after it.
  CTrk::EvntList::iterator pass(CTrk::EvntList::iterator it) {
    CEvnt* evnt = *it;
    if (!clean_ || evnt == nullptr) {
      clean_ = false;
      return std::next(it);
    }
    endTime_ = std::max(endTime_, CTrk::endTimeOf(*evnt));
    if (isEndOfTrack(evnt)) {
      delete evnt;
      return list_.erase(it);
    }
    const u64 time = timeOf(evnt);
    sorted_ = sorted_ && time >= previous_;
    previous_ = time;
    return std::next(it);
  }
  bool clean() const { return clean_; }
  bool sorted() const { return sorted_; }
  // Adds the one end-of-track, last: no event passes its tick.
  Result close(CTrk& trk) const {
    enum Step : unsigned { kNoMemory = 6 };
    CEvnt* endOfTrack = new (std::nothrow) CEvnt;
    if (endOfTrack == nullptr) return failStep(kNoMemory);
    endOfTrack->setStatus(midi::kMeta);
    endOfTrack->setMetaType(midi::kMetaEndOfTrack);
    endOfTrack->setTime(endTime_);
    trk.insertEvnt(endOfTrack);
    return kOk;
  }

 private:
  CTrk::EvntList& list_;
  bool clean_ = true;
  bool sorted_ = true;
  u64 previous_ = 0;
  u64 endTime_ = 0;
};

}  // namespace

CTrk::CTrk(const CTrk& other) {
  *this = other;
}

CTrk::~CTrk() {
  clearEvnt(evntList_);
}

Result CTrk::initialize() {
  return clearEvnt(evntList_);
}

Result CTrk::clearEvnt(EvntList& list) {
  // One walk that frees each node with its event; a second walk over the
  // nodes would miss the cache again on a long song.
  while (!list.empty()) {
    delete list.front();
    list.pop_front();
  }
  return kOk;
}

CTrk& CTrk::operator=(const CTrk& other) {
  if (this == &other) return *this;
  clearEvnt(evntList_);
  for (const CEvnt* evnt : other.evntList_) {
    if (evnt == nullptr) continue;
    CEvnt* copy = copyOf(evnt);
    if (copy != nullptr) evntList_.push_back(copy);
  }
  return *this;
}

CTrk& CTrk::operator<<(const CTrk& other) {
  // Copied first, so merging a track into itself never reads an event the
  // clean-up below has already dropped.
  std::vector<CEvnt*> copies;
  copies.reserve(other.evntList_.size());
  for (const CEvnt* evnt : other.evntList_) {
    if (evnt == nullptr) continue;
    if (CEvnt* copy = copyOf(evnt)) copies.push_back(copy);
  }
  // The merge walk cleans up what it passes and each copy as it goes in, so
  // the events are met once, in list order, as a clean-up walk after it would.
  EndOfTrackSweep sweep(evntList_);
  auto cursor = evntList_.begin();
  for (CEvnt* copy : copies) {
    const u64 time = timeOf(copy);
    while (cursor != evntList_.end() && timeOf(*cursor) <= time) cursor = sweep.pass(cursor);
    sweep.pass(evntList_.insert(cursor, copy));
  }
  while (cursor != evntList_.end()) cursor = sweep.pass(cursor);
  const bool closed = sweep.clean() && !failed(sweep.close(*this));
  if (!closed || !sweep.sorted()) sortEvent();
  return *this;
}

bool CTrk::positionAfter(u64 time, EvntList::iterator& at) {
  at = evntList_.end();
  while (at != evntList_.begin()) {
    auto prev = std::prev(at);
    if (*prev == nullptr) return false;
    if (timeOf(*prev) <= time) break;
    at = prev;
  }
  return true;
}

Result CTrk::insertEvnt(CEvnt* evnt) {
  enum Step : unsigned { kNullEvent = 1, kNullEntry = 3 };
  if (evnt == nullptr) return failStep(kNullEvent);
  EvntList::iterator at;
  if (!positionAfter(timeOf(evnt), at)) return failStep(kNullEntry);
  evntList_.insert(at, evnt);
  return kOk;
}

Result CTrk::insertFrom(EvntList& source, EvntList::iterator node) {
  enum Step : unsigned { kNoNode = 1, kNullEntry = 3 };
  if (node == source.end() || *node == nullptr) return failStep(kNoNode);
  EvntList::iterator at;
  if (!positionAfter(timeOf(*node), at)) return failStep(kNullEntry);
  evntList_.splice(at, source, node);
  return kOk;
}

Result CTrk::insertOwned(std::unique_ptr<CEvnt> evnt) {
  const Result r = insertEvnt(evnt.get());
  if (!failed(r)) evnt.release();
  return r;
}

Result CTrk::insertBeforeEvnt(CEvnt* evnt) {
  enum Step : unsigned { kNullEvent = 1, kNullEntry = 3 };
  if (evnt == nullptr) return failStep(kNullEvent);
  const u64 time = timeOf(evnt);
  auto it = evntList_.begin();
  for (; it != evntList_.end(); ++it) {
    if (*it == nullptr) return failStep(kNullEntry);
    if (timeOf(*it) >= time) break;
  }
  evntList_.insert(it, evnt);
  return kOk;
}

Result CTrk::deleteEvnt(const CEvnt* evnt) {
  enum Step : unsigned { kNullEvent = 1, kNullEntry = 2, kPassedItsTime = 4 };
  if (evnt == nullptr) return failStep(kNullEvent);
  const u64 time = timeOf(evnt);
  for (auto it = evntList_.begin(); it != evntList_.end(); ++it) {
    if (*it == nullptr) return failStep(kNullEntry);
    if (*it == evnt) {
      delete *it;
      evntList_.erase(it);
      return kOk;
    }
    if (timeOf(*it) > time) return failStep(kPassedItsTime);
  }
  return kOk;
}

Result CTrk::sortEvent() {
  const auto earlier = [](const CEvnt* a, const CEvnt* b) { return timeOf(a) < timeOf(b); };
  // Readers append in time order, so most tracks are sorted already; the check
  // is one linear pass against a pointer-chasing merge sort.
  if (!std::is_sorted(evntList_.begin(), evntList_.end(), earlier)) evntList_.sort(earlier);
  return kOk;
}

u64 CTrk::endTimeOf(const CEvnt& evnt) {
  u8 status = 0;
  u64 time = 0;
  u64 gateTime = 0;
  evnt.getStatus(status);
  evnt.getTime(time);
  evnt.getGateTime(gateTime);
  if (status != midi::kNoteOn) return time;
  return gateTime > ~time ? ~u64{0} : time + gateTime;
}

Result CTrk::cleanupEOT() {
  enum Step : unsigned { kNullEntry = 1 };
  EndOfTrackSweep sweep(evntList_);
  for (auto it = evntList_.begin(); it != evntList_.end();) it = sweep.pass(it);
  if (!sweep.clean()) return failStep(kNullEntry);
  return sweep.close(*this);
}

Result CTrk::removeZeroLengthNote() {
  enum Step : unsigned { kNotAChannelMessage = 1, kNullEntry = 6 };
  // The latest note-on per note number since the last removal: a note-off
  // can only pair with that one, so no earlier note-ons are kept.
  struct Pending {
    bool set = false;
    u64 time = 0;
    EvntList::iterator at;
  };
  std::array<Pending, midi::kNoteCount> pending{};
  auto it = evntList_.begin();
  while (it != evntList_.end()) {
    const CEvnt* evnt = *it;
    if (evnt == nullptr) return failStep(kNullEntry);
    u64 time = 0;
    u8 ch = 0;
    u8 status = 0;
    u8 note = 0;
    u8 velocity = 0;
    if (!CEvntAccessor(*evnt).getChMessageEvent(time, ch, status, note, velocity)) {
      return failStep(kNotAChannelMessage);
    }
    if (status == midi::kNoteOn && velocity > 0) {
      pending[note] = {true, time, it};
      ++it;
      continue;
    }
    const bool isNoteOff = status == midi::kNoteOff || (status == midi::kNoteOn && velocity == 0);
    const Pending& on = pending[note];
    if (!isNoteOff || !on.set || on.time != time || *on.at == nullptr) {
      ++it;
      continue;
    }
    auto noteOn = on.at;
    auto noteOff = it;
    removeOnOffPair(noteOn, noteOff);
    if (evntList_.empty()) return kOk;
    pending.fill(Pending{});
    // Resume at the first event not earlier than the removed pair.
    it = noteOff;
    if (it == evntList_.end()) it = std::prev(it);
    while (it != evntList_.begin() && timeOf(*it) >= time) --it;
    if (timeOf(*it) < time) ++it;
  }
  return kOk;
}

Result CTrk::removeOnOffPair(EvntList::iterator& noteOn, EvntList::iterator& noteOff) {
  enum Step : unsigned { kBadPair = 1 };
  if (noteOn == evntList_.end() || noteOff == evntList_.end() || noteOn == noteOff) {
    return failStep(kBadPair);
  }
  CEvnt* onEvnt = *noteOn;
  CEvnt* offEvnt = *noteOff;
  const bool offWasFirst = noteOff == evntList_.begin();
  auto afterOff = evntList_.erase(noteOff);
  noteOff = offWasFirst ? evntList_.begin() : std::prev(afterOff);
  if (noteOff == noteOn) {
    noteOff = noteOn == evntList_.begin() ? std::next(noteOn) : std::prev(noteOn);
  }
  noteOn = evntList_.erase(noteOn);
  delete onEvnt;
  delete offEvnt;
  return kOk;
}

Result CTrk::getLastTime(u64& t) const {
  if (evntList_.empty() || evntList_.back() == nullptr) return kOk;
  t = timeOf(evntList_.back());
  return kOk;
}
