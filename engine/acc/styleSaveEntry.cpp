/*
 * Writes the style held in the save area out in two forms, with thin route functions on top. The
 * toFD routes run writer steps chosen by saveState.bStylePart, while the toFFS routes copy a
 * header, optional quick-setting (OTS) data and the raw style bytes. Both fill the caller's block
 * and return 0 until the last one, when they return the total size; the next call continues from
 * saveState. On the toFFS routes the size call must come before the copy, because it builds the
 * header and the OTS job the copy uses.
 */
#include "engine/acc/styleSaveEntry.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/acc/accQuery.h"
#include "engine/acc/engineCommon.h"
#include "engine/acc/internal/styleCompactCopy.h"
#include "engine/acc/internal/styleCopyLoad.h"
#include "engine/acc/internal/styleSaveCtab.h"
#include "engine/acc/internal/styleSaveHeader.h"
#include "engine/acc/internal/styleSaveOts.h"
#include "engine/acc/internal/styleSaveSource.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

// Path ids below this pass acc_oChkPresetData. acc_SLCopyStyle stamps exactly this value, so a
// copied style no longer passes.
constexpr u16 kUserPathLimit = 0x4000;
constexpr s32 kEstimateBase = 8352;
constexpr u32 kRevoiceFields = 32;

// The save area holds a style whose database record may be written.
bool hasTwpRecord() {
  return svH(hdr::hPathId) != kNoPath && svL(hdr::lPresetFlg) == 0;
}

// Step 0 lies below kStepHeader, so acc_SLSaveStyle and my_acc_SLSavePattern return 0 at once
// until acc_VStyleSaveRamClear opens a new save.
void closeSave() {
  saveState.bStylePart = 0;
}

// Turns a step result into the caller's return value. A full block and a failure both give 0;
// bStyleFlag keeps them apart, and only the failure closes the save.
s32 finish(u8 result) {
  StyleSaveState& s = saveState;
  s.bStyleFlag = result;
  if (result == kSaveFinished) return static_cast<s32>(s.lStyleTotalSize);
  if (result == kSaveFailed) closeSave();
  return 0;
}

// Size of the revoice event that field i of a revoice record gives (field 22 none).
u32 revoiceEventSize(u32 field) {
  // Field 22 would fall through to 4 here, so acc_SLGetRevoiceDataSize leaves it out before
  // asking.
  if (field == 14) return 3;
  if (field >= 15 && field <= 21) return 12;
  if (field == 7 || (field >= 24 && field <= 27) || field == 30 || field == 31) return 11;
  return 4;
}

// Estimates the file size as one and a half times the style data plus a fixed part, with TWP and
// revoice data on top. For 10000 bytes of data the first part is (30000 + 8352) / 2 = 19176.
s32 estimateFd(bool addTwp) {
  const u32 used = svL(hdr::lDataSize);
  // The cap keeps an oversized length in the header from inflating the estimate.
  s32 estimate = (3 * static_cast<s32>(std::min(used, kAreaDataLimit)) + kEstimateBase) / 2;
  if (addTwp) estimate += static_cast<s32>(acc_LWriteStyleTWP(used));
  const u32 revoice = svL(hdr::lRvceISetupOfs);
  // An offset of 0 means the style has no revoice block.
  if (revoice != 0) {
    estimate += static_cast<s32>(
        acc_SLGetRevoiceDataSize(svAt(revoice, kRevoiceBlockSize), svL(hdr::lSectFlg)));
  }
  return estimate;
}

// Clears the count and both tables together, so the disk-write accessors give 0 for every index
// afterwards.
void clearPatchTable() {
  StyleSaveState& s = saveState;
  s.bStyleSizeCount = 0;
  s.lStyleDataAddress.fill(0);
  s.lStyleDataSize.fill(0);
}

