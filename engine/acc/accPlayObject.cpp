/*
 * Runs the playback clock of the accompaniment. Ticks advance a set of straight counters (section,
 * measure, beat, half beat), and a groove shape bends the measure position into the step handed
 * back to the caller. A cycle asks acc_LPlayObjPlaySequence how far the next event lies, advances
 * by that through a delta-time function, then lets acc_VPlayObjChkTiming fold the counters and
 * carry out what is due on a beat or measure line. Section and style changes wait in request and
 * state fields of the shared PlayObject until such a line, or the end of the section's data, is
 * reached.
 */
#include "engine/acc/accPlayObject.h"

#include <algorithm>

#include "engine/acc/accControl.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/appHook.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u32 kGrooveSlotLen = 160;

// A shape holds 12 offsets, then 12 slopes, one of each per 160-tick slot of a quarter. Shapes 1
// to 5 delay the middle of the quarter by 80 * n ticks and return to 0 at both ends: for n = 1 at
// tick 960, 160 - 960 * 160 / 1920 = 80. Pieces must meet at their borders, or time would jump
// there.
constexpr std::array<BeatGroove, kBeatGrooveCount> makeBeatGrooves() {
  std::array<BeatGroove, kBeatGrooveCount> table{};
  for (s32 n = 1; n <= 5; ++n) {
    BeatGroove& t = table[static_cast<u32>(n)];
    for (u32 slot = 0; slot < 12; ++slot) {
      t[slot] = slot < 6 ? 0 : 160 * n;
      t[12 + slot] = slot < 6 ? 160 * n : -160 * n;
    }
  }
  // Three pieces of four slots: the first rises from 0 to 1120 by tick 640, the second stands
  // still at 1120 because slope -1920 cancels the advance, the third runs from 1120 at tick 1280
  // to 1920.
  BeatGroove& t20 = table[20];
  for (u32 slot = 0; slot < 12; ++slot) {
    constexpr s32 kOffsets[3] = {0, 1120, -480};
    constexpr s32 kSlopes[3] = {1440, -1920, 480};
    t20[slot] = kOffsets[slot / 4];
    t20[12 + slot] = kSlopes[slot / 4];
  }
  return table;
}

// Layout: period, five beat offsets, five beat slopes. The default period of 1920 with zeros
// changes nothing. Shape 1 puts the second beat 40 ticks early; shape 24 puts beats two and four
// 120 late, as 240 - 1920 * 120 / 1920 = 120.
constexpr std::array<MeasGroove, kMeasGrooveCount> makeMeasGrooves() {
  std::array<MeasGroove, kMeasGrooveCount> table{};
  for (MeasGroove& t : table) t[0] = 1920;
  table[1] = {3840, 0, -80, 80, -160, 160, -40, 40, -40, 40, -40};
  table[24] = {9600, 0, 240, -240, 480, 0, 120, -120, 120, -120, 0};
  return table;
}

// Distance from each tick to the next grid point, so 100 gives 220. Grid points themselves keep 0,
// which acc_LPlayObjPlaySequence takes as permission to retrigger.
constexpr std::array<u32, kRetriggerGridLen> makeRetriggerDeltaTime() {
  constexpr u32 kGrid[] = {320, 480, 640, 960};
  std::array<u32, kRetriggerGridLen> table{};
  for (u32 p = 0; p < kRetriggerGridLen; ++p) {
    if (p == 0 || p == 320 || p == 480 || p == 640) continue;
    for (u32 g : kGrid) {
      if (g > p) {
        table[p] = g - p;
        break;
      }
    }
  }
  return table;
}

