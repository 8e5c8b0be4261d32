#pragma once

// Copying load routes of the style loader: a preset image already in the internal
// form (header and data), and a file of the engine's internal format (a 12-byte file
// header, OTS data, then header and data). Nothing in this system calls them; the
// services they use are stubs of the engine runtime.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

inline constexpr u32 kOldHeaderSize = 512;
inline constexpr u32 kHeaderWidening = kStyleHeaderSize - kOldHeaderSize;  // 2728
inline constexpr u32 kFileHeaderSize = 12;
inline constexpr std::array<u8, 8> acc_btStyIntFmtHeader = {0x00, 0x00, 0x94, 0xBA,
                                                            0x91, 0x74, 0x00, 0x02};

void acc_VStyleCopyInit(const StyleJobRecord& job);
// Loads the preset's OTS data into the area top; 1 when the OTS step failed.
s32 acc_SLGetOtsData();
void acc_VGetStyleData(s16 styleNumber);
u8 acc_BStyleCopyLoadFromRom();
u8 acc_BStyleCopyLoadFromFile();

s32 acc_SLLoadIniStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLLoadStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLLoadEndStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLStopLoadStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLLoadIniStyleFromFFS(const StyleJobRecord& job);
s32 acc_SLLoadStyleFromFFS(const StyleJobRecord& job);
s32 acc_SLLoadEndStyleFromFFS(const StyleJobRecord& job);
s32 acc_SLStopLoadStyleFromFFS(const StyleJobRecord& job);
s32 acc_SLLoadIniStyleFFStoFD(const StyleJobRecord& job);
s32 acc_SLLoadIniAliasStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLLoadIniStylePREtoFD(const StyleJobRecord& job);
// Prepares a preset copy into play area 3, the budget kept to that area.
s32 acc_SLLoadIniStylePREtoFFS(const StyleJobRecord& job);
// Copies the preset into area 3 and on into the request's area as a user style.
s32 acc_SLLoadStylePREtoFFS(const StyleJobRecord& job);

// End and stop calls of the copy routes: the load is over (style number -1).
s32 acc_SLLoadEndStylePREtoFFS(const StyleJobRecord& job);
s32 acc_SLStopLoadStylePREtoFFS(const StyleJobRecord& job);
s32 acc_SLLoadEndStyleFDtoFFS(const StyleJobRecord& job);
s32 acc_SLStopLoadStyleFDtoFFS(const StyleJobRecord& job);
s32 acc_SLLoadEndStylePREtoFD(const StyleJobRecord& job);
s32 acc_SLStopLoadStylePREtoFD(const StyleJobRecord& job);
s32 acc_SLLoadEndStyleFFStoFD(const StyleJobRecord& job);
s32 acc_SLStopLoadStyleFFStoFD(const StyleJobRecord& job);
s32 acc_SLLoadEndAliasStyleFromPreset(const StyleJobRecord& job);
s32 acc_SLStopLoadAliasStyleFromPreset(const StyleJobRecord& job);

}  // namespace fw
