#pragma once

#include <cstdint>

// The phasers of register layout 1: two chains of five first-order all-pass
// sections whose coefficient an LFO sweeps every sample along an exponential
// curve, with the dry signal kept aside after the input EQ.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

void CalcInputPhaser(CVar& var, float** in, float** out, int offset, int frames);
void CalcPhaser(CVar& var, float** buf, int offset, int frames);
void CalcOutputPhaser(CVar& var, float** buf, int offset, int frames);

// Phaser 1: one serial chain over both chains, fed back across them.
void up_vphasr1(CVarUpCalc& calc, uint8_t index, uint8_t variant);
// Phaser 2: an independent chain per side, each fed back from its own mix.
void up_vphasr2(CVarUpCalc& calc, uint8_t index, uint8_t variant);

// The swept all-pass coefficient: 255/256 at x = 0 down to 0 at x = 8.
float phaserCoefficient(float x);

}  // namespace weff::rk30
