/*
 * Implements two kinds of note set: buffers with a bit for each of the 128 notes, and 12-bit
 * pitch-class masks that rotate instead of shifting. A buffer is folded into a mask by
 * IAS_GetKeyBitPattern, after which chords are compared and transposed by rotation alone. The
 * functions work on their arguments and keep no state. kNoNote stands for a missing note, and the
 * single-key functions accept it, so the result of a search in an empty buffer can be passed
 * straight on.
 */
#include "engine/chordrec/internal/iasKeyUtil.h"

#include <bit>

#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

constexpr u8 kTopNote = 127;

bool validNote(u8 note) {
  return note <= kTopNote;
}

bool bitOf(const KeyOnBuf& buf, unsigned note) {
  return (buf[note >> 3] & bt_Bit[note & 7]) != 0;
}

}  // namespace

void IAS_KeyOn(KeyOnBuf& buf, u8 note) {
  // Notes above 127 have no bit in the buffer, so kNoNote is dropped here instead of indexing past
  // the end.
  if (!validNote(note)) return;
  buf[note >> 3] |= bt_Bit[note & 7];
}

void IAS_KeyOff(KeyOnBuf& buf, u8 note) {
  if (!validNote(note)) return;
  buf[note >> 3] &= bt_InvBit[note & 7];
}

void IAS_HigherKeyOff(KeyOnBuf& buf, u8 note) {
  // The note is read as a signed byte: 255 (no note) lies below every key.
  const int limit = static_cast<s8>(note);
  for (int k = limit + 1; k <= kTopNote; ++k) IAS_KeyOff(buf, static_cast<u8>(k));
}

u8 IAS_IsKeyOn(const KeyOnBuf& buf, u8 note) {
  iasCheck(validNote(note) || note == kNoNote, "((keyNo >= 0) && (keyNo <= 127)) || keyNo == 0xff");
  if (!validNote(note)) return 0;
  return bitOf(buf, note) ? 1 : 0;
}

u8 IAS_IsKeyOff(const KeyOnBuf& buf, u8 note) {
  iasCheck(validNote(note) || note == kNoNote, "((keyNo >= 0) && (keyNo <= 127)) || keyNo == 0xff");
  // A missing note counts as released, the exact opposite of IAS_IsKeyOn, so callers need no
  // separate test for kNoNote.
  if (!validNote(note)) return 1;
  return bitOf(buf, note) ? 0 : 1;
}

void IAS_ClearKeyOnBuffer(KeyOnBuf& buf) {
  buf.fill(0);
}

void IAS_CopyKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src) {
  dst = src;
}

u8 IAS_IsSameKeyOn(const KeyOnBuf& a, const KeyOnBuf& b) {
  return a == b ? 1 : 0;
}

// An empty a is a subset of every buffer, so having no keys held passes this test.
u8 IAS_IsSubsetKeyOn(const KeyOnBuf& a, const KeyOnBuf& b) {
  for (unsigned i = 0; i < a.size(); ++i) {
    if ((a[i] & ~b[i]) != 0) return 0;
  }
  return 1;
}

u8 IAS_HasKeyOn(const KeyOnBuf& buf) {
  for (u8 byte : buf) {
    if (byte != 0) return 1;
  }
  return 0;
}

u8 IAS_HasSameKeyOn(const KeyOnBuf& a, const KeyOnBuf& b) {
  for (unsigned i = 0; i < a.size(); ++i) {
    if ((a[i] & b[i]) != 0) return 1;
  }
  return 0;
}

u8 IAS_GetKeyOnCount(const KeyOnBuf& buf) {
  unsigned count = 0;
  for (u8 byte : buf) count += static_cast<unsigned>(std::popcount(byte));
  return static_cast<u8>(count);
}

u8 IAS_GetHigherKeyOnCount(const KeyOnBuf& buf, u8 note) {
  unsigned count = 0;
  // The note itself is not counted. With kNoNote the loop starts beyond 127 and gives 0, whereas
  // IAS_HigherKeyOff treats that value as lying below every key.
  for (unsigned k = note + 1u; k <= kTopNote; ++k) count += bitOf(buf, k) ? 1 : 0;
  return static_cast<u8>(count);
}

u8 IAS_GetSameKeyOnCount(const KeyOnBuf& a, const KeyOnBuf& b) {
  unsigned count = 0;
  for (unsigned i = 0; i < a.size(); ++i)
    count += static_cast<unsigned>(std::popcount(u8(a[i] & b[i])));
  return static_cast<u8>(count);
}

