/*
 * Copies a style already in the internal form into a load area, from a preset image or block by
 * block from a file, without parsing chunks. The area begins with an OTS part of kOtsAreaSize
 * bytes; header and data follow it. A route runs as an Ini call, a load call, then End or Stop,
 * and all share styleLoad: Ini restarts it and sets the byte budget lStyleBufRem, loading spends
 * that budget, and End or Stop sets the style number to -1. The file route also keeps its progress
 * there, so it can pause between blocks.
 */
#include "engine/acc/internal/styleCopyLoad.h"

#include <algorithm>
#include <cstring>

#include "engine/acc/accQuery.h"
#include "engine/acc/apm.h"
#include "engine/acc/internal/styleCompactCopy.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/styleLoad.h"

namespace fw {

namespace {

// Adds the widening to a header offset field when `keep` says it holds an offset.
template <typename Keep>
void shiftOffset(u8* header, u32 field, Keep keep) {
  const u32 value = rd32(header + field);
  if (keep(value)) wr32(header + field, value + kHeaderWidening);
}

// An older preset's 512-byte header becomes a full header: the data move up, the
// new fields are zero and every offset the old header holds follows the data.
void widenOldHeader(u8* header, u32 size) {
  // The move must come first: the range cleared next is where the old data began. Source and
  // target can overlap, hence memmove. The caller has checked that size is at least 512 and that
  // 2728 more bytes fit.
  std::memmove(header + kStyleHeaderSize, header + kOldHeaderSize, size - kOldHeaderSize);
  std::memset(header + kOldHeaderSize, 0, kHeaderWidening);
  const auto always = [](u32) { return true; };
  const auto nonZero = [](u32 v) { return v != 0; };
  // Both 0 and 0xFFFFFFFF are marks here, not offsets. Adding 2728 to 0xFFFFFFFF would wrap to
  // 2727 and pass for a real offset.
  const auto sequence = [](u32 v) { return v != 0 && v != 0xFFFFFFFF; };
  shiftOffset(header, hdr::lDataSize, always);
  shiftOffset(header, hdr::lISetupOfs, always);
  for (u32 field : {hdr::lDSetupOfs, hdr::lGhostOfs, hdr::lRvceISetupOfs, hdr::lRvceDSetupOfs}) {
    shiftOffset(header, field, nonZero);
  }
  for (u32 s = 0; s < kSectionCount; ++s) {
    shiftOffset(header, hdr::lSectSeqOfs + 4 * s, sequence);
    shiftOffset(header, hdr::lSectCtabOfs + 4 * s, nonZero);
  }
  for (u32 k = 0; k < kCtabRecordCount; ++k) shiftOffset(header, hdr::lCtabOfs + 4 * k, nonZero);
}

// Ends the OTS job of a file copy: the header and data follow the OTS area.
void endOtsJob() {
  StyleLoadState& st = styleLoad;
  rst_SLLoadEndOtsFromUser();
  st.otsJobPending = false;
  // The full OTS area is charged, however few OTS bytes the file held. The min below stops a
  // smaller budget at 0 instead of letting it wrap.
  st.lLoadStyleBuf = kOtsAreaSize;
  st.lStyleBufRem -= std::min(st.lStyleBufRem, kOtsAreaSize);
}

u32 inputLeft() {
  const StyleLoadState& st = styleLoad;
  // Absent or spent input counts as 0, which also keeps the difference below from becoming a huge
  // unsigned value.
  if (st.pbLoadDiskBuf == nullptr || st.pbLoadDiskBuf >= st.pbLoadDiskBufEnd) return 0;
  return static_cast<u32>(st.pbLoadDiskBufEnd - st.pbLoadDiskBuf);
}

}  // namespace

void acc_VStyleCopyInit(const StyleJobRecord& job) {
  StyleLoadState& st = styleLoad;
  StyleLoadInfo info;
  const bool usable = acc_ORestartLoadState(job, info);
  st.bLoadStyleFlag = kLoadInputDone;  // the copy's mark for its first block
  if (!usable) return;
  // The whole area, as for a play work-space area; the OTS step takes its share.
  st.lStyleBufRem = info.areaSize;
}

s32 acc_SLGetOtsData() {
  StyleLoadState& st = styleLoad;
  st.otsJob = StyleJobRecord{};
  st.otsJob.tempArea = st.areaTop;
  st.otsJob.tempAreaSize = kOtsAreaSize;
  const s32 failed = rst_SLLoadOtsFromPreset(&st.otsJob, static_cast<u32>(st.shLoadStyleNum));
  // The OTS share is charged before the result is judged, so the budget covers just header and
  // data from here on, even after a failure.
  st.lStyleBufRem -= std::min(st.lStyleBufRem, kOtsAreaSize);
  // OTS data larger than their area count as a failure, since they would reach into the header
  // that starts at kOtsAreaSize.
  return failed != 0 || st.otsJob.dataSize > kOtsAreaSize ? 1 : 0;
}

void acc_VGetStyleData(s16 /*styleNumber*/) {
  StyleLoadState& st = styleLoad;
  // The preset table's base service answers 0 in this system: there is no table in
  // memory, so no preset image is found.
  rsm_acdm_LGetStyPstAdr();
  // With a size of 0, acc_BStyleCopyLoadFromRom copies nothing and answers kLoadInputDone when an
  // area is set.
  st.pbLoadDiskBuf = nullptr;
  st.pbLoadDiskBufEnd = nullptr;
  st.lLoadDataSize = 0;
}

u8 acc_BStyleCopyLoadFromRom() {
  StyleLoadState& st = styleLoad;
  const u32 size = st.lLoadDataSize;
  if (st.areaTop == nullptr || size > st.lStyleBufRem || size > st.areaSize - kOtsAreaSize) {
    return kLoadNoRoom;
  }
  if (size == 0 || inputLeft() < size) return kLoadInputDone;
  u8* header = st.areaTop + kOtsAreaSize;
  std::memcpy(header, st.pbLoadDiskBuf, size);
  u32 taken = size;
  // A setup offset of 512 means the setup block directly follows a 512-byte header, which marks
  // the older form. The size test comes first so that a whole old header has been copied before it
  // is read.
  if (size >= kOldHeaderSize && rd32(header + hdr::lISetupOfs) == kOldHeaderSize) {
    // Widening needs room beyond the first check: an image of 1512 bytes ends up taking 4240. That
    // first check also ensures that subtracting size from the budget cannot wrap.
    if (st.lStyleBufRem - size < kHeaderWidening ||
        st.areaSize - kOtsAreaSize - size < kHeaderWidening) {
      return kLoadNoRoom;
    }
    widenOldHeader(header, size);
    taken += kHeaderWidening;
  }
  wr16(header + hdr::hPathId, st.hStylePathID);
  st.lStyleBufRem -= taken;
  return kLoadInputDone;
}

// Works through the 12-byte file header, the OTS data, then header and data. lFileHeaderCount,
// lOtsLeft and otsJobPending hold the place reached, so the next block continues there.
u8 acc_BStyleCopyLoadFromFile() {
  StyleLoadState& st = styleLoad;
  if (st.areaTop == nullptr) return kLoadMalformed;
  if (st.lFileHeaderCount < kFileHeaderSize) {
    if (st.lFileHeaderCount == 0) st.lLoadStyleBuf = 0;
    u8 byte;
    while (st.lFileHeaderCount < kFileHeaderSize) {
      // Running out of bytes inside the file header is malformed, not a reason to wait for another
      // block.
      if (!acc_ONextInputByte(byte)) return kLoadMalformed;
      st.sLoadHeaderFromFFS[st.lFileHeaderCount++] = byte;
    }
    if (!std::equal(acc_btStyIntFmtHeader.begin(), acc_btStyIntFmtHeader.end(),
                    st.sLoadHeaderFromFFS.begin())) {
      return kLoadMalformed;
    }
    st.lOtsLeft = rd32(st.sLoadHeaderFromFFS.data() + 8);
    // The job is pending even for an OTS length of 0, because endOtsJob must still move the write
    // position past the OTS area.
    st.otsJobPending = true;
    if (st.lOtsLeft != 0) rst_SLLoadIniOtsFromUser();
  }
  while (st.otsJobPending) {
    if (st.lOtsLeft == 0) {
      endOtsJob();
      break;
    }
    // With 100 OTS bytes and 60 in this block, 60 are taken and the call returns; the next block
    // supplies 40. The zero test above precedes this one, so the job ends even if the block ends
    // with it.
    const u32 part = std::min(st.lOtsLeft, inputLeft());
    if (part == 0) return kLoadInputDone;
    // The OTS service takes its part of the input; a failing service still has its
    // bytes passed over, so the header lands in its place.
    if (rst_SLLoadOtsFromUser() != 0) rst_SLStopLoadOtsFromUser();
    st.pbLoadDiskBuf += part;
    st.lOtsLeft -= part;
  }
  while (inputLeft() != 0) {
    // Tested only while input remains, so a style that fills the area exactly still succeeds.
    if (st.lStyleBufRem == 0 || st.lLoadStyleBuf >= st.areaSize) return kLoadNoRoom;
    st.areaTop[st.lLoadStyleBuf++] = *st.pbLoadDiskBuf++;
    --st.lStyleBufRem;
  }
  return kLoadInputDone;
}

s32 acc_SLLoadIniStyleFromPreset(const StyleJobRecord& job) {
  // Init must run first: the OTS step uses the area and the budget it sets. If that step fails, no
  // load start is sent.
  acc_VStyleCopyInit(job);
  if (acc_SLGetOtsData() != 0) return 1;
  acc_VSendLoadStart();
  return kStyleLoadOk;
}

s32 acc_SLLoadStyleFromPreset(const StyleJobRecord& /*job*/) {
  acc_VGetStyleData(styleLoad.shLoadStyleNum);
  return acc_BStyleCopyLoadFromRom() == kLoadNoRoom ? kStyleLoadNoRoom : kStyleLoadOk;
}

s32 acc_SLLoadIniStyleFromFFS(const StyleJobRecord& job) {
  acc_VStyleCopyInit(job);
  acc_VSendLoadStart();
  return kStyleLoadOk;
}

s32 acc_SLLoadStyleFromFFS(const StyleJobRecord& job) {
  StyleLoadState& st = styleLoad;
  st.pbLoadDiskBuf = job.tempArea;
  st.pbLoadDiskBufEnd = job.tempArea == nullptr ? nullptr : job.tempArea + job.dataSize;
  const u8 status = acc_BStyleCopyLoadFromFile();
  if (status == kLoadNoRoom) return kStyleLoadNoRoom;
  if (status == kLoadMalformed) return kStyleLoadMalformed;
  const bool lastBlock = job.moreData == 0;
  // Only the last block is checked, as earlier ones may leave the header incomplete. The position
  // test comes first, so the magic is read only when writing has reached kStyleDataTop.
  if (lastBlock && (st.lLoadStyleBuf < kStyleDataTop ||
                    rd32(st.areaTop + kOtsAreaSize + hdr::lMagic) != kStyleMagic)) {
    return kStyleLoadMalformed;
  }
  return kStyleLoadOk;
}

s32 acc_SLLoadEndStyleFromPreset(const StyleJobRecord& /*job*/) {
  styleLoad.shLoadStyleNum = -1;
  return kStyleLoadOk;
}

s32 acc_SLStopLoadStyleFromPreset(const StyleJobRecord& job) {
  return acc_SLLoadEndStyleFromPreset(job);
}

s32 acc_SLLoadEndStyleFromFFS(const StyleJobRecord& /*job*/) {
  StyleLoadState& st = styleLoad;
  st.shLoadStyleNum = -1;
  // A file that stops inside its OTS data leaves the job open, so it is closed here.
  if (st.otsJobPending) {
    rst_SLLoadEndOtsFromUser();
    st.otsJobPending = false;
  }
  return kStyleLoadOk;
}

s32 acc_SLStopLoadStyleFromFFS(const StyleJobRecord& job) {
  // The job stays pending after the stop, so the End call below closes it as well.
  if (styleLoad.otsJobPending) rst_SLStopLoadOtsFromUser();
  return acc_SLLoadEndStyleFromFFS(job);
}

s32 acc_SLLoadIniStyleFFStoFD(const StyleJobRecord& job) {
  acc_VStyleCopyInit(job);
  return kStyleLoadOk;
}

s32 acc_SLLoadIniAliasStyleFromPreset(const StyleJobRecord& job) {
  acc_VStyleCopyInit(job);
  return kStyleLoadOk;
}

s32 acc_SLLoadIniStylePREtoFD(const StyleJobRecord& job) {
  acc_VStyleCopyInit(job);
  return acc_SLGetOtsData() != 0 ? 1 : kStyleLoadOk;
}

s32 acc_SLLoadIniStylePREtoFFS(const StyleJobRecord& job) {
  const StyleArea area = acc_LGetTempTopAdr(3);
  // The request's info is copied so that its area can be replaced by play area 3 without changing
  // the caller's data. The copy lives only for this call.
  StyleLoadInfo info =
      job.info != nullptr ? *static_cast<const StyleLoadInfo*>(job.info) : StyleLoadInfo{};
  info.areaTop = area.top;
  info.areaSize = area.size;
  StyleJobRecord inArea = job;
  inArea.info = &info;
  acc_VStyleCopyInit(inArea);
  return acc_SLGetOtsData() != 0 ? 1 : kStyleLoadOk;
}

s32 acc_SLLoadStylePREtoFFS(const StyleJobRecord& job) {
  StyleLoadState& st = styleLoad;
  if (st.shLoadStyleNum == -1) return kStyleLoadOk;
  acc_VGetStyleData(st.shLoadStyleNum);
  const u8 status = acc_BStyleCopyLoadFromRom();
  // The preset now in area 3 goes to the request's area as a user style.
  const auto* info = static_cast<const StyleLoadInfo*>(job.info);
  if (info != nullptr) {
    acc_VSetCopySourcePath(info->currentPath);
    acc_SLLoadStyleCurrentToUsr(acc_LGetTempTopAdr(3), {info->areaTop, info->areaSize});
  }
  // A further call that still finds -1 returns ok at once and copies nothing.
  st.shLoadStyleNum = -1;
  return status == kLoadNoRoom ? kStyleLoadNoRoom : kStyleLoadOk;
}

namespace {
s32 endLoad() {
  styleLoad.shLoadStyleNum = -1;
  return kStyleLoadOk;
}
}  // namespace

s32 acc_SLLoadEndStylePREtoFFS(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLStopLoadStylePREtoFFS(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLLoadEndStyleFDtoFFS(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLStopLoadStyleFDtoFFS(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLLoadEndStylePREtoFD(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLStopLoadStylePREtoFD(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLLoadEndStyleFFStoFD(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLStopLoadStyleFFStoFD(const StyleJobRecord& job) {
  if (styleLoad.otsJobPending) rst_SLStopLoadOtsFromUser();
  return acc_SLLoadEndStyleFromFFS(job);
}
s32 acc_SLLoadEndAliasStyleFromPreset(const StyleJobRecord& /*job*/) {
  return endLoad();
}
s32 acc_SLStopLoadAliasStyleFromPreset(const StyleJobRecord& /*job*/) {
  return endLoad();
}

// The preset table's base service answers 0 here: there is no table, so no preset is read.
const u8* acc_LGetRomStyleTopAddress(u32 /*styleNumber*/) {
  rsm_acdm_LGetStyPstAdr();
  return nullptr;
}

u16 acc_hGetPresetStyleDispTempo(u32 styleNumber) {
  const u8* image = acc_LGetRomStyleTopAddress(styleNumber);
  // With no image, a tempo word of 0 goes through the same conversion.
  return image != nullptr ? apm_HGetDispTempo(rd32(image + hdr::lTempo)) : apm_HGetDispTempo(0);
}

void acc_VGetLoadPrameter(LoadParameter* out) {
  if (out == nullptr) return;
  // Reads play area 2. Without a valid header the caller's values stay as they were.
  const StyleRef header = headerOfArea(acc_LGetTempTopAdr(2));
  if (!header.valid()) return;
  out->beatNum = hdrByte(header, hdr::bBeatNum);
  out->beatDen = hdrByte(header, hdr::bBeatDen);
  out->tempo = hdrWord(header, hdr::lTempo);
}

}  // namespace fw
