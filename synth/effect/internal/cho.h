#pragma once

#include <cstdint>

#include "synth/effect/internal/choUpCalc.h"
#include "synth/effect/internal/sysFilter1F.h"
#include "synth/effect/wlibArray.h"

namespace weff::rk30 {

// Signal half of the chorus block: two equalised input lines into one 32768-word
// ring with an LFO-modulated read tap per side (a third, shared-phase tap for the
// three-phase types), feedback into the ring. Audio thread: no allocation.
class CCho : public CChoUpCalc {
 public:
  CCho();

  bool ProcessSef(float** in, float** out, int frames) override;
  void SetSampleRateSef(float rate) override;
  void SetTypeSef(uint16_t type, uint8_t mode) override;
  void SetCoefSef(int reg, float coef) override;
  void SetAdrsSef(int reg, int word) override;

  void ClearSignal();
  void CalcInput(float** in, float** out, int frames);
  void CalcInputNone(float** out, int frames);
  void CalcChorus(float** buf, int frames);
  void CalcChorus3(float** buf, int frames);

  static constexpr int kLineLength = 32768;
  static constexpr uint32_t kLineMask = kLineLength - 1;

  enum class Input { kNone, kFiltered };
  enum class Effect { kNone, kChorus, kThreePhase };

  Input inputStage = Input::kNone;
  Effect effectStage = Effect::kNone;
  CWlibArray<unsigned char, 131104> memory;
  float* line;  // kLineLength + 4 floats inside memory, 16-byte aligned
  int writePosition = 0;
  int32_t silenceCount = 0x8000;
  CSysFilter1F inputFilters[4];  // left 1, left 2, right 1, right 2
  uint32_t lfoPhase = 0;
  int lfoSubSample = 0;
  int tapInt[3] = {0, 0, 0};  // left, right, third
  float tapFrac[3] = {0.0f, 0.0f, 0.0f};

  // Received registers.
  int32_t lfoIncrement = 0;
  float depth[3] = {0.0f, 0.0f, 0.0f};
  int32_t rightPhaseOffset = 0;
  int32_t thirdPhaseOffset = 0;
  float filterCoefs[4][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};  // b0, b1, f1
  float monoMix = 0.0f;
  float feedback[2] = {0.0f, 0.0f};
  float level[2] = {0.0f, 0.0f};
  float thirdLevel[2] = {0.0f, 0.0f};
  int writeOffset[2] = {0, 0};
  int readBase[2] = {0, 0};
  int thirdReadBase[2] = {0, 0};

  // Rate factors: addresses scale by addressFactor above 44.1 kHz.
  float addressFactor = 1.0f;
  float inverseRatio = 1.0f;
  float depthScale = 2048.0f;

 private:
  void advanceLfo(bool third);
};

}  // namespace weff::rk30
