#pragma once

// Pieces shared by every firmware module of the engine: the bit tables, the verify
// hook, the layout of a loaded style and the checked access to it. All firmware
// functions and data live in namespace fw.

#include <array>
#include <cstring>

#include "core/model/types.h"

namespace fw {

// ---------------------------------------------------------------------------
// Bit tables: single-bit masks and their complements by bit number.

template <typename T, unsigned N>
constexpr std::array<T, N> makeBitTable(bool inverted) {
  std::array<T, N> table{};
  for (unsigned i = 0; i < N; ++i) {
    const T bit = static_cast<T>(T{1} << i);
    table[i] = inverted ? static_cast<T>(~bit) : bit;
  }
  return table;
}

inline constexpr std::array<u8, 8> bt_Bit = makeBitTable<u8, 8>(false);
inline constexpr std::array<u8, 8> bt_InvBit = makeBitTable<u8, 8>(true);
inline constexpr std::array<u16, 16> ht_Bit = makeBitTable<u16, 16>(false);
inline constexpr std::array<u16, 16> ht_InvBit = makeBitTable<u16, 16>(true);
inline constexpr std::array<u32, 32> lt_Bit = makeBitTable<u32, 32>(false);
inline constexpr std::array<u32, 32> lt_InvBit = makeBitTable<u32, 32>(true);

// ---------------------------------------------------------------------------
// Verify hook: firmware reports a broken precondition with the condition text, the
// source path and the line, and then carries on. The default does nothing.

using VerifyFunc = void (*)(const char* condition, const char* path, u32 line);

void sys_VVerifyDefault(const char* condition, const char* path, u32 line);
extern VerifyFunc sys_VVerifyFunc;
// Puts the default back (start-up and test fixtures).
void sys_VResetVerifyFunc();

// ---------------------------------------------------------------------------
// Engine result and status codes.

inline constexpr u8 kOn = 127;  // engine state byte "on"
inline constexpr u8 kOff = 0;
inline constexpr u8 kNone = 255;  // no section, part, note or table entry

// ---------------------------------------------------------------------------
// Layout of a loaded style. A style sits in an area: the OTS area, then the style
// header, then the style data. Offsets stored in the header count from the header's
// first byte and are 32-bit; host pointers are never stored in the header.

inline constexpr u32 kLoadAreaSize = 8u * 1024u * 1024u;  // memory load area
inline constexpr u32 kOtsAreaSize = 2784;                 // before the header
inline constexpr u32 kOtsRecordSize = 688;
inline constexpr u32 kStyleHeaderSize = 3240;
inline constexpr u32 kStyleDataTop = kOtsAreaSize + kStyleHeaderSize;  // 6024 from the area top
inline constexpr u32 kStyleMagic = 0x53494E54;
inline constexpr u32 kSectionCount = 20;
inline constexpr u32 kStyleTrackCount = 16;
inline constexpr u32 kCtabRecordCount = 24;

inline constexpr u32 kSetupBlockSize = 1344;
inline constexpr u32 kSetupChannelRecordOfs = 704;  // record of channel c at 704 + 40 * (15 - c)
inline constexpr u32 kSetupChannelRecordSize = 40;
inline constexpr u32 kRevoiceBlockSize = 640;

// Byte offsets of the style header fields (host byte order).
namespace hdr {
inline constexpr u32 lMagic = 0;
inline constexpr u32 lDataSize = 4;
inline constexpr u32 lISetupOfs = 8;
inline constexpr u32 lDSetupOfs = 12;
inline constexpr u32 lSectFlg = 16;
inline constexpr u32 lAliasFlg = 20;
inline constexpr u32 bBeatNum = 24;
inline constexpr u32 bBeatDen = 25;
inline constexpr u32 bClocks = 26;
inline constexpr u32 bNotated32nd = 27;
inline constexpr u32 lTempo = 28;
inline constexpr u32 hTimeBase = 32;
inline constexpr u32 bTriplet = 34;
inline constexpr u32 bStyleVolume = 35;
inline constexpr u32 bDefMainSect = 36;
inline constexpr u32 bDefMainRank = 37;
inline constexpr u32 bDefIntroSect = 38;
inline constexpr u32 bDefIntroRank = 39;
inline constexpr u32 bDefEndingSect = 40;
inline constexpr u32 bDefEndingRank = 41;
inline constexpr u32 bDefFillSect = 42;
inline constexpr u32 bDefFillRank = 43;
inline constexpr u32 bSectMeasure = 44;  // [20] bytes
inline constexpr u32 lGhostOfs = 64;
inline constexpr u32 lSectSeqOfs = 68;    // [20] words
inline constexpr u32 lSectCtabOfs = 148;  // [20] words
inline constexpr u32 bSectName = 228;     // [20][12] bytes
inline constexpr u32 kSectNameSize = 12;
inline constexpr u32 hSmallPartOn = 468;
inline constexpr u32 hPitchShiftOn = 470;
inline constexpr u32 reserved472 = 472;  // 8 bytes, all ones
inline constexpr u32 lRvceISetupOfs = 480;
inline constexpr u32 lRvceDSetupOfs = 484;
inline constexpr u32 lRvceTempo = 488;
inline constexpr u32 hRvcePartOn = 492;
inline constexpr u32 hRvceChgFlg = 494;
inline constexpr u32 reserved496 = 496;  // 1 byte, 0xFF
inline constexpr u32 lPresetFlg = 500;
inline constexpr u32 hPathId = 504;
inline constexpr u32 hStyleSw1 = 506;
inline constexpr u32 reserved508 = 508;  // 4 bytes, all ones
inline constexpr u32 lCheckSum = 512;
inline constexpr u32 lTrkSeqOfs = 516;    // [20][16] words
inline constexpr u32 lTrkCtabOfs = 1796;  // [20][16] words
inline constexpr u32 lSdecDummyCnt = 3076;
inline constexpr u32 lCtabOfs = 3080;  // [24] words
inline constexpr u32 bElmVolCtrl = 3176;
inline constexpr u32 bFmVoiceMode = 3192;
inline constexpr u32 bFmVoiceDetune = 3208;
inline constexpr u32 bFmVoiceSpread = 3224;
}  // namespace hdr

// Host-order field access on byte storage (no alignment assumed).
inline u16 rd16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline u32 rd32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void wr16(u8* p, u16 v) {
  std::memcpy(p, &v, sizeof v);
}
inline void wr32(u8* p, u32 v) {
  std::memcpy(p, &v, sizeof v);
}

// Big-endian 32-bit value as chunk lengths are stored.
inline u32 rdBe32(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 |
         p[3];
}
inline void putBe32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

// A memory area that holds one style: OTS area, header, data.
struct StyleArea {
  u8* top = nullptr;
  u32 size = 0;
};

// A style header together with the bytes that follow it in its area, so every
// offset read from the header can be checked before it is used.
struct StyleRef {
  u8* header = nullptr;
  u32 size = 0;  // bytes from the header start to the end of its area

