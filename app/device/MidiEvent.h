#pragma once

#include <cstdint>

// One MIDI input message as the main window receives it. A long event points at bytes
// it does not own; they must outlive the event.
class MidiEvent {
 public:
  MidiEvent(uint8_t status, uint8_t data1, uint8_t data2, uint64_t microseconds)
      : microseconds(microseconds), status(status), data1(data1), data2(data2) {}
  MidiEvent(const uint8_t* data, int length, uint64_t microseconds)
      : microseconds(microseconds), data(data), length(length) {}
  virtual ~MidiEvent() = default;

  uint64_t microseconds = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  const uint8_t* data = nullptr;
  int length = 0;
};
