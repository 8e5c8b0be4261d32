/*
 * Turns calls and packed message words into changes of two shared globals, accState and
 * objectState, and of the play object. acc_VInitModule has to run first, because it installs the
 * function pointers and the empty header that later calls read. After acc_LPlayStart, repeated
 * calls of acc_LPlaySequence move play on and return a tick count, until stop or pause silences
 * the tracks, sets a position and sends the setup data again. acc_VMailJob is a second way into
 * the same functions, by message id. Functions that change which parts sound take the set of
 * running tracks before the change and hand it to acc_VTrkObjAllTrkChgOnOff after it.
 */
#include "engine/acc/accControl.h"

#include "engine/acc/accDynamics.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accReadObject.h"
#include "engine/acc/accSectChange.h"
#include "engine/acc/accTrackBind.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/accTrackObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u8 kChordOffType = 34;
constexpr u8 kChordOffBassType = 30;
// Modes 0 to 13 are stored when set, and 15 runs the stored one again. Mode 14 and values above 15
// are applied without being stored.
constexpr u8 kAbcReapply = 15;
constexpr u8 kAbcLastStored = 13;
constexpr u32 kMsgPlayStart = 0x160000;
constexpr u32 kMsgChordChange = 0x380000;
constexpr u8 kPartCtrlAll = 18;
constexpr u8 kPartCtrlSetup = 19;
constexpr u32 kDynamicsOnePart = 1u << 19;
// A play step gives up after this many passes without time moving on, so a
// section without length cannot hold the caller forever.
constexpr u32 kMaxZeroPasses = 4096;

constexpr std::array<u8, 960> makeRetriggerOnOff() {
  std::array<u8, 960> table{};
  for (u32 p = 0; p < 960; ++p) {
    // The table is indexed by tick modulo 960, with each range open at its end: 160 to 319 is on,
    // 320 to 399 is off, 400 to 479 is on again.
    const bool on = (p >= 160 && p < 320) || (p >= 400 && p < 480) || (p >= 560 && p < 640) ||
                    (p >= 800 && p < 960);
    table[p] = on ? kOn : kOff;
  }
  return table;
}

bool isChordOffMode(u8 mode) {
  return mode == 0 || mode == 13;
}

void offsetVolumeAllParts() {
  acc_VPartObjAllPartSetOffsetVolume(kDefaultOffsetVolume);
}

// One-part or all-part dynamics setter by message word.
void setDynamics(u32 word, void (*one)(u32, u32), void (*all)(u32)) {
  // The low 16 bits are the value, bit 19 selects one part and bits 16 to 18 give its number. For
  // 0x4A0032 bit 19 is set, so part 2 gets the value 50; for 0x420032 it is clear, so the part
  // bits are ignored and all parts get 50.
  const u32 value = word & 0xFFFF;
  if ((word & kDynamicsOnePart) != 0) {
    one(value, word >> 16 & 0x7);
  } else {
    all(value);
  }
}

// Section position the listener has reached: the grooved position less the ticks the
// caller has queued ahead (-1 counts as one tick more). A position before the section
// start wraps by the section length, so it never goes negative.
u32 heardPosition(const PlayObject& play, u32 ahead) {
  // The sum is signed 64-bit so that a large lead gives a negative number instead of wrapping.
  // With play time 10, no groove, a lead of 30 and measure time 0 it is -20, which in a section of
  // 4 measures of 1920 ticks becomes 7660.
  s64 position = static_cast<s64>(play.lPlayTime) + play.lGrooveTime - static_cast<s32>(ahead) -
                 play.lMeasTime;
  if (position < 0) position += static_cast<s64>(play.bSectMeasNum) * play.lMeasLen;
  // One section length is added at most, so a lead longer than the section, or a section without
  // length, can still leave a negative value; that becomes 0.
  return static_cast<u32>(position < 0 ? 0 : position);
}

