#pragma once

// The quantise setting of a track and the working quantise parameters it gives
// for one division: grid length and the capture windows around a grid point.

#include "core/model/types.h"

struct tQntData {
  bool qntEnable = false;
  u64 qntLen = 4;         // note-length index 0-11 (qntLenName); only the low byte is used
  u8 qntSlitRatio = 1;    // 0 soft, 1 hard
  u8 qntOffsetRatio = 1;  // 0 center, 1 backward, 2 forward
};

struct tQntPrmForWrk {
  u8 qntEnable = 0;
  u16 qntBase = 0;     // ticks between grid points
  u64 slitBefore = 0;  // a time this many ticks before a grid point still snaps to it
  u64 slitAfter = 0;   // a time this many ticks after a grid point still snaps to it

  bool operator==(const tQntPrmForWrk&) const = default;
};

// Grid length of a note-length index at a division; the division is clamped to
// 48-1920 and an unknown index gives a sixteenth note.
u16 getQntBase(u16 division, u8 lengthIndex);
double getQntSlitRate(u8 slitRatio);
double getQntOffsetRate(u8 offsetRatio);
void convertQntPrm(u16 division, const tQntData& setting, tQntPrmForWrk& out);
// The same on half the grid, used for the note distribution.
void convertDistPrm(u16 division, const tQntData& setting, tQntPrmForWrk& out);

// Ticks in 50 milliseconds at a tempo (microseconds per quarter note), with the
// beats per minute truncated first.
u64 get50msecTick(u16 division, u64 tempo);
