#pragma once

#include "core/model/types.h"

// a + b, held at the largest value instead of wrapping, so a tick or length read from a file
// can push a sum only to the end of time.
inline u64 addSaturated(u64 a, u64 b) {
  u64 sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? ~u64{0} : sum;
}
