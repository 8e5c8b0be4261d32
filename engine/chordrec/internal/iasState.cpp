/*
 * Answers where the step lies in the bar and picks the detection mode from ias. Pre-timing steps
 * count as weak and never as a bar head or a change point.
 */
#include "engine/chordrec/internal/iasState.h"

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

u8 IAS_isBarHead() {
  return ias.DetectTiming != kPreTiming && ias.BeatCount == 0 && ias.IsOffBeat == 0 ? 1 : 0;
}

u8 IAS_isStrongBeat() {
  return ias.IsOffBeat == 0 && ias.DetectTiming != kPreTiming ? 1 : 0;
}

u8 IAS_isWeekBeat() {
  return ias.IsOffBeat != 0 || ias.DetectTiming == kPreTiming ? 1 : 0;
}

void setChangeTimingState() {
  if (ias.DetectTiming == kPreTiming) {
    ias.IsChangeTiming = 0;
    return;
  }
  // Avoids a division by zero below and keeps the previous IsChangeTiming.
  if (ias.ChgTmgCnt == 0) return;
  ias.IsChangeTiming = ias.IsOffBeat == 0 && ias.BeatCount % ias.ChgTmgCnt == 0 ? 1 : 0;
}

void setDetectionMode(u8 mode) {
  iasCheck(mode == kMode2 || mode == kMode4 || mode == kMode1 || mode == kMode8,
           "mode == 0x02 || mode == 0x04 || mode == 0x01 || mode == 0x08");
  ias.CurrentMode = mode;
}

void MFV_ModeFlgSet() {
  if (ias.IsPreTiming != 0) return;
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  const u8 lowest = getBottomNote1();
  // An empty last bass reads as 0, so any lowest note above 0 counts as moved and gives kMode4.
  const u8 lastBass = last.parts[kBassPart].bottom == kNoNote ? 0 : last.parts[kBassPart].bottom;
  if (IAS_IsKeyOff(ias.PreTmgKeyOnBuf, lowest) != 0 || lowest != lastBass) {
    setDetectionMode(kMode4);
  } else if ((last.flags & kChordFlag) != 0) {
    // If the last mode had neither bit, CurrentMode stays as it was.
    if ((ias.Last8thBeatMode & kMode2) != 0) {
      setDetectionMode(kMode2);
    } else if ((ias.Last8thBeatMode & kMode4) != 0) {
      setDetectionMode(kMode4);
    }
  } else {
    // Notes 60 and 67 give 7 and so kMode8; 60 and 68 give kMode2.
    const int span = getBottomNote3() - getBottomNote2();
    setDetectionMode(span < 8 ? kMode8 : kMode2);
  }
}

}  // namespace fw
