#pragma once

// Track objects, binding side: which CTAB record, part and initial channel record each
// track takes at a section or fill, the controller path from the sequences to the parts,
// and the track operations the engine wrapper calls directly.

#include <array>

#include "core/model/types.h"
#include "engine/acc/accObjects.h"

namespace fw {

// Section block used when a section has none: records for channels 8..15 (the eighth
// with the older id, so only 8..14 bind), every track off under all chords.
inline constexpr u32 kCtabDefaultRecordSize = 55;
extern const std::array<u8, 8 * kCtabDefaultRecordSize + 1> acc_btCtabDefault;

void acc_VTrkObjAllTrkSetCtabDataPtr(const StyleRef& style, u32 section, u16& partFlags);
void acc_VTrkObjRhmTrkSetCtabDataPtr(const StyleRef& style, u32 section, u16& partFlags);
void acc_VTrkObjSetCtabDataPtrSub(u32 track, const u8* ctab, u16& partFlags);
void acc_VTrkObjClrCtabDataPtrSub(u32 track);
u32 acc_LTrkObjGetChunkLength(const u8* ctab);

// Channel records of a setup block (reverse channel order), or null for the defaults.
void acc_VTrkObjAllTrkSetInitDataPtr(const u8* records);
void acc_VTrkObjAllTrkInitTrkDatKonBuf();
void acc_VTrkObjRhmTrkInitTrkDatKonBuf();
void acc_VTrkObjAllTrkSendInitData();

// Controller path, by controller number; (track, value).
using TrackCtrlFunc = void (*)(u32 track, u8 value);
void acc_VTrkObjSetBankMSB(u32 track, u8 value);
void acc_VTrkObjSetMod(u32 track, u8 value);
void acc_VTrkObjSetDataEntryMsb(u32 track, u8 value);
void acc_VTrkObjSetVol(u32 track, u8 value);
void acc_VTrkObjSetPan(u32 track, u8 value);
void acc_VTrkObjSetExp(u32 track, u8 value);
void my_acc_VTrkObjSetCC16(u32 track, u8 value);
void acc_VTrkObjSetBankLSB(u32 track, u8 value);
void acc_VTrkObjSetHrmContent(u32 track, u8 value);
void acc_VTrkObjSetReleaseTime(u32 track, u8 value);
void acc_VTrkObjSetAttackTime(u32 track, u8 value);
void acc_VTrkObjSetBrightness(u32 track, u8 value);
void acc_VTrkObjSetCC80(u32 track, u8 value);
void acc_VTrkObjSetCC81(u32 track, u8 value);
void acc_VTrkObjSetCC82(u32 track, u8 value);
void acc_VTrkObjSetPrtmCtrl(u32 track, u8 value);
void acc_VTrkObjSetRev(u32 track, u8 value);
void acc_VTrkObjSetCho(u32 track, u8 value);
void acc_VTrkObjSetDsp(u32 track, u8 value);
void acc_VTrkObjSetNrpnLsb(u32 track, u8 value);
void acc_VTrkObjSetNrpnMsb(u32 track, u8 value);
void acc_VTrkObjSetRpnLsb(u32 track, u8 value);
void acc_VTrkObjSetRpnMsb(u32 track, u8 value);
void acc_VTrkObjSetPrgChg(u32 track, u8 program);
void acc_VTrkObjSetPitchBend(u32 track, u8 lsb, u8 msb);

// Multi-part parameters from system-exclusive events.
void acc_VTrkObjSetDryLevel(u32 track, u8 value);
void acc_VTrkObjSetEqBassGain(u32 track, u8 value);
void acc_VTrkObjSetEqTrebGain(u32 track, u8 value);
void acc_VTrkObjSetEqBassFreq(u32 track, u8 value);
void acc_VTrkObjSetEqTrebFreq(u32 track, u8 value);
void acc_VTrkObjSetMWPMOD(u32 track, u8 value);
void acc_VTrkObjSetMWFMOD(u32 track, u8 value);
void acc_VTrkObjSetMWAMOD(u32 track, u8 value);

// Operations of the engine wrapper.
void acc_VTrkObjAllTrkUpdateDeltaTime(u32 ticks);
void acc_VTrkObjResetCtabDataPtr(const u8* ctab);
void acc_VTrkObjResetCtabOutCh(const u8* ctab, u8 channel);
void acc_VTrkObjResetCtabNgen(const u8* ctab);
void acc_VTrkObjResetCtabNgenForCC(const u8* ctab);
void acc_VTrkObjNoteOffOutCh(u8 channel);
void my_acc_VTrkObjResetRpnNrpn();
void my_acc_VTrkObjResetSetupData();
void my_acc_VTrkObjSetSetupInitFlg();
void my_acc_VTrkObjSetOtherCC(u32 track, u8 controller, u8 value);

// Set-up recorder: writes an event into the playing style's channel records instead of
// playing it (only when the application asks for it).
void my_acc_VTrkObjRcvSetupData(const ReadObject& reader, u32 track);
void acc_VTrkObjRcvSetupDataSysEx(const ReadObject& reader);

}  // namespace fw
