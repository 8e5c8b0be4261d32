#pragma once

#include <array>

#include "core/model/types.h"

// How many times each key of one channel is sounding; a stray note-off cannot go below zero.
class ChannelNoteState {
 public:
  void noteOn(u8 key) { ++counts_[key & 0x7F]; }
  void noteOff(u8 key) {
    u8& count = counts_[key & 0x7F];
    if (count != 0) --count;
  }
  bool isSounding(u8 key) const { return counts_[key & 0x7F] != 0; }
  void reset() { counts_.fill(0); }

 private:
  std::array<u8, 128> counts_{};
};
