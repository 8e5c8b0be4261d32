/*
 * Runs a style load as a state machine whose whole state lives in styleLoad. acc_VStyleLoadInit
 * prepares it; acc_SLLoadChgStyle then points the reader at the job's bytes and calls chunk
 * handlers, picked by bLoadStylePart, for as long as bLoadStyleFlag says to carry on. An image may
 * arrive in several blocks, with moreData set on every block but the last. my_acc_oLoadStyle goes
 * through the full order for an image in memory and then passes the result to the play side.
 */
#include "engine/acc/styleLoad.h"

#include <algorithm>

#include "engine/acc/accControl.h"
#include "engine/acc/accSectChange.h"
#include "engine/acc/apm.h"
#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleCtab.h"
#include "engine/acc/internal/styleExtraChunk.h"
#include "engine/acc/internal/styleGhost.h"
#include "engine/acc/internal/styleSetupLoad.h"
#include "engine/acc/internal/styleTrackLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u32 kLoadStartWord = 0x05010000;
constexpr u8 kLoadStartSource = 19;

// The handler's result becomes the new bLoadStyleFlag, so anything but kLoadCarryOn ends the loop
// in acc_SLLoadChgStyle. A code without its own case goes to acc_BStyleChunkCheck.
u8 runChunkHandler(u8 code) {
  switch (code) {
    case kChunkMThd:
      return acc_BLoadStyleHeaderChunk();
    case kChunkMTrk:
    case kChunkMTrkSection:
      return acc_BLoadStyleTrackChunk();
    case kChunkCASM:
      return acc_BLoadStyleCasmChunk();
    case kChunkCSEG:
      return acc_BLoadStyleCsegChunk();
    case kChunkSdec:
      return acc_BLoadStyleSdecChunk();
    case kChunkCtab:
      return acc_BLoadStyleCtabChunk();
    case kChunkCntt:
      return acc_BLoadStyleCnttChunk();
    case kChunkCtb2:
      return acc_BLoadStyleCtb2Chunk();
    case kChunkMHhd:
    case kChunkMHtr:
    case kChunkSkipped:
      return acc_BLoadStyleNoUseChunk();
    case kChunkGhst:
      return acc_BLoadStyleGhostChunk();
    case kChunkRsec:
      return acc_BLoadStyleRsecChunk();
    case kChunkRtrk:
      return acc_BLoadStyleRtrkChunk();
    case kChunkOTSc:
      return acc_BLoadStyleOTSChunk();
    case kChunkRvce:
      return acc_BLoadStyleRvceChunk();
    case kChunkTdec:
      return acc_BLoadStyleTdecChunk();
    case kChunkFNRc:
      return acc_BLoadStyleTWPChunk();
    default:
      return acc_BStyleChunkCheck();
  }
}

}  // namespace

void acc_VLoadInitModule() {
  acc_VResetStyleLoadState();
  styleLoad.bLoadOkNg = 0;
  styleLoad.shLoadStyleNum = -1;
}

// Returns early, with the remaining steps undone, when acc_ORestartLoadState refuses the job. It
// reports nothing to the caller.
void acc_VStyleLoadInit(const StyleJobRecord& job) {
  StyleLoadState& st = styleLoad;
  StyleLoadInfo info;
  if (!acc_ORestartLoadState(job, info)) return;
  // The OTS area is taken out of the load area's size first; only the rest is available to style
  // data.
  st.lStyleBufRem = info.areaSize - kOtsAreaSize;
  st.pLoadCurrentPath = info.currentPath;
  rst_HStartLoad_Inz_OTS();
  std::fill_n(info.areaTop + kOtsMarkFirst, kOtsRecordCount, 0);  // no record loaded yet
  rsm_tw_VFreeTempArea_FNRc();
}

