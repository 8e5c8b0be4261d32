/*
 * Answers engine calls with constants, the caller's own argument or cleared outputs, without doing
 * any real work. Functions that write through a record or output pointer skip the write when it is
 * null and still return their usual value. The one piece of state is stubState:
 * rst_VLoadSet_OtsSw_FD adds bits to it, rsm_acdm_LGetStyPstAdr reads it, and stub_VResetState
 * clears it.
 */
#include "engine/acc/stubModules.h"

#include <bit>

#include "engine/acc/engineCommon.h"

namespace fw {

StubState stubState;

void stub_VResetState() {
  stubState = StubState{};
}

// Only the low 16 bits count, so 0x1FFFF gives 16 and not 17.
u8 bit_BShortDataBitCount(u32 v) {
  return static_cast<u8>(std::popcount(v & 0xFFFF));
}
u8 est_HGetEffUserTypNum() {
  return 255;
}

// Hands back the same pointer without a copy, so the text must live as long as the caller uses the
// result.
const char* fil_com_GetLongNameFromFilInf(const char* p) {
  return p;
}
const char* fil_com_MakePath(const char* path) {
  return path;
}
u32 fil_com_CnvPath_ReltoAbs() {
  return 1;
}
u32 fil_com_CnvPath_AbstoRel() {
  return 1;
}
u32 fil_com_GetFilePathFromFFSID() {
  return 1;
}
u32 fil_com_GetCateIDFromExtstr() {
  return 1;
}
u32 fil_com_SeparatePathAndFileName() {
  return 1;
}

// Clears only the file id; a category id already in the record stays. The result is 1 even when
// record is null.
u32 fil_com_GetFileCateIDFromFilePath(const char* /*path*/, FileInfoRecord* record) {
  if (record != nullptr) record->fileId = 0;
  return 1;
}

void fil_com_SetFileID(FileInfoRecord* record, u16 id) {
  if (record != nullptr) record->fileId = id;
}

void fil_com_SetCateID(FileInfoRecord* record, u8 id) {
  if (record != nullptr) record->categoryId = id;
}

// The memory still belongs to the job. A null job gives null here and 0 from
// fil_com_GetTempAreaSize, so the pair describes an empty area.
const u8* fil_com_GetTempAreaPtr(const StyleJobRecord* job) {
  return job != nullptr ? job->tempArea : nullptr;
}

u32 fil_com_GetTempAreaSize(const StyleJobRecord* job) {
  return job != nullptr ? job->tempAreaSize : 0;
}

u32 key_LSendMsg(u32 /*word*/) {
  return 0;
}

u8* rsm_tw_PBGetTempArea_FNRc() {
  return nullptr;
}
u32 rsm_tw_LGetMDBData_FNRc() {
  return 0;
}
u32 rsm_tw_LGetMDBDataSize_FNRc() {
  return 0;
}
void rsm_tw_VFreeTempArea_FNRc() {}
void rsm_acdm_VClrLodTempPassInfo() {}
void rsm_acdm_VNoticeStyChg() {}
void rsm_acdm_VSetLoadApmEnd() {}
u32 rsm_acdm_LGetStyPstAdr() {
  return stubState.rsm_acdm_lStyPst;
}
u8 rsm_fn_BConvPdlSwTypMidiToInt() {
  return 255;
}
u16 rsm_fn_HConvPdlSwTypIntToMidi() {
  return 0xFFFF;
}

// The output is cleared as well, so a caller that ignores the result still reads a defined number.
u32 rsm_MpGetSeqNumFromMSBLSB(u8 /*msb*/, u8 /*lsb*/, u16* sequenceNumber) {
  if (sequenceNumber != nullptr) *sequenceNumber = 0;
  return 0;
}

u32 rsm_MpGetMSBLSBFromSeqNum(u16 /*sequenceNumber*/, u8* msb, u8* lsb) {
  if (msb != nullptr) *msb = 0;
  if (lsb != nullptr) *lsb = 0;
  return 0;
}

u32 RsmFacade_sendRsmAsyncMsg(u32 /*kind*/, u32 /*id*/, u32 /*value*/) {
  return 0;
}

// Setting dataSize to 0 tells the caller that no bytes were loaded; tempArea is left as it was.
s32 rst_SLLoadOtsFromPreset(StyleJobRecord* job, u32 /*styleNumber*/) {
  if (job != nullptr) job->dataSize = 0;
  return 0;
}
s32 rst_SLLoadIniOtsFromUser() {
  return 0;
}
s32 rst_SLLoadOtsFromUser() {
  return 0;
}
s32 rst_SLLoadEndOtsFromUser() {
  return 0;
}
s32 rst_SLStopLoadOtsFromUser() {
  return 0;
}
// ffsSize in the style save takes this 0 as "no quick-setting data" and drops its OTS job, so
// acc_SLCopyStyle then goes straight from the header to the style bytes.
s32 rst_SLSaveIniGetSizeOtsToUser() {
  return 0;
}
s32 rst_SLSaveOtsToUser() {
  return 0;
}
s32 rst_SLSaveEndOtsToUser() {
  return 0;
}
s32 rst_SLStopSaveOtsToUser() {
  return 0;
}
u16 rst_HStartLoad_Inz_OTS() {
  return 0;
}
u16 rst_HEndLoadConv_Dat_OTS() {
  return 0;
}
u16 rst_HPlayRgstAcmp(u32 /*bank*/) {
  return 0xFF00;
}
void rst_VJobBlkPlay_AcmpSect(u8 /*bank*/, u8 /*section*/) {}

void rst_VLoadSet_OtsSw_FD(u32 n) {
  // The size test keeps n inside bt_Bit. Bits are only ever added here, so they pile up until
  // stub_VResetState.
  if (n < bt_Bit.size()) stubState.loadedOtsBits |= bt_Bit[n];
}

s16 sos_SHConvHrmAssMidiToEng() {
  return 0;
}
s16 sos_SHConvHrmTypMsbLsbToEng() {
  return 0;
}
s16 sos_SHConvHrmTypEngToMsbLsb() {
  return 0;
}
s16 sos_SHConvHrmAssEngToMidi() {
  return 0;
}

u8 ton_BGetInsPrmSize() {
  return 0;
}
u16 ton_hGetInsDfltPrm(u8 /*typeMsb*/, u8 /*typeLsb*/, u32 /*index*/) {
  return 0;
}
u16 ton_HGetVarDfltPrm(u8 /*typeMsb*/, u8 /*typeLsb*/, u32 /*index*/) {
  return 0;
}
u16 ton_HGetMultiEffDfltPrm(u8 /*typeMsb*/, u8 /*typeLsb*/, u32 /*index*/) {
  return 0;
}
u32 ton_LGetEffTypeChgTime(u32 /*group*/) {
  return 0;
}

void tmg_VTmpTimerReset() {}
void tmg_VTmpTimerStart() {}
void tmg_VSetTimerCntByTmp(u32 /*microsPerQuarter*/) {}

}  // namespace fw
