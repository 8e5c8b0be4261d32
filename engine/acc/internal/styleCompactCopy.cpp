/*
 * Packs a style into another area by running a table of steps, each of which appends one kind of
 * data and stores its new offset in the destination header. runCopy puts source and destination in
 * the shared saveState, where the parameterless steps find them, so only one copy can run at a
 * time. The destination's lDataSize is the write position: append moves it, and a step reads it
 * beforehand to learn where its data will start. The header step must run first, because it clears
 * the source's offsets that later steps replace.
 */
#include "engine/acc/internal/styleCompactCopy.h"

#include <cstring>
#include <string_view>

#include "engine/acc/accQuery.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u32 kChunkHead = 8;
constexpr u32 kNotFound = static_cast<u32>(-10);
constexpr u16 kUserPath = 0x4000;
constexpr u32 kPresetBits = 0x1FFFF;
constexpr u32 kWholeStyleAlias = 0x1FFFF;

// The destination header as its area is now (a play area may have moved).
StyleRef dst() {
  const StyleSaveState& s = saveState;
  return headerOfArea(s.copyDstKind != 0 ? acc_LGetTempTopAdr(s.copyDstKind) : s.copyDst);
}

// An invalid destination reads as 0 and dstSetL ignores it, so callers need no check of their own.
u32 dstL(u32 field) {
  const StyleRef d = dst();
  return d.valid() ? hdrWord(d, field) : 0;
}

void dstSetL(u32 field, u32 v) {
  const StyleRef d = dst();
  if (d.valid()) wr32(d.header + field, v);
}

u32 srcL(u32 field) {
  const StyleRef& s = saveState.copySrc;
  return s.valid() ? hdrWord(s, field) : 0;
}

// Never wraps: a size at or past the limit leaves 0 bytes.
u32 room() {
  const u32 used = dstL(hdr::lDataSize);
  return used < kAreaDataLimit ? kAreaDataLimit - used : 0;
}

// Address of `len` new bytes at the destination's end, growing a play area; null when
// the area limit or a fixed area's size does not allow them.
u8* reserve(u32 len) {
  const StyleSaveState& s = saveState;
  const u32 used = dstL(hdr::lDataSize);
  if (len > room()) return nullptr;
  // Growing may move the area, so the address is worked out afterwards through dst(). The OTS area
  // lies in front of the header and adds to the size asked for.
  if (s.copyDstKind != 0) acc_LGrowTempArea(s.copyDstKind, kOtsAreaSize + used + len);
  return styleAt(dst(), used, len);
}

// Appends bytes to the destination; false when they do not fit.
bool append(const u8* bytes, u32 len) {
  u8* out = reserve(len);
  if (out == nullptr) return false;
  std::memcpy(out, bytes, len);
  dstSetL(hdr::lDataSize, dstL(hdr::lDataSize) + len);
  return true;
}

// A stored offset that names data of this style (not absent, not a ghost reference).
bool isDataOffset(u32 ofs) {
  return ofs != 0 && ofs != kSeqOfsTracksOnly && (ofs & kGhostRefBit) == 0;
}

// Size of the chunk at a source offset; 0 when it leaves the source area.
u32 srcChunkSize(u32 ofs) {
  const u8* head = styleAt(saveState.copySrc, ofs, kChunkHead);
  if (head == nullptr) return 0;
  // Added in 64 bits: a stored length of 0xFFFFFFFC plus 8 would wrap to 4 in 32 bits and pass for
  // a tiny chunk.
  const u64 size = static_cast<u64>(rdBe32(head + 4)) + kChunkHead;
  return styleAt(saveState.copySrc, ofs, static_cast<u32>(std::min<u64>(size, 0xFFFFFFFF))) !=
                 nullptr
             ? static_cast<u32>(size)
             : 0;
}

// Copies the chunk at a source offset; its destination offset, or 0 when it cannot be
// read or does not fit.
u32 copyChunk(u32 ofs) {
  const u32 size = srcChunkSize(ofs);
  const u32 at = dstL(hdr::lDataSize);
  if (size == 0 || !append(styleAt(saveState.copySrc, ofs, size), size)) return 0;
  return at;
}

