/*
 * Serves defaults and range checks from per-type tables; a missing table yields zeros or a
 * refusal.
 */
#include "synth/effect/internal/upPrm.h"

namespace weff::rk30 {

uint16_t CUpPrm::GetDef(uint8_t index) const {
  if (index > 15 || !defaults) return 0;
  return defaults[index];
}

void CUpPrm::GetDefAll(uint16_t* out16) const {
  if (!out16) return;
  for (uint8_t i = 0; i < 16; ++i) out16[i] = GetDef(i);
}

bool CUpPrm::GetCtrNum(uint8_t* out) const {
  if (!hasControllable) return false;
  if (out) *out = controllable;
  return true;
}

bool CUpPrm::Check(uint8_t index, uint16_t* value, int16_t offset) const {
  if (!ranges || index > 15 || !value) return false;
  const UpRange r = ranges[index];
  // A range of 0..0 marks an index without a parameter.
  if (r.min == 0 && r.max == 0) return false;
  // Values are compared as signed 16-bit words, as the DSP firmware keeps them.
  int16_t v = static_cast<int16_t>(*value);
  // The offset is in 1/128 of the range: for 0..127, offset 64 adds 64. Clamping follows, so the
  // result stays within range.
  if (hasControllable && offset != 0 && index == controllable)
    v = static_cast<int16_t>(v + (r.max - r.min + 1) * offset / 128);
  if (v < r.min) v = r.min;
  if (v > r.max) v = r.max;
  *value = static_cast<uint16_t>(v);
  return true;
}

}  // namespace weff::rk30
