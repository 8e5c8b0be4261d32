#pragma once

#include <cstdint>
#include <memory>

#include "synth/effect/internal/var.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"

namespace effecttest {

// A variation processor switched to a type pair and faded in.
inline std::unique_ptr<weff::rk30::CVar> variation(uint8_t msb, uint8_t lsb = 0) {
  auto p = make<weff::rk30::CVar>(&weff_rk30_CreateVar);
  selectType(*p, msb, lsb);
  return p;
}

}  // namespace effecttest
