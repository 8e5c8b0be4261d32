#pragma once

// Records of the Main ranking: the priority list that each criterion re-orders,
// and what the rhythm-group criterion learns about a candidate.

#include <array>

#include "core/model/types.h"

namespace Tavirel {

// priority is the demotion level, the first sort key of every criterion; in a
// criterion's own list it holds the criterion's value instead.
struct _tPriority {
  s32 priority = 0;
  s32 candiIndex = 0;
};

struct _tPriority6 {
  std::array<s32, 6> keys{};
  s32 candiIndex = 0;
};

// One distinct rhythm-group label with the bars all its groups cover.
struct tRhythmGrpLblInfo {
  s32 label = 0;
  double barCount = 0.0;
};

// How a candidate sits in the rhythm groups; the start values mean "no group".
struct _priorityByRhyGrp {
  s32 grpFit = 1;  // 0 held by one group, 2 touched by one, 3 straddling two, 1 none
  s32 grpUse = 0;  // 0 group start, 1 inside, 2 inside to the group's last bar but one,
                   // 3 inside an instrumental region, 4 label already holds a Main
  s32 lblRank = 0;
  s32 lblClass = 3;  // 0 frequent label, 1 ordinary, 2 rare, 3 no group
  double lblDeviation = 0.0;
};

}  // namespace Tavirel
