#pragma once

#include <cstdint>

// The delay types of layout 0: delay L,C,R, delay L,R, echo and cross delay on
// the two-line network of CalcDelay, and the two-band EQ, which is the input
// stage alone.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcDelay(CVar& var, float** buf, int offset, int frames);

void up_vdlylcr(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vdlylr(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vecho(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vcrsdly(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_veq(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
