#pragma once

// Finds the next of a few mark characters in project text. A project's lines are short, so a
// library scan costs more to start than it saves: the bytes are compared sixteen at a time where
// the processor can, else eight at a time, and the last few one by one.

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/model/types.h"

namespace textmarks {

constexpr u64 kEveryByte = 0x0101010101010101;
constexpr u64 kHighBits = 0x8080808080808080;

// Whether one of the eight bytes of word is c.
constexpr bool holds(u64 word, char c) {
  const u64 x = word ^ (kEveryByte * static_cast<u8>(c));
  return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

// The first place at or after from that holds one of Marks, or the text's end.
template <char... Marks>
size_t next(std::string_view text, size_t from) {
  const char* data = text.data();
  const size_t size = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a time where the processor compares them at once.
  constexpr size_t kBlock = 16;
  while (from + kBlock <= size) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const __m128i hits = (_mm_cmpeq_epi8(block, _mm_set1_epi8(Marks)) | ...);
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
      return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    from += kBlock;
  }
#endif
  while (from + sizeof(u64) <= size) {
    u64 word = 0;
    std::memcpy(&word, data + from, sizeof word);
    if ((holds(word, Marks) || ...)) break;
    from += sizeof word;
  }
  while (from < size && ((data[from] != Marks) && ...)) ++from;
  return from;
}

// The first place at or after from, before end, that holds no blank, or end.
inline size_t pastBlanks(std::string_view text, size_t from, size_t end) {
  constexpr u64 kBlanks = kEveryByte * static_cast<u8>(' ');
  while (from + sizeof(u64) <= end) {
    u64 word = 0;
    std::memcpy(&word, text.data() + from, sizeof word);
    if (word != kBlanks) break;
    from += sizeof word;
  }
  while (from < end && text[from] == ' ') ++from;
  return from;
}

}  // namespace textmarks