// Candidate ticks of one read-object row; `firstIsSection` marks row A, whose first
// record carries the section's main sequence.
u32 playRow(PlayObject& play, std::array<ReadObject*, kReadRowLen>& row, bool firstIsSection,
            u32 best) {
  for (u32 i = 0; i < kReadRowLen; ++i) {
    ReadObject* reader = row[i];
    // The first empty or cursorless entry ends the row; later entries are not looked at.
    if (reader == nullptr || reader->cursor == nullptr) break;
    if (reader->lDueTime != play.lPlayTime) {
      if (reader->lDueTime != kFinished) best = std::min(best, reader->lDueTime - play.lPlayTime);
      continue;
    }
    const u32 next = reader->read != nullptr ? reader->read(*reader) : 0;
    if (next != 0) {
      best = std::min(best, next);
    } else if (firstIsSection && i == 0) {
      // The section's data ended: take the end at the next measure line.
      const u32 rest = play.lMeasTime != 0 ? play.lMeasLen - play.lMeasTime : 0;
      // The reader becomes due again at the measure line. On the line itself rest is 0, and that 0
      // is what tells acc_LPlayObjPlaySequence the section is over.
      reader->lDueTime += rest;
      best = std::min(best, rest);
    } else {
      reader->lDueTime = kFinished;
    }
  }
  return best;
}

bool isMainIntroOrEnding(u8 section) {
  return section <= 3 || (section >= 8 && section <= 15);
}

// Keeps a section outside 0..3 and 8..15 repeating while the hold is on, by replacing a request to
// leave it for one inside those ranges.
void applyFillHold(PlayObject& play) {
  if (play.bFillHold != 0 && isMainIntroOrEnding(play.bNextSect) &&
      !isMainIntroOrEnding(play.bSectNum)) {
    play.bNextSect = play.bSectNum;
  }
}

void callSetupSlot(SetupSlot slot, const StyleRef& style) {
  if (slot != nullptr) slot(acc_setupBlock(style));
}

void startWaitingStyleChange(PlayObject& play) {
  callSetupSlot(play.pfnSendDspSysExAll, accState.acc_psNewHeader);
  play.bStyleChgState = kStyleChgMeasure;
  if (accState.acc_lRgstBankNum != -1) {
    // Bits 16 to 23 of the number carry the section, the low 24 bits as a whole select the bank;
    // -1 means there is none.
    const u32 bank = static_cast<u32>(accState.acc_lRgstBankNum);
    rst_HPlayRgstAcmp((bank & 0xFFFFFF) | 0x8000000);
    rst_VJobBlkPlay_AcmpSect(static_cast<u8>(bank >> 16), 0);
  }
}

// Section step then style change, as a due style change completes.
void completeStyleChange(PlayObject& play) {
  if (play.bSectChgReq != 0 || play.bSectChgTmg != kTmgSectEnd) acc_VPlayObjSectStep(play);
  acc_VPlayObjChgStyle(play);
}

void advanceCounters(PlayObject& play, u32 d) {
  play.lPlayTime += d;
  play.lMeasTime += d;
  play.lBeatTime += d;
  play.lHalfBeatTime += d;
  // A negative lag climbs towards 0 and stops there: -100 plus 160 gives 0. The sum is done in 64
  // bits so a large d cannot overflow it.
  const s64 lag = static_cast<s64>(play.lLagTime) + d;
  play.lLagTime = static_cast<s32>(std::min<s64>(lag, 0));
}

}  // namespace

const std::array<BeatGroove, kBeatGrooveCount> acc_stBeatGroove = makeBeatGrooves();
const std::array<MeasGroove, kMeasGrooveCount> acc_stMeasGroove = makeMeasGrooves();
const std::array<u32, kRetriggerGridLen> acc_ltRetriggerDeltaTime = makeRetriggerDeltaTime();

PlayObject acc_sPlayObject;

