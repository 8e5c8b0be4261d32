#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "app/device/midiInIF.h"

namespace testsupport {

// Keeps every message a MIDI input hands over, in order; tests on other threads can wait
// for a count with a deadline.
class RecordingMidiInCallback : public Meridel::CmidiInCallbackIF {
 public:
  struct Message {
    std::vector<uint8_t> bytes;  // a short message as its three bytes
    bool isLong = false;
    uint64_t microseconds = 0;
    bool operator==(const Message&) const = default;
  };

  bool onShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                      uint64_t microseconds) override {
    add({{status, data1, data2}, false, microseconds});
    return true;
  }
  bool onLongMessage(const uint8_t* data, int length, uint64_t microseconds) override {
    add({std::vector<uint8_t>(data, data + length), true, microseconds});
    return true;
  }

  std::vector<Message> messages() {
    std::lock_guard lock(lock_);
    return messages_;
  }
  bool waitFor(size_t count, std::chrono::milliseconds deadline) {
    std::unique_lock lock(lock_);
    return arrived_.wait_for(lock, deadline, [&] { return messages_.size() >= count; });
  }

 private:
  void add(Message message) {
    {
      std::lock_guard lock(lock_);
      messages_.push_back(std::move(message));
    }
    arrived_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Message> messages_;
};

}  // namespace testsupport
