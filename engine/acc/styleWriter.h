#pragma once

// Work-area writers of the style loader: each stores one decoded value in the style
// header, the setup or revoice block, a drum-setup list or the open sequence. A
// writer that runs out of budget raises 0x20 and writes nothing more.

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kTempoMin = 120000;
inline constexpr u32 kTempoMax = 12000000;
inline constexpr u32 kDeltaConvLimit = 2236962;  // 2236962 * 1920 still fits 32 bits
inline constexpr u8 kMaxSectMeasures = 255;

// Header writers.
void acc_VWriteStyleName();
void acc_VWriteStyleBeat(const u8* fourBytes);
void acc_VWriteStyleTempo(const u8* threeBytes);
void acc_VWriteRvcTempo(const u8* threeBytes);
void acc_VWriteStyleSmallSetting(const u8* eightValues);
void acc_VWriteStyleVolume(u8 value);
void acc_VWriteElmVolCtrl(u8 channel, u8 value);
void acc_VWriteFmVoiceMode(u8 channel, u8 value);
void acc_VWriteFmVoiceDetune(u8 channel, u8 value);
void acc_VWriteFmVoiceSpread(u8 channel, u8 value);
void acc_VWriteISetupSysExMultiOpt(u8 channel, u8 parameter, u8 value);
void acc_VWriteISetupStyleSw(u8 kind, u8 count, const u8* values);
void acc_VWriteRvcSysExcPartOnOff(const u8* eightValues);
void acc_VWriteStyleTriplet();
void acc_VWriteDefaultSect(u8 section);
void acc_VWriteSectFrontName(const u8* text, u32 len);

// Setup-block writers (revoice variants write the revoice block).
void acc_VWriteEffectParameter(u8 address, u8 data1, u8 data2);
void acc_VWriteEffect2Parameter(u8 block, u8 address, u8 data1, u8 data2);
void acc_VWriteISetupSysEx(u8 part, u8 parameter, u8 value);
void acc_VWriteRvcSysExc(u8 part, u8 parameter, u8 value);
void acc_VWriteTrkData(u8* record, u8 status, u8 data1, u8 data2);
void acc_VWriteISetupTrkData(u8 status, u8 data1, u8 data2);
void acc_VWriteRvcTrkData(u8 status, u8 data1, u8 data2);
void acc_VWriteISetupEnd();
void acc_VWriteRvcEnd();
// Revoice-block channel record of channel c, or null when there is no revoice block.
u8* acc_pbRvceRecord(u32 channel);

// Drum-setup writers.
void acc_VWriteDSetupSysEx(u8 high, u8 mid, u8 low, u8 data);
void acc_VWriteDSetupNrpn(u8 status, u8 nrpnMsb, u8 nrpnLsb, u8 value);

// Sequence writers.
void acc_VWriteStyleNewDeltaTime(u32 delta);
void acc_VWriteSourceEvent(u8 status, const u8* bytes, u32 len);
void acc_VWriteAddNoteOff();
void acc_VWriteAddNoteOffRtrk();
void acc_VWriteEndOfTrack();
void acc_VWriteRtrkEndOfTrack();

// Encodes a variable-length quantity; returns its byte count (1..5).
u32 acc_LEncodeVarLen(u32 value, u8* out);

}  // namespace fw