// Consumes one block of input. kStyleLoadOk means either that the load is complete or that the
// block was used up and another is expected.
s32 acc_SLLoadChgStyle(const StyleJobRecord& job) {
  StyleLoadState& st = styleLoad;
  // Without a load area the flag is set to malformed, which also keeps the loop below from running
  // any handler.
  if (st.areaTop == nullptr) {
    st.bLoadStyleFlag = kLoadMalformed;
  } else {
    st.pbLoadDiskBuf = job.tempArea;
    // With no input both pointers are null, giving an empty range instead of a size added to null.
    st.pbLoadDiskBufEnd = job.tempArea == nullptr ? nullptr : job.tempArea + job.dataSize;
  }
  while (st.bLoadStyleFlag == kLoadCarryOn) {
    st.bLoadStyleFlag = runChunkHandler(st.bLoadStylePart);
  }
  if (st.bQLFVer == 0 && st.bCnttCopy == 0x7F) st.bQLFVer = 1;
  if (st.bLoadStyleFlag == kLoadInputDone) {
    if (job.moreData != 0) {
      // The input ran out but more will come: restoring carry-on lets the next call resume at the
      // chunk step held in bLoadStylePart.
      st.bLoadStyleFlag = kLoadCarryOn;
      return kStyleLoadOk;
    }
    acc_VStyleLoadNormalEnd();
  }
  if (st.bLoadStyleFlag == kLoadMalformed) return kStyleLoadMalformed;
  if (st.bLoadStyleFlag == kLoadNoRoom) return kStyleLoadNoRoom;
  return kStyleLoadOk;
}

// Returns kStyleLoadOk even when acc_VStyleLoadInit gave up early, so this result does not prove
// that a load is ready.
s32 acc_SLLoadIniStyleFromFD(const StyleJobRecord& job) {
  acc_VStyleLoadInit(job);
  acc_VSendLoadStart();
  return kStyleLoadOk;
}

s32 acc_SLLoadStyleFromFD(const StyleJobRecord& job) {
  return acc_SLLoadChgStyle(job);
}

// Only forgets the style number; the loaded data stays in its area.
s32 acc_SLLoadEndStyleFromFD(const StyleJobRecord& /*job*/) {
  styleLoad.shLoadStyleNum = -1;
  return kStyleLoadOk;
}

s32 acc_SLStopLoadStyleFromFD(const StyleJobRecord& /*job*/) {
  styleLoad.shLoadStyleNum = -1;
  return kStyleLoadOk;
}

// Same preparation as acc_SLLoadIniStyleFromFD, but without the load-start message.
s32 acc_SLLoadIniStyleFDtoFFS(const StyleJobRecord& job) {
  acc_VStyleLoadInit(job);
  return kStyleLoadOk;
}

void acc_VSendLoadStart() {
  apm_LSendMsg4(kLoadStartSource, kLoadStartWord);
}

u8* acc_LGetLoadDataTopAdr() {
  return styleLoad.areaTop;
}

// The size comes from the loaded header, so it means something only once a header is in the area.
// Without an area it is 0.
u32 acc_LGetLoadDataSize() {
  if (styleLoad.areaTop == nullptr) return 0;
  return hdrWord(acc_sLoadHeader(), hdr::lDataSize) + kOtsAreaSize;
}

u16 my_acc_oGetSectionTimeSignature(u32 section) {
  return section < kSectionCount ? styleLoad.hSectTimeSignature[section] : kDefaultTimeSig;
}

s32 my_acc_oLoadStyle(const u8* image, u32 size, u8 importSeq, u8 indivTs, u8 sectSet) {
  StyleLoadState& st = styleLoad;
  // Both flags are set before any chunk handler runs.
  myacc_SetImportSEQflg(importSeq);
  myacc_SetIndivTSflg(indivTs);
  const StyleArea area = acc_sLoadTempArea();
  st.my_acc_sStyleLoadInfo = StyleLoadInfo{0, area.top, area.size, 0, nullptr};
  st.my_acc_sLoadData = StyleJobRecord{};
  // The job and its info are both members of styleLoad, so this pointer does not dangle after the
  // function returns.
  st.my_acc_sLoadData.info = &st.my_acc_sStyleLoadInfo;
  st.my_acc_sLoadData.tempArea = image;
  // A null image forces the size to 0, whatever the caller passed.
  st.my_acc_sLoadData.dataSize = image == nullptr ? 0 : size;
  const StyleJobRecord& job = st.my_acc_sLoadData;
  s32 result = acc_SLLoadIniStyleFromFD(job);
  if (result == kStyleLoadOk) result = acc_SLLoadStyleFromFD(job);
  if (result == kStyleLoadOk) result = acc_SLLoadEndStyleFromFD(job);
  // A failed load stops here, before the section set is changed or the play side is given the
  // area.
  if (result != kStyleLoadOk) return result;
  acc_VSetSectSet(sectSet);
  acc_VStyleLoadEnd(0, area);
  return kStyleLoadOk;
}

}  // namespace fw
