#pragma once

#include "synth/effect/internal/weffIF.h"

// The effect unit's processors; each is allocated without throwing and is null on
// failure. The caller owns the result.
CWeffIF* weff_rk30_CreateRev();
CWeffIF* weff_rk30_CreateCho();
CWeffIF* weff_rk30_CreateVar();
