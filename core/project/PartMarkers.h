#pragma once

// Part markers recognised in the song's track and instrument names, kept in the
// song's master record.

#include <vector>

#include "core/model/types.h"

struct PartMarker {
  s32 channel = 0;
  s32 type = 0;  // part-marker kind 0-8; 0 names no part
};

class PartMarkers {
 public:
  PartMarkers() = default;

  // True when a stored marker names a part.
  bool isExist() const;

  void clear() { markers_.clear(); }
  void pushBack(const PartMarker& marker) { markers_.push_back(marker); }
  const std::vector<PartMarker>& list() const { return markers_; }

 private:
  std::vector<PartMarker> markers_;
};
