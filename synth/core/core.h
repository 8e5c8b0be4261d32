#pragma once

#include <cstdint>

#include "synth/core/wsynIF.h"
#include "synth/effect/wlibItpLvl.h"

namespace wsyn::sopw {

// The render frame: 64-frame pages through eight cleared mix buses, the voice
// generator, the effect unit, the master level ramp and the output clip; runs the
// periodic job every 10 ms of samples and keeps the unplayed end of a page.
class CCore : public CWsynIF {
 public:
  CCore();
  ~CCore() override;

  uint32_t GetVersion(unsigned int* a, unsigned int* b, unsigned int* c, unsigned int* d) override;
  uint32_t Reset() override;
  uint32_t SetSampleRate(float rate) override;
  uint32_t Process(float** out, int frames) override;
  bool Initialize() override;

  void SetMasterVolume(float volume);
  void SetAdjustLevel(float level);
  void SetVolume();
  void Terminate();
  // Renders exactly one page into left/right from offset on: no periodic job, no tail.
  void ProcessPage(float* left, float* right, int offset);

  CSvtgIF* voiceGenerator = nullptr;
  CSuefIF* effectUnit = nullptr;
  int32_t pageSize = 64;
  unsigned int version[4] = {0, 0, 0, 0};
  float sampleRate = 44100.0f;
  float* busBlock = nullptr;
  float* mainLeft = nullptr;
  float* mainRight = nullptr;
  int32_t busFloats = 0;
  float* tailBlock = nullptr;
  float* tailLeft = nullptr;
  float* tailRight = nullptr;
  int32_t tailPos = 0;
  int32_t tailCount = 0;
  WlibItpLvl masterRamp{0.043f, 1.0f};
  float masterVolume = 0.0f;
  float adjustLevel = 0.0f;
  float periodicTime = 0.0f;
  float secondsPerFrame = 1.0f / 44100.0f;
};

}  // namespace wsyn::sopw
