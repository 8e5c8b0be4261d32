#pragma once

// Output funnel: every MIDI message the engine plays leaves it as a 32-bit code word
// through these calls, which hand them to the application's output hooks.
//
// Code word, bit 31 set: status << 24 | data 1 << 16 | data 2 << 8 | tag (0x10).
// Code word, bit 31 clear: 24-bit parameter address << 8 | data byte.

#include "core/model/types.h"

namespace fw {

// The only format and element size the funnel accepts.
inline constexpr u32 kFunnelFormat = 4;
inline constexpr u32 kFunnelSize = 16;
inline constexpr u8 kCodeWordTag = 0x10;

// Song-parameter system-exclusive body (without F0 and F7).
inline constexpr u32 kSongSysExLength = 9;

inline u32 makeChannelCodeWord(u8 status, u8 data1, u8 data2, u8 tag = kCodeWordTag) {
  return static_cast<u32>(status) << 24 | static_cast<u32>(data1) << 16 |
         static_cast<u32>(data2) << 8 | tag;
}

u32 acc_VSendData(u8 status, u8 data1, u8 data2, u8 tag);
u32 mix_LSndPrmInCode(u32 word, u32 format, u32 size);
u32 mix_LSndPrmMultiCode(const u32* words, u32 count, u32 format, u32 size);
void my_mix_LSndPrmSongSysExCode(u8 parameter, u8 part, u8 value);
u32 mix_checkStepAdrs(const u32* words, u32 count);

// Multi-word senders: each list leaves as one funnel call.
void acc_VSendNrpnData(u8 status, u8 msb, u8 lsb, u8 value);
void acc_VSendRpnData(u8 status, u8 msb, u8 lsb, u8 value);
void acc_VSendVceData(u8 channel, u8 bankMsb, u8 bankLsb, u8 program);
void acc_VSendVceDataWithPartMode(u8 channel, u8 bankMsb, u8 bankLsb, u8 program);
void acc_VSendPrtmData(u8 status, u8 fromNote, u8 toNote, u8 velocity);

// Fixed answers of mixer-module services the engine calls.
u32 mix_LCancelGrpLock();
u32 mix_LSetEffMixPrm(u8 kind, u8 part, u8 value, u8 format);
u32 mix_LSetEffMixPackage_Divide();

}  // namespace fw
