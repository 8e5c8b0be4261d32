#pragma once

// The part a track plays in a section, as the track row labels it.

#include <string>

#include "core/model/types.h"

struct PartArea {
  u64 start = 0;
  u64 end = 0;
  int track = 0;
  u8 part = 16;  // 8..15 a style part, 16 none
  std::string sectionName;
};
