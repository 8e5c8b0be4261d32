/*
 * Provides free functions for zero-terminated byte strings, fixed-width digit fields, characters,
 * bit counts, memory blocks, two-word 64-bit values and a checksum. No function keeps state
 * between calls, so there is no required call order; callers own the buffers and must size them.
 * Related functions share one worker: the digit writers go through writeDigits, the wildcard
 * compares through wildcardEqual, and the 16-bit parsers through pub_SLChgAsciiToNumLong. Returned
 * pointers differ in meaning: some are the start of the destination, others its end or a place in
 * the source.
 */
#include "engine/acc/pubLib.h"

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

bool isLowerAscii(u8 c) {
  return c >= 'a' && c <= 'z';
}

// Wildcard compare of exactly `count` bytes; "?" on either side matches anything.
u8 wildcardEqual(const u8* left, const u8* right, u32 count, bool foldCase) {
  // Zero bytes are compared like any others, so the compare does not stop at a terminator. A count
  // of 0 returns 1.
  for (u32 i = 0; i < count; ++i) {
    u8 l = left[i];
    u8 r = right[i];
    if (l == '?' || r == '?') continue;
    if (foldCase) {
      l = pub_BToUpper(l);
      r = pub_BToUpper(r);
    }
    if (l != r) return 0;
  }
  return 1;
}

// Writes n digits of value mod 10^n, most significant first, adding `base` to each.
template <typename T>
void writeDigits(T value, u8 n, u8* buffer, u8 base) {
  // Filling from the last position backwards puts the lowest digit at the right: 7 in three digits
  // gives 0, 0, 7, while 1234 in three digits keeps only 2, 3, 4.
  for (int i = n - 1; i >= 0; --i) {
    buffer[i] = static_cast<u8>(base + value % 10);
    value /= 10;
  }
}

}  // namespace

// Overwrites dst with first followed by second. The result points at the new terminator, so a
// further append can start there without searching for the end.
u8* pub_PStrCat(u8* dst, const u8* first, const u8* second) {
  u8* p = dst;
  while (*first != 0) *p++ = *first++;
  while (*second != 0) *p++ = *second++;
  *p = 0;
  return p;
}

u8* pub_PBStrCat(u8* dst, const u8* first, const u8* second) {
  pub_PStrCat(dst, first, second);
  return dst;
}

u8* pub_PBStrCpy(u8* dst, const u8* src) {
  u8* p = dst;
  while ((*p++ = *src++) != 0) {
  }
  return dst;
}

// Leaves the byte after the copied text untouched, which lets text be laid into the middle of an
// existing field.
u8* pub_PBStrCpyWithoutNull(u8* dst, const u8* src) {
  u8* p = dst;
  while (*src != 0) *p++ = *src++;
  return dst;
}

// Fills exactly count bytes, padding with zeros. When src has count or more characters, no
// terminator is written.
u8* pub_PBStrnCpy(u8* dst, const u8* src, u32 count) {
  u32 i = 0;
  for (; i < count && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < count; ++i) dst[i] = 0;
  return dst;
}

// Pads with spaces and then terminates, so dst needs count + 1 bytes. Once the end of src is seen
// it is not read further: "AB" with count 4 gives "AB", two spaces and a zero.
u8* pub_PBStrFilCpy(u8* dst, const u8* src, u32 count) {
  bool ended = false;
  for (u32 i = 0; i < count; ++i) {
    if (!ended && src[i] == 0) ended = true;
    dst[i] = ended ? ' ' : src[i];
  }
  dst[count] = 0;
  return dst;
}

// Source comes first here, unlike the neighbouring copies. Zero bytes are copied too, and the
// result points just past the last byte written.
u8* pub_PStrnCpy(const u8* src, u8* dst, u16 count) {
  for (u16 i = 0; i < count; ++i) dst[i] = src[i];
  return dst + count;
}

// Copies one line, dropping bytes of value 13 and stopping at 10. The result is the start of the
// next line, or the terminator when the text is used up, so repeated calls walk through a text
// line by line.
const u8* pub_PBStrStrCpy(u8* dst, const u8* src) {
  while (*src != 0 && *src != 10) {
    if (*src != 13) *dst++ = *src;
    ++src;
  }
  *dst = 0;
  return *src == 10 ? src + 1 : src;
}

u8* pub_PBStrToUpper(u8* dst, const u8* src) {
  while (*src != 0) *dst++ = pub_BToUpper(*src++);
  *dst = 0;
  return dst;
}

