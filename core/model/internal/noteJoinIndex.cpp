/*
 * Numbers the list's positions once, null entries included, and threads chains of those numbers
 * through the entries instead of searching the list again. A lookup by value goes from classOf_ to
 * a class number, then to classHead_, which is moved past dead entries when next asked for. Both
 * public removals end in removeFirstOfClass, which unlinks and erases. Numbers never shift after a
 * removal, so comparing two of them still compares list positions.
 */
#include "core/model/internal/noteJoinIndex.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "core/model/CEvntListDecorator.h"

namespace {

u8 firstDataByte(const CEvnt& evnt) {
  u8 p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  evnt.getPost(p0, p1, p2, p3);
  return p0;
}

enum class Edge { kNoteOn, kNoteOff, kOther };

Edge edgeOf(const CEvnt& evnt) {
  u8 status = 0, note = 0, velocity = 0;
  evnt.getStatus(status);
  CEvntListDecorator::readNote(&evnt, note, velocity);
  if (CEvntListDecorator::isNoteOn(status, velocity)) return Edge::kNoteOn;
  return CEvntListDecorator::isNoteOff(status, velocity) ? Edge::kNoteOff : Edge::kOther;
}

}  // namespace

// Events that compare equal must hash equal, so only what == compares may be mixed in. The last
// two data bytes are left out, which can only cause extra comparisons. Status 0x90, channel 1 and
// data 60, 100 pack to 0x90013C64.
size_t noteJoinIndex::ValueHash::operator()(const CEvnt* evnt) const {
  u8 status = 0, ch = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  u64 time = 0;
  evnt->getStatus(status);
  evnt->getCh(ch);
  evnt->getPost(p0, p1, p2, p3);
  evnt->getTime(time);
  u64 h = time * 0x9E3779B97F4A7C15ull ^ (u64{status} << 24 | u64{ch} << 16 | u64{p0} << 8 | p1);
  h ^= h >> 29;
  return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}

noteJoinIndex::noteJoinIndex(CTrk::EvntList& list) : list_(list) {
  entries_.reserve(list.size());
  classOf_.reserve(list.size());
  std::vector<size_t> classTail;
  std::array<size_t, 256> lastOfNote;
  lastOfNote.fill(kNone);
  for (auto it = list.begin(); it != list.end(); ++it) {
    const size_t i = entries_.size();
    Entry& entry = entries_.emplace_back();
    entry.at = it;
    entry.evnt = *it;
    if (entry.evnt == nullptr) {
      nulls_.push_back(i);
      continue;
    }
    // The next free class number is offered and kept only for a value not seen before: values A,
    // B, A get classes 0, 1, 0, and entry 0 links to entry 2.
    const auto [found, fresh] = classOf_.try_emplace(entry.evnt, classHead_.size());
    entry.valueClass = found->second;
    if (fresh) {
      classHead_.push_back(i);
      classTail.push_back(i);
    } else {
      entries_[classTail[entry.valueClass]].nextEqual = i;
      classTail[entry.valueClass] = i;
    }
    size_t& last = lastOfNote[firstDataByte(*entry.evnt)];
    entry.prevSameNote = last;
    if (last != kNone) entries_[last].nextSameNote = i;
    last = i;
  }
  linkSamePointers();
}

noteJoinIndex::~noteJoinIndex() {
  for (CEvnt* evnt : removed_) delete evnt;
}

void noteJoinIndex::linkSamePointers() {
  std::vector<std::pair<CEvnt*, size_t>> holders;
  holders.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].evnt != nullptr) holders.emplace_back(entries_[i].evnt, i);
  }
  // std::less orders unrelated pointers, which plain < does not promise; the position breaks ties,
  // so an event held at 2, 5 and 9 is chained 2 to 5 to 9.
  std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) {
    return std::less<CEvnt*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  for (size_t k = 1; k < holders.size(); ++k) {
    if (holders[k].first == holders[k - 1].first) {
      entries_[holders[k - 1].second].nextSamePointer = holders[k].second;
    }
  }
}

size_t noteJoinIndex::firstAliveOf(size_t valueClass) {
  size_t& head = classHead_[valueClass];
  while (head != kNone && !entries_[head].alive) head = entries_[head].nextEqual;
  return head;
}

size_t noteJoinIndex::firstPosition() {
  while (first_ < entries_.size() && !entries_[first_].alive) ++first_;
  return first_;
}

bool noteJoinIndex::nullBetween(size_t from, size_t to) const {
  const auto after = std::upper_bound(nulls_.begin(), nulls_.end(), from);
  return after != nulls_.end() && (to == kNone || *after < to);
}

// Needs a live entry in the class, as head is used as an index unchecked. The class's first live
// entry goes, which may stand before the one a walk found: of equal note-offs at 3 and 20,
// reaching 20 removes 3.
void noteJoinIndex::removeFirstOfClass(size_t valueClass) {
  const size_t head = firstAliveOf(valueClass);
  CEvnt* evnt = entries_[head].evnt;
  for (size_t i = head; i != kNone; i = entries_[i].nextSamePointer) {
    Entry& entry = entries_[i];
    entry.alive = false;
    if (entry.prevSameNote != kNone) entries_[entry.prevSameNote].nextSameNote = entry.nextSameNote;
    if (entry.nextSameNote != kNone) entries_[entry.nextSameNote].prevSameNote = entry.prevSameNote;
    // The other stored iterators must stay valid through this erase.
    list_.erase(entry.at);
  }
  removed_.push_back(evnt);
}

bool noteJoinIndex::removeFirstEqual(const CEvnt& evnt) {
  const auto found = classOf_.find(&evnt);
  // A class stays in the map after its last entry has gone, hence the second test.
  if (found == classOf_.end() || firstAliveOf(found->second) == kNone) return false;
  removeFirstOfClass(found->second);
  return true;
}

noteJoinIndex::Outcome noteJoinIndex::removeNoteOffOf(const CEvnt& noteOn) {
  const auto found = classOf_.find(&noteOn);
  if (found == classOf_.end()) return Outcome::kNoMatch;
  for (size_t m = firstAliveOf(found->second); m != kNone; m = entries_[m].nextEqual) {
    // firstAliveOf trims only the front of the chain, so dead entries can still follow.
    if (!entries_[m].alive) continue;
    // The list's first position is never looked at on the way back: the chord
    // analysis is tuned to this reach.
    const size_t first = firstPosition();
    for (size_t p = entries_[m].prevSameNote; p != kNone && p > first;
         p = entries_[p].prevSameNote) {
      const Edge edge = edgeOf(*entries_[p].evnt);
      if (edge == Edge::kNoteOn) break;
      if (edge == Edge::kNoteOff) {
        removeFirstOfClass(entries_[p].valueClass);
        return Outcome::kRemoved;
      }
    }
    size_t after = entries_[m].nextSameNote;
    // Unlike the way back, a note-on does not stop this walk.
    while (after != kNone && edgeOf(*entries_[after].evnt) != Edge::kNoteOff) {
      after = entries_[after].nextSameNote;
    }
    // Tested before any removal: a null between m and the note-off, or anywhere past m when none
    // follows, ends the search without trying later equal entries.
    if (nullBetween(m, after)) return Outcome::kNullAfter;
    if (after != kNone) {
      removeFirstOfClass(entries_[after].valueClass);
      return Outcome::kRemoved;
    }
  }
  return Outcome::kNoMatch;
}
