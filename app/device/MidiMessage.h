/*
 * Lets a queue keep short and long messages in one list and treat them alike: it asks isDue with
 * the current time, then calls sendTo with the device. The time given to a constructor and the one
 * given to isDue must come from the same clock.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "app/device/midiOutIF.h"

// A message held back until its time, for outputs that cannot schedule by themselves.
class MidiMessageIF {
 public:
  virtual ~MidiMessageIF() = default;
  virtual bool isDue(uint64_t now) const = 0;
  // Sends at once (time stamp 0).
  virtual void sendTo(Meridel::CmidiOutDeviceIF& device) = 0;
};

class MidiShortMessage : public MidiMessageIF {
 public:
  MidiShortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t time)
      : status_(status), data1_(data1), data2_(data2), time_(time) {}
  bool isDue(uint64_t now) const override { return now >= time_; }
  void sendTo(Meridel::CmidiOutDeviceIF& device) override {
    device.sendShortMessage(status_, data1_, data2_, 0);
  }

 private:
  uint8_t status_;
  uint8_t data1_;
  uint8_t data2_;
  uint64_t time_;
};

class MidiLongMessage : public MidiMessageIF {
 public:
  // Copies the bytes, so the caller's buffer may go afterwards. data must be readable for length
  // bytes, and length must not be negative.
  MidiLongMessage(const uint8_t* data, int length, uint64_t time)
      : bytes_(data, data + length), time_(time) {}
  bool isDue(uint64_t now) const override { return now >= time_; }
  void sendTo(Meridel::CmidiOutDeviceIF& device) override {
    device.sendLongMessage(bytes_.data(), static_cast<int>(bytes_.size()), 0);
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t time_;
};
