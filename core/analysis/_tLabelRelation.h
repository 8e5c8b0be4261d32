#pragma once

// The channel-existence labels of every bar of one section candidate, made by the
// naming pass so that the fill search need not walk the bars again.

#include <vector>

#include "core/model/types.h"

namespace Tavirel {

struct _tLabelRelation {
  s32 candiIndex = 0;
  std::vector<u64> labels;       // in bar order
  std::vector<u64> superLabels;  // each bar's super label, or its label where it has none
};

}  // namespace Tavirel
