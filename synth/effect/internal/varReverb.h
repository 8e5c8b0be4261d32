#pragma once

#include <cstdint>

// The reverbs of register layout 3 (pre-delay, two diffusion all-passes, four
// damped combs, four taps a side and an output all-pass a side) and the karaoke
// echoes, which use the same network as a feedback echo.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcInputRev(CVar& var, float** in, float** out, int offset, int frames);
void CalcReverb(CVar& var, float** buf, int offset, int frames);
void CalcOutputRev(CVar& var, float** buf, int offset, int frames);

// variant 1..8: hall 1, 2, room 1..3, stage 1, 2, plate.
void up_vreverb(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vkara(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
