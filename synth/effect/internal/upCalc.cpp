/*
 * Takes in type, mode and parameter changes and renders audio around them. SetDmiParameter stores
 * raw values; a type or mode change only marks a switch as pending and aims the level at 0, and
 * Process carries it out once the level is there. Other changes pass at once through SetUprm to
 * the effective values and up_calc. Register words reach the signal half through SendCoef and
 * SendAdrs. Process calls ProcessSef only while aloud is set.
 */
#include "synth/effect/internal/upCalc.h"

#include <cmath>
#include <cstdint>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/wlibBuf.h"
#include "synth/effect/wlibFtzDaz.h"

namespace weff::rk30 {

namespace {

constexpr float kTypeChangeTime = 0.043f;

bool acceptedRate(int rate) {
  return rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000 || rate == 96000;
}

bool validIndex(int index) {
  return index >= 0 && index <= 15;
}

// Multiplies both buffers by a gain ramping from `from` to `to` over the block,
// or clears them while the level stands at 0.
void scaleBlock(float** b, float from, float to, int frames) {
  // A steady level of 1 leaves the samples untouched. The division needs frames above 0, which
  // Process ensures by returning early.
  if (to != from) {
    const float step = (to - from) / static_cast<float>(frames);
    wlib_buf_MulRep(b[0], from, step, b[1], from, step, b[0], b[1], frames);
  } else if (to == 0.0f) {
    wlib_buf_MulRep(b[0], 0.0f, b[1], 0.0f, b[0], b[1], frames);
  }
}

}  // namespace

CUpCalc::CUpCalc() : levelStep(1.0f / (44100.0f * kTypeChangeTime)) {}

uint32_t CUpCalc::GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
  if (a) *a = 1;
  if (b) *b = 2;
  if (c) *c = 1;
  if (d) *d = 1;
  return kWeffNotSupported;
}

uint32_t CUpCalc::Reset() {
  return kWeffNotSupported;
}

uint32_t CUpCalc::SetSampleRate(float rate) {
  // The range test comes before the cast because converting NaN or a huge float to int is
  // undefined; such rates become 0 and are refused with the state unchanged.
  const int whole = rate > 0.0f && rate < 1.0e6f ? static_cast<int>(rate) : 0;
  if (!acceptedRate(whole)) return kWeffBadArgument;
  sampleRate = whole;
  SetSampleRateSef(static_cast<float>(whole));
  ResetUpc();
  levelStep = 1.0f / (static_cast<float>(whole) * kTypeChangeTime);
  return kWeffOk;
}

uint32_t CUpCalc::SetParameter(int, int, float) {
  return kWeffNotSupported;
}

uint32_t CUpCalc::GetParameter(int, int, float*) {
  return kWeffNotSupported;
}

uint32_t CUpCalc::SetDmiParameter(int kind, int index, int16_t value) {
  switch (kind) {
    case kWeffMode:
      mode = static_cast<uint8_t>(value);
      typeDirty = true;
      targetLevel = 0.0f;
      return kWeffOk;
    case kWeffTypeMsb:
    case kWeffTypeLsb:
      (kind == kWeffTypeMsb ? typeMsb : typeLsb) = static_cast<uint8_t>(value);
      typeDirty = true;
      // Each type byte hands rawParameters to GetUprm again and clears the offsets, so send both
      // type bytes before the parameter values.
      GetUprm(typeMsb, typeLsb, rawParameters);
      for (int16_t& offset : controllerOffsets) offset = 0;
      targetLevel = 0.0f;
      return kWeffOk;
    case kWeffParameter: {
      if (!validIndex(index)) return kWeffBadArgument;
      const auto i = static_cast<uint8_t>(index);
      uint16_t v = static_cast<uint16_t>(value);
      // Checked with offset 0, so the stored raw value stays free of the controller, which SetUprm
      // adds later. A refused value is stored as 0 and still reports success.
      if (!CheckUprm(typeMsb, typeLsb, i, &v, 0)) {
        rawParameters[i] = 0;
        return kWeffOk;
      }
      rawParameters[i] = v;
      // While a type change is pending the switch applies every raw value.
      if (!typeDirty) SetUprm(i);
      return kWeffOk;
    }
    case kWeffControllerOffset:
      if (!validIndex(index)) return kWeffBadArgument;
      controllerOffsets[index] = value;
      if (!typeDirty) SetUprm(static_cast<uint8_t>(index));
      return kWeffOk;
    default:
      return kWeffBadArgument;
  }
}

uint32_t CUpCalc::GetDmiParameter(int kind, int index, int16_t* out) {
  if (!out) return kWeffBadArgument;
  switch (kind) {
    case kWeffTypeMsb:
      *out = typeMsb;
      return kWeffOk;
    case kWeffTypeLsb:
      *out = typeLsb;
      return kWeffOk;
    case kWeffParameter:
      if (!validIndex(index)) return kWeffBadArgument;
      *out = static_cast<int16_t>(rawParameters[index]);
      return kWeffOk;
    case kWeffControllable:
      if (!validIndex(index)) return kWeffBadArgument;
      *out = GetCenb(typeMsb, typeLsb, static_cast<uint8_t>(index)) ? 1 : 0;
      return kWeffOk;
    default:
      return kWeffBadArgument;
  }
}

