/*
 * Keeps the messages in a byte array addressed by two running counters that are masked just when
 * the storage is touched. push writes header and bytes and then advances written_; pop copies them
 * out and then advances read_. These two atomics are all that orders the threads, so each side may
 * have one caller at a time.
 */
#include "app/device/MidiMessageRing.h"

#include <algorithm>
#include <cstring>

namespace {

// Doubles from 1 until n fits: 100 gives 128, and 128 stays 128. Masking with size - 1 works just
// for such sizes.
uint64_t powerOfTwoAtLeast(uint64_t n) {
  uint64_t size = 1;
  while (size < n) size <<= 1;
  return size;
}

}  // namespace

MidiMessageRing::MidiMessageRing(uint32_t capacityBytes)
    : storage_(powerOfTwoAtLeast(std::max<uint64_t>(capacityBytes, sizeof(Header)))),
      mask_(storage_.size() - 1) {}

bool MidiMessageRing::push(const uint8_t* bytes, uint32_t length, uint32_t tag, uint32_t keepFree) {
  if (length > kMaxLength || (bytes == nullptr && length != 0)) return false;
  const uint64_t written = written_.load(std::memory_order_relaxed);
  const uint64_t read = read_.load(std::memory_order_acquire);
  const uint64_t needed = sizeof(Header) + length;
  // With 64 bytes of storage, 40 queued and keepFree 8, a message of 8 bytes needs 16 and just
  // fits: 40 + 16 + 8 = 64.
  if (written - read + needed + keepFree > storage_.size()) return false;
  const Header header{length, tag};
  copyIn(written, &header, sizeof header);
  copyIn(written + sizeof header, bytes, length);
  // Has to come last: this release store makes the copied bytes visible to the reader's acquire
  // load.
  written_.store(written + needed, std::memory_order_release);
  return true;
}

bool MidiMessageRing::pop(uint8_t* bytes, uint32_t& length, uint32_t& tag) {
  const uint64_t read = read_.load(std::memory_order_relaxed);
  if (read == written_.load(std::memory_order_acquire)) return false;
  Header header{};
  copyOut(read, &header, sizeof header);
  copyOut(read + sizeof header, bytes, header.length);
  length = header.length;
  tag = header.tag;
  // Gives the space back only after the copy, or the sender could overwrite a message still being
  // read.
  read_.store(read + sizeof header + header.length, std::memory_order_release);
  return true;
}

// The two copies below split at the end of the storage.
void MidiMessageRing::copyIn(uint64_t at, const void* from, uint32_t count) {
  if (count == 0) return;
  const size_t start = static_cast<size_t>(at & mask_);
  // With 64 bytes of storage and start 60, a count of 8 puts 4 bytes at the end and 4 at the
  // front.
  const size_t first = std::min<size_t>(count, storage_.size() - start);
  std::memcpy(storage_.data() + start, from, first);
  std::memcpy(storage_.data(), static_cast<const uint8_t*>(from) + first, count - first);
}

void MidiMessageRing::copyOut(uint64_t at, void* to, uint32_t count) const {
  if (count == 0) return;
  const size_t start = static_cast<size_t>(at & mask_);
  const size_t first = std::min<size_t>(count, storage_.size() - start);
  std::memcpy(to, storage_.data() + start, first);
  std::memcpy(static_cast<uint8_t*>(to) + first, storage_.data(), count - first);
}
