#pragma once

// Read-only questions about a list of section candidates. It keeps only a
// reference to the list, which must outlive it; callers build one on the stack
// around a few queries. Every query takes a region from s to e (exclusive).
//
// A region overlaps a candidate [S, E) when S <= s < E or S < e <= E: a region
// that covers a whole candidate with room on both sides does not overlap it.
// The section search relies on exactly this test.

#include <vector>

#include "core/model/types.h"
#include "core/project/_tSecCandi.h"

class CBarProperty;

class vecSecCandiAccessor {
 public:
  explicit vecSecCandiAccessor(const std::vector<_tSecCandi>& candidates)
      : candidates_(candidates) {}

  // An assigned candidate (kind 0-2) overlaps the region.
  bool isAssignedOverlap(u64 s, u64 e) const;
  // An assigned Main (kind 1) overlaps the region.
  bool isAssignedMainOverlap(u64 s, u64 e) const;
  // An assigned candidate covers exactly the region.
  bool isAssignedSameArea(u64 s, u64 e) const;
  // A candidate of exactly that kind covers exactly the region.
  bool isRegisteredSameArea(u64 s, u64 e, u8 kind) const;
  // An instrumental candidate (kind 0, 3 or 6) overlaps the region.
  bool isSpecOverlapInst(u64 s, u64 e) const;
  // An instrumental candidate holds the whole region.
  bool isSpecIncludeInst(u64 s, u64 e) const;
  // Some bar from first to last (both included) is instrumental; reads no candidate.
  bool isInstOverlap(const CBarProperty& bars, int first, int last) const;

 private:
  const std::vector<_tSecCandi>& candidates_;
};
