#pragma once

// Effect and set-up output of the play object: the copy of the playing effect bytes so a
// section change resends only what differs, the senders behind the play object's effect
// slots, the resets, and the drum set-up and channel options sent at a style change.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

struct PlayObject;

inline constexpr u32 kEffectDataSize = 704;
inline constexpr u32 kVariationBlock = 64;
inline constexpr u32 kInsertionBlock = 128;
inline constexpr u32 kInsertionBlockSize = 72;
inline constexpr u32 kInsertionBlockCount = 8;
inline constexpr u8 kUnset = 0xFF;

struct EffectState {
  std::array<u8, kEffectDataSize> acc_sEffectData{};

  bool operator==(const EffectState&) const = default;
};
extern EffectState effectState;
// Power-on value: every byte unset.
void acc_VResetEffectState();

// Slot setters of the play object.
void acc_VPlayObjSetEffectOut(PlayObject& play);
void acc_VPlayObjClrEffectOut(PlayObject& play);
void acc_VPlayObjSetDspOut(PlayObject& play);
void acc_VPlayObjSetDspOutWithRegist(PlayObject& play);
void acc_VPlayObjClrDspOut(PlayObject& play);
void acc_VPlayObjClrDspOutForSong(PlayObject& play);
void acc_VPlayObjSetDspPrmOut(PlayObject& play);
void acc_VPlayObjClrDspPrmOut(PlayObject& play);
void acc_VPlayObjDisableRegistDspData(PlayObject& play);

// Slot functions.
void acc_VSendDspSysExAll(const u8* setupBlock);
void acc_VSendDspSysExDummy(const u8* setupBlock);
void acc_VSetDspPrm(const u8* setupBlock);
void acc_VSetDspPrmWithRegist(const u8* setupBlock);
void acc_VSetDspPrmForSong(const u8* setupBlock);
void acc_VSetDspPrmDummy(const u8* setupBlock);
void acc_VSetMuteInsPart(const u8* setupBlock);
void acc_VSetMuteInsPartDummy(const u8* setupBlock);
void acc_VPlayDspPrm(const u8* setupBlock);
void acc_VPlayDspPrmWithRegist(const u8* setupBlock);
void acc_VPlayDspPrmDummy(const u8* setupBlock);
void acc_VSendDspBarTrigger(const u8* setupBlock);
void acc_VSendDspBarTriggerWithRegist(const u8* setupBlock);
void acc_VSendDspBarTriggerDummy(const u8* setupBlock);
// (address k of the system block, value, second value or 255).
void acc_VPlayObjSendVarPrm(u8 address, u8 value, u8 second);
void acc_VPlayObjSendVarPrmMemOnly(u8 address, u8 value, u8 second);
// (insertion block 0..7, address, value, second value or 255).
void acc_VPlayObjSendInsPrm(u8 block, u8 address, u8 value, u8 second);
void acc_VPlayObjSendInsPrmMemOnly(u8 block, u8 address, u8 value, u8 second);

void acc_VSetDspPrmForRgstSameFile();
// Sends what differs between a setup block and the effect copy through the slots.
void acc_VPlayObjSendAllDspPrm(const u8* setupBlock, PlayObject& play);
void acc_VPlayObjRenewEffectData(const u8* data);
void my_acc_VPlayObjResetRevEffectData();
void my_acc_VPlayObjResetChoEffectData();
void my_acc_VPlayObjResetDspEffectData();
void my_acc_VPlayObjResetInsEffectData();
void my_acc_VPlayObjResetInsEffectDataByPart(u8 part);

void acc_VPlayObjSendEffWordData(u8 address, u8 high, u8 low);
void acc_VPlayObjSendEffDefaultByteData(const u8* block, u8 address, u8 value);
void acc_VPlayObjSendEffNotDefaultByteData(const u8* block, u8 address);
void acc_VPlayObjSendEffChgByteData(const u8* block, u8 address, u16 type);
void acc_VPlayObjSendEffNotDefaultWordData(const u8* block, u8 address);
void acc_VPlayObjSendEffChgWordData(const u8* block, u8 address, u16 type);
void acc_VPlayObjSendEffNotDefaultInsPartData(const u8* record, const PlayObject& play);

void my_acc_VPlayObjSendMultiPartOptionalSetupData(const StyleRef& style);
void my_acc_VPlayObjSendMultiSongSysExSetupData(const StyleRef& style);
void acc_VPlayObjSendDrumSetupData(const StyleRef& style);
// Reads a drum set-up list up to its 0xFF end or `end`, for the parts in `mask`.
void acc_VPlayObjReadDrumSetupDataSub(const u8* list, const u8* end, u16 mask);

}  // namespace fw
