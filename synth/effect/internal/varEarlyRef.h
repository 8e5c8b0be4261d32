#pragma once

#include <cstdint>

// Early reflections and gate reverbs of register layout 2: a diffusing input,
// one main line read by fourteen reflection taps in two groups, a damped
// feedback path and an all-pass per output. The input stage is shared with the
// distortion family.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcInputErf(CVar& var, float** in, float** out, int offset, int frames);
void CalcEarlyRef(CVar& var, float** buf, int offset, int frames);
void CalcOutputErf(CVar& var, float** buf, int offset, int frames);

// variant 1, 2 early reflections, 3 gate reverb, 4 reverse gate.
void up_ver(CVarUpCalc& calc, uint8_t index, uint8_t variant);
// The fourteen reflection taps of the variant's pattern, scaled by room size,
// moved by the pre-delay and weighted by liveness; sends nothing.
void ersub(CVarUpCalc& calc, uint8_t variant);

}  // namespace weff::rk30
