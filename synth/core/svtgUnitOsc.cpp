/*
 * Steps a voice through its wave at a given pitch and fills its lane's sample, weight, scale and
 * mask entries. SetupKeyOn places it at the start, SetupPitch sets the step, and ReadPage then
 * advances position and fraction frame by frame. Positions below 0 are the attack; the loop, or
 * the rest of a one-shot wave, starts at 0.
 */
#include "synth/core/svtgUnitOsc.h"

#include <algorithm>
#include <cmath>

#include "synth/core/svtgCmn.h"
#include "synth/core/vtgChnl.h"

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
  // Loop mode 0 with no length stays silent: the wrap in ReadWave subtracts loopLength and would
  // never end at 0.
  if (wave->waveLoopMode == 1)
    mode = kOneShot;
  else if (wave->waveLoopMode == 0 && loopLength != 0)
    mode = kLooped;
  if (mode != kSilent) {
    position = -attackLength;
    fraction = 0;
  }
}

void CSvtgUnitOsc::SetupPitch(int32_t pitch) {
  // Fine tune counts only from position 0 on, and takes effect at the first call after the attack.
  if (position >= 0) pitch += fineOffset;
  pitch = std::clamp(pitch, pitchMin, pitchMax);
  const int32_t octave = pitch >> 16;  // floor division
  const int32_t within = pitch & 0xFFFF;
  // An octave is 65536 and the table is read at 1024 points within it: pitch 98304 gives octave 1,
  // index 512. The 15 adds the fraction bits.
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

// Audio thread: no allocation.
bool CSvtgUnitOsc00::ReadWave(int lane) {
  if (mode == kSilent) return false;
  const int second = pageLength * 4;
  bool ended = false;
  for (int f = 0; f < pageLength; ++f) {
    const int i = lane + 4 * f;
    DecodeWave(position, &sampleBuffer[i], &sampleBuffer[i + second]);
    // Keeps the top 10 of the 15 fraction bits: 16384 gives 512, so both weights are 0.5.
    const int32_t k = fraction >> 5;
    weightBuffer[i] = 1.0f - static_cast<float>(k) / 1024.0f;
    weightBuffer[i + second] = static_cast<float>(k) / 1024.0f;
    const int32_t t = fraction + step;
    if (mode == kLooped) {
      position += t >> 15;
      fraction = t & 0x7FFF;
      while (position >= loopLength) position -= loopLength;
    } else if (position + (t >> 15) < loopLength - 1) {
      position += t >> 15;
      fraction = t & 0x7FFF;
    } else {
      // Position stays where it is, so that position + 1, which DecodeWave also reads, stays
      // inside the wave.
      ended = true;
    }
  }
  return ended;
}

}  // namespace wsyn::sopw::svtg
