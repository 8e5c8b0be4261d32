#pragma once

#include <cstdint>

#include "synth/effect/internal/varTypes.h"

// Where each variation family plugs in: its calculator and its stages. A family
// lives in its own file pair and is named here; a stage the table does not name
// gives a null answer, and its type then passes its input through unchanged.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

// Input stages read `in` and write `out`, the others work on `buf` in place; all
// from frame `offset` for `frames` (at most 256) frames.
using VarInputStage = void (*)(CVar& var, float** in, float** out, int offset, int frames);
using VarBlockStage = void (*)(CVar& var, float** buf, int offset, int frames);
// Recomputes the registers of parameter `index` (255: all, sends suppressed).
using VarCalculatorFn = void (*)(CVarUpCalc& calc, uint8_t index, uint8_t variant);

VarInputStage varInputStage(VarStage stage);
VarBlockStage varBlockStage(VarStage stage);
VarCalculatorFn varCalculator(VarCalculator calculator);

}  // namespace weff::rk30
