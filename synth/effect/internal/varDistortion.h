#pragma once

#include <cstdint>

// The non-linear types of layout 2: distortion, overdrive and the amp simulator
// drive a mono mix through five clipping stages; the three-band EQ shares their
// input and output filters without the clipping.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcDistortion(CVar& var, float** buf, int offset, int frames);
void CalcOutputDst(CVar& var, float** buf, int offset, int frames);

// variant 5 distortion, 6 overdrive.
void up_vdist(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_vampsim(CVarUpCalc& calc, uint8_t index, uint8_t variant);
void up_v3bndeq(CVarUpCalc& calc, uint8_t index, uint8_t variant);

}  // namespace weff::rk30
