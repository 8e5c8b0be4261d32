#pragma once

// Entry of the engine's style saver: the save routes by source and destination, the
// pattern save the engine wrapper reaches, the size estimates and the length-patch table
// a caller applies after a save that spanned several blocks. One save is open at a time.

#include <array>

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kSaveNameSize = 52;

// Style save information of a save request.
struct StyleSaveInfo {
  std::array<char, kSaveNameSize> name{};
  u16 twpStyleNum = 0;
  u16 userFileId = 0;
  u16 saveState = 0;
  const char* currentPath = nullptr;
};

// Save request: the destination block of one call.
struct StyleSaveRequest {
  StyleSaveInfo* info = nullptr;
  u32 kind = 0;
  u8* tempArea = nullptr;
  u32 tempAreaSize = 0;
  u64 reserved = 0;
};

// Style-file form (FD): initialise, save one block (total bytes when finished, else 0),
// end, stop and the size estimate, once per source.
s32 acc_SLSaveIniStylePREtoFD(StyleSaveRequest* request);
s32 acc_SLSaveIniStyleFFStoFD(StyleSaveRequest* request);
s32 acc_SLSaveIniStyleToFD(StyleSaveRequest* request);
s32 acc_SLSaveStylePREtoFD(StyleSaveRequest* request);
s32 acc_SLSaveStyleFFStoFD(StyleSaveRequest* request);
s32 acc_SLSaveStyleToFD(StyleSaveRequest* request);
s32 acc_SLSaveEndStylePREtoFD(StyleSaveRequest* request);
s32 acc_SLSaveEndStyleFFStoFD(StyleSaveRequest* request);
s32 acc_SLSaveEndStyleToFD(StyleSaveRequest* request);
s32 acc_SLStopSaveStylePREtoFD(StyleSaveRequest* request);
s32 acc_SLStopSaveStyleFFStoFD(StyleSaveRequest* request);
s32 acc_SLStopSaveStyleToFD(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizePREtoFD(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizeFFStoFD(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizeToFD(StyleSaveRequest* request);

// Internal form (FFS): the same family.
s32 acc_SLSaveIniStylePREtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveIniStyleFDtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveIniStyleToFFS(StyleSaveRequest* request);
s32 acc_SLSaveStylePREtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveStyleFDtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveStyleToFFS(StyleSaveRequest* request);
s32 acc_SLSaveEndStylePREtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveEndStyleFDtoFFS(StyleSaveRequest* request);
s32 acc_SLSaveEndStyleToFFS(StyleSaveRequest* request);
s32 acc_SLStopSaveStylePREtoFFS(StyleSaveRequest* request);
s32 acc_SLStopSaveStyleFDtoFFS(StyleSaveRequest* request);
s32 acc_SLStopSaveStyleToFFS(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizePREtoFFS(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizeFDtoFFS(StyleSaveRequest* request);
s32 acc_SLStyleBlkSizeToFFS(StyleSaveRequest* request);

void acc_VStyleSaveRamClear(StyleSaveInfo* info, u32 area);
void acc_VStyleCopyRamClear(StyleSaveInfo* info, u32 area);
s32 acc_SLSaveStyle(StyleSaveRequest* request);
s32 acc_SLCopyStyle(StyleSaveRequest* request);

// Single-block save of the playing style in a caller's section order with a caller's
// setup events; total bytes, or 0 when it did not fit or failed.
s32 my_acc_SLSavePattern(StyleSaveRequest* request, const u8* order, const u8* setup, u32 setupSize,
                         u8 fullStyle, u8 skipEmpty);
s32 my_acc_SLSavePatternToFD(StyleSaveRequest* request, const u8* order, const u8* setup,
                             u32 setupSize, u8 fullStyle, u8 skipEmpty);

// Estimated bytes of the revoice events of a 640-byte revoice block.
u32 acc_SLGetRevoiceDataSize(const u8* revoiceBlock, u32 sectFlags);

// Length patches of the last save: image position of a big-endian length field and
// its value, in image order.
u8 acc_BSaveGetDiskWriteNum();
u32 acc_LSaveGetDiskWriteAddress(u32 k);
u32 acc_LSaveGetDiskWriteData(u32 k);

void acc_VGetUserFileID(u16 id, StyleSaveRequest* request);
// 1 when the save area holds a user style, else 0.
u8 acc_oChkPresetData();

u16 my_acc_oGetDivision();
void my_acc_oSetDivision(u16 division);
u8 my_acc_oGetTriplet();
void my_acc_oSetTriplet(u8 triplet);

void acc_VSpreadMailJob();
void acc_VStopSpreadStyle();
u8 acc_OGetSpreadStyleMode();

}  // namespace fw
