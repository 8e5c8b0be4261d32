#pragma once

// The byte layer of the older binary project file: big-endian fields appended
// to a byte vector, and a reader that takes fields from one block and never
// reads past its end, so no length or count from a file can carry a read into
// the next block.

#include <cstddef>
#include <span>
#include <vector>

#include "core/model/types.h"

class prjByteReader {
 public:
  explicit prjByteReader(std::span<const u8> block) : block_(block) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return block_.size() - pos_; }
  // Compared against what remains, so a length near 2^32 cannot wrap.
  bool has(u64 n) const { return n <= remaining(); }

  bool take8(u8& value) { return takeBig(1, value); }
  bool take16(u16& value) { return takeBig(2, value); }
  bool take32(u32& value) { return takeBig(4, value); }
  bool take64(u64& value) { return takeBig(8, value); }
  // A list count: stored as 32 bits and taken as a signed number, so one with
  // the top bit set reads as an empty list.
  bool takeCount(u32& count) {
    if (!take32(count)) return false;
    if (count & 0x80000000U) count = 0;
    return true;
  }
  // The next n bytes, without copying.
  bool takeBytes(u64 n, std::span<const u8>& out) {
    if (!has(n)) return false;
    out = block_.subspan(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  bool skip(u64 n) {
    std::span<const u8> unused;
    return takeBytes(n, unused);
  }

 private:
  template <typename Value>
  bool takeBig(size_t size, Value& value) {
    if (!has(size)) return false;
    Value v = 0;
    for (size_t i = 0; i < size; ++i) v = static_cast<Value>((v << 8) | block_[pos_ + i]);
    value = v;
    pos_ += size;
    return true;
  }

  std::span<const u8> block_;
  size_t pos_ = 0;
};

// Appends the low `size` bytes of value, most significant first.
inline void putBig(std::vector<u8>& out, u64 value, size_t size) {
  for (size_t i = size; i > 0; --i) out.push_back(static_cast<u8>(value >> (8 * (i - 1))));
}
inline void put8(std::vector<u8>& out, u8 value) {
  out.push_back(value);
}
inline void put16(std::vector<u8>& out, u64 value) {
  putBig(out, value, 2);
}
inline void put32(std::vector<u8>& out, u64 value) {
  putBig(out, value, 4);
}
inline void put64(std::vector<u8>& out, u64 value) {
  putBig(out, value, 8);
}
