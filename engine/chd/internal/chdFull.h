#pragma once

// Full-keyboard detection: keys anywhere on the keyboard, kept as a 128-bit map per
// source. The scan walks the map in groups of four notes so that each group is one
// table lookup; a group's notes land in the pitch-class set at 4 x its position.

#include <array>
#include <bit>

#include "core/model/types.h"

namespace fw {

// Lookups over the four note bits of one group.
constexpr u8 groupNoteCount(unsigned bits) {
  return static_cast<u8>(std::popcount(bits));
}
constexpr u8 groupMaskBelow(unsigned limit) {
  return static_cast<u8>(limit < 4 ? (1u << limit) - 1 : 15u);
}
constexpr u8 groupLowOffset(unsigned bits) {
  return static_cast<u8>(bits == 0 ? 0 : std::countr_zero(bits));
}
constexpr u8 groupLowMask(unsigned bits) {
  return static_cast<u8>(bits & (~bits + 1));
}
constexpr u8 groupSecondOffset(unsigned bits) {
  return groupLowOffset(bits & (bits - 1));
}
constexpr std::array<u8, 16> makeGroupTable(u8 (*rule)(unsigned)) {
  std::array<u8, 16> t{};
  for (unsigned bits = 0; bits < 16; ++bits) t[bits] = rule(bits);
  return t;
}
inline constexpr std::array<u8, 16> T_CD_KON_COUNT = makeGroupTable(groupNoteCount);
inline constexpr std::array<u8, 16> T_CD_SPLIT_MSK = makeGroupTable(groupMaskBelow);
inline constexpr std::array<u8, 16> T_CD_NOTE_NUM_LOW = makeGroupTable(groupLowOffset);
inline constexpr std::array<u8, 16> T_CD_NOTE_PAT_LOW = makeGroupTable(groupLowMask);
inline constexpr std::array<u8, 16> T_CD_NOTE_NUM_SND = makeGroupTable(groupSecondOffset);

void chd_VFullKeyOnOff(u8 note, bool on, u8 source);
void chd_VFullInitialize();

// Scans fill the chosen-note list and the set chd_hFullDctPtn (0 = no chord).
void chd_VFullGetUseKeyScan();
void chd_VFullGetPtn();
void chd_VFullGetMinNote();
u8 chd_BFullGet2ndNote();
u8 chd_BFullGetTopNote();
void chd_VFullGetDctNote();
void chd_VFullGetUseAllKeyScan();
void chd_VFullGetUseKey1OctaveScan();

// Collects the chosen notes as the detection keys.
void chd_VFullKeyGet();
void chd_VFullDct();

// Bass assignment that prefers a bass note the scan set apart; no detection path uses it.
void chd_VFullBasCpySub(u8 pitchCount);

}  // namespace fw
