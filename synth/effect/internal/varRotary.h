#pragma once

#include <cstdint>

// Delay modulation with amplitude modulation: the rotary speaker (four taps on
// two LFOs), the tremolo and the auto pan (two taps of clipped, smoothed waves).
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcRotary(CVar& var, float** buf, int offset, int frames);
void CalcAutoPan(CVar& var, float** buf, int offset, int frames);

void up_vrotsp(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vtreml(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vpan(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
