/*
 * Keeps the saver's single state record and moves its bytes into the caller's blocks. Writers
 * either collect a piece in the staging buffer or name a range of the save area; both become one
 * pending copy that acc_BSaveStyleWriteDisk carries on across calls. A new piece may begin only
 * when that copy is complete, as there is one set of counters. The save area is reached by header
 * offsets, and its header is looked up at each access.
 */
#include "engine/acc/internal/styleSaveWork.h"

#include <algorithm>
#include <cstring>

#include "engine/acc/accQuery.h"
#include "engine/acc/styleWriter.h"

namespace fw {

StyleSaveState saveState;

namespace {

constexpr u32 kMaxVarLen = 0x0FFFFFFF;  // largest four-byte variable-length number

}  // namespace

StyleRef acc_saveHeader() {
  return headerOfArea(acc_LGetTempTopAdr(saveState.saveAreaKind));
}

// Without a valid header the readers give 0, which callers take as no sequence or no data, and the
// setters below do nothing.
u8 svB(u32 field) {
  const StyleRef h = acc_saveHeader();
  return h.valid() ? hdrByte(h, field) : 0;
}
u16 svH(u32 field) {
  const StyleRef h = acc_saveHeader();
  return h.valid() ? hdrHalf(h, field) : 0;
}
u32 svL(u32 field) {
  const StyleRef h = acc_saveHeader();
  return h.valid() ? hdrWord(h, field) : 0;
}
void svSetB(u32 field, u8 v) {
  const StyleRef h = acc_saveHeader();
  if (h.valid()) h.header[field] = v;
}
void svSetH(u32 field, u16 v) {
  const StyleRef h = acc_saveHeader();
  if (h.valid()) wr16(h.header + field, v);
}
void svSetL(u32 field, u32 v) {
  const StyleRef h = acc_saveHeader();
  if (h.valid()) wr32(h.header + field, v);
}
u32 svSectSeq(u32 s) {
  return s < kSectionCount ? svL(hdr::lSectSeqOfs + 4 * s) : 0;
}
u32 svSectCtab(u32 s) {
  return s < kSectionCount ? svL(hdr::lSectCtabOfs + 4 * s) : 0;
}
// The table runs section by section: section 2, track 3 is entry 16 * 2 + 3 = 35, at byte 140. The
// bounds keep a wrong number from reading a neighbouring entry.
u32 svTrkSeq(u32 s, u32 t) {
  return s < kSectionCount && t < kStyleTrackCount
             ? svL(hdr::lTrkSeqOfs + 4 * (kStyleTrackCount * s + t))
             : 0;
}
u32 svTrkCtab(u32 s, u32 t) {
  return s < kSectionCount && t < kStyleTrackCount
             ? svL(hdr::lTrkCtabOfs + 4 * (kStyleTrackCount * s + t))
             : 0;
}
u8* svAt(u32 ofs, u32 len) {
  return styleAt(acc_saveHeader(), ofs, len);
}

u32 acc_LSaveAreaRoom() {
  const u32 used = svL(hdr::lDataSize);
  return used < kAreaDataLimit ? kAreaDataLimit - used : 0;
}

void acc_VSaveSetBlock(u8* block, u32 size) {
  StyleSaveState& st = saveState;
  st.pbDiskBuf = block;
  st.pbDiskBufEnd = block == nullptr ? nullptr : block + size;
  st.pbBlockTop = block;
  // Ties the block to its place in the image, so acc_VSaveLengthPatch can turn an image position
  // into an address.
  st.lBlockStart = st.lStyleTotalSize;
}

bool acc_OSavePending() {
  return saveState.lDataCount < saveState.lDataSize;
}

// With 300 bytes pending and 100 free, it copies 100 and returns kSaveBlockFull; the call with the
// next block copies the other 200. A piece that fills the block exactly is complete.
u8 acc_BSaveStyleWriteDisk() {
  StyleSaveState& st = saveState;
  if (!acc_OSavePending()) return kSaveStepDone;
  const u8* source = st.pendingFromArea ? svAt(st.lStyleBuf, st.lDataSize) : st.bStyleWk.data();
  if (source == nullptr) {
    // Drops the pending copy, so a later call does not try the unreadable range again.
    st.lDataSize = st.lDataCount;
    return kSaveFailed;
  }
  while (st.lDataCount < st.lDataSize) {
    if (st.pbDiskBuf == nullptr || st.pbDiskBuf >= st.pbDiskBufEnd) return kSaveBlockFull;
    const u32 n = std::min<u32>(st.lDataSize - st.lDataCount,
                                static_cast<u32>(st.pbDiskBufEnd - st.pbDiskBuf));
    std::memcpy(st.pbDiskBuf, source + st.lDataCount, n);
    st.pbDiskBuf += n;
    st.lDataCount += n;
    st.lStyleTotalSize += n;
    st.lStyleChunkSize += n;
  }
  return kSaveStepDone;
}

void acc_VSaveStageBegin() {
  saveState.lStyleWkSize = 0;
  saveState.stagingOverflow = false;
}

void acc_VWriteStyleWk(u32 count, const u8* bytes) {
  StyleSaveState& st = saveState;
  if (count == 0) return;
  // Overflow sticks until the next acc_VSaveStageBegin, so a shorter write cannot slip in behind a
  // missing one, and acc_BSaveStageOut refuses the whole piece.
  if (st.stagingOverflow || count > kSaveStagingSize - st.lStyleWkSize) {
    st.stagingOverflow = true;
    return;
  }
  std::memcpy(st.bStyleWk.data() + st.lStyleWkSize, bytes, count);
  st.lStyleWkSize += count;
}

void acc_VWriteStyleWkList(std::initializer_list<u8> bytes) {
  acc_VWriteStyleWk(static_cast<u32>(bytes.size()), bytes.begin());
}

// Overwrites the counters of the pending copy, so an unfinished one would be lost; callers finish
// it first.
u8 acc_BSaveStageOut() {
  StyleSaveState& st = saveState;
  if (st.stagingOverflow) return kSaveFailed;
  st.pendingFromArea = false;
  st.lStyleBuf = 0;
  st.lDataCount = 0;
  st.lDataSize = st.lStyleWkSize;
  return acc_BSaveStyleWriteDisk();
}

u8 acc_BSaveAreaOut(u32 ofs, u32 size) {
  StyleSaveState& st = saveState;
  st.pendingFromArea = true;
  st.lStyleBuf = ofs;
  st.lDataCount = 0;
  st.lDataSize = size;
  return acc_BSaveStyleWriteDisk();
}

void acc_VSaveLengthPatch(u32 fieldPos, u32 value, bool inPlace) {
  StyleSaveState& st = saveState;
  if (st.bStyleSizeCount < kPatchCapacity) {
    st.lStyleDataAddress[st.bStyleSizeCount] = fieldPos;
    st.lStyleDataSize[st.bStyleSizeCount] = value;
    ++st.bStyleSizeCount;
  }
  // The field is written only if its four bytes are already in this block: with 40 bytes written,
  // offset 18 qualifies and offset 38 does not. The table entry above is made in either case while
  // there is room.
  if (!inPlace || st.pbBlockTop == nullptr || fieldPos < st.lBlockStart ||
      fieldPos - st.lBlockStart > static_cast<u32>(st.pbDiskBuf - st.pbBlockTop) ||
      static_cast<u32>(st.pbDiskBuf - st.pbBlockTop) - (fieldPos - st.lBlockStart) < 4) {
    return;
  }
  u8* field = st.pbBlockTop + (fieldPos - st.lBlockStart);
  putBe32(field, value);
}

// At a division of 480, 1920 ticks become 480. The default division returns the ticks without the
// upper limit, which is why acc_VWriteDeltaTimeWork applies it again.
u32 acc_LSaveTicks(u32 ticks) {
  const u32 division = saveState.acc_division;
  if (division == kDefaultDivision) return ticks;
  return static_cast<u32>(
      std::min<u64>(static_cast<u64>(ticks) * division / kDefaultDivision, kMaxVarLen));
}

void acc_VWriteDeltaTimeWork(u32 ticks) {
  u8 encoded[5];
  const u32 n = acc_LEncodeVarLen(std::min(acc_LSaveTicks(ticks), kMaxVarLen), encoded);
  acc_VWriteStyleWk(n, encoded);
}

// 83 60 gives 3 << 7 | 0x60 = 480 and a count of 2. When the count is 0, value may hold part of a
// number, so callers must test the count.
u32 acc_VGetDeltaTime(const u8* bytes, u32 avail, u32& value) {
  value = 0;
  for (u32 i = 0; i < std::min<u32>(avail, 4); ++i) {
    value = value << 7 | (bytes[i] & 0x7F);
    if ((bytes[i] & 0x80) == 0) return i + 1;
  }
  return 0;
}

// 6/8 at a time base of 1920 is 6 * 1920 * 4 >> 3 = 5760 ticks. The limit of 31 keeps the shift
// within the 64-bit width.
u32 acc_LMeasureTicks(u16 timeSig, u16 timeBase) {
  const u32 power = std::min<u32>(timeSig & 0xFF, 31);
  return static_cast<u32>((static_cast<u64>(timeSig >> 8) * timeBase * 4) >> power);
}

// 0xFF means no second byte, so it cannot be sent as one. The lengths 8 and 9 include the closing
// F7.
void acc_VWriteTqStyleWk(u8 high, u8 mid, u8 low, u8 first, u8 second) {
  if (second == 0xFF) {
    acc_VWriteStyleWkList({0xF0, 0x08, 0x43, 0x10, 0x4C, high, mid, low, first, 0xF7});
  } else {
    acc_VWriteStyleWkList({0xF0, 0x09, 0x43, 0x10, 0x4C, high, mid, low, first, second, 0xF7});
  }
}

u32 acc_LCtabRecordAt(u32 ofs) {
  const u8* head = ofs != 0 ? svAt(ofs, 8) : nullptr;
  if (head == nullptr || head[0] == 0xFF) return 0;
  const u32 body = rdBe32(head + 4);
  return svAt(ofs, 8) != nullptr && body <= kAreaDataLimit && svAt(ofs + 8, body) != nullptr ? ofs
                                                                                             : 0;
}

// The next record starts behind the 8-byte head and the body, and it is checked in full before its
// offset is returned, so a walk can use each result directly.
u32 acc_LNextCtabRecord(u32 ofs) {
  if (acc_LCtabRecordAt(ofs) == 0) return 0;
  return acc_LCtabRecordAt(ofs + 8 + rdBe32(svAt(ofs, 8) + 4));
}

bool acc_OIsCtb2(u32 ofs) {
  const u8* head = svAt(ofs, 4);
  return head != nullptr && std::memcmp(head, "Ctb2", 4) == 0;
}

// The stage has to return to kStageStart together with the step change, or the next step would
// begin in the middle.
void acc_VSaveNextStep() {
  ++saveState.bStylePart;
  saveState.bStepStage = 0;
}

}  // namespace fw
