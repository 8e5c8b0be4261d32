/*
 * Computes the filter coefficients of a voice's unit for each page and places them in a lane of
 * the common filter stage. Initialize must precede SetupKeyOn, which reads the settings it took
 * from the model parameters. SetupKeyOn keeps the record's pointer and starts the note with flat
 * coefficients. After that, SetupParameter moves the cutoff and sets the page's start and end
 * coefficients, and ProcessPage hands them over as a start value and a per-frame increment.
 */
#include "synth/voice/internal/svtgUnitDcf.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/svtgCmn.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {

using LimitRow = std::array<uint16_t, 256>;

constexpr uint16_t kLowPassNarrow[32] = {
    3839, 3847, 3854, 3861, 3868, 3877, 3883, 3892, 3901, 3905, 3915, 3921, 3926, 3927, 3928, 3929,
    3936, 3950, 3957, 3964, 3966, 3979, 3985, 3993, 4000, 4013, 4025, 4039, 4048, 4066, 4076, 4087};
constexpr uint16_t kLowPassWide[96] = {
    3839, 3843, 3847, 3851, 3855, 3859, 3863, 3867, 3870, 3874, 3878, 3880, 3882, 3885, 3888, 3890,
    3892, 3895, 3898, 3901, 3904, 3908, 3911, 3914, 3918, 3922, 3925, 3929, 3932, 3935, 3938, 3941,
    3944, 3946, 3948, 3950, 3952, 3954, 3956, 3958, 3960, 3962, 3964, 3966, 3968, 3968, 3969, 3969,
    3970, 3973, 3976, 3979, 3982, 3983, 3984, 3985, 3986, 3991, 3994, 3996, 3998, 3998, 3999, 3999,
    4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4008, 4009, 4009, 4010, 4012, 4014, 4015,
    4016, 4017, 4018, 4019, 4020, 4020, 4021, 4021, 4022, 4024, 4026, 4027, 4028, 4029, 4030, 4031};

// Groups: 0 types 0 and 8; 1 types 1 and 5; 2 types 2, 3, 4 and 9; 3 all others.
constexpr LimitRow buildRow(int group, bool wide) {
  LimitRow t{};
  for (int d = 0; d < 256; ++d) {
    int v;
    switch (group) {
      case 0:
        if (!wide)
          v = d < 32 ? kLowPassNarrow[d] : 4095;
        else
          v = d < 32 ? kLowPassNarrow[d] - 256 : (d < 128 ? kLowPassWide[d - 32] : 4032);
        break;
      case 1:  // only silent voices use these rows: a straight rise to the top
        v = !wide ? std::min(4095, 3832 + 7 * d) : std::min(4032, 3576 + 456 * d / 104);
        break;
      case 2:
        if (!wide)
          v = d < 32 ? 3840 + 8 * d : 4095;
        else
          v = d < 32 ? 3584 + 8 * d
                     : (d < 64 ? 3840 + 4 * (d - 32) : (d < 96 ? 3968 + 2 * (d - 64) : 4032));
        break;
      default:
        v = wide ? 3576 : 3832;
        break;
    }
    t[d] = static_cast<uint16_t>(v);
  }
  return t;
}

constexpr std::array<LimitRow, 8> kLimitRows = {
    buildRow(0, false), buildRow(0, true), buildRow(1, false), buildRow(1, true),
    buildRow(2, false), buildRow(2, true), buildRow(3, false), buildRow(3, true)};

