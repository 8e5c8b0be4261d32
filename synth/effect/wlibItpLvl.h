#pragma once

// Up to four gains applied to blocks, each moving toward its target by at most
// `step` per frame so that level changes never jump. Slots in two-source forms:
// 0 first source to first destination, 1 first to second, 2 second to second,
// 3 second to first. The owner writes `target` directly.
class WlibItpLvl {
 public:
  WlibItpLvl(float rampTime, float range);
  virtual ~WlibItpLvl() = default;

  void SetSampleRate(float rate);
  void SetDelta();
  void Reset();

  void ProcessMulRep(const float* x, float* d, int n);
  void ProcessMulAdd(const float* x, float* d, int n);
  void ProcessMulRep(const float* x, const float* y, float* d0, float* d1, int n);
  void ProcessMulAdd(const float* x, const float* y, float* d0, float* d1, int n);
  void ProcessMixRep(const float* x, const float* y, float* d, int n);
  void ProcessMixAdd(const float* x, const float* y, float* d, int n);
  void ProcessXfdRep(const float* x, const float* y, float* d0, float* d1, int n);
  void ProcessXfdAdd(const float* x, const float* y, float* d0, float* d1, int n);

  float sampleRate = 44100.0f;
  float rampTime;
  float range;
  float current[4] = {0, 0, 0, 0};
  float target[4] = {0, 0, 0, 0};
  float step;

 private:
  // Moves slot k for a block of n frames; returns its per-frame step (0 if still).
  float advance(int k, int n);
};