void CUpCalc::SetUprm(uint8_t index) {
  if (index > 15) return;
  // The offset is applied to a copy, so repeated calls do not add it up. If the check refuses, the
  // last effective value and its registers stay.
  uint16_t v = rawParameters[index];
  if (!CheckUprm(typeMsb, typeLsb, index, &v, controllerOffsets[index])) return;
  parameters[index] = v;
  up_calc(index);
}

void CUpCalc::switchType() {
  internalType = ConvertMsbAndLsbToType(typeMsb, typeLsb);
  // Both halves learn the new type before the parameters are applied, as up_calc may send
  // registers right away.
  SetTypeSef(internalType, mode);
  SetTypeUpc(internalType, mode);
  for (uint8_t i = 0; i < 16; ++i) SetUprm(i);
  targetLevel = 1.0f;
  typeDirty = false;
}

uint32_t CUpCalc::Process(float** in, float** out, int frames) {
  if (!in || !out || !in[0] || !in[1] || !out[0] || !out[1] || frames < 0) return kWeffBadArgument;
  if (frames == 0) return kWeffOk;
  WlibFtzDaz guard(true);
  // The exact comparison with 0 works because InterpolateLevel lands on its target. The switch
  // sets the target to 1, so the fade-in starts in this same block.
  if (currentLevel == 0.0f && typeDirty) switchType();
  const float old = currentLevel;
  // At 44100 Hz the full ramp is about 1896 samples; blocks of 512 move the level by 0.27, so a
  // fade takes four blocks.
  InterpolateLevel(&currentLevel, targetLevel, levelStep * static_cast<float>(frames));
  scaleBlock(in, old, currentLevel, frames);
  // Input is tested only when nothing rings; otherwise ProcessSef's last result keeps rendering
  // going.
  if (!ringing && CheckAloud(in, s_fMinimumLevel, frames)) aloud = true;
  if (aloud) {
    ringing = ProcessSef(in, out, frames);
    if (!ringing) aloud = false;
  }
  // The output gets the same ramp as the input, so sound already in the delay lines fades as well.
  scaleBlock(out, old, currentLevel, frames);
  return kWeffOk;
}

bool CUpCalc::InterpolateLevel(float* current, float target, float step) {
  if (*current < target) {
    *current = target - *current <= step ? target : *current + step;
  } else if (*current > target) {
    *current = *current - target <= step ? target : *current - step;
  }
  return *current == target;
}

bool CUpCalc::CheckAloud(float** buffers, float threshold, int frames) {
  float peak = 0.0f;
  // fmax drops a NaN operand, so NaN samples do not count as audible.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < frames; ++i) peak = std::fmax(peak, std::fabs(buffers[c][i]));
  return peak >= threshold;
}

bool CUpCalc::StillSounding(float** in, float** out, int frames, int32_t* quietCount,
                            int32_t limit) {
  if (CheckAloud(out, s_fMinimumLevel, frames) || CheckAloud(in, s_fMinimumLevel, frames)) {
    *quietCount = 0;
    return true;
  }
  // Tested before adding: with limit 100 and quiet blocks of 64, two calls return true (count 64,
  // then 128) and the third returns false.
  if (*quietCount > limit) return false;
  *quietCount += frames;
  return true;
}

// Rounds up, so alignment must be a power of two and the block needs alignment - 1 spare bytes:
// 0x1003 at 16 becomes 0x1010.
void* CUpCalc::AlignMemory(void* p, int alignment) {
  const auto mask = static_cast<uintptr_t>(alignment) - 1;
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + mask) & ~mask);
}

void CUpCalc::SetCoefSef(int, float) {}

void CUpCalc::SetAdrsSef(int, int) {}

void CUpCalc::SendCoef(int count, const uint8_t* list) {
  if (sendSuppressed) return;
  for (int i = 0; i < count; ++i)
    SetCoefSef(list[i], ConvertCoef(coefLayout, list[i], coef(list[i])));
}

void CUpCalc::SendAdrs(int count, const uint8_t* list) {
  if (sendSuppressed) return;
  for (int i = 0; i < count; ++i) SetAdrsSef(list[i], adrs(list[i]));
}

float CUpCalc::ConvertCoef(int row, int reg, uint16_t word) {
  if (row < 0 || row > 3 || reg < 0 || reg > 191) return 0.0f;
  const int v = word & 0x3FF;
  // Word 512 reads as +1.0 and 513 as -511/512, so -1.0 itself cannot occur.
  const float fixed = static_cast<float>(v < 513 ? v : v - 1024) / 512.0f;
  switch (upTables().coefKind[row][reg]) {
    case kCoefFixed:
      return fixed;
    case kCoefFixed4:
      return 4.0f * fixed;
    case kCoefShortFloat: {
      // Seven mantissa bits under three exponent bits: word 832 has m = 64, e = 6 and gives 2^-10.
      // Exponent 7 is a separate linear range, where word 960 gives 0.5.
      const int m = word & 0x7F;
      const int e = (v >> 7) & 7;
      return e == 7 ? static_cast<float>(m) / 128.0f : std::ldexp(static_cast<float>(m), e - 22);
    }
    default:
      return 0.0f;
  }
}

}  // namespace weff::rk30