// Stops and ends the OTS save before freeing its job. Without an open job it does nothing, so it
// may be called twice.
void releaseOtsJob() {
  StyleSaveState& s = saveState;
  if (!s.psOTSSaveWk) return;
  rst_SLStopSaveOtsToUser();
  rst_SLSaveEndOtsToUser();
  s.psOTSSaveWk.reset();
}

// Only marks that no save is open; step, totals and tables keep their values until the next ini
// call.
s32 endSave() {
  saveState.shStyleNum = kNoSaveOpen;
  return 0;
}

// Abandons a copy. A finished copy has already released its OTS job, but a stop can come while one
// is still open, so it is released here.
s32 stopCopy(StyleSaveRequest* request) {
  if (request != nullptr && request->info != nullptr) request->info->saveState = 0;
  releaseOtsJob();
  return endSave();
}

s32 iniSave(StyleSaveRequest* request) {
  acc_VStyleSaveRamClear(request != nullptr ? request->info : nullptr, kSaveAreaKind);
  return 0;
}

// Resets only the copy counters through acc_VStyleCopyRamClear, leaving alone the header and OTS
// job prepared by ffsSize.
s32 iniCopy(StyleSaveRequest* request) {
  acc_VStyleCopyRamClear(request != nullptr ? request->info : nullptr, kSaveAreaKind);
  return 0;
}

// Returns the size of the whole copy (header, OTS data and style) and prepares what
// acc_SLCopyStyle will write: sSaveHeaderToFFS and, if there is OTS data, the job.
s32 ffsSize(StyleSaveRequest* request) {
  StyleSaveState& s = saveState;
  std::copy(acc_btStyIntFmtHeader.begin(), acc_btStyIntFmtHeader.end(), s.sSaveHeaderToFFS.begin());
  // Clears everything after the first 8 bytes, so the OTS length reads 0 when there is no such
  // data.
  std::fill(s.sSaveHeaderToFFS.begin() + 8, s.sSaveHeaderToFFS.end(), 0);
  s.slSaveOTSSize = 0;
  const u32 size = svL(hdr::lDataSize);
  if (!s.psOTSSaveWk) s.psOTSSaveWk = std::make_unique<OtsSaveJob>();
  OtsSaveJob& job = *s.psOTSSaveWk;
  job.areaTop = acc_LGetTempTopAdr(s.saveAreaKind).top;
  job.headerOfs = kOtsAreaSize;
  // The OTS block starts after the space for the header, as it will in the first block of the
  // copy. A request too small for the header gives no block, which also keeps the unsigned
  // subtraction below from wrapping.
  const bool hasBlock =
      request != nullptr && request->tempArea != nullptr && request->tempAreaSize >= kFfsHeaderSize;
  job.block = hasBlock ? request->tempArea + kFfsHeaderSize : nullptr;
  job.blockSize = hasBlock ? request->tempAreaSize - kFfsHeaderSize : 0;
  const s32 ots = rst_SLSaveIniGetSizeOtsToUser();
  if (ots <= 0) {
    // No quick-setting data to write: a job kept now would hold the save forever.
    rst_SLSaveEndOtsToUser();
    s.psOTSSaveWk.reset();
  } else {
    s.slSaveOTSSize = ots;
    const u32 v = static_cast<u32>(ots);
    // Stores the OTS length lowest byte first in bytes 8 to 11: 0x1234 becomes 34 12 00 00.
    for (u32 k = 0; k < 4; ++k) s.sSaveHeaderToFFS[8 + k] = static_cast<u8>(v >> (8 * k));
    return static_cast<s32>(size + kFfsHeaderSize) + ots;
  }
  return static_cast<s32>(size + kFfsHeaderSize);
}

}  // namespace

void acc_VSaveInitModule() {
  // Replacing the state also frees an OTS job that is still open, since the state owns it.
  saveState = StyleSaveState{};
}

