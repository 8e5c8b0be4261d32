/*
 * Keeps the settings sent through the integer parameter calls and gives most of them back, while
 * the float parameter calls, reset and rendering answer kNotSupported. The type has to be sent
 * before the parameters, since a type write clears them.
 */
#include "synth/effect/weffPlain.h"

namespace weff::rk30 {

namespace {
constexpr uint32_t kOk = 0;
// Both failure codes have the top bit set, and success is zero.
constexpr uint32_t kNotSupported = 0x80000001u;
constexpr uint32_t kBadArgument = 0x80000002u;
}  // namespace

uint32_t CPlainWeff::GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
  // A null pointer skips its number. The numbers are filled in even though the status is
  // kNotSupported.
  if (a) *a = 1;
  if (b) *b = 2;
  if (c) *c = 1;
  if (d) *d = 1;
  return kNotSupported;
}

uint32_t CPlainWeff::Reset() {
  return kNotSupported;
}

uint32_t CPlainWeff::SetSampleRate(float rate) {
  // The range test precedes the cast because converting an out-of-range float to int is undefined;
  // NaN fails it too and becomes 0. Fractions are cut, so 44100.7 counts as 44100. A rejected rate
  // leaves the old one in place.
  const int whole = rate > 0.0f && rate < 1.0e6f ? static_cast<int>(rate) : 0;
  if (whole != 11025 && whole != 22050 && whole != 44100 && whole != 48000 && whole != 96000)
    return kBadArgument;
  sampleRate = whole;
  return kOk;
}

uint32_t CPlainWeff::SetParameter(int, int, float) {
  return kNotSupported;
}

uint32_t CPlainWeff::GetParameter(int, int, float*) {
  return kNotSupported;
}

uint32_t CPlainWeff::SetDmiParameter(int kind, int index, int16_t value) {
  switch (kind) {
    case kWeffMode:
      mode = static_cast<uint8_t>(value);
      return kOk;
    case kWeffTypeMsb:
    case kWeffTypeLsb:
      (kind == kWeffTypeMsb ? typeMsb : typeLsb) = static_cast<uint8_t>(value);
      // Either type byte clears all sixteen slots, even when its value is unchanged.
      for (int i = 0; i < 16; ++i) {
        rawParameters[i] = 0;
        controllerOffsets[i] = 0;
      }
      return kOk;
    case kWeffParameter:
      if (index < 0 || index > 15) return kBadArgument;
      // Keeps the bit pattern: -1 is held as 65535 and GetDmiParameter casts it back to -1.
      rawParameters[index] = static_cast<uint16_t>(value);
      return kOk;
    case kWeffControllerOffset:
      if (index < 0 || index > 15) return kBadArgument;
      controllerOffsets[index] = value;
      return kOk;
    default:
      return kBadArgument;
  }
}

uint32_t CPlainWeff::GetDmiParameter(int kind, int index, int16_t* out) {
  if (!out) return kBadArgument;
  switch (kind) {
    case kWeffTypeMsb:
      *out = typeMsb;
      return kOk;
    case kWeffTypeLsb:
      *out = typeLsb;
      return kOk;
    case kWeffParameter:
      if (index < 0 || index > 15) return kBadArgument;
      *out = static_cast<int16_t>(rawParameters[index]);
      return kOk;
    // A valid index is answered with 0, meaning not controllable, rather than with an error.
    case kWeffControllable:
      if (index < 0 || index > 15) return kBadArgument;
      *out = 0;
      return kOk;
    default:
      return kBadArgument;
  }
}

uint32_t CPlainWeff::Process(float**, float**, int) {
  // Neither buffer is touched, so the output keeps what the caller had in it.
  return kNotSupported;
}

}  // namespace weff::rk30
