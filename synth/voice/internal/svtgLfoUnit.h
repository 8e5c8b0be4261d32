#pragma once

#include <cstdint>

struct VTG_VR_LFO_UNIT;

namespace wsyn::sopw::svtg {

class CSvtgCmn;

// A voice's low-frequency oscillator, stepped once per page. Outputs: pitch
// modulation (pitch units), amplitude modulation (EG counts), cutoff modulation
// and the cutoff offset that is added before the modulation is taken off.
class CSvtgLfoUnit {
 public:
  enum Wave { kSaw, kTriangle, kSquare, kRandom, kSine };

  void Initialize(CSvtgCmn* common, int voiceIndex, const float* noise);
  void SetupKeyOn(const VTG_VR_LFO_UNIT* record);
  void SetupParameter(float envelope);
  void UpdateFrequency();
  void UpdatePMDepth();
  void UpdateAMDepth();
  void UpdateCMDepth();
  void UpdateAMDepthRate();
  void UpdatePMDepthEG();
  void UpdateAMDepthEG();
  void UpdateCMDepthEG();

  int32_t pageLength = 64;
  float invPageLength = 1.0f / 64.0f;
  int32_t pm = 0, am = 0, cm = 0, cmOffset = 0;
  const VTG_VR_LFO_UNIT* record = nullptr;
  const float* sampleRate = nullptr;
  const int32_t* decayTable = nullptr;
  const float* noise = nullptr;
  int32_t phase = 0;
  int32_t voicePhaseOffset = 0;
  int32_t step = 0;
  uint8_t newValue = 0;
  uint8_t cmOffsetEnable = 0;
  uint8_t envPm = 0, envAm = 0, envCm = 0;
  int32_t offsetPm = 0, offsetAm = 0, offsetCm = 0;
  float biasPm = 0, biasAm = 0, biasCm = 0;
  float scalePm = 0, scaleAm = 0, scaleCm = 0;
  float wavePm = 0, waveAm = 0, waveCm = 0;
  float pmDepth = 0, amDepth = 0, amDepthTarget = 0, amDepthStep = 0, cmDepth = 0;
  float envPmDepth = 0, envAmDepth = 0, envCmDepth = 0;
  float pmRange = 0, amRange = 0, cmRange = 0;
  Wave wave = kSaw;

 private:
  float waveAt(int32_t p) const;
  float sine_ = 0.0f;
  void chooseWave(int32_t type);
};

}  // namespace wsyn::sopw::svtg
