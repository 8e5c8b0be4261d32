#pragma once

// Chord tables of a saved style: the CASM chunk with one CSEG per group of sections that
// share their tables, each naming its sections in an Sdec chunk and holding one record
// per style track in the form the image's format version reads.

#include "core/model/types.h"

namespace fw {

u8 acc_BSaveStyleCtab();
// Stages the chunk record of a work record of `size` bytes; the bytes it read.
u32 acc_LSaveStyleCtabTrack(const u8* record, u32 size);
// Stages a Cntt record for the record when the format version carries them.
u32 acc_LSaveStyleCnttChunk(const u8* record, u32 size);
// 0 when section s has no track chord table, else 255.
u8 acc_BChkCtabTrackAddress(u32 section);

}  // namespace fw
