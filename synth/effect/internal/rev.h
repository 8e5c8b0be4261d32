#pragma once

#include <cstdint>

#include "synth/effect/internal/revUpCalc.h"
#include "synth/effect/internal/sysFilter1F.h"
#include "synth/effect/wlibArray.h"

namespace weff::rk30 {

// Signal half of the reverb block: a mono, band-limited input into one
// 131072-word ring holding the input delay, two diffusing all-passes, four damped
// combs and the two output all-passes. Audio thread: no allocation.
class CRev : public CRevUpCalc {
 public:
  CRev();

  bool ProcessSef(float** in, float** out, int frames) override;
  void SetSampleRateSef(float rate) override;
  void SetTypeSef(uint16_t type, uint8_t mode) override;
  void SetCoefSef(int reg, float coef) override;
  void SetAdrsSef(int reg, int word) override;

  void ClearSignal();
  void CalcInput(float** in, float** out, int frames);
  void CalcReverb(float** buf, int frames);

  static constexpr int kLineLength = 131072;
  static constexpr uint32_t kLineMask = kLineLength - 1;

  bool running = false;  // filtered input and reverb stage; else silent
  CWlibArray<unsigned char, 524304> memory;
  float* line;  // kLineLength floats inside memory, 16-byte aligned
  int position = 0;
  int32_t silenceCount = 0x20000;
  CSysFilter1F highPass;
  CSysFilter1F lowPass;
  float combHistory[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float coefs[104] = {};       // received coefficients by register
  int addresses[64] = {};      // received delay offsets by register
  float addressFactor = 1.0f;  // rate / 44100 above 44.1 kHz
};

}  // namespace weff::rk30
