/*
 * Prepares a voice's walk through its wave: SetupKeyOn picks the data, lengths and mode,
 * SetupPitch the step per frame, and ReadPage calls the format's ReadWave and publishes its scale
 * and mask for the lane.
 */
#include "synth/voice/internal/svtgUnitOsc.h"

#include <algorithm>
#include <cmath>

#include "synth/voice/svtgCmn.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {
constexpr uint32_t kMaxLength = 16777215;
}

void CSvtgUnitOsc::Initialize(CSvtgCmn* common) {
  laneScale = common->osc.laneScale;
  laneMask = common->osc.laneMask;
  sampleBuffer = common->sampleBuffer;
  weightBuffer = common->weightBuffer;
  stepTable = common->step;
  pageLength = common->pageLength;
  mode = kSilent;
  pitchMax = 524288;
  pitchMin = -524288;
}

void CSvtgUnitOsc::SetupKeyOn(const _VTG_CHNL* wave) {
  data = wave->waveBase ? wave->waveBase + wave->waveOffset : nullptr;
  attackLength = static_cast<int32_t>(std::min(wave->waveAttackLength, kMaxLength));
  loopLength = static_cast<int32_t>(std::min(wave->waveLoopLength, kMaxLength));
  fineOffset = wave->waveFineTune * 32;
  mode = kSilent;
  if (wave->waveMute != 0 || wave->waveInvalid != 0 || !data) return;
  // A looped wave needs a nonzero length, because the wrap in readWith subtracts it until the
  // position is below it.
  if (wave->waveLoopMode == 1)
    mode = kOneShot;
  else if (wave->waveLoopMode == 0 && loopLength != 0)
    mode = kLooped;
  if (mode != kSilent) {
    // Position 0 is the loop start; the attack lies before it at negative positions.
    position = -attackLength;
    fraction = 0;
  }
}

void CSvtgUnitOsc::SetupPitch(int32_t pitch) {
  // The fine tune applies only once the attack is over.
  if (position >= 0) pitch += fineOffset;
  pitch = std::clamp(pitch, pitchMin, pitchMax);
  const int32_t octave = pitch >> 16;  // floor division
  const int32_t within = pitch & 0xFFFF;
  // The step has 15 fraction bits; pitch -1 gives octave -1 and table index 1023.
  step = static_cast<int32_t>(std::ldexp(stepTable[within >> 6], octave + 15));
}

bool CSvtgUnitOsc::ReadPage(int lane) {
  const bool ended = ReadWave(lane);
  laneScale[lane] = scale;
  laneMask[lane] = mask;
  return ended;
}

bool CSvtgUnitOsc::ReadWave(int) {
  return false;
}

}  // namespace wsyn::sopw::svtg
