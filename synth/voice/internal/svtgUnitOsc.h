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
  // The samples at position and position + 1 as 32-bit words (still masked).
  virtual void DecodeWave(int32_t position, int32_t* first, int32_t* second) const = 0;

 protected:
  // The page loop with the format's decoder inlined: one call per frame through
  // the virtual DecodeWave costs more than the rest of the loop.
  template <typename Decoder>
  bool readWith(int lane, Decoder decode);
};

// Audio thread: no allocation.
template <typename Decoder>
bool CSvtgUnitOsc00::readWith(int lane, Decoder decode) {
  if (mode == kSilent) return false;
  const int second = pageLength * 4;
  bool ended = false;
  int32_t pos = position, frac = fraction;
  const int32_t inc = step, length = loopLength;
  for (int f = 0; f < pageLength; ++f) {
    const int i = lane + 4 * f;
    decode(pos, &sampleBuffer[i], &sampleBuffer[i + second]);
    const float w = static_cast<float>(frac >> 5) * (1.0f / 1024.0f);
    weightBuffer[i] = 1.0f - w;
    weightBuffer[i + second] = w;
    const int32_t t = frac + inc;
    if (mode == kLooped) {
      pos += t >> 15;
      frac = t & 0x7FFF;
      while (pos >= length) pos -= length;
    } else if (pos + (t >> 15) < length - 1) {
      pos += t >> 15;
      frac = t & 0x7FFF;
    } else {
      ended = true;
    }
  }
  position = pos;
  fraction = frac;
  return ended;
}

}  // namespace wsyn::sopw::svtg
