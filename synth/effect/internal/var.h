#pragma once

#include <cstdint>

#include "synth/effect/internal/sysFilter1F.h"
#include "synth/effect/internal/sysFilter2F.h"
#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/varFamilies.h"
#include "synth/effect/internal/varUpCalc.h"
#include "synth/effect/wlibArray.h"

namespace weff::rk30 {

// State of the algorithm stages that a type change clears. Families keep their
// own state here, so that value-initialising it resets every stage.
struct VarAlgorithmState {
  int lfoSubSample = 0;
  uint32_t lfoPhase[2] = {0, 0};  // LFO 1 and the second LFO
  float waveState[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  LfoTapModulation tap[4];
  float amGain[3] = {0.0f, 0.0f, 0.0f};  // tap gains held between LFO steps
  float previousTap[2] = {0.0f, 0.0f};   // damping history of the delay taps
  float leftChain[6] = {};               // phaser chains: previous input, then the five sections
  float rightChain[6] = {};
  float erDamp[2] = {0.0f, 0.0f};   // reflections' feedback damping: input, output
  float combLast[4] = {};           // reverb combs' previous delayed samples
  float wahBand[2] = {0.0f, 0.0f};  // auto wah per channel
  float wahLow[2] = {0.0f, 0.0f};
  float wahCoef = 0.0f;
};

// Signal half of the variation processor: stores each received register by
// layout, and renders blocks of at most 256 frames through the input, algorithm
// and output stages of its type over one 131072-word delay memory.
// Audio thread: no allocation.
class CVar : public CVarUpCalc {
 public:
  CVar();

  bool ProcessSef(float** in, float** out, int frames) override;
  void SetSampleRateSef(float rate) override;
  void SetTypeSef(uint16_t type, uint8_t mode) override;
  void SetCoefSef(int reg, float coef) override;
  void SetAdrsSef(int reg, int word) override;

  // Clears the delay memory, the filters and the algorithm state; keeps the
  // write pointer, the silence count and the received registers.
  void ResetSef();

  // The frame's own stages.
  static void CalcInputNone(CVar& var, float** in, float** out, int offset, int frames);
  static void CalcInputThru(CVar& var, float** in, float** out, int offset, int frames);
  static void CalcNothing(CVar& var, float** buf, int offset, int frames);
  // Input and output halves shared by the mono-input layouts 2 and 3: dry copies
  // of the input into dryA and dryB, a mono mix through two first-order sections
  // into the left buffer and silence on the right; then the wet gains with the
  // dry copies added back.
  static void MonoInput(CVar& var, float** in, float** out, int offset, int frames, int dryLeft,
                        int dryRight, const int (&sections)[2][3]);
  static void WetAndDry(CVar& var, float** buf, int offset, int frames, int wetLeft, int wetRight);
  // Two first-order sections a channel, loaded from the registers that give b0,
  // b1, f1: sections 0 and 1 filter the left input, 2 and 3 the right.
  static void StereoInput(CVar& var, float** in, float** out, int offset, int frames,
                          const int (&sections)[4][3]);

  // Delay memory: a cell at an offset from the write pointer, a read between two
  // cells, and the step to the next frame (the pointer moves backwards).
  float& cell(int offset) {
    return delay[(writePointer + static_cast<uint32_t>(offset)) & kDelayMask];
  }
  float readInterpolated(int offset, const LfoTapModulation& m);
  void stepWritePointer() { writePointer = (writePointer - 1) & kDelayMask; }

  // Received registers of the current layout; 0 outside the layout's range.
  float coefOf(int reg) const;
  int offsetOf(int reg) const;

  static constexpr int kBlock = 256;
  static constexpr int kDelayLength = 131072;
  static constexpr uint32_t kDelayMask = kDelayLength - 1;

  VarInputStage inputStage;
  VarBlockStage algorithmStage;
  VarBlockStage outputStage;
  CWlibArray<unsigned char, 2064> scratch;
  float* dryA;  // two kBlock-float work buffers inside scratch
  float* dryB;
  CWlibArray<unsigned char, 524320> delayMemory;
  float* delay;  // kDelayLength + 4 floats inside delayMemory
  uint32_t writePointer = 0;
  int32_t silenceCount = kDelayLength;
  CSysFilter1F filtersA[11];
  CSysFilter2F filter2;
  CSysFilter1F filtersB[5];
  float coefs[4][kCoefCount] = {};
  int offsets[4][kAdrsCount] = {};
  VarAlgorithmState algorithm;
  float rateRatio = 1.0f;      // rate / 44100 above 44.1 kHz, else 1
  float inverseRatio = 1.0f;   // 44100 / rate
  float depthScale = 2048.0f;  // 2048 rate / 44100
  float inverseRatio256 = 1.0f / 256.0f;
};

}  // namespace weff::rk30
