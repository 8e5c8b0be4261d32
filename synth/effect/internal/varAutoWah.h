#pragma once

#include <cstdint>

// The auto wah of register layout 3: a state-variable band-pass per channel
// whose frequency a triangle LFO sweeps along an exponential curve.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcInputWah(CVar& var, float** in, float** out, int offset, int frames);
void CalcAutoWah(CVar& var, float** buf, int offset, int frames);
void CalcOutputWah(CVar& var, float** buf, int offset, int frames);

void up_vwah(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
