#pragma once

// Ghost references of the style loader: a Ghst chunk names data of another style
// file by path. The loader copies the chunk into the style data and stores a ghost
// reference (bit 31 set) in the header slots the named data would fill.

#include <string_view>

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kGhostPathNone = 0xFFFFFFFF;
inline constexpr u8 kGhostWholeStyle = 0;
inline constexpr u8 kGhostSectSeq = 1;
inline constexpr u8 kGhostSectCtab = 2;
inline constexpr u8 kGhostTrkSeq = 3;
inline constexpr u8 kGhostTrkCtab = 4;

u8 acc_BLoadStyleGhostChunk();
// Path check: kGhostPathNone, or kind | section << 8 | track << 16 | 0xFF << 24.
u32 acc_LGhostPathCheck(u32 len, const u8* text);
// 1 when the text begins with the whole name, letters compared in upper case.
u8 acc_pub_OStrCmp_Path(std::string_view name, const u8* text, u32 len);

void acc_VGhostALLPath();
void acc_VGhostSectSeqPath(u8 section);
void acc_VGhostSectCtabPath(u8 section);
void acc_VGhostTrkSeqPath(u8 section, u8 track);
void acc_VGhostTrkCtabPath(u8 section, u8 track);
// Copies the whole Ghst chunk to the output; returns its ghost reference.
u32 acc_LGhostDataCopy(const u8* source, u32 len);

}  // namespace fw
