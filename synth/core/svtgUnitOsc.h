#pragma once

#include <cstdint>

struct _VTG_CHNL;

namespace wsyn::sopw::svtg {

class CSvtgCmn;

// A voice's oscillator: walks the wave with a 15-bit fraction and leaves, for its
// lane, two decoded samples per frame and their interpolation weights. This base
// is the silent oscillator; CSvtgUnitOsc00 reads samples through DecodeWave.
class CSvtgUnitOsc {
 public:
  enum Mode { kSilent = 0, kLooped = 1, kOneShot = 2 };

  virtual ~CSvtgUnitOsc() = default;
  void Initialize(CSvtgCmn* common);
  void SetupKeyOn(const _VTG_CHNL* wave);
  void SetupPitch(int32_t pitch);
  // Reads one page for the lane and sets the lane's scale and mask; true when a
  // one-shot wave reached its end during the page.
  bool ReadPage(int lane);
  virtual bool ReadWave(int lane);

  float* laneScale = nullptr;
  int32_t* laneMask = nullptr;
  int32_t* sampleBuffer = nullptr;
  float* weightBuffer = nullptr;
  int32_t pageLength = 64;
  int32_t points = 2;
  float scale = 0.0f;
  int32_t mask = 0;
  const unsigned char* data = nullptr;
  int32_t attackLength = 0;
  int32_t loopLength = 0;
  int32_t position = 0;
  int32_t fraction = 0;
  int32_t step = 0;
  int32_t mode = kSilent;
  const float* stepTable = nullptr;
  int32_t pitchMax = 524288;
  int32_t pitchMin = -524288;
  int32_t fineOffset = 0;
};

// An oscillator that reads samples of one format.
class CSvtgUnitOsc00 : public CSvtgUnitOsc {
 public:
  bool ReadWave(int lane) override;
  // The samples at position and position + 1 as 32-bit words (still masked).
  virtual void DecodeWave(int32_t position, int32_t* first, int32_t* second) const = 0;
};

}  // namespace wsyn::sopw::svtg
