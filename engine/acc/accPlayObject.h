#pragma once

// Play object: the engine's clock and conductor. Holds the play position broken into
// measure, beat and half-beat counters, the meter, the section state, the groove
// templates, the read-object rows and the slots of replaceable behaviour.

#include <array>

#include "core/model/types.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accSectChange.h"

namespace fw {

inline constexpr u32 kTicksPerQuarter = 1920;
inline constexpr u32 kRetriggerGridLen = 960;
inline constexpr u32 kBeatGrooveCount = 54;
inline constexpr u32 kBeatGrooveValues = 24;
inline constexpr u32 kMeasGrooveCount = 25;
inline constexpr u32 kMeasGrooveValues = 11;
inline constexpr u32 kReadRowLen = 17;
inline constexpr u32 kFinished = 0xFFFFFFFF;  // due time of a finished read object
inline constexpr u8 kNoSection = 20;

// Timing codes and style-change states.
inline constexpr u8 kTmgSectEnd = 'T';
inline constexpr u8 kTmgMeasure = 'M';
inline constexpr u8 kTmgBeat = 'B';
inline constexpr u8 kTmgRoll = 'R';
inline constexpr u8 kStyleChgNone = 'O';
inline constexpr u8 kStyleChgLast = 'L';
inline constexpr u8 kStyleChgMeasure = 'M';

using BeatGroove = std::array<s32, kBeatGrooveValues>;
using MeasGroove = std::array<s32, kMeasGrooveValues>;

// Beat templates: 0 straight; 1..5 swing the second half of the beat by 80*n ticks;
// 20 as below; every other template is straight time like template 0.
extern const std::array<BeatGroove, kBeatGrooveCount> acc_stBeatGroove;
// Measure templates: 0 straight over 1920 ticks; 1 and 24 as below; every other
// template equals template 0.
extern const std::array<MeasGroove, kMeasGrooveCount> acc_stMeasGroove;
// Ticks from position p to the next retrigger grid point (0, 320, 480, 640, 960).
extern const std::array<u32, kRetriggerGridLen> acc_ltRetriggerDeltaTime;

struct PlayObject;
using DeltaTimeFunc = u32 (*)(PlayObject& play, u32 ticks);
using SetupSlot = void (*)(const u8* setupBlock);
using PlainSlot = void (*)();
using CancelSlot = u32 (*)(u32 group);
using VarPrmSlot = void (*)(u8 address, u8 value, u8 second);
using InsPrmSlot = void (*)(u8 block, u8 address, u8 value, u8 second);

struct PlayObject {
  u32 lPlayTime = 0;
  u32 lGrooveTime = 0;
  u32 lMeasTime = 0;
  u32 lBeatTime = 0;
  u32 lHalfBeatTime = 0;
  s32 lLagTime = 0;
  u32 lMeasLen = 7680;
  u32 lBeatLen = 1920;
  u32 lHalfBeatLen = 960;
  u32 lFillLimit = 6720;
  u32 lDspSetTime = 6719;
  u32 lDspPlayTime = 6720;
  u8 bSectMeasNum = 1;
  u8 bCountdownMeas = 1;
  u8 bPlayFlg = 0;
  u8 bFillHold = 0;
  u8 bBreakOn = 0;
  u8 bBreakReq = 0;
  u8 bBreakEndReq = 0;
  u8 bRetrigReq = 0;
  u8 bAutoSect = kOn;
  u8 bEndReq = 0;
  u8 bSectChgReq = 0;
  u8 bSectChgTmg = kTmgSectEnd;
  u8 bStyleChgState = kStyleChgNone;
  u8 bOtsSect = 0;
  u8 bShownSect = 0;
  u8 bSectNum = 0;
  u8 bNextSect = 0;
  u8 bMainSect = 0;
  u16 hSectMsgKind = 0x1004;
  u8 bDspChgState = 0;
  const BeatGroove* psBeatGroove = &acc_stBeatGroove[0];
  const MeasGroove* psMeasGroove = &acc_stMeasGroove[0];
  u16 hBeatGrooveNum = 0;
  u16 hMeasGrooveNum = 0;
  std::array<ReadObject*, kReadRowLen> psReadObjA{};
  std::array<ReadObject*, kReadRowLen> psReadObjB{};
  DeltaTimeFunc pfnDeltaTime = nullptr;
  SetupSlot pfnSendDspSysExAll = nullptr;
  SetupSlot pfnSetMuteInsPart = nullptr;
  SetupSlot pfnSetDspPrm = nullptr;
  SetupSlot pfnPlayDspPrm = nullptr;
  SetupSlot pfnSendDspBarTrigger = nullptr;
  VarPrmSlot pfnSendVarPrm = nullptr;
  InsPrmSlot pfnSendInsPrm = nullptr;
  PlainSlot pfnOtsTrgStyChg = nullptr;
  PlainSlot pfnOtsTrgSectChg = nullptr;
  CancelSlot pfnCancelPrmLock = nullptr;
  PlainSlot pfnSendStyChg = nullptr;
  PlainSlot pfnPlayPartAllOn = nullptr;

  bool operator==(const PlayObject&) const = default;
};
extern PlayObject acc_sPlayObject;

void acc_VInitPlayObject(PlayObject& play);
u32 acc_VPlayObjSetTime(PlayObject& play, u32 time);
// The largest denominator power of a meter: 5, a thirty-second note.
inline constexpr u32 kMaxMeterPower = 5;
// Ignores a meter without beats or with a denominator power above kMaxMeterPower.
void acc_VPlayObjChgMeter(PlayObject& play, u32 beats, u32 denominatorPower);
void acc_VPlayObjChgTempo(PlayObject& play, u32 bpm);
// Select groove template n; a number outside the table is ignored (null result).
const BeatGroove* acc_VPlayObjSetBeatGroove(PlayObject& play, u32 n);
const MeasGroove* acc_VPlayObjSetMeasGroove(PlayObject& play, u32 n);
u32 acc_LPlayObjPlaySequence(PlayObject& play);
void acc_VPlayObjChkTiming(PlayObject& play);
void acc_VPlayObjFoundSectEnd(PlayObject& play);
u32 acc_LGrooveDeltaTime(PlayObject& play, u32 ticks);
u32 acc_LNormalDeltaTime(PlayObject& play, u32 ticks);

}  // namespace fw