// Reads the chord from accState, so a caller must store the new chord there before calling this.
void applyChordToTracks() {
  const auto& c = accState.acc_uChord;
  acc_VTrkObjAllTrkSetChord(makeChordWord(c[0], c[1], c[2], c[3]));
}

}  // namespace

const std::array<u8, 960> acc_btRetriggerOnOff = makeRetriggerOnOff();

// Bit n stands for part n, so entries 8 to 15 hold one bit each, while the lower entries name
// groups: entry 5 is 0x0300, parts 8 and 9. The low byte stays clear throughout.
const std::array<u16, 16> acc_htPartNumToFlg = {0xFF00, 0xFC00, 0xF800, 0xFF00, 0xFF00, 0x0300,
                                                0x1800, 0xC000, 0x0100, 0x0200, 0x0400, 0x0800,
                                                0x1000, 0x2000, 0x4000, 0x8000};
// Each entry is 0xFF00 without the bits of the same entry above, so the two tables must be changed
// together. Entry 5 is 0xFC00, which removes parts 8 and 9 when it is ANDed in.
const std::array<u16, 16> acc_htPartNumToInvFlg = {0x0000, 0x0300, 0x0700, 0x0000, 0x0000, 0xFC00,
                                                   0xE700, 0x3F00, 0xFE00, 0xFD00, 0xFB00, 0xF700,
                                                   0xEF00, 0xDF00, 0xBF00, 0x7F00};

AccState accState;

// The header reference is set even while no style is loaded, so validity rests on the magic word:
// the zeroed work area fails that test.
StyleRef acc_playingStyle() {
  const StyleRef& style = accState.acc_psHeader;
  if (!style.valid() || hdrWord(style, hdr::lMagic) != kStyleMagic) return {};
  return style;
}

const u8* acc_setupBlock(const StyleRef& style) {
  if (!style.valid() || hdrWord(style, hdr::lMagic) != kStyleMagic) return nullptr;
  return styleAt(style, hdrWord(style, hdr::lISetupOfs), kSetupBlockSize);
}

void acc_VInitModule() {
  // Both states are cleared before anything else, since the assignments below point into accState
  // and would be lost by a later reset. Any style reference taken earlier must be fetched again.
  accState = AccState{};
  objectState = ObjectState{};
  u8* playArea = accState.playAreaHead.data();
  // The reference points into accState's own array, so a copy of accState still refers to the
  // global's buffer, not to its own.
  accState.acc_psHeader = {playArea + kPlayAreaHeaderOfs, kStyleHeaderSize};
  accState.acc_psNewHeader = accState.acc_psHeader;
  // The area lies just in front of the header, so kOtsAreaSize must not exceed kPlayAreaHeaderOfs.
  accState.acc_lOTSHeaderPtr = accState.acc_psHeader.header - kOtsAreaSize;
  accState.acc_VVirtChgChord = acc_VChgChord_On;
  accState.acc_VVirtSetSect = acc_VSetSectAtStyle_On;
  accState.acc_VVirtChkSectNum = acc_BChkSectNumAtStyle_Normal;
  for (u32 k = 0; k < kPartObjectCount; ++k) {
    acc_VInitPartObject(objectState.parts[k], static_cast<u8>(kFirstStylePart + k));
  }
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    acc_VInitTrackObject(objectState.tracks[k], static_cast<u8>(k % 16));
  }
  for (u32 k = 0; k < kReadObjectCount; ++k) {
    acc_VInitReadObject(objectState.readers[k], static_cast<u8>(k));
  }
  acc_VInitPlayObject(acc_sPlayObject);
}

// ---------------------------------------------------------------------------
// Transport.

