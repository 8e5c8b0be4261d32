#pragma once

#include "core/model/types.h"

// Result codes of every operation: 0 is success. A failure sets bit 31, keeps
// the failing step of the operation in the low four bits and carries the whole
// code of a failed inner operation shifted left by 4, so a code names the path
// of steps from the outermost operation inwards. Codes nested three or more
// levels deep are wider than 32 bits, hence 64-bit values throughout.
using Result = u64;

inline constexpr Result kOk = 0;
inline constexpr Result kFailBit = 0x80000000ULL;

// The code of `step` failing, optionally because an inner operation returned `inner`.
constexpr Result failStep(unsigned step, Result inner = kOk) {
  return kFailBit | step | (inner << 4);
}

constexpr bool failed(Result r) {
  return r != kOk;
}
