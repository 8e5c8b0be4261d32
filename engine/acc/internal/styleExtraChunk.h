#pragma once

// Engine-only chunks of a style image (the containers Rsec, Rtrk, Rvce and OTSc, the
// track declaration Tdec, the database record FNRc and skipped chunks), the check
// value and the load end.

#include "core/model/types.h"

namespace fw {

// Rsec, Rtrk and OTSc: the container's length opens its countdown.
u8 acc_BLoadStyleRsecChunk();
u8 acc_BLoadStyleRtrkChunk();
u8 acc_BLoadStyleOTSChunk();
u8 acc_BLoadStyleRvceChunk();
u8 acc_BLoadStyleTdecChunk();
u8 acc_BLoadStyleTWPChunk();
u8 acc_BLoadStyleNoUseChunk();

void acc_VTdecSectionCheck(const u8* text, u32 len);
void acc_VLoadInitRvce();
u32 acc_LGetStyleCheckSum();
void acc_VStyleLoadNormalEnd();

}  // namespace fw