// Resets the whole object first, so it must run before any other setting is made. Row A takes the
// first kReadRowLen shared readers, row B the next ones.
void acc_VInitPlayObject(PlayObject& play) {
  play = PlayObject{};
  for (u32 i = 0; i < kReadRowLen; ++i) {
    play.psReadObjA[i] = &objectState.readers[i];
    play.psReadObjB[i] = &objectState.readers[kReadRowLen + i];
  }
  play.pfnDeltaTime = acc_LGrooveDeltaTime;
  play.pfnSendDspSysExAll = acc_VSendDspSysExAll;
  play.pfnSetMuteInsPart = acc_VSetMuteInsPart;
  play.pfnSetDspPrm = acc_VSetDspPrm;
  play.pfnPlayDspPrm = acc_VPlayDspPrm;
  play.pfnSendDspBarTrigger = acc_VSendDspBarTrigger;
  play.pfnSendVarPrm = acc_VPlayObjSendVarPrm;
  play.pfnSendInsPrm = acc_VPlayObjSendInsPrm;
  play.pfnOtsTrgStyChg = acc_VOTSTriggerDummy;
  play.pfnOtsTrgSectChg = acc_VOTSTriggerDummy;
  play.pfnCancelPrmLock = acc_LCancelPrmLockDummy;
  play.pfnSendStyChg = acc_VSendStyChgDummy;
  play.pfnPlayPartAllOn = acc_VPlayPartAllOn;
}

// Wraps the time into the section and rebuilds the counters from it; the lengths must already be
// set. With four measures of 7680, time 32000 becomes 1280: beat time 1280, half-beat time 320,
// countdown 4, and 1 returned as the half-beat index.
u32 acc_VPlayObjSetTime(PlayObject& play, u32 time) {
  if (time != 0 && play.bSectMeasNum != 0) time %= play.bSectMeasNum * play.lMeasLen;
  play.lPlayTime = time;
  play.lMeasTime = play.lGrooveTime = time % play.lMeasLen;
  play.lBeatTime = time % play.lBeatLen;
  play.lHalfBeatTime = time % play.lHalfBeatLen;
  play.lLagTime = 0;
  play.bCountdownMeas = static_cast<u8>(play.bSectMeasNum - time / play.lMeasLen);
  return time / play.lHalfBeatLen;
}

void acc_VPlayObjChgMeter(PlayObject& play, u32 beats, u32 denominatorPower) {
  if (beats == 0 || beats > 255 || denominatorPower > kMaxMeterPower) return;
  // 7680 ticks make a whole note, so 6/8 (power 3) gives a beat of 960, a measure of 5760, a half
  // beat of 480 and a fill limit of 5280.
  play.lBeatLen = 7680 >> denominatorPower;
  play.lMeasLen = beats * play.lBeatLen;
  play.lHalfBeatLen = play.lBeatLen / 2;
  play.lFillLimit = play.lMeasLen - play.lHalfBeatLen;
  play.lGrooveTime %= play.lMeasLen;
  play.lMeasTime %= play.lMeasLen;
  play.lBeatTime = play.lMeasTime % play.lBeatLen;
  play.lHalfBeatTime = play.lMeasTime % play.lHalfBeatLen;
  // Measures already played are dropped, since their old length no longer fits the new meter.
  play.lPlayTime = play.lMeasTime;
}

void acc_VPlayObjChgTempo(PlayObject& play, u32 bpm) {
  const u64 changeTime = std::max(ton_LGetEffTypeChgTime(32), ton_LGetEffTypeChgTime(48));
  // Converts milliseconds to ticks, with 10 ms added: a change time of 40 at 120 bpm gives 50 *
  // 120 * 1920 / 60000 = 192. The cap below keeps both trigger times inside the measure.
  u64 lead = (changeTime + 10) * bpm * kTicksPerQuarter / 60000;
  if (lead >= play.lMeasLen) lead = play.lMeasLen - 1;
  play.lDspPlayTime = play.lMeasLen - static_cast<u32>(lead);
  play.lDspSetTime = play.lDspPlayTime - 1;
  play.bDspChgState = 3;
}

const BeatGroove* acc_VPlayObjSetBeatGroove(PlayObject& play, u32 n) {
  // An index past the table leaves the current shape in force.
  if (n >= kBeatGrooveCount) return nullptr;
  play.hBeatGrooveNum = static_cast<u16>(n);
  play.psBeatGroove = &acc_stBeatGroove[n];
  return play.psBeatGroove;
}

