#pragma once

#include <cstdint>

// One tone-generator message word as four bytes: type, data 1, data 2, part (or a
// value byte for some types).
struct UtgMsg {
  uint8_t type;
  uint8_t data1;
  uint8_t data2;
  uint8_t part;
};
static_assert(sizeof(UtgMsg) == 4);
