#pragma once

#include <cstdint>

// Constant data of the effect DSP that the register calculators read. The small
// tables are literal; the larger ones are generated once from the rules in
// upTables.cpp, each chosen to pass every row the DSP data is known to hold.
namespace weff::rk30 {

// Diffusion value 0..10 to a delay spread.
inline constexpr uint8_t tb_rdif[11] = {0, 2, 5, 10, 20, 30, 40, 50, 60, 80, 100};

// Base indices into tb_g of the four combs, by comb row.
inline constexpr uint8_t tb_g_base[4][4] = {
    {0, 4, 8, 11}, {14, 18, 22, 25}, {6, 7, 9, 11}, {19, 25, 33, 36}};

// Comb and all-pass row of each reverb type.
inline constexpr uint16_t rev_fixprm[24] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 7, 7, 7,
                                            7, 1, 1, 1, 0, 0, 3, 0, 0, 0, 0, 0};

// Early-reflection gain of each reverb type.
inline constexpr uint8_t tb_rer_gain[19] = {0,  76, 76, 69, 69, 69, 49, 49, 61, 48,
                                            48, 18, 24, 69, 69, 69, 76, 76, 61};

// All-pass chains: (delay in 10 us, gain) for four stages, rows 0..7.
extern const uint16_t tb_apf[8][8];

// Comb rows 0..3: (tap delay, comb delay) in 10 us for each of four combs.
extern const uint16_t tb_combd[4][8];

// Output below this counts as silence.
inline constexpr float s_fMinimumLevel = 1.0f / 32768.0f;

inline constexpr int kUpFreqCount = 64;
inline constexpr int kUpGainCount = 28;

struct UpGainPair {
  uint16_t first;   // current and previous sample gain of a comb
  uint16_t second;  // comb input gain
};

struct UpTables {
  int8_t rvtc[70];    // reverb time to a tb_g index offset (8-bit wrapping)
  UpGainPair g[256];  // tb_g
  uint16_t lfo[128];  // LFO rate words in the short-float format
  uint16_t wet2[129];
  uint16_t dly50[128];   // 0.1 ms units
  uint16_t dly200[128];  // 0.1 ms units
  // tan(pi f / rate) of the 60 filter frequencies, by rate slot; entries 60..63 are 0.
  float freq[6][kUpFreqCount];
  float gain20[kUpGainCount];  // 10^(dB/20), dB = -12..+12, then three zeros
  float gain40[kUpGainCount];  // 10^(dB/40), likewise
  uint8_t coefKind[4][192];    // coefficient word format by layout row and register
};

// Built on first use; the rules are documented beside each builder.
const UpTables& upTables();

// The frequency table of a sample rate, or null for a rate without one.
const float* upFreqTable(int rate);

// Coefficient word formats.
inline constexpr uint8_t kCoefFixed = 0;
inline constexpr uint8_t kCoefFixed4 = 1;
inline constexpr uint8_t kCoefShortFloat = 2;
inline constexpr uint8_t kCoefNone = 255;

}  // namespace weff::rk30
