/*
 * Turns a 20-bit phase into one pitch, amplitude and cutoff modulation value per page. Initialize
 * must run first: it sets the sample rate pointer, decay table and page length that the Update
 * methods read, then loads an idle record through SetupKeyOn. SetupKeyOn keeps the record's
 * pointer, and the Update methods read that same record again when a parameter changes.
 * SetupParameter samples the wave, scales it by the limited depths and only then advances the
 * phase.
 */
#include "synth/voice/internal/svtgLfoUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/svtgCmn.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {

constexpr int32_t kPhaseMask = 0xFFFFF;  // 20 bits = one cycle

const uint16_t kSyncDegrees[36] = {0,   0,   30,  30,  45,  45,  60,  60,  90,  90,  90,  120,
                                   120, 135, 135, 150, 150, 180, 180, 180, 210, 210, 225, 225,
                                   240, 240, 270, 270, 270, 300, 300, 315, 315, 330, 330, 330};

// Cents become pitch units of 65536 to the octave, so 2400 gives 131072.
float cents(int32_t value, int32_t low, int32_t high) {
  const int64_t c = std::clamp(value, low, high);
  return static_cast<float>(static_cast<int32_t>(c * 65536 / 1200));
}

float levels(int32_t value, int32_t low, int32_t high) {
  return static_cast<float>(std::clamp(value, low, high) * 4096);
}

int64_t roundedDiv(int64_t scaled) {
  return (scaled + 2205000) / 4410000;
}

// The frequency rounded to the rates the oscillator can step at, in units of
// 44100/4096 Hz.
float quantise(int32_t f) {
  if (f == 0) return 0.0f;
  if (f <= 534) {
    // f is in hundredths of a hertz. Values 1 to 4 would round to 0 and stop the phase, so they
    // take the smallest step. For 100, m is 12 and the result 12 / 128 = 0.09375 units, about 1.01
    // Hz.
    const int64_t m = f < 5 ? 1 : roundedDiv(int64_t{f} << 19);
    return static_cast<float>(m) / 128.0f;
  }
  if (f <= 1072) return 0.5f + static_cast<float>(roundedDiv(int64_t{f} << 19) - 64) / 128.0f;
  // Rounding at the top of a band can run into the next one, so the result is held at the last
  // step: 2145 rounds to 128, less 64 is 64, limited to 63, which gives 1 + 63 / 64.
  auto limited = [](int64_t m, int64_t top) { return (m < 0 || m > top) ? top : m; };
  if (f <= 2145) return 1.0f + limited(roundedDiv(int64_t{f} << 18) - 64, 63) / 64.0f;
  if (f <= 4290) return 2.0f + limited(roundedDiv(int64_t{f} << 17) - 64, 63) / 32.0f;
  struct Band {
    int32_t upTo;
    int shift;
    float base;
    float perStep;
  };
  static const Band kBands[5] = {{8546, 15, 4, 0.125f},
                                 {17092, 14, 8, 0.25f},
                                 {34184, 13, 16, 0.5f},
                                 {68368, 12, 32, 1.0f},
                                 {136736, 11, 64, 2.0f}};
  for (const Band& b : kBands)
    if (f <= b.upTo)
      return b.base +
             static_cast<float>(limited(roundedDiv(int64_t{f} << b.shift) - 32, 31)) * b.perStep;
  return 64.0f + 62.0f;
}

}  // namespace

void CSvtgLfoUnit::Initialize(CSvtgCmn* common, int voiceIndex, const float* voiceNoise) {
  sampleRate = &common->sampleRate;
  decayTable = common->decay;
  pageLength = common->pageLength;
  invPageLength = 1.0f / static_cast<float>(pageLength);
  noise = voiceNoise;
  phase = 0;
  // 65 degrees a voice; from voice 32 on the product no longer fits 32 bits.
  voicePhaseOffset = static_cast<int32_t>((int64_t{voiceIndex} * 0x4100000 / 360) & kPhaseMask);
  // Static because SetupKeyOn stores the pointer. With keyOnSync set the phase starts at 0 and the
  // voice offset is not added yet.
  static const VTG_VR_LFO_UNIT kIdle = [] {
    VTG_VR_LFO_UNIT r{};
    r.keyOnSync = 1;
    return r;
  }();
  SetupKeyOn(&kIdle);
}

