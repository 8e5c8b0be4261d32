#pragma once

#include <cstdint>

// What the register layout 0 types share: the chorus, rotary and delay families
// read their LFO, waveform and depth registers the same way, take their input
// through the same two-band EQ and place delays with the same conversion.
namespace weff::rk30 {

class CVar;
class CVarUpCalc;

// Layout-0 registers converted for the stages, once a block: phase offsets in
// 23-bit phase units, centres and offsets in triangle units, depths in samples
// per triangle unit. Index k of a waveform array is waveform k + 1.
struct VarModRegisters {
  int32_t step1;                  // LFO-1 step every fourth sample
  int32_t step2;                  // the second LFO: step1 times the ratio of 109 and 112
  uint32_t phaseOffset[4];        // 110, 121, 136, 141
  uint32_t secondPhaseOffset[2];  // 116, 132 (symphonic)
  float constantDelay[2];         // 116, 132 as plain triangle units (tremolo, auto pan)
  float centre[4];                // 111, 122, 137, 142
  float pole[4];                  // 113, 123, 138, 143
  float gain[4];                  // 114, 124, 139, 144
  float offset[4];                // 115, 125, 140, 145
  float depth[4];                 // 117, 133, 149, 165
  float secondDepth[3];           // 118, 134, 150
  float amDepth[3];               // 131, 148, 164
};

VarModRegisters varModRegisters(const CVar& var);

// Input stage of every layout-0 type: two first-order sections per channel.
void CalcInputMod(CVar& var, float** in, float** out, int offset, int frames);

// One smoothing step of waveform k toward the triangle at phase q.
float varModWave(CVar& var, const VarModRegisters& r, int k, uint32_t q);

// Calculator helpers. A 0..127 delay parameter through tb_dly50 into samples.
uint16_t varModDelay(const CVarUpCalc& calc, uint16_t parameter);
// First-order low and high sections of both channels, from a frequency and a
// gain parameter each; they send.
void varModLowEq(CVarUpCalc& calc, int kind, uint8_t freqParam, uint8_t gainParam);
void varModHighEq(CVarUpCalc& calc, int kind, uint8_t freqParam, uint8_t gainParam);
// The EQ parameters 6 to 9 of the modulation types (indices 5 to 8): a low
// section of the given kind and a high shelf. False for any other index.
bool varModEq(CVarUpCalc& calc, uint8_t index, int lowKind);
// Writes one word into several registers and sends them one by one.
void varSetWords(CVarUpCalc& calc, uint16_t word, const uint8_t* regs, int count);

}  // namespace weff::rk30
