#pragma once

// Section markers recognised in the song's marker texts, kept in the song's
// master record.

#include <string>
#include <vector>

#include "core/model/types.h"

struct SectionMarker {
  u32 tick = 0;
  s32 type = 0;  // section-marker kind 0-16; 0 names no section, 16 ends one
  std::string text;
};

class SectionMarkers {
 public:
  SectionMarkers() = default;

  // True when a stored marker names a section of the variation set: 0 for two
  // variations, 1 for four. Any other set, or no markers, gives false.
  bool isExist(int variationMode) const;

  void clear() { markers_.clear(); }
  void pushBack(const SectionMarker& marker) { markers_.push_back(marker); }
  const std::vector<SectionMarker>& list() const { return markers_; }

 private:
  std::vector<SectionMarker> markers_;
};