void CSvtgLfoUnit::SetupKeyOn(const VTG_VR_LFO_UNIT* rec) {
  record = rec;
  newValue = 1;
  envPm = rec->egPmEnable;
  envAm = rec->egAmEnable;
  envCm = rec->egCmEnable;
  pmRange = cents(rec->pmRange, 0, 2400);
  amRange = levels(rec->amRange, 0, 255);
  cmRange = cents(rec->cmRange, 0, 19200);
  UpdatePMDepth();
  UpdateAMDepth();
  UpdateCMDepth();
  UpdateAMDepthRate();
  UpdatePMDepthEG();
  UpdateAMDepthEG();
  UpdateCMDepthEG();
  UpdateFrequency();
  // A new note starts at its full target depth; only later changes glide.
  amDepth = amDepthTarget;
  // A synced note starts at a table angle, 90 degrees being 262144. Otherwise the phase runs on
  // from where it was, and the voice's offset is added again at each such key-on.
  if (rec->keyOnSync)
    phase = static_cast<int32_t>(
        (int64_t{kSyncDegrees[std::min<int>(rec->initialPhase, 35)]} << 20) / 360);
  else
    phase = (phase + voicePhaseOffset) & kPhaseMask;
  chooseWave(rec->wave);
  cmOffsetEnable = (rec->wave >= 5 && rec->wave <= 8) ? 0 : 1;
}

// For saw, triangle, square and sine the scale brings the wave to about -0.5..0.5. Pitch uses it
// like that, around 0; amplitude and cutoff add a bias of 0.5 and so stay within 0..1. The offsets
// set where in its cycle each destination starts.
void CSvtgLfoUnit::chooseWave(int32_t type) {
  if (type < 0 || type > 12) return;  // keeps the previous wave
  const VTG_VR_LFO_UNIT& r = *record;
  auto sign = [](bool negative) { return negative ? -1.0f : 1.0f; };
  float magnitude;
  bool pmNeg = r.invertPm == 1, amNeg, cmNeg;
  offsetPm = offsetAm = offsetCm = 0;
  switch (type) {
    case 0:
    case 5:
    case 9:
      wave = kSaw;
      magnitude = std::ldexp(1.0f, -20);
      offsetPm = 0x80000;
      if (type == 0) {
        offsetAm = offsetCm = 0x80000;
        amNeg = r.invertAm != 1;
        cmNeg = r.invertCm != 1;
      } else {
        amNeg = r.invertAm == 1;
        cmNeg = r.invertCm == 1;
      }
      break;
    case 1:
    case 6:
    case 10:
      wave = kTriangle;
      magnitude = std::ldexp(1.0f, -19);
      offsetPm = 0x40000;
      // At phase 0 amplitude and cutoff are then at mid-swing and falling, while pitch is at 0 and
      // rising.
      if (type == 1) offsetAm = offsetCm = -0x40000;
      amNeg = r.invertAm == 1;
      cmNeg = r.invertCm == 1;
      break;
    case 2:
    case 7:
    case 11:
      wave = kSquare;
      magnitude = std::ldexp(1.0f, -19);
      offsetPm = 0x80000;
      amNeg = r.invertAm == 1;
      cmNeg = r.invertCm == 1;
      break;
    case 4:
      wave = kSine;
      magnitude = 0.5f;
      offsetPm = 0;
      amNeg = r.invertAm != 1;
      cmNeg = r.invertCm != 1;
      break;
    default:  // 3, 8, 12
      wave = kRandom;
      magnitude = 0.5f;
      offsetPm = 0;
      amNeg = r.invertAm != 1;
      cmNeg = r.invertCm != 1;
      break;
  }
  scalePm = sign(pmNeg) * magnitude;
  scaleAm = sign(amNeg) * magnitude;
  scaleCm = sign(cmNeg) * magnitude;
  biasPm = 0.0f;
  biasAm = biasCm = 0.5f;
}

float CSvtgLfoUnit::waveAt(int32_t p) const {
  switch (wave) {
    case kSaw:
      return static_cast<float>((p & kPhaseMask) - 0x80000);
    case kSquare:
      return static_cast<float>((p & 0x80000) - 0x40000);
    case kTriangle: {
      const int32_t q = p & kPhaseMask;
      return static_cast<float>(((p & 0x80000) ? (q ^ kPhaseMask) : q) - 0x40000);
    }
    case kSine:
      return sine_;
    default:
      return *noise;
  }
}

