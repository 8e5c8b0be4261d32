#pragma once

#include <cstdint>

#include "synth/voice/vtg.h"

class DRV_CH_C;

// Channels waiting to be damped together at the next trigger.
class DRV_DAMP {
 public:
  static constexpr uint16_t kCapacity = 16;  // element-key slots of a note key

  void Init() { count = 0; }
  // A full list is handed to the voice generator first, so a seventeenth channel
  // never writes past the entries.
  void AddDampCh(DRV_CH_C* ch, int16_t rate, int16_t waitLevel);
  void DampCh();

  VTG_DAMP_ENTRY entries[kCapacity] = {};
  uint16_t count = 0;
};
