#pragma once

// Byte order of the file formats, in one place: loading and storing fields of
// either order at a pointer, appending big-endian fields to a vector, and a
// reader that takes fields from one block and never reads past its end, so no
// length or count from a file can carry a read into the next block.

#include <cstddef>
#include <span>
#include <vector>

#include "core/model/types.h"

// The `size` bytes at p as one number, most significant first (Big) or last.
inline u64 loadBig(const u8* p, size_t size) {
  u64 v = 0;
  for (size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}
inline u64 loadLittle(const u8* p, size_t size) {
  u64 v = 0;
  for (size_t i = size; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

// Stores the low `size` bytes of value at p, most significant first.
inline void storeBig(u8* p, u64 value, size_t size) {
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<u8>(value >> (8 * (size - 1 - i)));
}

class byteReader {
 public:
  explicit byteReader(std::span<const u8> block) : block_(block) {}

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
    value = static_cast<Value>(loadBig(block_.data() + pos_, size));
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
