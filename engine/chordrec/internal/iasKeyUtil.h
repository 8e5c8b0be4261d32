#pragma once

// Key-on buffers (one bit per MIDI note) and key bits (one bit per pitch class, C =
// bit 0) with the operations every recogniser module uses.

#include <array>

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// Index of the highest / lowest set bit of a byte; 9 for the value 0.
constexpr std::array<u8, 256> makeBitMapTable(bool top) {
  std::array<u8, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    u8 index = 9;
    for (unsigned i = 0; i < 8; ++i) {
      if ((v >> i & 1u) == 0) continue;
      if (top || index == 9) index = static_cast<u8>(i);
    }
    table[v] = index;
  }
  return table;
}
inline constexpr std::array<u8, 256> T_MF_BMAP_TOP = makeBitMapTable(true);
inline constexpr std::array<u8, 256> T_MF_BMAP_BOT = makeBitMapTable(false);

// Mask of the i lowest bits.
constexpr std::array<u16, 16> makeLowBitsTable() {
  std::array<u16, 16> table{};
  for (unsigned i = 0; i < 16; ++i) table[i] = static_cast<u16>((1u << i) - 1);
  return table;
}
inline constexpr std::array<u16, 16> T_ISBITT = makeLowBitsTable();

inline constexpr u16 kKeyBitMask = 0x0FFF;

// --- Key-on buffers -------------------------------------------------------------

void IAS_KeyOn(KeyOnBuf& buf, u8 note);
void IAS_KeyOff(KeyOnBuf& buf, u8 note);
void IAS_HigherKeyOff(KeyOnBuf& buf, u8 note);
u8 IAS_IsKeyOn(const KeyOnBuf& buf, u8 note);
// IAS_IsKeyOn for a note counted from another, which may fall outside 0..127 (never held).
inline bool isKeyHeld(const KeyOnBuf& buf, int note) {
  return note >= 0 && note < 128 && IAS_IsKeyOn(buf, static_cast<u8>(note)) != 0;
}
u8 IAS_IsKeyOff(const KeyOnBuf& buf, u8 note);
void IAS_ClearKeyOnBuffer(KeyOnBuf& buf);
void IAS_CopyKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src);
u8 IAS_IsSameKeyOn(const KeyOnBuf& a, const KeyOnBuf& b);
u8 IAS_IsSubsetKeyOn(const KeyOnBuf& a, const KeyOnBuf& b);
u8 IAS_HasKeyOn(const KeyOnBuf& buf);
u8 IAS_HasSameKeyOn(const KeyOnBuf& a, const KeyOnBuf& b);
u8 IAS_GetKeyOnCount(const KeyOnBuf& buf);
u8 IAS_GetHigherKeyOnCount(const KeyOnBuf& buf, u8 note);
u8 IAS_GetSameKeyOnCount(const KeyOnBuf& a, const KeyOnBuf& b);
void IAS_CopyHigherKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src, u8 note);
void IAS_CopyLowerKeyOnBuf(KeyOnBuf& dst, const KeyOnBuf& src, u8 note);
u8 IAS_GetTopNote(const KeyOnBuf& buf, u8 empty);
u8 IAS_GetBottomNote(const KeyOnBuf& buf, u8 empty);
u8 IAS_GetNthTopNote(const KeyOnBuf& buf, u8 n);
u8 IAS_GetNthBottomNote(const KeyOnBuf& buf, u8 n);
void IAS_CutBottomNote(KeyOnBuf& buf);
u16 IAS_GetLowestKeyBitPattern(const KeyOnBuf& buf);
u16 IAS_GetKeyBitPattern(const KeyOnBuf& buf);

// Set operations the voice separation builds its candidate buffers with.
KeyOnBuf keyOnUnion(const KeyOnBuf& a, const KeyOnBuf& b);
KeyOnBuf keyOnMinus(const KeyOnBuf& a, const KeyOnBuf& b);
// The keys of buf from note `from` to note `to` inclusive (bounds may lie outside 0..127).
KeyOnBuf keyOnRange(const KeyOnBuf& buf, int from, int to);
KeyOnBuf keyOnOf(u8 note);

// --- Key bits -------------------------------------------------------------------

u8 IAS_NoteToKeyIndex(u8 note);
u16 IAS_NoteToKeyBit(u8 note);
u8 IAS_KeyBitToIndex(u16 bits);
u16 IAS_GetRootKeyBit(u16 bits);
u8 IAS_GetKeyBitCount(u16 bits);
u8 IAS_IsSubsetKeyBit(u16 a, u16 b);
u16 IAS_RotateKeyBitToRight(u16 bits, u8 n);
u16 IAS_RotateKeyBitToLeft(u16 bits, u8 n);
u16 IAS_GetChordKeyList(u16 pattern, u16 rootBit);
s8 IAS_IsSameWithInvertedKeyList(u16 a, u16 b);
u8 IAS_RotateBassKeyToLSB(u16* list, u16 bassBit);
u8 IAS_GetRotateKeyBit(u16* list, u8 n);
u32 IAS_GetInvertedKeyListData(u32 data, u8 n);

}  // namespace fw
