#pragma once

// CTAB work records for track tests: a full 65-byte Ctb2 chunk built from named fields,
// so a test states only the rules it depends on.

#include <array>
#include <cstring>

#include "engine/acc/accObjects.h"
#include "engine/acc/accTrackBind.h"

namespace enginetest {

struct Zone {
  u8 ntr = 0;
  u8 ntt = 0;
  u8 highestKey = 11;
  u8 lowLimit = 0;
  u8 highLimit = 127;
  u8 rtr = 1;
};

struct CtabSpec {
  u8 trkNo = 0;
  u8 part = 8;
  u8 partEdit = 0x80;
  u16 swByRoot = 0x0FFF;
  std::array<u8, 5> swByType{0x07, 0xFF, 0xFF, 0xFF, 0xFF};
  u8 sourceRoot = 0;
  u8 sourceType = 0;
  u8 lowSplit = 0;
  u8 highSplit = 127;
  Zone low{};
  Zone main{};
  Zone high{};
  u8 appendRoot = 0;
  u8 ngenCC = 0;
  u16 ngenCCLength = 0;
  u8 ngenCCNote = 0;
  u8 ngenCCVelo = 0;
  u8 ngen = 0;
  u16 ngenLength = 0;
  std::array<u8, 8> ngenNotes{128, 0, 128, 0, 128, 0, 128, 0};
};

using CtabBytes = std::array<u8, 65>;

// Every zone takes the same rules unless a test sets them apart.
inline CtabSpec allZones(CtabSpec spec, const Zone& zone) {
  spec.low = spec.main = spec.high = zone;
  return spec;
}

inline CtabBytes ctabRecord(const CtabSpec& s) {
  CtabBytes r{};
  std::memcpy(r.data(), "Ctb2", 4);
  r[7] = 57;
  r[8] = s.trkNo;
  std::memcpy(r.data() + 9, "Test    ", 8);
  r[17] = s.part;
  r[18] = s.partEdit;
  r[19] = static_cast<u8>(s.swByRoot >> 8);
  r[20] = static_cast<u8>(s.swByRoot);
  for (u32 i = 0; i < 5; ++i) r[21 + i] = s.swByType[i];
  r[26] = s.sourceRoot;
  r[27] = s.sourceType;
  r[28] = s.lowSplit;
  r[29] = s.highSplit;
  const Zone* zones[3] = {&s.low, &s.main, &s.high};
  for (u32 z = 0; z < 3; ++z) {
    const Zone& zone = *zones[z];
    const u8 bytes[6] = {zone.ntr,      zone.ntt,       zone.highestKey,
                         zone.lowLimit, zone.highLimit, zone.rtr};
    std::memcpy(r.data() + 30 + 6 * z, bytes, 6);
  }
  r[48] = s.appendRoot;
  r[49] = s.ngenCC;
  r[50] = static_cast<u8>(s.ngenCCLength >> 8);
  r[51] = static_cast<u8>(s.ngenCCLength);
  r[52] = s.ngenCCNote;
  r[53] = s.ngenCCVelo;
  r[54] = s.ngen;
  r[55] = static_cast<u8>(s.ngenLength >> 8);
  r[56] = static_cast<u8>(s.ngenLength);
  for (u32 i = 0; i < 8; ++i) r[57 + i] = s.ngenNotes[i];
  return r;
}

// Binds track `track` to `record` (which must outlive the binding).
inline void bindTrack(u32 track, const CtabBytes& record) {
  u16 flags = 0;
  fw::acc_VTrkObjSetCtabDataPtrSub(track, record.data(), flags);
}

}  // namespace enginetest