u8* pub_PBStrToLower(u8* dst, const u8* src) {
  while (*src != 0) *dst++ = pub_BToLower(*src++);
  *dst = 0;
  return dst;
}

s16 pub_SHStrLen(const u8* s) {
  return static_cast<s16>(std::strlen(reinterpret_cast<const char*>(s)));
}

// Searching for 0 gives null, where the standard strchr would return the terminator.
const u8* pub_PBStrChr(const u8* s, u8 c) {
  if (c == 0) return nullptr;
  for (; *s != 0; ++s) {
    if (*s == c) return s;
  }
  return nullptr;
}

// An empty pattern gives null, unlike strstr. The inner loop cannot run past the end of text,
// because its zero never equals a nonzero pattern byte.
const u8* pub_PBStrStr(const u8* text, const u8* pattern) {
  if (*text == 0 || *pattern == 0) return nullptr;
  for (; *text != 0; ++text) {
    u32 i = 0;
    while (pattern[i] != 0 && text[i] == pattern[i]) ++i;
    if (pattern[i] == 0) return text;
  }
  return nullptr;
}

s8 pub_SBStrCmp(const u8* left, const u8* right) {
  while (*left != 0 && *left == *right) {
    ++left;
    ++right;
  }
  return static_cast<s8>(*left - *right);
}

// A terminator within count ends the compare as unequal, with left tested first: "AB" against "AB"
// gives 0 for count 2 but -1 for count 3.
s8 pub_SBStrnCmp(const u8* left, const u8* right, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    if (left[i] == 0) return -1;
    if (right[i] == 0) return 1;
    if (left[i] != right[i]) return static_cast<s8>(left[i] - right[i]);
  }
  return 0;
}

u8 pub_OStrnCmp(const u8* left, const u8* right, u32 count) {
  return wildcardEqual(left, right, count, false);
}

u8 pub_OStrniCmp(const u8* left, const u8* right, u32 count) {
  return wildcardEqual(left, right, count, true);
}

u8 pub_BToUpper(u8 c) {
  return isLowerAscii(c) ? static_cast<u8>(c - 'a' + 'A') : c;
}
// Goes through the C library and so follows the current C locale, whereas pub_BToUpper changes
// only a to z.
u8 pub_BToLower(u8 c) {
  return static_cast<u8>(std::tolower(c));
}
u8 pub_OIsalpha(u8 c) {
  return std::isalpha(c) != 0;
}
u8 pub_OIsalnum(u8 c) {
  return std::isalnum(c) != 0;
}
u8 pub_OIsupper(u8 c) {
  return std::isupper(c) != 0;
}
u8 pub_OIslower(u8 c) {
  return std::islower(c) != 0;
}
u8 pub_OIsxdigit(u8 c) {
  return std::isxdigit(c) != 0;
}
u8 pub_OIsdigit(u8 c) {
  return c >= '0' && c <= '9';
}
u8 pub_OIsascii(u8 c) {
  return c < 0x80 && c != ' ';
}

s16 pub_SHChgAsciiToNum(u8 n, const u8* digits) {
  return static_cast<s16>(pub_SLChgAsciiToNumLong(n, digits));
}

// Returns -1 at the first non-digit, so "04x" fails while "042" gives 42. With n of 0 the result
// is 0.
s32 pub_SLChgAsciiToNumLong(u8 n, const u8* digits) {
  u32 value = 0;
  for (u8 i = 0; i < n; ++i) {
    if (pub_OIsdigit(digits[i]) == 0) return -1;
    value = value * 10 + static_cast<u32>(digits[i] - '0');
  }
  return static_cast<s32>(value);
}

s16 pub_SHChgAsciiToNum3(const u8* digits) {
  return pub_SHChgAsciiToNum(3, digits);
}

void pub_VChgNumToAscii(u16 value, u8 n, u8* buffer) {
  if (n >= 1 && n <= 5) writeDigits<u32>(value, n, buffer, '0');
}

void pub_VChgNumToAsciiWithSpace(u16 value, u8 n, u8* buffer) {
  if (n < 1 || n > 5) return;
  writeDigits<u32>(value, n, buffer, '0');
  // Stops before the last position so that a value of 0 still shows a digit: 42 in five places
  // becomes three spaces and "42".
  for (u8 i = 0; i + 1 < n && buffer[i] == '0'; ++i) buffer[i] = ' ';
}

