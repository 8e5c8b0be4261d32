#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// Whole MIDI messages from one sending thread to the one thread that feeds the model,
// without a lock and, once made, without an allocation on either side. Each message carries
// a tag of the sender's choosing (the synthesizer device marks with it the load a message
// was sent after). Several senders must take turns outside the ring.
class MidiMessageRing {
 public:
  // The intake's own limit: a longer message would be dropped by the model anyway.
  static constexpr uint32_t kMaxLength = 4096;

  // Each message takes its length and this many bytes of the capacity.
  static constexpr uint32_t kHeaderBytes = 8;

  // Rounded up to a power of two.
  explicit MidiMessageRing(uint32_t capacityBytes);

  // Sender side. False, and nothing queued, when the message is longer than kMaxLength or
  // would leave fewer than keepFree bytes free until the reader catches up. A message of
  // length 0 is just its tag.
  bool push(const uint8_t* bytes, uint32_t length, uint32_t tag, uint32_t keepFree = 0);
  // Reader side: the oldest message into bytes (room for kMaxLength); false when empty.
  bool pop(uint8_t* bytes, uint32_t& length, uint32_t& tag);

 private:
  struct Header {
    uint32_t length;
    uint32_t tag;
  };
  static_assert(sizeof(Header) == kHeaderBytes);

  void copyIn(uint64_t at, const void* from, uint32_t count);
  void copyOut(uint64_t at, void* to, uint32_t count) const;

  std::vector<uint8_t> storage_;
  uint64_t mask_;
  // Both only grow; their difference is what is queued. Apart, so the two sides do not
  // share a cache line.
  alignas(64) std::atomic<uint64_t> written_{0};
  alignas(64) std::atomic<uint64_t> read_{0};
};
