#pragma once

#include <QMutex>
#include <deque>
#include <vector>

#include "core/model/types.h"

// One event of the preview queue, stamped with the engine tick it was made at.
struct SequencerQueueEvent {
  enum Kind : u8 { Short = 0, Long = 1, Tempo = 2, Marker = 3 };

  u8 kind = Marker;
  u64 tick = 0;
  // Short: status, data 1, data 2. Long: the whole message. Tempo: BPM, low byte first.
  std::vector<u8> bytes;
  u64 time = 0;  // handed unchanged to the device; 0 sends at once
};

using SequencerQueue = std::deque<SequencerQueueEvent>;