void pub_VChgHexToDec(u16 value, u8 n, u8* buffer) {
  if (n >= 1 && n <= 5) writeDigits<u32>(value, n, buffer, 0);
}

void pub_VChgNumToAsciiLong(u32 value, u8 n, u8* buffer) {
  if (n >= 1 && n <= 10) writeDigits<u32>(value, n, buffer, '0');
}

void pub_VChgHexToDecLong(u32 value, u8 n, u8* buffer) {
  if (n >= 1 && n <= 10) writeDigits<u32>(value, n, buffer, 0);
}

u8 pub_BChgBinToAscii(u32 value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return static_cast<u8>(kHex[value & 0xF]);
}

// At most eight characters are written, however large n is. Taking the low four bits first and
// filling backwards turns 0x2F with n of 4 into "002F".
void pub_VChgBinToAsciiHex(u8 n, u32 value, u8* buffer) {
  const u8 digits = n > 8 ? 8 : n;
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = pub_BChgBinToAscii(value);
    value >>= 4;
  }
}

s16 pub_SHBitCountNum(const u8* bytes, u16 count) {
  u32 bits = 0;
  for (u16 i = 0; i < count; ++i) bits += static_cast<u32>(std::popcount(bytes[i]));
  return static_cast<s16>(bits);
}

s16 pub_SHBitCountNumLong(u32 value) {
  return static_cast<s16>(std::popcount(value));
}

void pub_VMemCpy(u8* dst, const u8* src, u8 count) {
  pub_VMemCpyLong(dst, src, count);
}

// Forward byte copy on purpose: overlapping moves must behave like the firmware's.
u8* pub_VMemCpyLong(u8* dst, const u8* src, u32 count) {
  // With dst one byte above src and a count of 3, the bytes A B C D become A A A A, because each
  // step reads what the previous one wrote.
  for (u32 i = 0; i < count; ++i) dst[i] = src[i];
  return dst;
}

void pub_VMemFill(u8* buffer, u8 value, u8 count) {
  std::memset(buffer, value, count);
}
void pub_VMemFillLong(u8* buffer, u8 value, u32 count) {
  std::memset(buffer, value, count);
}
void pub_VStrnSet(u8* buffer, u8 value, u32 count) {
  std::memset(buffer, value, count);
}

// No length is passed, so buffer must hold the whole formatted text and its terminator.
s16 pub_SHVsprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsprintf(buffer, format, args);
  va_end(args);
  return static_cast<s16>(n);
}

void pub_VFnmerge() {}
void pub_VFnsplit() {}

int pub_ILongLongCmp(const LongLong& a, const LongLong& b) {
  if (a.upper != b.upper) return a.upper > b.upper ? 1 : -1;
  if (a.lower != b.lower) return a.lower > b.lower ? 1 : -1;
  return 0;
}

// Unsigned addition wraps, so a lower sum smaller than one operand means a carry: 0xFFFFFFFF + 1
// gives lower 0 and adds 1 to upper.
LongLong pub_ILongLongAdd(const LongLong& a, const LongLong& b) {
  const u32 lower = a.lower + b.lower;
  return {a.upper + b.upper + (lower < a.lower ? 1u : 0u), lower};
}

// Borrows from upper when a.lower is the smaller: {1, 0} minus {0, 1} gives {0, 0xFFFFFFFF}.
LongLong pub_ILongLongSub(const LongLong& a, const LongLong& b) {
  return {a.upper - b.upper - (a.lower < b.lower ? 1u : 0u), a.lower - b.lower};
}

// A null or empty range leaves the sum at 0 and returns 0xFFFFFFFF.
u32 sys_LGetFlashCheckSum(const u8* start, const u8* end) {
  u32 sum = 0;
  if (start != nullptr && end != nullptr) {
    for (const u8* p = start; p < end; p += 4) {
      u8 word[4] = {0, 0, 0, 0};
      const auto left = static_cast<std::size_t>(end - p);
      // Copying into a zeroed word handles a short tail and allows an unaligned start. Words are
      // read in the machine's own byte order.
      std::memcpy(word, p, left < 4 ? left : 4);
      u32 value;
      std::memcpy(&value, word, 4);
      sum += value;
      // Leaves before p is moved beyond end, which would not be a valid pointer step.
      if (left < 4) break;
    }
  }
  return ~sum;
}

}  // namespace fw
