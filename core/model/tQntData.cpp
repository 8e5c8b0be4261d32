/*
 * Turns a track's quantise setting into ticks: getQntBase scales a grid length to the division,
 * and fillWindows cuts the capture windows from it for both conversions.
 */
#include "core/model/tQntData.h"

#include <array>

namespace {

// Grid lengths at 480 ticks per quarter note, by note-length index (qntLenName rows).
constexpr std::array<u32, 12> kQntBaseAt480 = {80,  120, 180, 160, 240, 360,
                                               320, 480, 720, 640, 960, 1440};

constexpr u16 kMinDivision = 48;
constexpr u16 kMaxDivision = 1920;

void fillWindows(u16 grid, const tQntData& setting, tQntPrmForWrk& out) {
  const double slit = getQntSlitRate(setting.qntSlitRatio);
  const double offset = getQntOffsetRate(setting.qntOffsetRatio);
  out.qntEnable = setting.qntEnable ? 1 : 0;
  out.qntBase = grid;
  // The offset shifts the window without changing its width, which stays twice the slit. On a grid
  // of 240 with slit 0.4 and offset -0.9, 182 ticks before and 9 after are captured.
  out.slitBefore = static_cast<u64>(slit * (1.0 - offset) * grid);
  out.slitAfter = static_cast<u64>(slit * (1.0 + offset) * grid);
}

}  // namespace

u16 getQntBase(u16 division, u8 lengthIndex) {
  u32 d = division;
  if (d < kMinDivision) d = kMinDivision;
  if (d > kMaxDivision) d = kMaxDivision;
  if (lengthIndex >= kQntBaseAt480.size()) return static_cast<u16>(d / 4);
  return static_cast<u16>(kQntBaseAt480[lengthIndex] * d / 480);
}

double getQntSlitRate(u8 slitRatio) {
  return slitRatio == 0 ? 0.13 : 0.4;
}

double getQntOffsetRate(u8 offsetRatio) {
  switch (offsetRatio) {
    case 0:
      return 0.0;
    case 2:
      return 0.9;
    default:
      return -0.9;
  }
}

void convertQntPrm(u16 division, const tQntData& setting, tQntPrmForWrk& out) {
  fillWindows(getQntBase(division, static_cast<u8>(setting.qntLen)), setting, out);
}

void convertDistPrm(u16 division, const tQntData& setting, tQntPrmForWrk& out) {
  // Halving comes after clamping and scaling, so a grid of 240 gives 120.
  fillWindows(getQntBase(division, static_cast<u8>(setting.qntLen)) / 2, setting, out);
}

u64 get50msecTick(u16 division, u64 tempo) {
  // A tempo of 0 has no beat length; it measures no ticks.
  if (tempo == 0) return 0;
  const u64 bpm = tempo > 60000000 ? 0 : 60000000 / tempo;
  // Fifty milliseconds are 1/1200 of a minute: 480 ticks at 120 beats per minute give 48.
  return division * bpm / 1200;
}