// Audio thread: no allocation.
void CSvtgLfoUnit::SetupParameter(float x) {
  // Random holds its three values until newValue is set again; the other waves are computed on
  // each page.
  if (wave != kRandom || newValue) {
    // The sine ignores the destination offsets: one value serves all three.
    if (wave == kSine)
      sine_ = static_cast<float>(std::sin(2.0 * std::numbers::pi * phase / 1048576.0));
    wavePm = waveAt(phase + offsetPm) * scalePm + biasPm;
    waveAm = waveAt(phase + offsetAm) * scaleAm + biasAm;
    waveCm = waveAt(phase + offsetCm) * scaleCm + biasCm;
    if (wave == kRandom) newValue = 0;
  }
  // Within one step of the target the depth lands on it exactly, so it can't swing to and fro
  // around it.
  if (std::fabs(amDepthTarget - amDepth) <= amDepthStep)
    amDepth = amDepthTarget;
  else
    amDepth += amDepthTarget > amDepth ? amDepthStep : -amDepthStep;
  // The envelope scales its depth only when enabled; otherwise that depth counts in full. A
  // negative base takes away from it: base -65536, depth 131072 and x = 0.75 give 32768. The sum
  // is held within 0 and the range, so a range of 0 mutes the destination.
  auto depth = [x](float base, uint8_t enable, float env, float range) {
    return std::min(range, std::max(0.0f, base + (enable ? env * x : env)));
  };
  pm = static_cast<int32_t>(depth(pmDepth, envPm, envPmDepth, pmRange) * wavePm);
  am = static_cast<int32_t>(depth(amDepth, envAm, envAmDepth, amRange) * waveAm);
  const float u = depth(cmDepth, envCm, envCmDepth, cmRange);
  cm = static_cast<int32_t>(waveCm * u);
  // Half the depth centres the cutoff swing: with u = 65536, cm runs from 0 to 65536 and the
  // offset of 32768 leaves 32768 either way.
  cmOffset = cmOffsetEnable ? static_cast<int32_t>(u * 0.5f) : 0;
  const int32_t next = phase + step;
  // Bits 18 and 19 number the quarter of the cycle, so a random wave gets a new value at each
  // quarter, the wrap to 0 included.
  if ((phase ^ next) & 0xC0000) newValue = 1;
  phase = next & kPhaseMask;
}

void CSvtgLfoUnit::UpdateFrequency() {
  const float rate = *sampleRate;
  int32_t f = std::clamp(record->frequency, 0, 200000);
  // Just under half the page rate, so the phase moves by less than half a cycle per page. At 44100
  // Hz with 64-frame pages this is about 341 Hz.
  const int32_t ceiling = static_cast<int32_t>(100.0f * rate * invPageLength * 0.495f);
  f = std::min(f, ceiling);
  if (record->wave == 3) f = (f + 1) >> 1;
  const float v = quantise(f);
  step = static_cast<int32_t>((static_cast<float>(pageLength) * 1048576.0f / rate) *
                              (v * 44100.0f * std::ldexp(1.0f, -12)));
}

void CSvtgLfoUnit::UpdatePMDepth() {
  pmDepth = cents(record->pmDepth, -2400, 2400);
}
void CSvtgLfoUnit::UpdateAMDepth() {
  amDepthTarget = levels(record->amDepth, -255, 255);
}
void CSvtgLfoUnit::UpdateCMDepth() {
  cmDepth = cents(record->cmDepth, -19200, 19200);
}
void CSvtgLfoUnit::UpdateAMDepthRate() {
  amDepthStep = static_cast<float>(decayTable[ClampRate(record->amDepthRate)]);
}
void CSvtgLfoUnit::UpdatePMDepthEG() {
  envPmDepth = cents(record->egPmDepth, 0, 2400);
}
void CSvtgLfoUnit::UpdateAMDepthEG() {
  envAmDepth = levels(record->egAmDepth, 0, 255);
}
void CSvtgLfoUnit::UpdateCMDepthEG() {
  envCmDepth = cents(record->egCmDepth, 0, 19200);
}

}  // namespace wsyn::sopw::svtg
