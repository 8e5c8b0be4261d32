#pragma once

#include <array>
#include <cstdint>

#include "synth/effect/wlibArray.h"
#include "synth/voice/internal/svtgCmnDcf.h"
#include "synth/voice/internal/svtgCmnOsc.h"

namespace wsyn::sopw::svtg {

// What all 64 voices share: the rate and step tables at the current sample rate,
// the batch buffers the voices fill, and the mixer that adds four voices at a time
// into the eight mix buses (pairs: dry, reverb, chorus, variation).
class CSvtgCmn {
 public:
  enum Table { kAttack, kDecay, kRelease, kPortamento, kPanSend, kStep };

  // One send group of a batch: per lane the active flag, gains at the page start
  // and their per-frame increments.
  struct SendGroup {
    float active[4];
    float leftStart[4];
    float rightStart[4];
    float leftInc[4];
    float rightInc[4];
  };
  // Cleared before every batch.
  struct Batch {
    float ampStart[4];
    float ampInc[4];
    float initialPeak[4];
    float* peakDestination[4];
    SendGroup send[4];
  };

  virtual ~CSvtgCmn() = default;
  void Initialize(float* buses);
  void SetSampleRate(float rate);
  void GeneratePageInitialize();
  void GeneratePageFlush();
  void GeneratePageTerminate();
  int32_t GetDacCounter(unsigned char clear);
  // Model parameter by number (see the model); 0 for unknown numbers.
  virtual int32_t ModelParameter(int number) const = 0;

  int32_t GetCycleCountOfAegAttackRate(int16_t rate) const;
  int16_t GetAegAttackRateOfCycleCount(uint32_t count) const;
  int32_t GetCycleCountOfAegDecayRate(int16_t rate) const;
  int16_t GetAegDecayRateOfCycleCount(uint32_t count) const;
  int32_t GetCycleCountOfAegReleaseRate(int16_t rate) const;
  int16_t GetAegReleaseRateOfCycleCount(uint32_t count) const;

  // Durations in samples at 44100 Hz of a full sweep, by rate.
  static const std::array<float, 128> kAttackCycles;
  static const std::array<float, 128> kDecayCycles;
  static const std::array<float, 128> kReleaseCycles;
  static const std::array<float, 128> kPortamentoSeconds;

  int32_t pageLength = 64;
  int32_t laneCount = 0;
  float sampleRate = 0.0f;
  int32_t pitchOffset = 0;
  float* buses = nullptr;
  CWlibArray<float, 1024> laneStore;
  float* laneBuffer = laneStore.data();
  int32_t laneBufferLength = 1024;
  CWlibArray<int, 512> sampleStore;
  int32_t* sampleBuffer = sampleStore.data();
  CWlibArray<float, 512> weightStore;
  float* weightBuffer = weightStore.data();
  int32_t attack[128] = {};
  int32_t decay[128] = {};
  int32_t release[128] = {};
  int32_t portamento[128] = {};
  int32_t panSend[16] = {};
  float step[1024] = {};
  uint16_t pageCounter = 0;
  CSvtgCmnOsc_00 osc;
  CSvtgCmnDcf_00 dcf;
  float* busPair[8] = {};
  Batch batch = {};

 private:
  void SetSampleRateNoCheck(float rate);
  void ClearCoefAndAdrs();
  void FlushPage();
  void SearchPeakLevel(int lanes);
  void GeneratePageSend();
};

}  // namespace wsyn::sopw::svtg
