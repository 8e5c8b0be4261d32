#pragma once

// Setup, revoice and OTS data loading: the readers of the setup part of the first
// MTrk, of revoice data (Rvce) and of quick-setting data (OTSc), and the writers of
// the OTS records in the load area.

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kOtsRecordFirst = 32;  // OTS record n at 32 + 688 * n of the area
inline constexpr u32 kOtsRecordCount = 4;
inline constexpr u32 kOtsMarkFirst = 24;  // byte 24 + n of the area marks record n present
inline constexpr u8 kOtsMarkPresent = 0x7F;
inline constexpr u32 kOtsPartCount = 4;
inline constexpr u32 kOtsPathSize = 256;
inline constexpr u32 kOrganFootageCount = 17;

u8 acc_BLoadISetupData();
u8 acc_BLoadRvceData();
u8 acc_BLoadOTSData();

void acc_VInitOTSBankSelBuf();

// OTS record writers; all address the record of the current OTS number.
void acc_VWriteOTSTrkData(u8 status, u8 data1, u8 data2);
void acc_VWriteOTSSysExc(u8 part, u8 parameter, u8 value);
void acc_VWriteOTSSysExcMultiOpt(u8 part, u8 option, u8 value);
void acc_VWriteOTSInsert(u8 part, u8 parameter, u8 data1, u8 data2);
void acc_VWriteOTSInsertType(u8 part, u8 selector, u8 unused, u8 msb, u8 lsb);
void acc_VWriteOTSInsertEffect(u8 part, u8 selector, u8 unused, u8 msb, u8 lsb);
void acc_VWriteOTSHarmEcho(u8 kind, u8 value);
void acc_VWriteOTSHarmEchoType(u8 unused, u8 msb, u8 lsb);
void acc_VWriteOTSTap(u8 kind, u8 value);
void acc_VWriteOTSMultiPadVol(u8 value);
void acc_VWriteOTSMultiPadType(u8 unused, u8 msb, u8 lsb);
void acc_VWriteOTSVceSwData(u8 part, u8 kind, u8 value);
void acc_VWriteOTSSwData(u8 part, u8 kind, u8 value);
void acc_VWriteOTSEffSwData(u8 part, u8 unused, u8 value);
void acc_VWriteOTSOrgSwData(u8 part, u8 unused, u8 value);
void acc_VWriteOTSOgnFootAge1(u8 part, const u8* values);
void acc_VWriteOTSFingerType(u8 value);
void acc_VWriteOTSSplitPoint(const u8* bytes, u32 len);
void acc_VWriteOTSPdlPrm(const u8* bytes, u32 len);
void acc_VSetOTSMpdFullPath(const u8* path, u32 len);
void acc_VSetOTSMpdFullPath_Relative(const u8* path, u32 len);

// Part block (60 bytes) or organ block (22 bytes) of OTS part 0..3 in the current
// OTS record; null for any other part or OTS number.
u8* acc_PGetOTSVoiceDataTopAddress(u8 part);
u8* acc_PGetOTSOrganDataTopAddress(u8 part);

}  // namespace fw
