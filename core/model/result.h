#pragma once

#include "core/model/types.h"

// What every operation answers: kOk, or failStep(step, inner), which stacks the
// inner code above the step number so that one value traces the whole failing
// path. 64-bit because three levels of nesting already pass 32 bits; narrowing
// it would silently cut paths short.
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