// Opens a save to file by rebuilding the state and setting the first step. A null info is allowed:
// the state is still reset, but name, path and running mark are skipped.
void acc_VStyleSaveRamClear(StyleSaveInfo* info, u32 area) {
  StyleSaveState& s = saveState;
  // Every writer position starts afresh; what outlives a save is kept.
  StyleSaveState fresh;
  fresh.acc_division = s.acc_division;
  fresh.my_acc_sStyleSaveInfo = s.my_acc_sStyleSaveInfo;
  fresh.my_acc_sSaveData = s.my_acc_sSaveData;
  fresh.lSaveDoneStyleSize = s.lSaveDoneStyleSize;
  fresh.shStyleNum = s.shStyleNum;
  // Moved because the job has a single owner. Together with the header and OTS size it may already
  // have been prepared by ffsSize, and acc_SLCopyStyle would lack it otherwise.
  fresh.psOTSSaveWk = std::move(s.psOTSSaveWk);
  fresh.sSaveHeaderToFFS = s.sSaveHeaderToFFS;
  fresh.slSaveOTSSize = s.slSaveOTSSize;
  s = std::move(fresh);
  s.bStylePart = kStepHeader;
  s.saveAreaKind = area;
  if (info == nullptr) return;
  std::copy_n(info->name.begin(), kFileNameSize, s.bFileName.begin());
  info->saveState = kSaveRunning;
  s.pSaveCurrentPath = info->currentPath;
}

void acc_VStyleCopyRamClear(StyleSaveInfo* info, u32 area) {
  StyleSaveState& s = saveState;
  // A total of 0 is what makes acc_SLCopyStyle write the header first, so leaving an old total
  // here would drop it from the next copy.
  s.lStyleTotalSize = 0;
  clearPatchTable();
  s.saveAreaKind = area;
  if (info != nullptr) info->saveState = kSaveRunning;
  s.lSaveDoneStyleSize = 0;
}

// Call again with a block each time the previous one is full: bStylePart remembers the step to go
// on with. The result is the total size at the end, and 0 for a full block, a failure or a save
// that is not open.
s32 acc_SLSaveStyle(StyleSaveRequest* request) {
  StyleSaveState& s = saveState;
  if (request == nullptr || s.bStylePart < kStepHeader || s.bStylePart > kStepTwp) return 0;
  acc_VSaveSetBlock(request->tempArea, request->tempAreaSize);
  u8 result = kSaveStepDone;
  // Nothing in this loop changes bStylePart, so a writer must move it on before returning
  // kSaveStepDone, or the same step would run again.
  while (result == kSaveStepDone) {
    switch (s.bStylePart) {
      case kStepHeader:
        result = acc_BSaveStyleHeader();
        break;
      case kStepSetup:
        result = acc_BSaveStyleISetup();
        break;
      case kStepSource:
        result = acc_BSaveStyleSource();
        break;
      case kStepCtab:
        result = acc_BSaveStyleCtab();
        break;
      case kStepOts:
        result = acc_BSaveStyleOTS();
        break;
      default:
        result = acc_BSaveStyleTWP();
        break;
    }
  }
  return finish(result);
}

// Saves in a single call, taking the sources as order lists them. A null request or order returns
// 0 without touching the save; setup may be null.
s32 my_acc_SLSavePattern(StyleSaveRequest* request, const u8* order, const u8* setup, u32 setupSize,
                         u8 fullStyle, u8 skipEmpty) {
  StyleSaveState& s = saveState;
  if (request == nullptr || order == nullptr || s.bStylePart < kStepHeader) return 0;
  acc_VSaveSetBlock(request->tempArea, request->tempAreaSize);
  u8 result = kSaveStepDone;
  while (result == kSaveStepDone) {
    switch (s.bStylePart) {
      case kStepHeader:
        result = acc_BSavePatternHeader(fullStyle);
        break;
      case kStepSetup:
        // A null setup forces the size to 0, whatever setupSize says.
        result = acc_BSaveSetupData(setup, setup != nullptr ? setupSize : 0);
        break;
      case kStepSource:
        result = acc_BSaveStyleSourceByOrder(order, skipEmpty, fullStyle);
        break;
      case kStepCtab:
        // Only a full style gets the Ctab part; a plain pattern is finished after its sources.
        result = fullStyle != 0 ? acc_BSaveStyleCtab() : kSaveFinished;
        break;
      default:
        result = kSaveFinished;
        break;
    }
  }
  // One block only: a block that fills fails the pattern save.
  const s32 total = finish(result);
  // finish closes the save only on failure, so this adds the full-block case and stops a later
  // call from resuming halfway.
  if (result != kSaveFinished) closeSave();
  return total;
}

