#pragma once

#include <QMutex>
#include <deque>
#include <vector>

#include "app/playback/WakeSignal.h"
#include "core/model/types.h"

// The song player's hand-over between producer and consumer; every access takes the one lock.
// A push wakes the consumer, a record taken out wakes the producer.
class MidiEventQueueForSmf {
 public:
  struct Record {
    u8 kind = 0;  // 0 short message, 1 system exclusive starting with 0xF0
    s64 tick = 0;
    std::vector<u8> bytes;
    u64 due = 0;  // host microseconds
  };
  static constexpr u8 kShort = 0;
  static constexpr u8 kLong = 1;

  void push(Record record);
  size_t size();
  void clear();
  QMutex& mutex() { return mutex_; }
  // The two below are for a caller that already holds mutex().
  const Record* frontLocked() const { return records_.empty() ? nullptr : &records_.front(); }
  void popLocked();

  WakeSignal& consumerWake() { return consumerWake_; }
  WakeSignal& producerWake() { return producerWake_; }

 private:
  QMutex mutex_;
  WakeSignal consumerWake_;
  WakeSignal producerWake_;
  std::deque<Record> records_;
};
