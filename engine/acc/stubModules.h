/*
 * Declares the functions through which the engine reaches its neighbour modules, with the record
 * and the state object they use. Records are passed by pointer and stay owned by the caller.
 * stubState is one global shared by all users, so call stub_VResetState first where a known
 * starting point matters.
 */
#pragma once

// Stand-ins for the keyboard's other firmware modules (effects, file services,
// registration, harmony, tone generator, timer, panel keys). They answer with fixed
// values; only the loaded-OTS bit set keeps state.

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

// File-information record the file services fill in.
struct FileInfoRecord {
  // Set by fil_com_SetFileID and put back to 0 by fil_com_GetFileCateIDFromFilePath.
  u16 fileId = 0;
  // Set by fil_com_SetCateID; the lookup by path leaves it alone.
  u8 categoryId = 0;
};

// What survives between calls. The member initialisers double as the reset state, since
// stub_VResetState assigns a fresh object; a new field therefore needs an initialiser too.
struct StubState {
  // Bit set built by OR-ing entries of bt_Bit, so loading the same n twice changes nothing.
  u8 loadedOtsBits = 0;
  // Returned by rsm_acdm_LGetStyPstAdr. The functions here only reset it; any other value has to
  // be assigned through stubState.
  u32 rsm_acdm_lStyPst = 0;

  // Compares member by member, so new fields join the comparison by themselves.
  bool operator==(const StubState&) const = default;
};
extern StubState stubState;
void stub_VResetState();

u8 bit_BShortDataBitCount(u32 v);
u8 est_HGetEffUserTypNum();

const char* fil_com_GetLongNameFromFilInf(const char* p);
const char* fil_com_MakePath(const char* path);
u32 fil_com_CnvPath_ReltoAbs();
u32 fil_com_CnvPath_AbstoRel();
u32 fil_com_GetFilePathFromFFSID();
u32 fil_com_GetCateIDFromExtstr();
u32 fil_com_SeparatePathAndFileName();
// The answer does not depend on path.
u32 fil_com_GetFileCateIDFromFilePath(const char* path, FileInfoRecord* record);
void fil_com_SetFileID(FileInfoRecord* record, u16 id);
void fil_com_SetCateID(FileInfoRecord* record, u8 id);
const u8* fil_com_GetTempAreaPtr(const StyleJobRecord* job);
u32 fil_com_GetTempAreaSize(const StyleJobRecord* job);

u32 key_LSendMsg(u32 word);

u8* rsm_tw_PBGetTempArea_FNRc();
u32 rsm_tw_LGetMDBData_FNRc();
u32 rsm_tw_LGetMDBDataSize_FNRc();
void rsm_tw_VFreeTempArea_FNRc();
void rsm_acdm_VClrLodTempPassInfo();
void rsm_acdm_VNoticeStyChg();
void rsm_acdm_VSetLoadApmEnd();
u32 rsm_acdm_LGetStyPstAdr();
u8 rsm_fn_BConvPdlSwTypMidiToInt();
u16 rsm_fn_HConvPdlSwTypIntToMidi();
u32 rsm_MpGetSeqNumFromMSBLSB(u8 msb, u8 lsb, u16* sequenceNumber);
u32 rsm_MpGetMSBLSBFromSeqNum(u16 sequenceNumber, u8* msb, u8* lsb);
u32 RsmFacade_sendRsmAsyncMsg(u32 kind, u32 id, u32 value);

// Changes the job: its dataSize becomes 0.
s32 rst_SLLoadOtsFromPreset(StyleJobRecord* job, u32 styleNumber);
s32 rst_SLLoadIniOtsFromUser();
s32 rst_SLLoadOtsFromUser();
s32 rst_SLLoadEndOtsFromUser();
s32 rst_SLStopLoadOtsFromUser();
s32 rst_SLSaveIniGetSizeOtsToUser();
s32 rst_SLSaveOtsToUser();
s32 rst_SLSaveEndOtsToUser();
s32 rst_SLStopSaveOtsToUser();
u16 rst_HStartLoad_Inz_OTS();
u16 rst_HEndLoadConv_Dat_OTS();
u16 rst_HPlayRgstAcmp(u32 bank);
void rst_VJobBlkPlay_AcmpSect(u8 bank, u8 section);
// Sets bit n of the loaded-OTS set; n above 7 is ignored.
void rst_VLoadSet_OtsSw_FD(u32 n);

s16 sos_SHConvHrmAssMidiToEng();
s16 sos_SHConvHrmTypMsbLsbToEng();
s16 sos_SHConvHrmTypEngToMsbLsb();
s16 sos_SHConvHrmAssEngToMidi();

u8 ton_BGetInsPrmSize();
u16 ton_hGetInsDfltPrm(u8 typeMsb, u8 typeLsb, u32 index);
u16 ton_HGetVarDfltPrm(u8 typeMsb, u8 typeLsb, u32 index);
u16 ton_HGetMultiEffDfltPrm(u8 typeMsb, u8 typeLsb, u32 index);
u32 ton_LGetEffTypeChgTime(u32 group);

void tmg_VTmpTimerReset();
void tmg_VTmpTimerStart();
void tmg_VSetTimerCntByTmp(u32 microsPerQuarter);

}  // namespace fw
