#pragma once

// Chunk walking and validation of the style loader: chunk ids and their order and
// nesting, the MThd header chunk, container countdown and closing, meta and
// system-exclusive lengths, section markers, sequence opening and alias bookkeeping.

#include "core/model/types.h"

namespace fw {

// Reading of a chunk's four length bytes and body into the work buffer after its id
// (body from work byte 8; bytes beyond the buffer are read and not kept).
inline constexpr u32 kChunkHeadSize = 8;
// Starts the chunk at its handler's first call, then reads it as acc_ReadChunk does.
// True when the chunk is whole; otherwise `status` holds the handler's result.
bool acc_OReadWholeChunk(bool counted, bool lengthOnly, u8& status);
u32 acc_LChunkBodyLength();
u32 acc_LChunkBodyStored();
const u8* acc_pbChunkBody();
// Ends the current chunk: chunk code 0 and an empty work buffer.
void acc_VEndChunk();

// Chunk codes of acc_bLoadStylePart.
inline constexpr u8 kChunkNone = 0;
inline constexpr u8 kChunkMThd = 1;
inline constexpr u8 kChunkMTrk = 2;
inline constexpr u8 kChunkMTrkSection = 3;
inline constexpr u8 kChunkCASM = 4;
inline constexpr u8 kChunkCSEG = 5;
inline constexpr u8 kChunkSdec = 6;
inline constexpr u8 kChunkCtab = 7;
inline constexpr u8 kChunkCntt = 8;
inline constexpr u8 kChunkMHhd = 9;
inline constexpr u8 kChunkMHtr = 10;
inline constexpr u8 kChunkGhst = 11;
inline constexpr u8 kChunkRsec = 12;
inline constexpr u8 kChunkRtrk = 13;
inline constexpr u8 kChunkRvce = 14;
inline constexpr u8 kChunkTdec = 15;
inline constexpr u8 kChunkOTSc = 16;
inline constexpr u8 kChunkFNRc = 17;
inline constexpr u8 kChunkCtb2 = 18;
inline constexpr u8 kChunkSkipped = 255;

// Open container kinds of acc_bKinouNum.
inline constexpr u8 kKinouNone = 0;
inline constexpr u8 kKinouRsec = 1;
inline constexpr u8 kKinouRtrk = 2;
inline constexpr u8 kKinouRvce = 3;
inline constexpr u8 kKinouOTSc = 4;

u8 acc_BStyleChunkCheck();
u8 acc_BLoadStyleHeaderChunk();
void acc_VChkChunkLen();

// Length handling of a complete-so-far meta (OTS meta) or system-exclusive event.
// 255 when a long event has been skipped to its end, else 0; afterwards the event
// wants more bytes while acc_lLoadDataCount is below acc_lLoadDataSize.
u8 acc_BChkMetaLength();
u8 acc_BChkOTSMetaLength();
u8 acc_BChkExcLength();
// Forgets the length state of the event (after it is done).
void acc_VClearLengthState();

// Section 0..19, 23 (Break), 24 ("Solo ") or 255; acts on Triplet and format markers.
u8 acc_BSectMarkerCheck(const u8* text, u32 len);
u8 acc_BDummyMarkerCheck(const u8* text, u32 len);
// Version character of a format marker: sets acc_bQLFVer or raises 0x30.
void acc_VSetQlfVersion(u8 character);

void acc_VSetSectionSeqAdr(u8 section);
void acc_VSetRtrkSectionSeqAdr(u8 section, u8 track);
void acc_VSetRtrkSectionSeqAdrOnly(u8 section, u8 track);
void acc_VChkAliasFlg(u8 section, u8 track, u8 kind);
u8 acc_BGetDefSect(u8 last);
void acc_VChkDefSect(u8 section);
// Sections 0..15 become their group's default while the group has no rank.
void acc_VApplyDefaultSectRule(u8 section);

// Header slots that name the default section and its rank per group (0..3 Main,
// 4..7 Fill In, 8..11 Intro, 12..15 Ending); false for sections 16 and above.
bool acc_OGroupDefaultFields(u8 section, u32& sectField, u32& rankField);

}  // namespace fw
