#pragma once

// One item of a wave viewer lane: a song tick and its label.

#include <string>

#include "core/model/types.h"

struct wavMetaItem {
  s64 tick = 0;
  std::string label;  // UTF-8
};
