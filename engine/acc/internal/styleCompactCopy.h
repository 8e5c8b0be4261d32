#pragma once

// Compact copy of the playing style into a save area: header, setup block, drum lists,
// sequences and chord tables packed behind the header, shared section lists once. The
// user-style variant replaces the data of a file-loaded style by a ghost record.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

inline constexpr u8 kCopyDone = 0;
inline constexpr u8 kCopyNoRoom = 1;
inline constexpr u8 kCopyNoPath = 2;
// Longest ghost path the copy builds, terminator included.
inline constexpr u32 kGhostPathCapacity = 256;

using CopyStep = u8 (*)();
extern const std::array<CopyStep, 6> acc_ptBCopyStepTbl;
extern const std::array<CopyStep, 5> acc_ptBCopyGhostStepTbl;

// Both return the last step's result (0 complete). A destination that is a play work
// area grows as the copy needs.
s32 acc_SLLoadStyleCurrentToDisk(StyleArea source, StyleArea destination);
s32 acc_SLLoadStyleCurrentToUsr(StyleArea source, StyleArea destination);
// Path of the style's source, named by the ghost record of the user-style copy.
void acc_VSetCopySourcePath(const char* path);

u8 acc_BCurStyleCopyStepHeader();
u8 acc_BCurStyleCopyStepBlock1344();
u8 acc_BCurStyleCopyStepList1();
u8 acc_BCurStyleCopyStepSeqData();
u8 acc_BCurStyleCopyStepBlock640();
u8 acc_BCurStyleCopyStepList2();
u8 acc_BCurStyleCopyStepGhost();

}  // namespace fw