s32 my_acc_SLSavePatternToFD(StyleSaveRequest* request, const u8* order, const u8* setup,
                             u32 setupSize, u8 fullStyle, u8 skipEmpty) {
  return my_acc_SLSavePattern(request, order, setup, setupSize, fullStyle, skipEmpty);
}

// Writes header, OTS data and style bytes in that order, over as many calls as the blocks need. It
// returns the total, header included, once everything is written, and 0 before that.
s32 acc_SLCopyStyle(StyleSaveRequest* request) {
  StyleSaveState& s = saveState;
  if (request == nullptr) return 0;
  acc_VSaveSetBlock(request->tempArea, request->tempAreaSize);
  // These marks go into the save area's header before any style byte is copied, so the copy
  // carries them.
  svSetH(hdr::hPathId, kUserPathLimit);
  svSetL(hdr::lPresetFlg, 0);
  u8 flag = kSaveFinished;
  // The total is 0 only before the first block. The header is never split, so a block too small
  // for it returns 0 with nothing written.
  if (s.lStyleTotalSize == 0) {
    if (request->tempArea == nullptr || request->tempAreaSize < kFfsHeaderSize) return 0;
    std::memcpy(s.pbDiskBuf, s.sSaveHeaderToFFS.data(), kFfsHeaderSize);
    s.pbDiskBuf += kFfsHeaderSize;
    s.lStyleTotalSize += kFfsHeaderSize;
  }
  if (s.psOTSSaveWk) {
    OtsSaveJob& job = *s.psOTSSaveWk;
    // While the total equals the header size, no OTS data has been written, and this block is
    // taken to begin with the header; later blocks are used from their first byte.
    const bool first = s.lStyleTotalSize == kFfsHeaderSize;
    job.areaTop = acc_LGetTempTopAdr(s.saveAreaKind).top;
    job.headerOfs = kOtsAreaSize;
    job.block = request->tempArea + (first ? kFfsHeaderSize : 0);
    job.blockSize = request->tempAreaSize - (first ? kFfsHeaderSize : 0);
    const s32 size = rst_SLSaveOtsToUser();
    if (size <= 0) {
      // The job stays open, so the next call asks for the OTS data again.
      flag = kSaveBlockFull;
    } else {
      s.lStyleTotalSize += static_cast<u32>(size);
      rst_SLSaveEndOtsToUser();
      s.psOTSSaveWk.reset();
      // Strictly less: with 500 bytes free, 499 bytes of OTS data leave one for the style, while
      // 500 count as a full block and the style starts in the next call.
      if (static_cast<u32>(size) < static_cast<u32>(s.pbDiskBufEnd - s.pbDiskBuf)) {
        s.pbDiskBuf += size;
      } else {
        flag = kSaveBlockFull;
      }
    }
  }
  if (!s.psOTSSaveWk && flag != kSaveBlockFull) {
    const u32 total = svL(hdr::lDataSize);
    const u8* source = svAt(0, total);
    if (source == nullptr) return 0;
    // Resumes at lSaveDoneStyleSize. With 1000 style bytes and 600 free, the first call copies 600
    // and returns 0; the next copies 400 and returns the total. A block that ends exactly with the
    // last byte still finishes, as the done size is tested first.
    while (s.lSaveDoneStyleSize < total) {
      if (s.pbDiskBuf >= s.pbDiskBufEnd) return 0;
      const u32 n = std::min<u32>(total - s.lSaveDoneStyleSize,
                                  static_cast<u32>(s.pbDiskBufEnd - s.pbDiskBuf));
      std::memcpy(s.pbDiskBuf, source + s.lSaveDoneStyleSize, n);
      s.pbDiskBuf += n;
      s.lSaveDoneStyleSize += n;
      s.lStyleTotalSize += n;
    }
  }
  return flag == kSaveFinished ? static_cast<s32>(s.lStyleTotalSize) : 0;
}