// Adds to dst without clearing it first; the boundary note is left out.
void IAS_CopyHigherKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src, u8 note) {
  for (unsigned k = note + 1u; k <= kTopNote; ++k) {
    if (bitOf(src, k)) IAS_KeyOn(dst, static_cast<u8>(k));
  }
}

void IAS_CopyLowerKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src, u8 note) {
  // With kNoNote as the boundary, all 128 keys are copied.
  for (unsigned k = 0; k < note && k <= kTopNote; ++k) {
    if (bitOf(src, k)) IAS_KeyOn(dst, static_cast<u8>(k));
  }
}

u8 IAS_GetTopNote(const KeyOnBuf& buf, u8 empty) {
  for (int i = static_cast<int>(buf.size()) - 1; i >= 0; --i) {
    // The first non-zero byte from the top decides: bit 4 of byte 8 is note 8 * 8 + 4 = 68. The
    // zero test also keeps the table's 9 for an empty byte out of the sum.
    if (buf[i] != 0) return static_cast<u8>(i * 8 + T_MF_BMAP_TOP[buf[i]]);
  }
  return empty;
}

u8 IAS_GetBottomNote(const KeyOnBuf& buf, u8 empty) {
  for (unsigned i = 0; i < buf.size(); ++i) {
    if (buf[i] != 0) return static_cast<u8>(i * 8 + T_MF_BMAP_BOT[buf[i]]);
  }
  return empty;
}

// Counts from 0, so n = 1 is the second highest key; kNoNote is returned when there are not that
// many.
u8 IAS_GetNthTopNote(const KeyOnBuf& buf, u8 n) {
  unsigned seen = 0;
  for (int k = kTopNote; k >= 0; --k) {
    if (!bitOf(buf, static_cast<unsigned>(k))) continue;
    if (seen++ == n) return static_cast<u8>(k);
  }
  return kNoNote;
}

u8 IAS_GetNthBottomNote(const KeyOnBuf& buf, u8 n) {
  unsigned seen = 0;
  for (unsigned k = 0; k <= kTopNote; ++k) {
    if (!bitOf(buf, k)) continue;
    if (seen++ == n) return static_cast<u8>(k);
  }
  return kNoNote;
}

void IAS_CutBottomNote(KeyOnBuf& buf) {
  // An empty buffer yields kNoNote, which IAS_KeyOff ignores.
  IAS_KeyOff(buf, IAS_GetBottomNote(buf, kNoNote));
}

u16 IAS_GetLowestKeyBitPattern(const KeyOnBuf& buf) {
  const u8 bottom = IAS_GetBottomNote(buf, kNoNote);
  return bottom == kNoNote ? 0 : IAS_NoteToKeyBit(bottom);
}

u16 IAS_GetKeyBitPattern(const KeyOnBuf& buf) {
  u16 bits = 0;
  for (unsigned i = 0; i < buf.size(); ++i) {
    if (buf[i] == 0) continue;
    for (unsigned b = 0; b < 8; ++b) {
      // Octaves fold together: notes 60, 64, 67 and 72 give bits 0, 4, 7 and again 0, hence 0x091.
      if ((buf[i] & bt_Bit[b]) != 0) bits |= ht_Bit[(i * 8 + b) % 12];
    }
  }
  return bits;
}

KeyOnBuf keyOnUnion(const KeyOnBuf& a, const KeyOnBuf& b) {
  KeyOnBuf out{};
  for (unsigned i = 0; i < out.size(); ++i) out[i] = static_cast<u8>(a[i] | b[i]);
  return out;
}

KeyOnBuf keyOnMinus(const KeyOnBuf& a, const KeyOnBuf& b) {
  KeyOnBuf out{};
  for (unsigned i = 0; i < out.size(); ++i) out[i] = static_cast<u8>(a[i] & ~b[i]);
  return out;
}

KeyOnBuf keyOnRange(const KeyOnBuf& buf, int from, int to) {
  KeyOnBuf out{};
  // Only the lower bound needs clamping, as the loop condition caps the upper one. Reversed bounds
  // give an empty buffer.
  for (int k = from < 0 ? 0 : from; k <= to && k <= kTopNote; ++k) {
    if (bitOf(buf, static_cast<unsigned>(k))) IAS_KeyOn(out, static_cast<u8>(k));
  }
  return out;
}

KeyOnBuf keyOnOf(u8 note) {
  KeyOnBuf out{};
  IAS_KeyOn(out, note);
  return out;
}

u8 IAS_NoteToKeyIndex(u8 note) {
  return static_cast<u8>(note % 12);
}

u16 IAS_NoteToKeyBit(u8 note) {
  return ht_Bit[note % 12];
}

