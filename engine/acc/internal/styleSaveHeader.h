#pragma once

// Front of a saved style image: the header chunk and the first events of the track, the
// initial setup of every channel with effects and drum setups, the caller's setup events
// of the pattern save and the per-section revoice events.

#include <array>

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kCopyrightMsgSize = 23;
inline constexpr u32 kSetupEventLimit = 260;

u8 acc_BSaveStyleHeader();
u8 acc_BSavePatternHeader(u8 fullStyle);
u8 acc_BSaveStyleISetup();
u8 acc_BSaveSetupData(const u8* events, u32 size);
// Revoice events of the section being written; marks what they replace.
u8 acc_BSaveRvceData();
// Writes one drum-setup list (mode 0 the style's, 1 the revoice list).
u8 acc_BWriteDrumSetupDisk(u32 listOfs, u8 mode);
u8 acc_BWriteDrumSetupInitRvceDisk();

// FF 02 14 and the 20 bytes of the user-style copyright text.
void acc_VMakeCopyrightMsg(std::array<u8, kCopyrightMsgSize>& out);

u8 acc_BChgPartToTrk(u8 part);
u16 acc_HChgRvcePartToTrk(u8 part);
u16 acc_HChgRvcePartToTrkAllSect(u8 part);

// Event tests of a caller's setup stream (bytes after the delta time).
bool acc_isGMon(const u8* p, u32 len);
bool acc_isTempo(const u8* p, u32 len);
bool acc_isTimeSig(const u8* p, u32 len);
bool acc_isQlfVer(const u8* p, u32 len);
bool acc_isQlfInt(const u8* p, u32 len);
bool acc_isEOT(const u8* p, u32 len);

}  // namespace fw