u32 acc_LPlayStart() {
  apm_VSendMsg(kMsgPlayStart, 0xFFFFFFFF);
  acc_sPlayObject.bPlayFlg = kOn;
  if (AppHook_IsExternalPlayMode() != 0) {
    acc_VTrkObjAllTrkOn2(0);
  } else {
    acc_VTrkObjAllTrkOn();
  }
  // Automatic section change is switched on only when bits 0 and 3 of the run-module word are both
  // clear; otherwise the flag keeps its value.
  if ((apm_LGetRunModule() & 0x9) == 0) acc_sPlayObject.bAutoSect = kOn;
  return 0;
}

u32 acc_LPlaySequence() {
  PlayObject& play = acc_sPlayObject;
  // The play flag is read again on every pass, so a stop made during a step ends the loop. Zero is
  // returned when play is stopped or the pass limit is reached.
  for (u32 pass = 0; play.bPlayFlg != 0 && pass < kMaxZeroPasses; ++pass) {
    acc_VPlayObjChkTiming(play);
    // The hook runs once per change of section. lastStepSection starts at 255, so the first step
    // after initialisation counts as a change unless the section number is 255 too.
    if (AppHook_IsExternalPlayMode() == 0 && play.bSectNum != accState.lastStepSection) {
      AppHook_OnPlaySequence();
      accState.lastStepSection = play.bSectNum;
    }
    AppHook_NotifyPlayPosition(play.lPlayTime, play.lBeatTime, play.lBeatLen, play.lMeasTime,
                               play.lMeasLen);
    acc_VTrkObjAllTrkChkNgenOff();
    const u32 straight = acc_LPlayObjPlaySequence(play);
    // Gate times move by the straight tick count; the groove conversion that follows shapes only
    // the value returned to the caller.
    acc_VTrkObjAllTrkNgenGateTime(straight);
    const DeltaTimeFunc advance =
        play.pfnDeltaTime != nullptr ? play.pfnDeltaTime : acc_LGrooveDeltaTime;
    const u32 grooved = advance(play, straight);
    // A zero result means that no time has passed, so the loop goes on to whatever else is due at
    // the same position.
    if (grooved != 0) return grooved;
  }
  return 0;
}

void acc_VPlayStop(u32 ahead) {
  PlayObject& play = acc_sPlayObject;
  acc_VTrkObjAllTrkOff();
  acc_VReadObjSendRelTmp(nullptr);
  // Must be taken before acc_VPlayObjSetTime resets the times further down, as it is computed from
  // them.
  accState.acc_lStopTotalTime = heardPosition(play, ahead);
  AppHook_PrintMessage("acc_VPlayStop bSectNum=%d bNextSect=%d", play.bSectNum, play.bNextSect);
  play.bEndReq = 0;
  play.bSectChgReq = 0;
  play.bPlayFlg = 0;
  play.bBreakEndReq = 0;
  // With automatic change on, play falls back to the main section. Otherwise the chosen section is
  // kept for this stop, and automatic change is switched on again for the next one.
  if (play.bAutoSect != 0) {
    play.bSectNum = play.bNextSect = play.bMainSect;
    if (play.pfnOtsTrgSectChg != nullptr) play.pfnOtsTrgSectChg();
  } else {
    play.bAutoSect = kOn;
    play.bNextSect = play.bSectNum;
  }
  play.bSectChgTmg = kTmgSectEnd;
  offsetVolumeAllParts();
  acc_VPlayObjSetTime(play, 0);
  acc_VPlayObjSendSectChg(play);
  acc_VPlayObjSetSectMeter(play, play.bSectNum);
  // Set only after the section change has been sent, so that acc_VPlayObjSendSectChg still sees
  // the next section equal to the current one.
  play.bNextSect = play.bMainSect;
  const StyleRef style = acc_playingStyle();
  if (play.bSectNum < kSectionCount) {
    u16 flags = 0;
    acc_VTrkObjAllTrkSetCtabDataPtr(style, play.bSectNum, flags);
    accState.acc_hExistPartFlg = flags;
  }
  acc_VTrkObjAllTrkInitTrkDatKonBuf();
  acc_VPlayObjSendAllDspPrm(acc_setupBlock(style), play);
  // Needs the section number and the time reset above, because the readers are placed from both.
  acc_VReadObjAllTrkSetSeqDataPtr(style, play.bSectNum, play.lPlayTime);
  applyChordToTracks();
  acc_VTrkObjAllTrkSendInitData();
  const u8* newSetup = acc_setupBlock(accState.acc_psNewHeader);
  // State 2 has only the play call left, while state 3 needs the set call first; both end in state
  // 1. The state is non-zero during the set call, so acc_VSetDspPrm, if it is in the slot, fills
  // the stored copy and sends nothing.
  if (play.bDspChgState == 2) {
    if (play.pfnPlayDspPrm != nullptr) play.pfnPlayDspPrm(newSetup);
    play.bDspChgState = 1;
  } else if (play.bDspChgState == 3) {
    if (play.pfnSetDspPrm != nullptr) play.pfnSetDspPrm(newSetup);
    play.bDspChgState = 2;
    if (play.pfnPlayDspPrm != nullptr) play.pfnPlayDspPrm(newSetup);
    play.bDspChgState = 1;
  }
  // A style change still waiting is carried out now. The new style's effects and the registration
  // go out before acc_VPlayObjChgStyle.
  if (play.bStyleChgState != kStyleChgNone) {
    if (play.pfnSendDspSysExAll != nullptr) play.pfnSendDspSysExAll(newSetup);
    if (accState.acc_lRgstBankNum != -1) {
      // The low 24 bits carry the bank and the bit above them marks the request, so bank 5 is sent
      // as 0x8000005.
      rst_HPlayRgstAcmp((static_cast<u32>(accState.acc_lRgstBankNum) & 0xFFFFFF) | 0x8000000);
    }
    acc_VPlayObjChgStyle(play);
  }
  AppHook_NotifyPlayStop(0);
  AppHook_PrintMessage("acc_VPlayStop bSectNum=%d bNextSect=%d", play.bSectNum, play.bNextSect);
}