// Adds up the events for parts 8 to 15, taking 0xFF as a field that is not set. A null block
// counts as 0.
u32 acc_SLGetRevoiceDataSize(const u8* block, u32 sectFlags) {
  if (block == nullptr) return 0;
  u32 sum = 0;
  for (u32 part = 8; part < 16; ++part) {
    // Records are stored in reverse: part 15 is record 0 and part 8 is record 7.
    const u8* record = block + kSetupChannelRecordSize * (15 - part);
    for (u32 field = 0; field < kRevoiceFields; ++field) {
      if (field != 22 && record[field] != 0xFF) sum += revoiceEventSize(field);
    }
  }
  // The events count once, and once more for each section flag, with half as much again on top.
  // One 12-byte event with two sections gives 12 * 3 * 3 / 2 = 54; multiplying before halving
  // keeps the rounding to the last step.
  return sum * (1 + static_cast<u32>(std::popcount(sectFlags & kSectBits))) * 3 / 2;
}

// --- routes ----------------------------------------------------------------------------

s32 acc_SLSaveIniStylePREtoFD(StyleSaveRequest* r) {
  return iniSave(r);
}
s32 acc_SLSaveIniStyleFFStoFD(StyleSaveRequest* r) {
  return iniSave(r);
}
s32 acc_SLSaveIniStyleToFD(StyleSaveRequest* r) {
  return iniSave(r);
}
s32 acc_SLSaveStylePREtoFD(StyleSaveRequest* r) {
  return acc_SLSaveStyle(r);
}
s32 acc_SLSaveStyleFFStoFD(StyleSaveRequest* r) {
  return acc_SLSaveStyle(r);
}
s32 acc_SLSaveStyleToFD(StyleSaveRequest* r) {
  return acc_SLSaveStyle(r);
}
s32 acc_SLSaveEndStylePREtoFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLSaveEndStyleFFStoFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLSaveEndStyleToFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLStopSaveStylePREtoFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLStopSaveStyleFFStoFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLStopSaveStyleToFD(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLStyleBlkSizePREtoFD(StyleSaveRequest*) {
  return estimateFd(true);
}
s32 acc_SLStyleBlkSizeFFStoFD(StyleSaveRequest*) {
  return estimateFd(true);
}
// Also loads the playing style into the save area, so it has to run before the save itself. The
// PRE and FFS size routes measure what is already there.
s32 acc_SLStyleBlkSizeToFD(StyleSaveRequest*) {
  acc_SLLoadStyleCurrentToDisk(acc_LGetPlayTempAdr(), acc_LGetTempTopAdr(kSaveAreaKind));
  saveState.saveAreaKind = kSaveAreaKind;
  // hasTwpRecord reads the save area's header, so it must be asked after the load above.
  return estimateFd(hasTwpRecord());
}

s32 acc_SLSaveIniStylePREtoFFS(StyleSaveRequest* r) {
  return iniCopy(r);
}
s32 acc_SLSaveIniStyleFDtoFFS(StyleSaveRequest* r) {
  return iniCopy(r);
}
s32 acc_SLSaveIniStyleToFFS(StyleSaveRequest* r) {
  return iniCopy(r);
}
s32 acc_SLSaveStylePREtoFFS(StyleSaveRequest* r) {
  return acc_SLCopyStyle(r);
}
s32 acc_SLSaveStyleFDtoFFS(StyleSaveRequest* r) {
  return acc_SLCopyStyle(r);
}
s32 acc_SLSaveStyleToFFS(StyleSaveRequest* r) {
  return acc_SLCopyStyle(r);
}
s32 acc_SLSaveEndStylePREtoFFS(StyleSaveRequest*) {
  return endSave();
}
// Unlike the stop route, a normal end leaves an OTS job and the info's save state as they are.
s32 acc_SLSaveEndStyleFDtoFFS(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLSaveEndStyleToFFS(StyleSaveRequest*) {
  return endSave();
}
s32 acc_SLStopSaveStylePREtoFFS(StyleSaveRequest* r) {
  return stopCopy(r);
}
s32 acc_SLStopSaveStyleFDtoFFS(StyleSaveRequest* r) {
  return stopCopy(r);
}
s32 acc_SLStopSaveStyleToFFS(StyleSaveRequest* r) {
  return stopCopy(r);
}
s32 acc_SLStyleBlkSizePREtoFFS(StyleSaveRequest* r) {
  return ffsSize(r);
}
s32 acc_SLStyleBlkSizeFDtoFFS(StyleSaveRequest* r) {
  return ffsSize(r);
}
// Brings the playing style into the save area before measuring it; ffsSize takes the area from
// saveAreaKind, so that is set first.
s32 acc_SLStyleBlkSizeToFFS(StyleSaveRequest* r) {
  acc_SLLoadStyleCurrentToUsr(acc_LGetPlayTempAdr(), acc_LGetTempTopAdr(kSaveAreaKind));
  saveState.saveAreaKind = kSaveAreaKind;
  return ffsSize(r);
}

// --- small accessors -------------------------------------------------------------

u8 acc_BSaveGetDiskWriteNum() {
  return saveState.bStyleSizeCount;
}
// An index beyond the table gives 0 and no error; acc_LSaveGetDiskWriteData does the same for the
// matching entry.
u32 acc_LSaveGetDiskWriteAddress(u32 k) {
  return k < kPatchCapacity ? saveState.lStyleDataAddress[k] : 0;
}
u32 acc_LSaveGetDiskWriteData(u32 k) {
  return k < kPatchCapacity ? saveState.lStyleDataSize[k] : 0;
}

void acc_VGetUserFileID(u16 id, StyleSaveRequest* request) {
  if (request != nullptr && request->info != nullptr) request->info->userFileId = id;
}

// Both conditions must hold: path id 0x3FFF with a preset flag of 0 gives 1, while 0x4000 gives 0.
u8 acc_oChkPresetData() {
  return svH(hdr::hPathId) < kUserPathLimit && svL(hdr::lPresetFlg) == 0 ? 1 : 0;
}

u16 my_acc_oGetDivision() {
  return saveState.acc_division;
}

// The division outlives single saves, because acc_VStyleSaveRamClear carries it over;
// acc_VSaveInitModule puts the default back.
void my_acc_oSetDivision(u16 division) {
  saveState.acc_division = division;
}

// Reads the header in the load area, not the save area. The 0 for a missing area looks the same as
// a stored 0.
u8 my_acc_oGetTriplet() {
  return styleLoad.areaTop != nullptr ? hdrByte(acc_sLoadHeader(), hdr::bTriplet) : 0;
}

// Without a load area the value is dropped silently.
void my_acc_oSetTriplet(u8 triplet) {
  if (styleLoad.areaTop != nullptr) hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, triplet);
}

void acc_VInitSpreadStyle() {}
void acc_VSpreadMailJob() {}
void acc_VStopSpreadStyle() {}
u8 acc_OGetSpreadStyleMode() {
  return 0;
}

}  // namespace fw
