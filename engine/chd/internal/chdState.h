#pragma once

// All state of the left-hand chord detector in one record. Every start value is zero,
// the release list included (it has no free slot until someone fills it with 255);
// keep the reset at zero, since a new facade clears only the key sets and the mode.

#include <array>

#include "core/model/types.h"

namespace fw {

inline constexpr u8 kChdSourceCount = 3;  // key sources 0, 1, 2
inline constexpr u8 kChdSlotCount = 16;   // held keys per source
inline constexpr u8 kChdRingSize = 64;
inline constexpr u8 kChdOffSlotCount = 16;
inline constexpr u8 kChdCollectMax = 6;
inline constexpr u8 kChdFullListSize = 32;
inline constexpr u8 kChdNoNote = 255;
inline constexpr u8 kChdNoteCount = 128;
inline constexpr u8 kChdError = 127;
inline constexpr u8 kChdFullMapWords = kChdNoteCount / 16;

struct ChdState {
  // Key event ring: producer writes at Wp, chd_VDetect drains from Rp.
  std::array<u8, kChdRingSize> chd_bDctKeyBuf1{};  // source
  std::array<u8, kChdRingSize> chd_bDctKeyBuf2{};  // note
  std::array<u8, kChdRingSize> chd_bDctKeyBuf3{};  // velocity, 0 = release
  u8 chd_bDctKeyWp = 0;
  u8 chd_bDctKeyRp = 0;

  // Held keys, source s in slots 16 s .. 16 s + 15, highest note first.
  std::array<u8, kChdSourceCount * kChdSlotCount> chd_bDctNoteBuf{};
  std::array<u8, kChdSourceCount * kChdSlotCount> chd_bDctChBuf{};
  std::array<u8, kChdSourceCount * kChdSlotCount> chd_bDctVeloBuf{};
  std::array<s8, kChdSourceCount * kChdSlotCount> chd_bDctOctaveBuf{};
  std::array<s8, kChdSourceCount * kChdSlotCount> chd_bDctTransBuf{};
  std::array<u8, kChdSourceCount> chd_bDctNoteBufWp{};
  std::array<s8, kChdSourceCount> chd_bTransposeBuf{};

  // Working copy of the source being detected.
  std::array<u8, kChdSlotCount> chd_bDctOnNote{};
  std::array<u8, kChdSlotCount> chd_bDctOnCh{};
  std::array<u8, kChdSlotCount> chd_bDctOnVelo{};
  std::array<s8, kChdSlotCount> chd_bDctOnOctave{};
  std::array<s8, kChdSlotCount> chd_bDctOnTrans{};
  u8 chd_bDctFrom = 0;
  s8 chd_bDctTranspose = 0;
  s8 chd_bBassDctTranspose = 0;

  // Release list of source 0 (note 255 = free slot).
  std::array<u8, kChdOffSlotCount> chd_bDctOffNote{};
  std::array<u8, kChdOffSlotCount> chd_bDctOffCh{};
  std::array<u8, kChdOffSlotCount> chd_bDctOffStat{};
  std::array<s8, kChdOffSlotCount> chd_bDctOffOctave{};
  std::array<s8, kChdOffSlotCount> chd_bDctOffTrans{};

  // Collected keys and their pitch-class set.
  std::array<u8, kChdCollectMax> chd_bChdKey{};
  u8 chd_bChdLow = 0;
  u8 chd_bChdLowWk = 0;
  u16 chd_wChdBitWk = 0;

  // Detection result.
  u8 chd_bRootChdWk = 0;
  u8 chd_bTypeChdWk = 0;
  u8 chd_bRootBasWk = 0;
  u8 chd_bTypeBasWk = 0;

  // Flags and settings.
  u8 chd_bDctMd = 0;
  u8 chd_bDctErrFlag = 0;
  u8 chd_bInhaFlag = 0;
  u8 chd_bReDetectFlag = 0;
  u8 chd_bMultiDct = 0;
  u8 chd_bMultiDctOld = 0;
  u8 chd_bBassHold = 0;
  u8 chd_bMidiBassOnOff = 0;
  u8 chd_bLeftOnOff = 0;
  u8 chd_bAbcOnOff = 0;
  u8 chd_bExChdFlag = 0;

  // Full-keyboard key maps (note n = bit n % 16 of word n / 16) and scan work.
  std::array<std::array<u16, kChdFullMapWords>, kChdSourceCount> chd_hFullDctNoteBuf{};
  std::array<u16, kChdFullMapWords> chd_hFullNoteBuf{};
  std::array<u8, kChdFullListSize> chd_bFullDctOnNote{};
  u8 chd_bFullDctNoteWp = 0;
  u8 chd_bFullNoteNum = 0;
  u8 chd_bFullDctPtnBitPos = 0;
  u8 chd_bFullScanLimit = 0;
  u8 chd_bFullOfsMinKey = 0;
  u8 chd_bFullDctCnt = 0;
  std::array<u8, 3> chd_bFull1st2ndMaxNote{};
  u16 chd_hFullNotePtnTmp = 0;
  u16 chd_hFullDctPtn = 0;
  u16 chd_hFullMinPtn = 0;
  u16 chd_hFullFlag = 0;
  u8 chd_bFullBassRoot = 0;

  // Confirmed and previous chord, spelling and keyboard-side voicing.
  u8 chd_bRootChd = 0;
  u8 chd_bTypeChd = 0;
  u8 chd_bRootBas = 0;
  u8 chd_bTypeBas = 0;
  u8 chd_bRootChdOld1 = 0;
  u8 chd_bTypeChdOld1 = 0;
  u8 chd_bChdRootOld = 0;
  u8 chd_bChordRootPv = 0;
  u8 chd_bBassRootPv = 0;
  std::array<u8, 3> chd_bKeyOnChd{};
  u8 chd_bKeyOnBas = 0;
  u8 chd_bSFMaster = 0;
  s8 chd_bSFKeyOct = 0;
  u8 chd_bAbcSplitPoint = 0;

  bool operator==(const ChdState&) const = default;
};

// One detector per process; callers serialise every entry (no locks inside).
extern ChdState chdState;

// Start-up reset: back to the all-zero record.
void chd_VResetState();

}  // namespace fw