int groupOf(int32_t type) {
  switch (type) {
    case 0:
    case 8:
      return 0;
    case 1:
    case 5:
      return 1;
    case 2:
    case 3:
    case 4:
    case 9:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

const uint16_t* CSvtgUnitDcf::LimitTable(int32_t filterType, bool wide) {
  return kLimitRows[2 * groupOf(filterType) + (wide ? 1 : 0)].data();
}

// The upper bits are the octave and the lower 16 a linear fraction within it, which avoids a power
// function. 0x100000 gives 1.0 and 0xF8000 gives 0.75, where the exact power would be about 0.707.
float CSvtgUnitDcf::CutoffCoefficient(int32_t c) {
  return std::ldexp(static_cast<float>((c & 0xFFFF) | 0x10000), (c >> 16) - 32);
}

void CSvtgUnitDcf::Initialize(CSvtgCmn* cmn, int unitIndex) {
  common = cmn;
  firstUnit = unitIndex == 0 ? 1 : 0;
  pitchOffset = &cmn->pitchOffset;
  decayTable = cmn->decay;
  pageLength = cmn->pageLength;
  invPageLength = 1.0f / static_cast<float>(pageLength);
  floorSetting = cmn->ModelParameter(3) == 1 ? 0x80000 : 0x10000;
  const int32_t limitWord = cmn->ModelParameter(4);
  // UpdateResonance lifts the limit for an index above this threshold. Since the index lies in
  // -223..32, 0x7FFF keeps the table limit on throughout, 0 lifts it for positive resonance and
  // -32768 lifts it altogether.
  resonanceThreshold = limitWord == 1 ? 0x7FFF : (limitWord == 2 ? 0 : -32768);
}

void CSvtgUnitDcf::UpdateCutoff() {
  // A negative cutoff selects the lowest value and also drops the floor to it, whatever
  // floorSetting says.
  if (record->cutoff < 0) {
    target = 0x10000;
    floor = 0x10000;
  } else {
    target = static_cast<int32_t>(std::min<int32_t>(record->cutoff, 24000) * 65536 / 1200) +
             *pitchOffset;
    floor = floorSetting;
  }
}

void CSvtgUnitDcf::UpdateCutoffRate() {
  cutoffStep = decayTable[ClampRate(record->cutoffRate)];
}

void CSvtgUnitDcf::UpdateResonance() {
  int32_t index;
  if (type == 6 || type == 7)
    index = 32;
  else if (type == 8 || type == 9)
    index = 0;
  else {
    index = std::min<int32_t>(record->resonance, 32);
    // Keeps d at 255 or less, the last entry of a limit row.
    if (index < -222) index = -223;
  }
  const int32_t d = 32 - index;
  // q falls linearly within each 32 steps of d and halves from one block to the next: d = 0 gives
  // 2.0, 16 gives 1.5, 32 gives 1.0 and 40 gives 0.875.
  q = static_cast<float>(64 - (d & 31)) / (32.0f * static_cast<float>(1 << (d >> 5)));
  resonanceLimit = index > resonanceThreshold ? ceiling : limitTable[d] * 256 + wideAddend;
}

// The order matters. The resonance limit applies after the envelope and cmUp but before cmDown, so
// the downward modulation still moves a limited cutoff. That last step may go below floor, down to
// 0x10000; the second ceiling check covers a negative cmDown.
float CSvtgUnitDcf::coefficient(int32_t ceg, int32_t cmDown, int32_t cmUp) const {
  const int32_t c1 = std::clamp(current + (cegEnable ? ceg : 0), floor, ceiling);
  const int32_t c2 = std::clamp(c1 + (cmEnable ? cmUp : 0), floor, ceiling);
  int32_t c3 = std::min(c2, resonanceLimit) - (cmEnable ? cmDown : 0);
  c3 = std::min(c3, ceiling);
  return CutoffCoefficient(c3 > 0x10000 ? c3 : 0x10000);
}

void CSvtgUnitDcf::SetupKeyOn(const VTG_VR_DCF_UNIT* rec, bool wide, bool, int32_t ceg,
                              int32_t cmDown, int32_t cmUp) {
  record = rec;
  type = rec->type;
  ceiling = wide ? 0x110000 : 0x100000;
  limitTable = LimitTable(type, wide);
  wideAddend = wide ? 0x10000 : 0;
  inputGain = std::ldexp(1.0f, std::clamp<int>(rec->inputLevel, -4, 3));
  if (rec->outputLevel < -206)
    outputGain = 0.0f;
  else
    outputGain =
        8.0f * ConvertEgCntToLinear(0x30000 - std::min<int32_t>(rec->outputLevel, 48) * 4096);
  cegEnable = rec->cegEnable;
  cmEnable = rec->cmEnable;
  UpdateCutoff();
  UpdateCutoffRate();
  // Needs type, ceiling, limitTable and wideAddend, which are therefore set above.
  UpdateResonance();
  // The note starts at its cutoff without a glide from the previous one.
  current = target;
  const float f = coefficient(ceg, cmDown, cmUp);
  fixedFirst = (type == 8 || type == 9) ? 1 : 0;
  f1Start = f1End = fixedFirst ? 1.0f : f;
  f2Start = f2End = f;
  stateA = stateB = 0.0f;
  if (type != 0 && type != 8)
    inputScale = 0.0f;  // other filter types silence the voice
  else
    inputScale = firstUnit ? inputGain * outputGain : 1.0f;
}

void CSvtgUnitDcf::SetupParameter(int32_t ceg, int32_t cmDown, int32_t cmUp) {
  MoveToward(current, target, cutoffStep);
  // Each page starts where the last one ended, so the coefficients don't jump. Call this once per
  // page, before ProcessPage.
  f2Start = f2End;
  const float f = coefficient(ceg, cmDown, cmUp);
  f2End = f;
  if (!fixedFirst) {
    f1Start = f1End;
    f1End = f;
  }
}

void CSvtgUnitDcf::ProcessPage(int lane) {
  CSvtgCmnDcf_00::Lanes& l = common->dcf.lane;
  l.q[lane] = q;
  l.f1[lane] = f1Start;
  l.f2[lane] = f2Start;
  l.f1Inc[lane] = (f1End - f1Start) * invPageLength;
  l.f2Inc[lane] = (f2End - f2Start) * invPageLength;
  l.a[lane] = stateA;
  l.b[lane] = stateB;
  l.inputScale[lane] = inputScale;
  // The lane receives the addresses of the states as well as their values, so the unit must stay
  // in place while the lane uses them.
  l.stateA[lane] = &stateA;
  l.stateB[lane] = &stateB;
}

}  // namespace wsyn::sopw::svtg
