#include "synth/effect/internal/weffFactory.h"

#include <new>

#include "synth/effect/internal/cho.h"
#include "synth/effect/internal/rev.h"
#include "synth/effect/internal/var.h"

// Each processor starts at 44.1 kHz; the effect unit then sends its type pair.
CWeffIF* weff_rk30_CreateRev() {
  return new (std::nothrow) weff::rk30::CRev();
}

CWeffIF* weff_rk30_CreateCho() {
  return new (std::nothrow) weff::rk30::CCho();
}

CWeffIF* weff_rk30_CreateVar() {
  return new (std::nothrow) weff::rk30::CVar();
}
