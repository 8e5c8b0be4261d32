#pragma once

#include <cstdint>

// The modulated-delay variation types: chorus, celeste (a third tap), flanger
// and symphonic (a second, faster LFO under three smoothed waveforms).
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcChorus(CVar& var, float** buf, int offset, int frames);
void CalcChorus3(CVar& var, float** buf, int offset, int frames);
void CalcSymphonic(CVar& var, float** buf, int offset, int frames);

// variant 1 adds the celeste's third tap.
void up_vchorus(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vflange(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vsympho(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
