#pragma once

// One section candidate of the song analysis and the section estimation: a
// region of the song [timeS, timeE) that may become a section.

#include <string>

#include "core/model/types.h"

struct _tSecCandi {
  // Kinds that already carry a section assignment: 0 an Intro, Ending or
  // interlude, 1 a Main, 2 a Fill. Kinds 0, 3 and 6 are instrumental regions.
  static constexpr u8 kKindAssignedInst = 0;
  static constexpr u8 kKindAssignedMain = 1;
  static constexpr u8 kKindAssignedFill = 2;
  static constexpr u8 kKindInst = 3;
  static constexpr u8 kKindInstCounted = 6;
  // Unassigned Main regions of the song analysis (4, 7) and what the section
  // search appends: one-bar rhythm fills (8), Mains (9) and Fills beside them (10).
  static constexpr u8 kKindMainRegion = 4;
  static constexpr u8 kKindMainAside = 7;
  static constexpr u8 kKindRhythmFill = 8;
  static constexpr u8 kKindSearchedMain = 9;
  static constexpr u8 kKindSearchedFill = 10;

  u64 timeS = 0;
  u64 timeE = 0;  // exclusive
  std::string name;
  u8 kind = 0;
  // A further tick, set by the section search and compared there with other
  // candidates' timeE (for searched candidates it also holds the search step).
  u64 label = 0;

  bool isAssigned() const { return kind <= kKindAssignedFill; }
  bool isInstKind() const {
    return kind == kKindAssignedInst || kind == kKindInst || kind == kKindInstCounted;
  }
};