const MeasGroove* acc_VPlayObjSetMeasGroove(PlayObject& play, u32 n) {
  if (n >= kMeasGrooveCount) return nullptr;
  play.hMeasGrooveNum = static_cast<u16>(n);
  play.psMeasGroove = &acc_stMeasGroove[n];
  return play.psMeasGroove;
}

// Returns the ticks until something next needs attention, as the smallest of several distances.
// Readers that are due get read on the way.
u32 acc_LPlayObjPlaySequence(PlayObject& play) {
  u32 best = acc_ltRetriggerDeltaTime[play.lPlayTime % kRetriggerGridLen];
  if (best == 0) {
    best = kGrooveSlotLen;
    if (play.bRetrigReq != 0) {
      play.bRetrigReq = 0;
      acc_VTrkObjAllTrkRetrigger();
    }
  }
  // Stopping exactly on the half-beat line matters because acc_VPlayObjChkTiming tests for
  // equality. It must then fold the counter, or this distance would be 0 and pass for a section
  // end.
  best = std::min(best, play.lHalfBeatLen - play.lHalfBeatTime);
  if (play.bDspChgState == 3 || play.bDspChgState == 2) {
    const u32 target = play.bDspChgState == 3 ? play.lDspSetTime : play.lDspPlayTime;
    // A target already reached gives 1, not 0, for the same reason.
    best = std::min(best, target > play.lMeasTime ? target - play.lMeasTime : 1u);
  }
  best = playRow(play, play.psReadObjA, true, best);
  best = playRow(play, play.psReadObjB, false, best);
  if (best == 0 && AppHook_IsExternalPlayMode() == 0) {
    acc_VPlayObjFoundSectEnd(play);
    AppHook_OnPlaySequence();
  }
  return best;
}

void acc_VPlayObjChkTiming(PlayObject& play) {
  // State 3 sets the parameters, 2 plays them, 1 is done. One step is taken per call, so setting
  // comes before playing.
  if (play.bDspChgState == 3 && play.lMeasTime >= play.lDspSetTime) {
    callSetupSlot(play.pfnSetDspPrm, accState.acc_psNewHeader);
    callSetupSlot(play.pfnSetMuteInsPart, accState.acc_psNewHeader);
    play.bDspChgState = 2;
  } else if (play.bDspChgState == 2 && play.lMeasTime >= play.lDspPlayTime) {
    callSetupSlot(play.pfnPlayDspPrm, accState.acc_psNewHeader);
    play.bDspChgState = 1;
  }

  if (play.lHalfBeatTime != play.lHalfBeatLen) return;
  play.lHalfBeatTime = 0;
  const bool beatTiming = accState.acc_bSectChgTimingMode == kOn;
  if (!beatTiming) {
    if (play.bSectChgTmg == kTmgBeat && play.lMeasTime <= play.lBeatLen) acc_VPlayObjChgSect(play);
    // The style change starts half a beat before the measure line, at 6720 in 4/4, and completes
    // on the line. In beat mode it starts on the next half beat and completes on the next beat
    // line, which may be in this same call.
    if (play.bStyleChgState == kStyleChgLast && play.lMeasTime == play.lFillLimit) {
      startWaitingStyleChange(play);
    }
  } else if (play.bStyleChgState == kStyleChgLast) {
    startWaitingStyleChange(play);
  }

  if (play.lBeatTime < play.lBeatLen) return;
  play.lBeatTime -= play.lBeatLen;

  if (play.lMeasTime < play.lMeasLen) {
    if (!beatTiming) return;
    if (play.bStyleChgState != kStyleChgMeasure && play.bSectChgTmg == kTmgBeat) {
      acc_VPlayObjChgSect(play);
    }
    if (play.bStyleChgState != kStyleChgMeasure) return;
  } else {
    play.lMeasTime -= play.lMeasLen;
    --play.bCountdownMeas;
    // When both requests are pending, the break starts here and its end waits for the next measure
    // line.
    if (play.bBreakReq != 0) {
      play.bBreakOn = kOn;
      play.bBreakReq = 0;
      acc_VTrkObjAllTrkOff();
    } else if (play.bBreakEndReq != 0) {
      play.bBreakEndReq = 0;
      play.bBreakOn = 0;
      acc_VTrkObjAllTrkOn();
    }
    applyFillHold(play);
    if (play.bStyleChgState != kStyleChgMeasure) {
      if (play.bSectChgTmg != kTmgSectEnd) acc_VPlayObjChgSect(play);
      return;
    }
  }
  completeStyleChange(play);
}