// Copies a chunk list up to its 0xFF; the chunk bytes copied, or -1 when it failed.
s64 copyChunkList(u32 ofs) {
  u32 copied = 0;
  for (;;) {
    const u8* id = styleAt(saveState.copySrc, ofs + copied, 1);
    if (id == nullptr) return -1;
    if (*id == 0xFF) break;
    const u32 size = srcChunkSize(ofs + copied);
    if (size == 0 || copyChunk(ofs + copied) == 0) return -1;
    copied += size;
  }
  const u8 end = 0xFF;
  return append(&end, 1) ? copied : -1;
}

// Copies a byte list up to and including its 0xFF terminator.
bool copyByteList(u32 ofs) {
  const StyleRef& src = saveState.copySrc;
  for (u32 n = 0;; ++n) {
    const u8* p = styleAt(src, ofs + n, 1);
    if (p == nullptr) return false;
    // The list goes over in one append once its end is found: for 0x24 0x26 0xFF, n is 2 and 3
    // bytes are copied.
    if (*p == 0xFF) return append(styleAt(src, ofs, n + 1), n + 1);
  }
}

u8 copyList(u32 ofsField) {
  const u32 ofs = srcL(ofsField);
  if (ofs == 0) return kCopyDone;
  const u32 at = dstL(hdr::lDataSize);
  if (!copyByteList(ofs)) return kCopyNoRoom;
  dstSetL(ofsField, at);
  return kCopyDone;
}

// An absent sequence, a tracks-only mark or a ghost reference is no failure; there is simply
// nothing to copy. Slots that share a source sequence each get their own copy.
u8 copySequence(u32 field) {
  const u32 ofs = srcL(field);
  if (!isDataOffset(ofs)) return kCopyDone;
  const u32 at = copyChunk(ofs);
  if (at == 0) return kCopyNoRoom;
  dstSetL(field, at);
  return kCopyDone;
}

u8 copySectionCtab(u32 s) {
  const u32 field = hdr::lSectCtabOfs + 4 * s;
  const u32 ofs = srcL(field);
  // A destination slot already filled means an earlier section shared this list. If sections 0 and
  // 1 both name offset 5000, copying section 0 fills both slots and section 1 stops here.
  if (!isDataOffset(ofs) || dstL(field) != 0) return kCopyDone;
  const u32 at = dstL(hdr::lDataSize);
  const s64 copied = copyChunkList(ofs);
  if (copied < 0) return kCopyNoRoom;
  // An empty list leaves the header slot as it is instead of pointing it at a bare terminator.
  if (copied == 0) return kCopyDone;
  for (u32 t = 0; t < kSectionCount; ++t) {
    if (srcL(hdr::lSectCtabOfs + 4 * t) == ofs) dstSetL(hdr::lSectCtabOfs + 4 * t, at);
  }
  return kCopyDone;
}

// Shared lists are not detected here as they are for sections, so each track gets its own copy.
u8 copyTrackCtab(u32 field) {
  const u32 ofs = srcL(field);
  if (!isDataOffset(ofs)) return kCopyDone;
  const u32 at = dstL(hdr::lDataSize);
  const s64 copied = copyChunkList(ofs);
  if (copied < 0) return kCopyNoRoom;
  if (copied > 0) dstSetL(field, at);
  return kCopyDone;
}

u8 copyBlock(u32 ofsField, u32 size) {
  const u8* block = styleAt(saveState.copySrc, srcL(ofsField), size);
  const u32 at = dstL(hdr::lDataSize);
  if (block == nullptr || !append(block, size)) return kCopyNoRoom;
  dstSetL(ofsField, at);
  return kCopyDone;
}

