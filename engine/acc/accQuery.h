#pragma once

// Read-only queries of the engine's play state and the accessors through which the
// application's engine wrapper reads the loaded style. Without a loaded style every
// accessor answers its fixed default.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

inline constexpr u32 kPlayAreaCount = 4;

// Play work area of kind 0, 1, 2 (3 for any other), allocated on first use and only as
// large as what is written there: the OTS area and a header.
StyleArea acc_LGetTempTopAdr(u32 kind);
// Kind 1..3 of the play area that starts at `top`; 0 for area 0 and any other memory.
u32 acc_LTempAreaKind(const u8* top);
// Play area `kind` (1..3) grown to at least `bytes`; its address may change.
StyleArea acc_LGrowTempArea(u32 kind, u32 bytes);
// The playing style's area: its header less the OTS area before it.
StyleArea acc_LGetPlayTempAdr();
// The play area that does not hold the playing style.
StyleArea acc_LGetNewPlayTempAdr();
u8* acc_LGetOTSTempAdr();
u32 acc_LGetTotalTime();
u32 acc_LGetStopTotalTime();
u32 acc_LGetSectDataFlg();

u8 acc_BGetSectNumInCrvs();
u8 acc_BGetMainSectInCrvs();
u8 acc_BGetSectNumForRgst();
u8 acc_BGetNextSectInCrvs();
u8 acc_BGetNextSectFromPnlSw(u32 sw);
u8 acc_BGetNextSectOnExit();
u8 acc_BGetSectSet();
u8 acc_BGetDefaultIntro();
u8 acc_BGetDefaultEnding();
const u8* acc_PBGetIntroName();
const u8* acc_PBGetEndingName();
u8 acc_BGetStyleSectMeasNum(u32 unused, u8 code);
u8 acc_BGetSectMeasureNum();
u8 acc_BGetCountdownMeasure();
u8 acc_BGetMeasureCnt();

u8 acc_BGetTriplet();
u8 acc_BGetOTSLinkOnOff();
u8 acc_BGetOTSLinkTiming();
u8 acc_BGetAcmpTouchOnOff();
u16 acc_HGetOnPart();
u16 acc_HGetExistPart();
// Byte n (0..39) of a part's sent values; 255 for n past them.
u8 acc_BGetPartPrm(u32 part, u32 n);
u16 acc_HGetDynamicsTemplate(u32 part);
u8 acc_BGetStsAllPartOn();
u8 acc_BGetStsStyleChgReserved();

const u8* acc_PBGetReverbPrmPtr();
const u8* acc_PBGetChorusPrmPtr();
const u8* acc_PBGetVariationPrmPtr();
const u8* acc_PBGetReverbPrmPtrNextStyle();
const u8* acc_PBGetChorusPrmPtrNextStyle();
const u8* acc_PBGetVariationPrmPtrNextStyle();

extern const std::array<u8, 16> acc_btBeatToGrooveGroup;
extern const std::array<u8, 96> acc_btBeatSwingToGroove;
extern const std::array<u32, 56> acc_ltGrooveToBeatSwing;
u16 acc_HGetBeatGrooveTemplate();
u16 acc_HGetMeasGrooveTemplate();
// Groove of swing (a, b, c); 0 for values outside the tables.
u8 acc_BBeatConvertSwingToGroove(u32 a, u32 b, u32 c);
// Swing a << 16 | b << 8 | c of groove n; 0 for n outside the table.
u32 acc_LGrooveToBeatSwing(u32 n);

// Saves the playing style in a caller's section order into one block: the bytes written,
// or 0 when an argument is missing, the block is too small or the save failed.
s32 my_acc_oSavePattern(const void* context, const char* name, u8* block, u32 size, const u8* order,
                        const u8* setup, u32 setupSize, u8 fullStyle, u8 skipEmpty);

void my_acc_oSetQlfVersion(u8 version);
u8 my_acc_oGetQlfVersion();
u16 my_acc_oGetPresetTempo();
u16 my_acc_oGetPresetTimeBase();
u16 my_acc_oGetPresetTimeSignature();
void my_acc_oGetMeter(u8* numerator, u8* denominator);
u32 my_acc_oGetSectionTicks(u32 section);
const u8* my_acc_oGetSectionSeqPtr(u32 section);
u8 my_acc_oGetSectionSeqMeasure(u32 section);
const u8* my_acc_oGetCtabPtr(u32 k);
u32 my_acc_oGetCtabNumber(u32 section);
const u8* my_acc_oGetSectionCtabPtr(u32 section);
void my_acc_oSetSectionCtabPtr(u32 section, const u8* ctab);
u32 my_acc_LTrkObjGetChunkLength(const u8* lengthField);
const s8* my_acc_oGetNttPtr(u32 k);
const u8* my_acc_oGetGuitarNttPtr(u32 type, u32 group, u32 root);
const u8* my_acc_oGetAstPtr(u32 k);

}  // namespace fw
