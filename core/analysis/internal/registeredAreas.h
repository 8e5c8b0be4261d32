#pragma once

// Whether a candidate of a kind covers exactly a region, answered from a hash of the
// candidates' areas: the section search asks this before each Main and Fill it appends,
// and a scan of the list for each would cost the square of the candidates. The list may
// only grow between questions (the search appends and renames, never moves an area);
// a shorter or another list is indexed anew.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "core/model/types.h"
#include "core/project/_tSecCandi.h"

class RegisteredAreas {
 public:
  // As vecSecCandiAccessor::isRegisteredSameArea over the list.
  bool contains(const std::vector<_tSecCandi>& list, u64 s, u64 e, u8 kind);

 private:
  struct Area {
    u64 s;
    u64 e;
    u8 kind;
    bool operator==(const Area&) const = default;
  };
  struct AreaHash {
    size_t operator()(const Area& a) const;
  };

  const std::vector<_tSecCandi>* list_ = nullptr;
  size_t taken_ = 0;  // the list's first candidates, whose areas are held
  std::unordered_set<Area, AreaHash> areas_;
};
