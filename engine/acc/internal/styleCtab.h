#pragma once

// Chord-table chunks of the style loader: CASM, CSEG, Sdec, Ctab, Cntt and Ctb2, the
// CTAB work record of each channel and the CTAB blocks written to the style data.

#include <array>

#include "core/model/types.h"
#include "engine/acc/internal/styleWork.h"

namespace fw {

using CtabRecord = std::array<u8, kCtabRecordSize>;

// Default record of channel c for channels the image gives no record.
const CtabRecord& acc_ctb2Default(u32 channel);

u8 acc_BLoadStyleCasmChunk();
u8 acc_BLoadStyleCsegChunk();
u8 acc_BLoadStyleSdecChunk();
// Ctab, Cntt and Ctb2 share one handler; the chunk code tells them apart.
u8 acc_BLoadStyleCtabChunk();
u8 acc_BLoadStyleCnttChunk();
u8 acc_BLoadStyleCtb2Chunk();

void acc_VSdecSectionCheck(const u8* text, u32 len);
void acc_VRsecSectionCheck(const u8* text, u32 len);
void acc_VLoadCsegLengthCheck(u64 length);
void acc_VLoadCtabDataCnv();
void acc_VLoadCtabDataCnvRsec();
void acc_VLoadCtabDataCnvRtrk();
// Writes one record with the fill rule; false when the budget cannot take it.
bool acc_OWriteCtabData(const CtabRecord& record);
void acc_VLoadCtabWkClr();

}  // namespace fw
