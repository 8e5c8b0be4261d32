#pragma once

#include <cstdint>

namespace weff::rk30 {

// (minimum, maximum) of one parameter; (0, 0) means the type has no such parameter.
struct UpRange {
  int16_t min;
  int16_t max;
};

// Defaults and ranges of the 16 parameters of one effect type, and which of them,
// if any, the effect controllers may move. The tables are constant data of the
// derived descriptors; a bare descriptor has none and accepts nothing.
class CUpPrm {
 public:
  virtual ~CUpPrm() = default;

  virtual uint16_t GetDef(uint8_t index) const;
  virtual void GetDefAll(uint16_t* out16) const;
  virtual bool GetCtrNum(uint8_t* out) const;
  // Clamps *value into the parameter's range, after adding the controller offset
  // scaled to the range when index is the controllable parameter. False when the
  // type has no such parameter (value untouched).
  virtual bool Check(uint8_t index, uint16_t* value, int16_t offset) const;

 protected:
  const uint16_t* defaults = nullptr;
  const UpRange* ranges = nullptr;
  bool hasControllable = false;
  uint8_t controllable = 255;
};

}  // namespace weff::rk30
