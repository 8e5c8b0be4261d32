#pragma once

#include <cstdint>

class DRV_CH_C;

// A registered periodic callback of a channel driver.
struct TAG_DRV_CYCLE_CH {
  DRV_CH_C* ch;
  TAG_DRV_CYCLE_CH* next;
  void (*callback)(DRV_CH_C*);
};

// Spreads periodic per-channel work over 2 ms slices so that the 32 channels are
// served once per period.
class DRV_CYCLE {
 public:
  static constexpr uint16_t kChannels = 32;

  // Periods below 2 ms leave the cycle without slices: its operations do nothing.
  void Init(unsigned char periodMs);
  void AddCycleLink(TAG_DRV_CYCLE_CH* link, DRV_CH_C* ch, void (*callback)(DRV_CH_C*));
  void DelCycleLink(TAG_DRV_CYCLE_CH* link);
  void CycleControl2ms();
  void Periodic();
  int CallCycleFunc(unsigned short n);

  uint8_t slices = 0;
  uint8_t slice = 0;
  uint16_t perSlice = 0;
  uint16_t served = 0;
  TAG_DRV_CYCLE_CH* current = nullptr;
  TAG_DRV_CYCLE_CH* first = nullptr;
  TAG_DRV_CYCLE_CH* last = nullptr;
};
