#pragma once

// A section of the style under construction as the section row draws it.

#include <string>

#include "core/model/types.h"

struct SectionArea {
  u64 start = 0;
  u64 end = 0;
  std::string name;
};