void acc_VPlayPause(u32 ahead) {
  PlayObject& play = acc_sPlayObject;
  acc_VTrkObjAllTrkOff();
  play.bPlayFlg = 0;
  // The heard position is computed as an argument, so it still uses the old times. Unlike a stop,
  // a pause leaves the section and the pending requests alone.
  acc_VPlayObjSetTime(play, heardPosition(play, ahead));
  acc_VTrkObjAllTrkInitTrkDatKonBuf();
  acc_VPlayObjSendAllDspPrm(acc_setupBlock(acc_playingStyle()), play);
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), play.bSectNum, play.lPlayTime);
  acc_VTrkObjAllTrkSendInitData();
}

u32 my_acc_LNormalDeltaTime(u32 ticks) {
  return acc_LNormalDeltaTime(acc_sPlayObject, ticks);
}

u32 my_acc_getTotalTimTime() {
  return acc_sPlayObject.lPlayTime;
}

// ---------------------------------------------------------------------------
// Chords.

void acc_VChgChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  // The pointer decides whether chord input counts; acc_VChgAbcMode swaps it between the two
  // functions below.
  if (accState.acc_VVirtChgChord != nullptr) {
    accState.acc_VVirtChgChord(root, type, bassRoot, bassType);
  }
}

void acc_VChgChord_Off(u8 /*root*/, u8 /*type*/, u8 /*bassRoot*/, u8 /*bassType*/) {}

