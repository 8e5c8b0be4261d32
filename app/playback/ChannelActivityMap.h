#pragma once

#include <QMutex>
#include <array>
#include <vector>

#include "core/model/types.h"

// Note activity per channel for the channel lamps: a channel stays lit while a note
// sounds and for three decay steps after its last note-on, so short notes still show.
class ChannelActivityMap {
 public:
  ChannelActivityMap() = default;
  virtual ~ChannelActivityMap() = default;

  void addMessage(const std::vector<u8>& bytes);
  void clearChannel(int channel);
  void clear();
  // Bit n: channel n active. Each call is one decay step once 30 ms have passed.
  u16 getActivityMask();

 protected:
  // Milliseconds of a monotonic clock, so the decay survives midnight and clock changes.
  virtual s64 nowMilliseconds() const;

 private:
  QMutex mutex_;
  std::array<std::array<s32, 128>, 16> counters_{};
  std::array<s32, 16> levels_{};
  s64 nextDecay_ = -1;
};