template <size_t N>
s32 runCopy(StyleArea source, StyleArea destination, const std::array<CopyStep, N>& steps) {
  StyleSaveState& s = saveState;
  s.copySrc = headerOfArea(source);
  s.copyDst = destination;
  s.copyDstKind = acc_LTempAreaKind(destination.top);
  if (!s.copySrc.valid() || !dst().valid() || source.top == destination.top) return kCopyNoRoom;
  // The first append must land at offset 0, on the header itself.
  dstSetL(hdr::lDataSize, 0);
  // The OTS area is no part of lDataSize, so it is copied apart from the steps.
  std::memmove(dst().header - kOtsAreaSize, s.copySrc.header - kOtsAreaSize, kOtsAreaSize);
  u8 result = kCopyDone;
  for (CopyStep step : steps) {
    result = step();
    if (result != kCopyDone) break;
  }
  return result;
}

}  // namespace

// Both tables start with the header step, which the others build on. The ghost table puts one
// ghost record in place of the first list and the sequence data.
const std::array<CopyStep, 6> acc_ptBCopyStepTbl = {
    acc_BCurStyleCopyStepHeader,  acc_BCurStyleCopyStepBlock1344, acc_BCurStyleCopyStepList1,
    acc_BCurStyleCopyStepSeqData, acc_BCurStyleCopyStepBlock640,  acc_BCurStyleCopyStepList2};
const std::array<CopyStep, 5> acc_ptBCopyGhostStepTbl = {
    acc_BCurStyleCopyStepHeader, acc_BCurStyleCopyStepBlock1344, acc_BCurStyleCopyStepGhost,
    acc_BCurStyleCopyStepBlock640, acc_BCurStyleCopyStepList2};

s32 acc_SLLoadStyleCurrentToDisk(StyleArea source, StyleArea destination) {
  return runCopy(source, destination, acc_ptBCopyStepTbl);
}

s32 acc_SLLoadStyleCurrentToUsr(StyleArea source, StyleArea destination) {
  const StyleRef src = headerOfArea(source);
  if (!src.valid()) return kCopyNoRoom;
  const u16 path = hdrHalf(src, hdr::hPathId);
  // Data is copied whole when the path id is the user value or none, or when any of the low 17
  // preset bits is set; otherwise a reference to the source file is enough.
  const bool whole =
      path == kUserPath || path == kNoPath || (hdrWord(src, hdr::lPresetFlg) & kPresetBits) != 0;
  return whole ? runCopy(source, destination, acc_ptBCopyStepTbl)
               : runCopy(source, destination, acc_ptBCopyGhostStepTbl);
}

// Needed before a user-style copy that takes the ghost table; only the ghost step reads it.
void acc_VSetCopySourcePath(const char* path) {
  saveState.copySourcePath = path;
}

u8 acc_BCurStyleCopyStepHeader() {
  u8 result = kCopyNoRoom;
  if (append(saveState.copySrc.header, kStyleHeaderSize)) {
    // The copied header brought the source's lDataSize with it, and append added to that value, so
    // the true size is written here.
    dstSetL(hdr::lDataSize, kStyleHeaderSize);
    result = kCopyDone;
  }
  const StyleRef d = dst();
  if (!d.valid()) return kCopyNoRoom;
  // These still hold source offsets. A step that copies the data sets its field again; the ghost
  // table has no step for lDSetupOfs, which therefore stays 0.
  for (u32 field : {hdr::lISetupOfs, hdr::lDSetupOfs, hdr::lRvceISetupOfs, hdr::lRvceDSetupOfs}) {
    wr32(d.header + field, 0);
  }
  // Each call clears a run of neighbouring fields, from the first named up to but not including
  // the second, so it depends on the header's field order.
  std::memset(d.header + hdr::lGhostOfs, 0, hdr::bSectName - hdr::lGhostOfs);
  std::memset(d.header + hdr::lTrkSeqOfs, 0, hdr::lSdecDummyCnt - hdr::lTrkSeqOfs);
  return result;
}

u8 acc_BCurStyleCopyStepBlock1344() {
  return copyBlock(hdr::lISetupOfs, kSetupBlockSize);
}

u8 acc_BCurStyleCopyStepList1() {
  return copyList(hdr::lDSetupOfs);
}

