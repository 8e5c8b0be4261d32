/*
 * Plays time-stamped notes span by span into the detector hooks of a derived class, then reads the
 * chord back through its getters and hands it to the callback. playAction goes through
 * setNoteFromQueue and update, while receiveNoteOn skips the queue and reports at once. A position
 * change, swap or stop drops the queue and calls clear_. Note-offs change the keys without causing
 * a report.
 */
#include "engine/chd/CchdFacade.h"

#include <algorithm>

namespace ChordDetectExport {

namespace {

// Reserved up front so that usual queuing does not allocate; the vector still grows past it.
constexpr std::size_t kQueueRoom = 32;

// Span of a play call: one instant, a plain span, or one that wraps round a loop end.
struct Window {
  long from;
  long to;

  bool contains(std::int64_t time) const {
    if (from == to) return time == from;
    if (from < to) return time >= from && time < to;
    // With from 1900 and to 100, times 1910 and 50 are inside and 100 is not.
    return time >= from || time < to;
  }
  // Play order inside a wrapped span: the part from `from` on comes first.
  int lap(std::int64_t time) const { return from > to && time < from ? 1 : 0; }
};

}  // namespace

CchdFacade::CchdFacade(CchdCallbackIF* callback) : callback_(callback) {
  queue_.reserve(kQueueRoom);
}

CchdFacade::~CchdFacade() = default;

void CchdFacade::playAction(long from, long to) {
  update(setNoteFromQueue(from, to));
}

void CchdFacade::positAction(long) {
  clear();
}

void CchdFacade::swapAction(long, long) {
  clear();
}

void CchdFacade::stopAction(long) {
  clear();
}

void CchdFacade::startAction(long) {}

void CchdFacade::receiveNoteOn(long, char note, char velocity) {
  setNoteOn_(note, velocity);
  update(true);
}

void CchdFacade::receiveNoteOnQueue(long time, char note, char velocity) {
  queue_.push_back({time, static_cast<std::int8_t>(note), static_cast<std::int8_t>(velocity)});
}

void CchdFacade::receiveNoteOff(long, char note) {
  setNoteOff_(note);
}

void CchdFacade::receiveNoteOffQueue(long time, char note) {
  queue_.push_back({time, static_cast<std::int8_t>(note), 0});
}

bool CchdFacade::setNoteFromQueue(long from, long to) {
  const Window window{from, to};
  // Notes with one time stamp keep the order they were queued in.
  const auto inside =
      std::stable_partition(queue_.begin(), queue_.end(),
                            [&](const ChdQueuedNote& e) { return window.contains(e.time); });
  // In a span from 1900 to 100, 1910 has lap 0 and 50 has lap 1, so 1910 plays first although its
  // time is larger.
  std::stable_sort(queue_.begin(), inside, [&](const ChdQueuedNote& a, const ChdQueuedNote& b) {
    const int lapA = window.lap(a.time);
    const int lapB = window.lap(b.time);
    return lapA != lapB ? lapA < lapB : a.time < b.time;
  });
  bool playedOn = false;
  for (auto it = queue_.begin(); it != inside; ++it) {
    if (it->velocity != 0) {
      // The call stands left of the || so that it runs for each note; the other way round, the
      // first note-on would short-circuit the rest.
      playedOn =
          setNoteOn(static_cast<char>(it->note), static_cast<char>(it->velocity)) || playedOn;
    } else {
      setNoteOff(static_cast<char>(it->note));
    }
  }
  // Notes outside the span stay queued for a later call.
  queue_.erase(queue_.begin(), inside);
  return playedOn;
}

void CchdFacade::update(bool report) {
  if (!report || callback_ == nullptr) return;
  // The getters are read after the whole span has been played, so one span gives at most one
  // report.
  const int root = getChordRoot_();
  const int type = getChordType_();
  const int bassRoot = getBassRoot_();
  const int bassType = getBassType_();
  callback_->receiveChord(root, type, bassRoot, bassType);
}

void CchdFacade::clear() {
  clear_();
  queue_.clear();
}

bool CchdFacade::setNoteOn(char note, char velocity) {
  setNoteOn_(note, velocity);
  return true;
}

bool CchdFacade::setNoteOff(char note) {
  setNoteOff_(note);
  return false;
}

}  // namespace ChordDetectExport
