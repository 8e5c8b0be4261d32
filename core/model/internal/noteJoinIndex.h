#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/model/CTrk.h"

// Indexes one event list for the joining of repeated notes, so that each join
// costs about the same whatever the list's length: entries of equal value are
// chained in list order (removal by value takes the first), and every event is
// chained to its neighbours of the same first data byte (the walks to the note
// before or after). Built once over the list as it stands; from then on the
// list may only change through the index. Removed events are unlinked at once
// and destroyed with the index, so the value index never reads a freed event.
class noteJoinIndex {
 public:
  enum class Outcome { kRemoved, kNoMatch, kNullAfter };

  explicit noteJoinIndex(CTrk::EvntList& list);
  ~noteJoinIndex();
  noteJoinIndex(const noteJoinIndex&) = delete;
  noteJoinIndex& operator=(const noteJoinIndex&) = delete;

  // For the entries equal to noteOn in list order: removes by value the nearest
  // note-off of its number before it (a note-on there, or the list's first
  // position, ends that look), else the first after it. kNullAfter: a null
  // entry came before the note-off on the way forward.
  Outcome removeNoteOffOf(const CEvnt& noteOn);
  // Removes the first non-null event equal to evnt; false when there is none.
  bool removeFirstEqual(const CEvnt& evnt);

 private:
  static constexpr size_t kNone = ~size_t{0};

  struct Entry {
    CTrk::EvntList::iterator at;
    CEvnt* evnt = nullptr;
    size_t valueClass = kNone;
    size_t nextEqual = kNone;
    size_t prevSameNote = kNone;
    size_t nextSameNote = kNone;
    size_t nextSamePointer = kNone;  // a corrupt list may hold one event twice
    bool alive = true;
  };
  struct ValueHash {
    size_t operator()(const CEvnt* evnt) const;
  };
  struct ValueEqual {
    bool operator()(const CEvnt* a, const CEvnt* b) const { return *a == *b; }
  };

  void linkSamePointers();
  size_t firstAliveOf(size_t valueClass);
  size_t firstPosition();
  bool nullBetween(size_t from, size_t to) const;
  // Removes the first live entry of the class with every entry holding its event.
  void removeFirstOfClass(size_t valueClass);

  CTrk::EvntList& list_;
  std::vector<Entry> entries_;  // in list order
  std::unordered_map<const CEvnt*, size_t, ValueHash, ValueEqual> classOf_;
  std::vector<size_t> classHead_;
  std::vector<size_t> nulls_;  // entries holding no event, in list order
  size_t first_ = 0;
  std::vector<CEvnt*> removed_;
};