void acc_VChgChord_On(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  accState.acc_uChord = {root, type, bassRoot, bassType};
  PlayObject& play = acc_sPlayObject;
  // While stopped the tracks only take over the chord; no message goes out and no retrigger is
  // requested.
  if (play.bPlayFlg == 0) {
    applyChordToTracks();
    return;
  }
  apm_VSendMsg(kMsgChordChange, 0xFFFFFFFF);
  const u32 chord = makeChordWord(root, type, bassRoot, bassType);
  u8 retrigger = 0;
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    // Each track with a ctab is told the chord, and the answers are ORed together, so one track
    // asking for a retrigger is enough.
    if (objectState.tracks[k].ctab != nullptr) retrigger |= acc_VTrkObjChgChord(k, chord);
  }
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    const TrackObject& track = objectState.tracks[k];
    // Only tracks with setup pending, not switched off and belonging to a part that is on take
    // part in this second pass, which runs after all tracks have the new chord.
    if (track.setupPending == 0 || track.off != 0 || !partIsOn(track.part)) continue;
    if (isRhythmPart(track.part)) {
      acc_VTrkObjChdChgOffTrkOnRhythm(k);
    } else {
      acc_VTrkObjChdChgOffTrkOnNormal(k);
    }
  }
  acc_VTrkObjChdChgAllTrkRsvOff();
  if (retrigger != 0) {
    // The position counts from 1, so measure time 161 reads entry 160, which is on, and 160 reads
    // entry 159, which is off. A time of 0 wraps and reads entry 255, which is on.
    play.bRetrigReq = acc_btRetriggerOnOff[(play.lMeasTime - 1) % acc_btRetriggerOnOff.size()];
  }
}

void my_acc_VChgChord() {
  const auto c = accState.acc_uChord;
  // Calls the On function directly instead of going through the pointer, so the stored chord is
  // applied even in a mode that ignores chord input.
  acc_VChgChord_On(c[0], c[1], c[2], c[3]);
}

void my_acc_VGetChord(u8* root, u8* type) {
  if (root != nullptr) *root = accState.acc_uChord[0];
  if (type != nullptr) *type = accState.acc_uChord[1];
}

void acc_VChgAbcMode(u8 mode) {
  if (mode == kAbcReapply) {
    mode = accState.acc_bABCMode;
  } else if (mode <= kAbcLastStored) {
    accState.acc_bABCMode = mode;
  }
  // Must be read before the part switches change, since acc_VTrkObjAllTrkChgOnOff gets it as the
  // earlier state.
  const u32 onTracks = acc_LTrkObjGetOnTrk();
  if (isChordOffMode(mode)) {
    // The chord is written straight to accState because the pointer may already lead to
    // acc_VChgChord_Off, which would drop it.
    accState.acc_uChord = {0, kChordOffType, 0, kChordOffBassType};
    applyChordToTracks();
    accState.acc_VVirtChgChord = acc_VChgChord_Off;
  } else {
    if (mode == 7 || mode == 12) offsetVolumeAllParts();
    accState.acc_VVirtChgChord = acc_VChgChord_On;
  }
  acc_VPartObjAllPartSetAbcMdPartOn(mode);
  acc_VTrkObjAllTrkChgOnOff(onTracks);
}

// ---------------------------------------------------------------------------
// Simple setters.

void acc_VSetAutoSectChg() {
  acc_sPlayObject.bAutoSect = kOn;
}
void acc_VSetSectSet(u8 n) {
  accState.acc_bSectSet = n;
}
void acc_VSetSectChgTmgMode(u8 mode) {
  accState.acc_bSectChgTimingMode = mode;
}
u8 acc_BGSetSectChgTmgMode() {
  return accState.acc_bSectChgTimingMode;
}
void acc_VChgBeatGroove(u32 n) {
  acc_VPlayObjSetBeatGroove(acc_sPlayObject, n);
}
void acc_VChgMeasGroove(u32 n) {
  acc_VPlayObjSetMeasGroove(acc_sPlayObject, n);
}
void acc_VReadDrumSetupData() {
  acc_VPlayObjSendDrumSetupData(acc_playingStyle());
}

// ---------------------------------------------------------------------------
// Parts, break, touch, dynamics.

