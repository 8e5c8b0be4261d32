#pragma once

// Channel-existence label of one bar, found by the channel-suite analysis.

#include "core/model/types.h"

struct tChExistLabel {
  u64 label = 0;  // number of the bar's channel suite, in order of first appearance
  // Label of merged suites; 0 means none. When it is not 0 its low 32 bits
  // stand for the label wherever a caller asks for merged labels.
  u64 superLabel = 0;
  u8 chState[16] = {};  // per channel: its role when it sounds in the bar, else 3
};
