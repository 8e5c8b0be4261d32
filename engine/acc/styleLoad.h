#pragma once

// Style load sequencing and entry: the memory load route, the byte-driven state
// machine that walks a style image chunk by chunk, and the load entry of the engine.

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

// Results of a style load.
inline constexpr s32 kStyleLoadOk = 0;
inline constexpr s32 kStyleLoadNoRoom = -1;
inline constexpr s32 kStyleLoadMalformed = -2;

void acc_VStyleLoadInit(const StyleJobRecord& job);
s32 acc_SLLoadChgStyle(const StyleJobRecord& job);

s32 acc_SLLoadIniStyleFromFD(const StyleJobRecord& job);
s32 acc_SLLoadStyleFromFD(const StyleJobRecord& job);
s32 acc_SLLoadEndStyleFromFD(const StyleJobRecord& job);
s32 acc_SLStopLoadStyleFromFD(const StyleJobRecord& job);
s32 acc_SLLoadIniStyleFDtoFFS(const StyleJobRecord& job);

void acc_VSendLoadStart();
// Area top of the current load and the loaded size (header lDataSize plus the OTS area).
u8* acc_LGetLoadDataTopAdr();
u32 acc_LGetLoadDataSize();
// Preset queries: without a preset table in memory, no image (null) and tempo 120.
const u8* acc_LGetRomStyleTopAddress(u32 styleNumber);
u16 acc_hGetPresetStyleDispTempo(u32 styleNumber);

// Meter and tempo of the style in play area 2.
struct LoadParameter {
  u8 beatNum = 0;
  u8 beatDen = 0;
  u32 tempo = 0;
};
void acc_VGetLoadPrameter(LoadParameter* out);

// Time signature of section n (numerator << 8 | denominator power); 0x0402 for n > 19.
u16 my_acc_oGetSectionTimeSignature(u32 section);

// Loads a style image from memory into the load area and hands it to the play side:
// 0 on success, -1 when it does not fit the load area, -2 when it is malformed.
s32 my_acc_oLoadStyle(const u8* image, u32 size, u8 importSeq, u8 indivTs, u8 sectSet);

}  // namespace fw