void acc_VPartCtrl(u32 word) {
  const u32 onTracks = acc_LTrkObjGetOnTrk();
  // Bits 16 to 23 hold the id, bits 8 to 11 the part number and the low byte the on/off value. For
  // 0x110A01 that is id 17, part 10, on, which ORs 0x0400 into the flags.
  const u8 id = static_cast<u8>(word >> 16);
  const u32 n = word >> 8 & 0xF;
  const bool on = (word & 0xFF) != 0;
  if (id == kPartCtrlAll) {
    // This id carries a complete mask in its low 16 bits and replaces the flags, so 0x12FF00
    // switches parts 8 to 15 on.
    accState.acc_hPnlPlayPartFlg = static_cast<u16>(word);
  } else if (on) {
    accState.acc_hPnlPlayPartFlg |= acc_htPartNumToFlg[n];
  } else {
    accState.acc_hPnlPlayPartFlg &= acc_htPartNumToInvFlg[n];
  }
  // Id 19 has already changed the panel flag above like id 17; it also switches the sending of
  // setup data for that part.
  if (id == kPartCtrlSetup) {
    if (on) {
      acc_VPartObjEnableSendSetupData(n % kPartObjectCount);
    } else {
      acc_VPartObjDisableSendSetupData(n % kPartObjectCount);
    }
  }
  acc_VPartObjAllPartSetPanelPartOn(accState.acc_hPnlPlayPartFlg);
  acc_VTrkObjAllTrkChgOnOff(onTracks);
}

void acc_VChgSmallSetting(u8 on) {
  const u32 onTracks = acc_LTrkObjGetOnTrk();
  if (on != 0) {
    accState.acc_bSmallAbcMd = kOn;
    const StyleRef style = acc_playingStyle();
    // Without a valid style there is no mask to read, so parts 8 to 15 all stay on.
    acc_VPartObjAllPartSetSmallPartOn(style.valid() ? hdrHalf(style, hdr::hSmallPartOn) : 0xFF00);
  } else {
    accState.acc_bSmallAbcMd = 0;
    acc_VPartObjAllPartSetSmallPartOn(0xFF00);
  }
  acc_VTrkObjAllTrkChgOnOff(onTracks);
}

void acc_VChgSetAllPartOn(u8 on) {
  acc_sPlayObject.pfnPlayPartAllOn = on != 0 ? acc_VPlayPartAllOn : acc_VPlayPartAllOnDummy;
}

void acc_VBreakCtrl(u8 on) {
  PlayObject& play = acc_sPlayObject;
  const bool playing = play.bPlayFlg != 0;
  if (on != 0) {
    // An on message during a break works as a toggle and ends it. Otherwise a position past
    // lFillLimit only leaves a request, while an earlier one starts the break at once.
    if (play.bBreakOn != 0) {
      play.bBreakEndReq = 0;
      play.bBreakOn = 0;
      if (playing) acc_VTrkObjAllTrkOn();
    } else if (play.lMeasTime > play.lFillLimit) {
      play.bBreakReq = kOn;
      play.bBreakEndReq = 0;
    } else {
      play.bBreakOn = kOn;
      if (playing) acc_VTrkObjAllTrkOff();
    }
  } else if (playing) {
    // During play an off message is just a request, and only if a break is running or waiting;
    // while stopped the break ends directly.
    play.bBreakEndReq = play.bBreakOn != 0 || play.bBreakReq != 0 ? kOn : 0;
  } else {
    play.bBreakEndReq = 0;
    play.bBreakOn = 0;
  }
}

void acc_VAcmpTouchOnOff(u8 on) {
  if (on != 0) {
    // The parts are told only when the setting really changes, so repeated messages have no
    // further effect on them.
    if (accState.acc_bAcmpTouch == 0) acc_VPartObjAllPartSetAcmpTouchOn();
    accState.acc_bAcmpTouch = kOn;
  } else {
    if (accState.acc_bAcmpTouch != 0) acc_VPartObjAllPartSetAcmpTouchOff();
    offsetVolumeAllParts();
    accState.acc_bAcmpTouch = 0;
  }
}

