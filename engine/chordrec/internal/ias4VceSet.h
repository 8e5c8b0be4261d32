#pragma once

// Placement of four or more held notes into the voice parts.

#include <array>

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// Sequence code by voice flags - 1; only odd flags (bass present) are read.
inline constexpr std::array<u8, 16> IAS_4VCESET_SEQ_TBL = {
    0x11, 0x2F, 0x2F, 0x2F, 0x31, 0x2F, 0x4F, 0x2F, 0x11, 0x2F, 0x2F, 0x2F, 0x31, 0x2F, 0x4F, 0x00};

void IAS_4VceSet(u8 pattern);
u8 allotBufferToVcePart(const KeyOnBuf& notes, u8 part);
u8 allotBufferToVcePart2(const KeyOnBuf& a, const KeyOnBuf& b, u8 partA, u8 partB);

}  // namespace fw