u8 IAS_KeyBitToIndex(u16 bits) {
  const u16 masked = bits & kKeyBitMask;
  // An empty mask also gives 0, the index of C, so callers that must tell the two apart have to
  // test for zero first.
  return masked == 0 ? 0 : static_cast<u8>(std::countr_zero(masked));
}

u16 IAS_GetRootKeyBit(u16 bits) {
  const u16 masked = bits & kKeyBitMask;
  // Isolates the lowest set bit, 0x090 giving 0x010; this is the lowest pitch class counted from
  // C, and 0 stays 0.
  return static_cast<u16>(masked & (~masked + 1));
}

u8 IAS_GetKeyBitCount(u16 bits) {
  return static_cast<u8>(std::popcount(static_cast<u16>(bits & kKeyBitMask)));
}

u8 IAS_IsSubsetKeyBit(u16 a, u16 b) {
  return (a & kKeyBitMask & ~b) == 0 ? 1 : 0;
}

u16 IAS_RotateKeyBitToRight(u16 bits, u8 n) {
  const unsigned s = n % 12u;
  const unsigned v = bits & kKeyBitMask;
  // Bits leaving at the bottom re-enter at bit 11: 0x091 (0, 4, 7) turned by 4 becomes 0x109 (0,
  // 3, 8).
  return static_cast<u16>((v >> s | v << (12 - s)) & kKeyBitMask);
}

u16 IAS_RotateKeyBitToLeft(u16 bits, u8 n) {
  iasCheck(n < 128, "shiftdat < 128");
  const unsigned s = n % 12u;
  const unsigned v = bits & kKeyBitMask;
  // The low 12 - s bits move up and the top s bits wrap to the bottom. 0x091 turned by 7 gives
  // 0x884, which is G, B and D.
  return static_cast<u16>((v & T_ISBITT[12 - s]) << s | v >> (12 - s));
}

u16 IAS_GetChordKeyList(u16 pattern, u16 rootBit) {
  // The pattern has its root at bit 0 and is moved up to the real root; an empty root bit leaves
  // it in place, as for C.
  return IAS_RotateKeyBitToLeft(pattern, IAS_KeyBitToIndex(rootBit));
}

s8 IAS_IsSameWithInvertedKeyList(u16 a, u16 b) {
  for (u8 k = 0; k < 12; ++k) {
    // Returns the smallest turn of b that matches a, or -1 if none of the twelve does.
    if (IAS_RotateKeyBitToRight(b, k) == (a & kKeyBitMask)) return static_cast<s8>(k);
  }
  return -1;
}

u8 IAS_RotateBassKeyToLSB(u16* list, u16 bassBit) {
  if (!iasCheck(list != nullptr, "inputKeyList != 0")) return 0;
  // Nothing is turned, and 0 returned, when the bass is already at bit 0, is absent, or the list
  // is empty.
  if ((bassBit & 0x0001) != 0 || (bassBit & 0x0FFE) == 0 || *list == 0) return 0;
  const u8 index = IAS_KeyBitToIndex(bassBit);
  *list = IAS_RotateKeyBitToRight(*list, index);
  return index;
}

u8 IAS_GetRotateKeyBit(u16* list, u8 n) {
  u16 v = *list & kKeyBitMask;
  if (n == 0 || v == 0) return 0;
  unsigned steps = 0;
  unsigned arrived = 0;
  // Turns until the n-th set bit has arrived at bit 0. For 0x091, n = 1 stops after 4 steps at
  // 0x109 and n = 2 after 7; n = 3 is a full turn and returns 0. The zero test above is what
  // guarantees that the loop ends.
  while (arrived < n) {
    v = IAS_RotateKeyBitToRight(v, 1);
    ++steps;
    if ((v & 1u) != 0) ++arrived;
  }
  *list = v;
  return static_cast<u8>(steps >= 12 ? steps - 12 : steps);
}

u32 IAS_GetInvertedKeyListData(u32 data, u8 n) {
  u16 keyList = static_cast<u16>(data & 0xFFFF);
  u16 high = static_cast<u16>(data >> 16);
  if (!iasCheck(keyList != 0, "keyListData.keyList != 0")) return data;
  const u8 shift = IAS_GetRotateKeyBit(&keyList, n);
  // The high half turns the opposite way by the same amount, so the list placed at that bit still
  // names the same notes: 0x091 with 0x001 and n = 1 becomes 0x109 with 0x010, both C, E and G.
  high = IAS_RotateKeyBitToLeft(high, shift);
  return static_cast<u32>(high) << 16 | keyList;
}

}  // namespace fw