u8 acc_BCurStyleCopyStepSeqData() {
  for (u32 s = 0; s < kSectionCount; ++s) {
    if (copySequence(hdr::lSectSeqOfs + 4 * s) != kCopyDone) return kCopyNoRoom;
    if (copySectionCtab(s) != kCopyDone) return kCopyNoRoom;
    for (u32 t = 0; t < kStyleTrackCount; ++t) {
      // Track offsets are 4-byte entries, section by section: section 2, track 3 lies at 4 * (2 *
      // kStyleTrackCount + 3).
      const u32 slot = 4 * (kStyleTrackCount * s + t);
      if (copySequence(hdr::lTrkSeqOfs + slot) != kCopyDone) return kCopyNoRoom;
      if (copyTrackCtab(hdr::lTrkCtabOfs + slot) != kCopyDone) return kCopyNoRoom;
    }
  }
  return kCopyDone;
}

u8 acc_BCurStyleCopyStepBlock640() {
  if (srcL(hdr::lRvceISetupOfs) == 0) return kCopyDone;
  // Tested before the tempo and part fields are written, so a block over the area limit changes
  // nothing.
  if (room() < kRevoiceBlockSize) return kCopyNoRoom;
  dstSetL(hdr::lRvceTempo, srcL(hdr::lRvceTempo));
  const StyleRef d = dst();
  if (d.valid()) wr16(d.header + hdr::hRvcePartOn, hdrHalf(saveState.copySrc, hdr::hRvcePartOn));
  return copyBlock(hdr::lRvceISetupOfs, kRevoiceBlockSize);
}

u8 acc_BCurStyleCopyStepList2() {
  return copyList(hdr::lRvceDSetupOfs);
}

u8 acc_BCurStyleCopyStepGhost() {
  FileInfoRecord info;
  fil_com_SetCateID(&info, static_cast<u8>(fil_com_GetCateIDFromExtstr()));
  fil_com_SetFileID(&info, hdrHalf(saveState.copySrc, hdr::hPathId));
  if (fil_com_GetFilePathFromFFSID() == kNotFound) return kCopyNoPath;
  const char* name = fil_com_GetLongNameFromFilInf(saveState.copySourcePath);
  const char* full = name != nullptr ? fil_com_MakePath(name) : nullptr;
  // The path is built in a bounded buffer; one that does not fit fails the step.
  std::array<char, kGhostPathCapacity> path{};
  const std::string_view text = full != nullptr ? std::string_view(full) : std::string_view();
  // The array has 256 bytes and keeps its last one as terminator, so a path of 255 characters fits
  // and one of 256 is refused.
  if (text.empty() || text.size() >= path.size()) return kCopyNoPath;
  text.copy(path.data(), text.size());
  const u32 len = static_cast<u32>(text.size());
  // Head and path are checked against the limit together, so the head is not written when the path
  // would exceed it.
  if (static_cast<u64>(dstL(hdr::lDataSize)) + len + kChunkHead > kAreaDataLimit) {
    return kCopyNoRoom;
  }
  const u32 at = dstL(hdr::lDataSize);
  // Same layout as a file chunk, with a big-endian length that leaves out the terminator: 40
  // characters give 0, 0, 0, 40.
  const u8 head[kChunkHead] = {'G',
                               'h',
                               's',
                               't',
                               static_cast<u8>(len >> 24),
                               static_cast<u8>(len >> 16),
                               static_cast<u8>(len >> 8),
                               static_cast<u8>(len)};
  if (!append(head, kChunkHead) || !append(reinterpret_cast<const u8*>(path.data()), len)) {
    return kCopyNoRoom;
  }
  // No section holds data of its own now, and all 17 low alias bits mark them as unresolved. The
  // header is changed only after the record is stored, so a failed append leaves no ghost offset
  // behind.
  dstSetL(hdr::lSectFlg, 0);
  dstSetL(hdr::lAliasFlg, kWholeStyleAlias);
  dstSetL(hdr::lGhostOfs, at);
  return kCopyDone;
}

}  // namespace fw