// Order decides priority: a style change in progress wins over any section request. Without
// automatic sections, a next section outside 8..15 is replaced by the current one, which therefore
// loops.
void acc_VPlayObjFoundSectEnd(PlayObject& play) {
  play.lGrooveTime = play.lMeasTime = play.lBeatTime = play.lHalfBeatTime = 0;
  applyFillHold(play);
  if (play.bStyleChgState == kStyleChgMeasure) {
    completeStyleChange(play);
    return;
  }
  if (play.bAutoSect != 0) {
    if (play.bNextSect == kNoSection) {
      acc_VPlayStop(0xFFFFFFFF);
      return;
    }
  } else {
    if (play.bNextSect == kNoSection || !(play.bNextSect >= 8 && play.bNextSect <= 15)) {
      play.bNextSect = play.bSectNum;
    }
    if (play.bSectNum == kNoSection) {
      acc_VPlayStop(0xFFFFFFFF);
      return;
    }
  }
  acc_VPlayObjChgSect(play);
}

// Bends the straight position by the beat shape, then the measure shape, and returns the distance
// from the previous bent position. With beat shape 1 and a flat measure shape, going from 800 to
// 960 moves 866 to 1040, so 160 straight ticks return 174.
u32 acc_LGrooveDeltaTime(PlayObject& play, u32 ticks) {
  advanceCounters(play, ticks);
  const BeatGroove& beat = *play.psBeatGroove;
  const MeasGroove& meas = *play.psMeasGroove;
  const s64 x = play.lPlayTime % play.lMeasLen;
  const s64 g = x % kTicksPerQuarter;
  const u32 k = static_cast<u32>(g / kGrooveSlotLen);
  s64 h = x + beat[k] + g * beat[12 + k] / static_cast<s64>(kTicksPerQuarter);
  s64 s = 0;
  // A period of 0 would keep the loop below from ending, so a quarter takes its place.
  const s64 period = meas[0] > 0 ? meas[0] : kTicksPerQuarter;
  while (h >= period) {
    h -= period;
    s += period;
  }
  // Beats 0..4 of the period; a shape that leaves them stays on its nearest beat.
  const u32 j = static_cast<u32>(std::clamp<s64>(h / kTicksPerQuarter, 0, 4));
  const s64 y = s + h + meas[1 + j] + h * meas[6 + j] / static_cast<s64>(kTicksPerQuarter);

  // On the measure line the position has wrapped to 0, so the rest of the old measure is returned
  // and the groove restarts.
  if (y == 0 && play.lMeasTime == play.lMeasLen) {
    const u32 step = play.lMeasTime - play.lGrooveTime;
    play.lGrooveTime = 0;
    return step;
  }
  if (y > static_cast<s64>(play.lMeasLen)) {
    const u32 step = play.lMeasLen - play.lGrooveTime;
    play.lGrooveTime = play.lMeasLen;
    return step;
  }
  // Bent time does not run backwards; the step is 0 until the position catches up with
  // lGrooveTime.
  if (y < static_cast<s64>(play.lGrooveTime)) return 0;
  const u32 step = static_cast<u32>(y) - play.lGrooveTime;
  play.lGrooveTime = static_cast<u32>(y);
  return step;
}

u32 acc_LNormalDeltaTime(PlayObject& play, u32 ticks) {
  advanceCounters(play, ticks);
  // Keeps the groove position on the straight one, as that is where acc_LGrooveDeltaTime measures
  // its next step from.
  play.lGrooveTime = play.lMeasTime;
  return ticks;
}

}  // namespace fw
