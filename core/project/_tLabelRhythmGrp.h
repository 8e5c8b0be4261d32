#pragma once

// One rhythm group: a stretch of bars in which the drums keep one rhythm.

#include <vector>

#include "core/model/types.h"

struct _tLabelRhythmGrp {
  s32 startBar = 0;
  s32 endBar = 0;  // inclusive
  u64 label = 0;   // 0 unlabelled, 1 no rhythm, 2 and up: equal labels share a rhythm
  u64 kind = 0;    // 0 searched group, 1 no rhythm, 2 two-bar pattern, 3 widened no-rhythm
  std::vector<s32> fillBars;  // ascending
};
