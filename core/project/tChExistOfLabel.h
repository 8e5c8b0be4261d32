#pragma once

// The channels that sound in the bars of one channel-existence label.

#include "core/model/types.h"

struct tChExistOfLabel {
  u64 label = 0;
  u16 chMask = 0;  // bit k set when channel k sounds in the bars of the label
};
