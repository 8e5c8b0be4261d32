/*
 * Hands out a separate plain processor per call, or null when memory runs out.
 */
#include "synth/effect/weffFactory.h"

#include <new>

#include "synth/effect/weffPlain.h"

CWeffIF* weff_rk30_CreateRev() {
  return new (std::nothrow) weff::rk30::CPlainWeff();
}

CWeffIF* weff_rk30_CreateCho() {
  return new (std::nothrow) weff::rk30::CPlainWeff();
}

CWeffIF* weff_rk30_CreateVar() {
  return new (std::nothrow) weff::rk30::CPlainWeff();
}