void acc_VOffsetVol(u8 volume) {
  // With touch off the volume is ignored, which keeps the default that acc_VAcmpTouchOnOff
  // restored.
  if (accState.acc_bAcmpTouch != 0) acc_VPartObjAllPartSetOffsetVolume(volume);
}

void acc_VSetDynamicsTemplate(u32 word) {
  setDynamics(word, acc_VPartObjOnePartSetDynamicsTemplate, acc_VPartObjAllPartSetDynamicsTemplate);
}

void acc_VSetDynamicsStrength(u32 word) {
  setDynamics(word, acc_VPartObjOnePartSetDynamicsStrength, acc_VPartObjAllPartSetDynamicsStrength);
}

void acc_VSetDynamicsExpand(u32 word) {
  setDynamics(word, acc_VPartObjOnePartSetDynamicsExpand, acc_VPartObjAllPartSetDynamicsExpand);
}

void acc_VSetDynamicsBoost(u32 word) {
  setDynamics(word, acc_VPartObjOnePartSetDynamicsBoost, acc_VPartObjAllPartSetDynamicsBoost);
}

// ---------------------------------------------------------------------------
// Message interface. Load end and extension end hand over the memory load area, the
// only area a load fills in this system.

void acc_VMailJob(u32 word, u32 p2, u32 /*p3*/) {
  // Only bits 16 to 23 select the function; bits 24 to 31 are not looked at here.
  const u32 id = word >> 16 & 0xFF;
  const u8 low = static_cast<u8>(word);
  switch (id) {
    case 0:
      acc_VStyleChgCancel(low, p2);
      return;
    case 1:
      acc_VStyleLoadStart();
      return;
    case 2:
      acc_VStyleLoadEnd(word, acc_sLoadTempArea());
      return;
    case 3:
      acc_VStyleExtendEnd(word, acc_sLoadTempArea());
      return;
    case 4:
      acc_VSectChgPanelSw(low);
      return;
    case 5:
    case 6:
    case 7:
    case 8:
      // The whole word is passed because four ids share this call and the id is still in it.
      acc_VSectChgSectNum(word, static_cast<u8>(p2));
      return;
    case 11:
      acc_VSetAPoint(word, p2);
      return;
    case 12:
      acc_VOTSLinkOnOff(low);
      return;
    case 13:
      acc_VOTSLinkTiming(low);
      return;
    case 14:
      acc_VSetDefaultSect(low);
      return;
    case 9:
      acc_VSetAutoSectChg();
      return;
    case 10:
      acc_VSetSectSet(low);
      return;
    case 15:
      acc_VChgAbcMode(low);
      return;
    case 16:
      acc_VChgSmallSetting(low);
      return;
    case 17:
    case 18:
    case 19:
      acc_VPartCtrl(word);
      return;
    case 20:
      acc_VChgSetAllPartOn(low);
      return;
    case 21:
      acc_VBreakCtrl(low);
      return;
    case 22:
      acc_VAcmpTouchOnOff(low);
      return;
    case 23:
      acc_VOffsetVol(low);
      return;
    case 24:
      acc_VSetSectChgTmgMode(low);
      return;
    case 25:
      acc_VChgBeatGroove(word & 0xFFFF);
      return;
    case 26:
      acc_VChgMeasGroove(word & 0xFFFF);
      return;
    default:
      break;
  }
  if (id < 0x20 || id > 0x5F) return;
  // The upper digit of the id picks the setting and the lower one the part: 0x4A is expand for
  // part 2 only, 0x42 expand for all parts.
  switch (id >> 4) {
    case 2:
      acc_VSetDynamicsTemplate(word);
      return;
    case 3:
      acc_VSetDynamicsStrength(word);
      return;
    case 4:
      acc_VSetDynamicsExpand(word);
      return;
    default:
      acc_VSetDynamicsBoost(word);
      return;
  }
}

}  // namespace fw
