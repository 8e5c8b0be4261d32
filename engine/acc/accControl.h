#pragma once

// Control interface of the accompaniment engine: initialisation, transport (start,
// step, stop, pause), chords, chord-input mode, part control, break, touch, dynamics
// and the message dispatcher.
// Threading: one caller at a time; the application's engine wrapper holds the lock.

#include <array>
#include <vector>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

// Bytes before the playing header in the play work area: while no style is loaded
// the header lies this far into it and reads as zeros (no style).
inline constexpr u32 kPlayAreaHeaderOfs = 11136;

using ChordFunc = void (*)(u8 root, u8 type, u8 bassRoot, u8 bassType);
using SetSectFunc = void (*)(u32 sectFlags, u8 sectSet);
using ChkSectFunc = u8 (*)(u8 section);

struct AccState {
  StyleRef acc_psHeader;
  StyleRef acc_psNewHeader;
  u8* acc_lOTSHeaderPtr = nullptr;
  std::array<u8, 4> acc_uChord{0, 34, 0, 34};
  u8 acc_bABCMode = 14;
  u8 acc_bSmallAbcMd = 0;
  u8 acc_bOTSLinkOnOff = 0;
  u8 acc_bOTSLinkOkNg = 0;
  u8 acc_bOTSLinkTiming = kOn;
  u8 acc_bStyLoadStatus = 2;
  u8 acc_bSectSet = kNone;
  u8 acc_bAcmpTouch = 0;
  u16 acc_hPnlPlayPartFlg = 0xFF00;
  u16 acc_hExistPartFlg = 0xFF00;
  s32 acc_lRgstBankNum = -1;
  u32 acc_lTunewellTempo = 0;
  u8 acc_bTunewellSectFrom = kNone;
  u8 acc_bTunewellSectTo = kNone;
  u32 acc_lStopTotalTime = 0;
  u8 acc_bSectChgTimingMode = 0;
  ChordFunc acc_VVirtChgChord = nullptr;
  SetSectFunc acc_VVirtSetSect = nullptr;
  ChkSectFunc acc_VVirtChkSectNum = nullptr;
  // Section seen at the previous play step (255 at program start).
  u8 lastStepSection = kNone;
  // Play work area 0 up to the end of the empty header (the rest is never touched), and
  // areas 1..3, allocated on first use.
  std::array<u8, kPlayAreaHeaderOfs + kStyleHeaderSize> playAreaHead{};
  std::array<std::vector<u8>, 3> playAreas{};

  bool operator==(const AccState&) const = default;
};
extern AccState accState;

// The playing style's header, or an invalid reference when none is loaded.
StyleRef acc_playingStyle();
// Address of the playing (or new) style's setup block; null when it has none.
const u8* acc_setupBlock(const StyleRef& style);

void acc_VInitModule();

u32 acc_LPlayStart();
u32 acc_LPlaySequence();
void acc_VPlayStop(u32 ahead);
void acc_VPlayPause(u32 ahead);
u32 my_acc_LNormalDeltaTime(u32 ticks);
u32 my_acc_getTotalTimTime();

void acc_VChgChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
void acc_VChgChord_On(u8 root, u8 type, u8 bassRoot, u8 bassType);
void acc_VChgChord_Off(u8 root, u8 type, u8 bassRoot, u8 bassType);
void my_acc_VChgChord();
void my_acc_VGetChord(u8* root, u8* type);
void acc_VChgAbcMode(u8 mode);

void acc_VSetAutoSectChg();
void acc_VSetSectSet(u8 n);
void acc_VSetSectChgTmgMode(u8 mode);
u8 acc_BGSetSectChgTmgMode();
void acc_VChgBeatGroove(u32 n);
void acc_VChgMeasGroove(u32 n);
void acc_VReadDrumSetupData();

void acc_VPartCtrl(u32 word);
void acc_VChgSmallSetting(u8 on);
void acc_VChgSetAllPartOn(u8 on);
void acc_VBreakCtrl(u8 on);
void acc_VAcmpTouchOnOff(u8 on);
void acc_VOffsetVol(u8 volume);
void acc_VSetDynamicsTemplate(u32 word);
void acc_VSetDynamicsStrength(u32 word);
void acc_VSetDynamicsExpand(u32 word);
void acc_VSetDynamicsBoost(u32 word);

void acc_VMailJob(u32 word, u32 p2, u32 p3);

// Retrigger on/off by measure position (the chord-change grid).
extern const std::array<u8, 960> acc_btRetriggerOnOff;
// Part masks by part number 0..15 (on) and their off counterparts.
extern const std::array<u16, 16> acc_htPartNumToFlg;
extern const std::array<u16, 16> acc_htPartNumToInvFlg;

}  // namespace fw