  bool valid() const { return header != nullptr && size >= kStyleHeaderSize; }
  bool operator==(const StyleRef&) const = default;
};

// The header of a style whose area starts with the OTS area.
inline StyleRef headerOfArea(const StyleArea& area) {
  if (area.top == nullptr || area.size < kStyleDataTop) return {};
  return {area.top + kOtsAreaSize, area.size - kOtsAreaSize};
}

// Address of `len` bytes at `ofs` from the header, or null when they leave the area
// or there is no header.
inline u8* styleAt(const StyleRef& ref, u32 ofs, u32 len) {
  if (!ref.valid() || ofs > ref.size || len > ref.size - ofs) return nullptr;
  return ref.header + ofs;
}

// Header field readers and writers for a valid reference (fields lie inside the
// header): the one way every module, loader and saver included, touches a header.
inline u8 hdrByte(const StyleRef& ref, u32 field) {
  return ref.header[field];
}
inline u16 hdrHalf(const StyleRef& ref, u32 field) {
  return rd16(ref.header + field);
}
inline u32 hdrWord(const StyleRef& ref, u32 field) {
  return rd32(ref.header + field);
}
inline void hdrSetByte(const StyleRef& ref, u32 field, u8 v) {
  ref.header[field] = v;
}
inline void hdrSetHalf(const StyleRef& ref, u32 field, u16 v) {
  wr16(ref.header + field, v);
}
inline void hdrSetWord(const StyleRef& ref, u32 field, u32 v) {
  wr32(ref.header + field, v);
}

// ---------------------------------------------------------------------------
// Section codes: engine sections 0..19 to the panel (Crvs) codes and back.

inline constexpr std::array<u8, 20> acc_btChgToCrvsSect = {8, 9, 10, 11, 16, 17, 18, 19, 0,  1,
                                                           2, 3, 32, 33, 34, 35, 24, 25, 26, 27};

// Codes 0..39: Intro, Main, Fill In AA-DD, Fill In AB-DC and Ending in groups of
// eight; within a group +0..+3 are variations A-D and +4..+7 stand for D.
constexpr std::array<u8, 40> makeChgToPnlSect() {
  constexpr u8 groupFirst[5] = {8, 0, 4, 16, 12};
  std::array<u8, 40> table{};
  for (unsigned code = 0; code < 40; ++code) {
    const unsigned variation = code % 8 < 4 ? code % 8 : 3;
    table[code] = static_cast<u8>(groupFirst[code / 8] + variation);
  }
  return table;
}
inline constexpr std::array<u8, 40> acc_btChgToPnlSect = makeChgToPnlSect();

// Crvs code of an engine section; 255 for section 20 (none) and beyond.
inline u8 sectToCrvs(u32 section) {
  return section < acc_btChgToCrvsSect.size() ? acc_btChgToCrvsSect[section] : kNone;
}

// ---------------------------------------------------------------------------
// Load and save job record: the temporary area is the image (load) or the buffer (save).
struct StyleJobRecord {
  void* info = nullptr;
  u16 fileId = 0;
  u8 categoryId = 0;
  const u8* tempArea = nullptr;
  u32 tempAreaSize = 0;
  u32 dataSize = 0;
  u32 moreData = 0;
};

// ---------------------------------------------------------------------------
// Module start-up of the style loader and saver, run by the engine start-up.

void acc_VLoadInitModule();   // style loader
void acc_VSaveInitModule();   // style saver
void acc_VInitSpreadStyle();  // style spreader (does nothing)

}  // namespace fw
