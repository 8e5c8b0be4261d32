#pragma once

// Part objects: the engine's output side. Each of the eight owns one output channel,
// remembers what it sent, lets a revoice override win, asks the application whether to
// keep volumes and voices, shapes velocities and sends a part's whole set-up.

#include "core/model/extractVerdict.h"
#include "core/model/types.h"
#include "engine/acc/accObjects.h"

namespace fw {

void acc_VInitPartObject(PartObject& part, u8 channel);
// Part object of index (part & 7) for a style part or index; null past the eight.
PartObject* acc_partAt(u32 index);

// Single-parameter senders; a fixed override byte makes them do nothing.
void acc_VPartObjSendMod(PartObject& part, u8 value);
void acc_VPartObjSendPan(PartObject& part, u8 value);
void acc_VPartObjSendExp(PartObject& part, u8 value);
void my_acc_VPartObjSendCC16(PartObject& part, u8 value);
void acc_VPartObjSendRev(PartObject& part, u8 value);
void acc_VPartObjSendCho(PartObject& part, u8 value);
void acc_VPartObjSendDsp(PartObject& part, u8 value);
void acc_VPartObjSendHrmContent(PartObject& part, u8 value);
void acc_VPartObjSendReleaseTime(PartObject& part, u8 value);
void acc_VPartObjSendAttackTime(PartObject& part, u8 value);
void acc_VPartObjSendBrightness(PartObject& part, u8 value);
void acc_VPartObjSendCC80(PartObject& part, u8 value);
void acc_VPartObjSendCC81(PartObject& part, u8 value);
void acc_VPartObjSendCC82(PartObject& part, u8 value);
void acc_VPartObjSendDryLevel(PartObject& part, u8 value);
void acc_VPartObjSendEqBassGain(PartObject& part, u8 value);
void acc_VPartObjSendEqTrebGain(PartObject& part, u8 value);
void acc_VPartObjSendEqBassFreq(PartObject& part, u8 value);
void acc_VPartObjSendEqTrebFreq(PartObject& part, u8 value);
void acc_VPartObjSendMWPMOD(PartObject& part, u8 value);
void acc_VPartObjSendMWFMOD(PartObject& part, u8 value);
void acc_VPartObjSendMWAMOD(PartObject& part, u8 value);

void my_acc_VPartObjSendVol(PartObject& part, u8 volume, u8 section);
void my_acc_VPartObjSendPrgChg(PartObject& part, u8 bankMsb, u8 bankLsb, u8 program, u8 section);
void acc_VPartObjSendPitchBend(PartObject& part, u8 lsb, u8 msb);
void acc_VPartObjSendPitchBend_Normal(PartObject& part);
void acc_VPartObjSendPitchBend_Always(PartObject& part);
// Targets 13, 14, 21 (RPN) and 110..117 (NRPN); any other target does nothing.
void acc_VPartObjSendDataEntryMsb(PartObject& part, u8 value, u8 target);

void my_acc_VPartObjSendAllData(PartObject& part, TrackObject& track, u8 section);
void my_acc_VPartObjSendSetupData(PartObject& part, TrackObject& track, u8 section);
// The same senders without the application's extract check: every value goes out as it
// comes, the override still winning. Nothing in the engine calls them.
void acc_VPartObjSendVol(PartObject& part, u8 volume);
void acc_VPartObjSendPrgChg(PartObject& part, u8 bankMsb, u8 bankLsb, u8 program);
void acc_VPartObjSendAllData(PartObject& part, TrackObject& track);
void acc_VPartObjSendSetupData(PartObject& part, TrackObject& track);
// One RPN or NRPN group (selects, then data entry) on the part's channel.
void acc_VPartObjSendChkRpn(PartObject& part, u8 msb, u8 lsb, u8 value);
void acc_VPartObjSendChkNrpn(PartObject& part, u8 msb, u8 lsb, u8 value);
void acc_VPartObjSendAllData_Stop(PartObject& part, TrackObject& track);
void acc_VPartObjSendAllData_Dummy(PartObject& part, TrackObject& track);
void acc_VPartObjSendExpData_Stop(PartObject& part, TrackObject& track);
void acc_VPartObjSendExpData_Dummy(PartObject& part, TrackObject& track);
void acc_VChkOutputRevoice(PartObject& part, u16& revoiced, u16& others);
void acc_VChkOutputRevoice_Dummy(PartObject& part, u16& revoiced, u16& others);

// Velocity functions: (part, play position, velocity) to the velocity sent.
u8 acc_BDynamicsAcmpTouchOff(const PartObject& part, u32 position, u8 velocity);
u8 acc_BDynamicsAcmpTouchOn(const PartObject& part, u32 position, u8 velocity);
// Volume functions: the style volume, and with touch on the touch curve, applied.
u8 acc_BChVolumeAcmpTouchOff(const PartObject& part, u8 volume);
u8 acc_BChVolumeAcmpTouchOn(const PartObject& part, u8 volume);

// Part-flag setters: bit p of the word stands for style part p.
void acc_VPartObjAllPartSetRvcePartOn(u16 partBits);
void acc_VPartObjAllPartSetSmallPartOn(u16 partBits);
void acc_VPartObjAllPartSetPanelPartOn(u16 partBits);
void acc_VPartObjAllPartSetInsEffectPartOn(u16 partBits);
void acc_VPartObjAllPartSetPitchShiftOn(u16 partBits);
void acc_VPartObjAllPartSetAbcMdPartOn(u8 mode);
// Revoice override records of the style, or the all-255 records when it has none.
void acc_VPartObjAllPartSetRvceDataPtr(const StyleRef& style);

// Dynamics setters; an index outside its table (or a part past the eight) is ignored.
void acc_VPartObjOnePartSetDynamicsTemplate(u32 number, u32 part);
void acc_VPartObjAllPartSetDynamicsTemplate(u32 number);
void acc_VPartObjOnePartSetDynamicsStrength(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsStrength(u32 index);
void acc_VPartObjOnePartSetDynamicsExpand(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsExpand(u32 index);
void acc_VPartObjOnePartSetDynamicsBoost(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsBoost(u32 index);
// An offset volume of 128 or more is ignored.
void acc_VPartObjAllPartSetOffsetVolume(u32 value);
void acc_VPartObjAllPartSetAcmpTouchOn();
void acc_VPartObjAllPartSetAcmpTouchOff();
void acc_VPartObjEnableSendSetupData(u32 part);
void acc_VPartObjDisableSendSetupData(u32 part);
void acc_VPartObjAllPartSetSendExp();
void acc_VPartObjAllPartClrSendExp();
void acc_VPartObjAllPartDspSendOff();
void acc_VPartObjAllPartDspSendRestore();

}  // namespace fw
