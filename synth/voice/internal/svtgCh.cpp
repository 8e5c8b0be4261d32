/*
 * Runs one voice from key-on to silence as a state machine. RegisterKeyOn binds a channel record
 * and sets up each stage, GeneratePage then advances the note by one page per call, and KeyOff or
 * Damp steers it toward its end. Initialize must come first, since the later calls read through
 * the pointers it stores. The bound flag gates the LFO updates and can drop to 0 while the voice
 * still sounds.
 */
#include "synth/voice/internal/svtgCh.h"

#include <algorithm>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/internal/svtgCmnModel.h"
#include "synth/voice/internal/svtgLfoUnit.h"
#include "synth/voice/internal/svtgUnitDcf.h"
#include "synth/voice/internal/svtgUnitOsc.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

using Param = STQ032::CSvtgCmnModel::Parameter;

CSvtgCh::CSvtgCh(CSvtgUnitOsc* const* oscs, CSvtgLfoUnit* lfoUnit, CSvtgUnitDcf* dcfUnit)
    : oscillators(oscs), lfo(lfoUnit), dcf(dcfUnit) {}

// sampleRate and laneCounter point into cmn, so cmn must outlive the voice and its changes to them
// are seen at once, while pageLength and the steps are copies.
void CSvtgCh::Initialize(CSvtgCmn* cmn, int index, float* noise) {
  common = cmn;
  pageLength = cmn->pageLength;
  invPageLength = 1.0f / static_cast<float>(pageLength);
  laneCounter = &cmn->laneCount;
  sampleRate = &cmn->sampleRate;
  voiceIndex = index;
  Reset();
  for (int k = 0; k < 5; ++k) oscillators[k]->Initialize(cmn);
  osc = oscillators[0];
  lfo->Initialize(cmn, index, noise + index);
  dcf->Initialize(cmn, 0);
  pitchMin = -524288;
  pitchMax = 524288;
  keepScale = cmn->ModelParameter(Param::kPortaKeepsScale) != 0;
  peg.Configure(cmn->decay, pageLength, cmn->ModelParameter(Param::kPegTimedFlat) == 1,
                ClampRate(cmn->ModelParameter(Param::kPegSustainRate)));
  ceg.Configure(cmn->decay, pageLength, cmn->ModelParameter(Param::kCegTimedFlat) == 1,
                ClampRate(cmn->ModelParameter(Param::kCegSustainRate)));
  aeg.sustainStep = cmn->decay[ClampRate(cmn->ModelParameter(Param::kAegSustainRate), 1)];
  snd.outputScale = cmn->ModelParameter(Param::kDoubleOutput) == 1 ? 2.0f : 1.0f;
  snd.routingFadeStep = cmn->decay[ClampRate(cmn->ModelParameter(Param::kRoutingFadeRate))];
  snd.sendStep = cmn->panSend[std::clamp(cmn->ModelParameter(Param::kSendRate), 0, 15)];
  snd.panStep = cmn->panSend[std::clamp(cmn->ModelParameter(Param::kPanRate), 0, 15)];
  aeg.releaseRate = 96;
}

// record keeps its old pointer here, so bound has to be checked before reading through it.
void CSvtgCh::Reset() {
  bound = 0;
  state = kIdle;
  oneShotEndSeen = 0;
  aeg.windowElapsed = 0;
  aeg.runningPeak = 0.0f;
}

void CSvtgCh::RegisterKeyOn(_VTG_CHNL* rec) {
  Reset();
  record = rec;
  // Has to precede SetupKeyOnLFO: its UpdateLfo calls return early on an unbound voice and would
  // keep the last note's delay and fade.
  bound = 1;
  const int32_t windowBits = common->ModelParameter(Param::kPeakWindowBits);
  // The window keeps its duration at any rate: 12 bits at 48000 Hz give 4096 * 48000 / 44100, so
  // 4458 samples.
  aeg.windowLength =
      static_cast<int32_t>(static_cast<float>(1 << windowBits) * *sampleRate / 44100.0f);
  if (rec->keyOnDelay > 0) {
    delayTarget = TimeToSamples(rec->keyOnDelay, *sampleRate);
    state = kDelay;
  } else {
    delayTarget = 0;
    state = kHeld;
  }
  delayElapsed = 0;
  SetupKeyOnLFO();
  // Formats 0 and 2, and those outside 0..5, take the silent oscillator.
  static const int kOscByFormat[6] = {0, 1, 0, 2, 3, 4};
  const int32_t format = rec->waveFormat;
  osc = oscillators[format >= 0 && format <= 5 ? kOscByFormat[format] : 0];
  osc->SetupKeyOn(rec);
  SetupKeyOnPitch();
  SetupKeyOnDCF();
  SetupKeyOnAEG();
  SetupKeyOnSend();
}

void CSvtgCh::KeyOff() {
  if (state != kDelay && state != kHeld && state != kHeldFinished) return;
  SetupKeyOffPitch();
  SetupKeyOffDCF();
  SetupKeyOffAEG(false);
  // A key released during its delay goes straight to kReleasedFinished, so the note never sounds.
  state = state == kHeld ? kReleased : kReleasedFinished;
}

int32_t CSvtgCh::Damp() {
  switch (state) {
    case kDamping:
      return kStatusDamping;
    case kHeld:
    case kReleased:
      SetupKeyOffAEG(true);
      bound = 0;
      state = kDamping;
      return kStatusDamping;
    default:
      Reset();
      return kStatusFree;
  }
}

// Audio thread: no allocation.
int32_t CSvtgCh::GeneratePage() {
  int32_t answer;
  switch (state) {
    case kDelay:
      delayElapsed += pageLength;
      // With 64-sample pages and a target of 441, six pages are silent and the seventh, at 448,
      // sounds from its start.
      if (delayElapsed <= delayTarget) return kStatusSilent;
      delayElapsed = delayTarget;
      state = kHeld;
      answer = kStatusSounding;
      break;
    case kHeld:
    case kReleased:
      answer = kStatusSounding;
      break;
    case kDamping:
      answer = kStatusDamping;
      break;
    case kHeldFinished:
    case kReleasedFinished:
      return kStatusSilent;
    default:
      Reset();
      return kStatusFree;
  }
  SetupParameterLFO();
  SetupParameterPitch();
  SetupParameterDCF();
  const bool finished = SetupParameterAEG();
  SetupParameterSend();
  // Read once so that the four calls below work on the same lane; pages that returned above use
  // none.
  const int lane = *laneCounter;
  const bool oneShotEnded = osc->ReadPage(lane);
  SearchPeakLevel(lane);
  dcf->ProcessPage(lane);
  GeneratePageSend(lane);
  // oneShotEndSeen lets this fast release start once per note; without it a later page reporting
  // the end again would restart it.
  if (oneShotEnded && !oneShotEndSeen) {
    SetupKeyOffAEG(true);
    bound = 0;
    oneShotEndSeen = 1;
  }
  // finished was found before the wave was read, so the envelope's last page is still produced;
  // held and released voices answer kStatusSilent only from the next page.
  if (!finished) return answer;
  if (state == kHeld || state == kReleased) {
    state = state == kHeld ? kHeldFinished : kReleasedFinished;
    bound = 0;
    return answer;
  }
  Reset();  // the damp is complete
  return kStatusFree;
}

int CSvtgCh::GetStatus() const {
  switch (state) {
    case kDelay:
      return 0;
    case kHeld:
    case kHeldFinished:
      return 1;
    case kReleased:
    case kReleasedFinished:
      // An attack or first decay still running after key-off counts as held.
      return (aeg.phase == kAttackAfterOff || aeg.phase == kDecay1AfterOff) ? 1 : 2;
    default:
      return 3;
  }
}

int32_t CSvtgCh::GetKeyOnDelayCurrentDelayTime() const {
  return static_cast<int32_t>(static_cast<float>(delayElapsed) * 100.0f / *sampleRate);
}

// --- LFO envelope -----------------------------------------------------------

void CSvtgCh::UpdateLfoEgDelayTime() {
  if (!bound) return;
  lfoDelay = TimeToSamples(record->lfoEgDelayTime, *sampleRate);
  lfoDelayOn = lfoDelay > 0;
}

void CSvtgCh::UpdateLfoEgFadeInTime() {
  if (!bound) return;
  lfoFade = TimeToSamples(record->lfoEgFadeInTime, *sampleRate);
  lfoFadeOn = lfoFade >= 1;
  if (lfoFadeOn) lfoFadeInv = 1.0f / static_cast<float>(lfoFade);
}

void CSvtgCh::SetupKeyOnLFO() {
  UpdateLfoEgDelayTime();
  UpdateLfoEgFadeInTime();
  lfoEnvState = lfoDelayOn ? 0 : (lfoFadeOn ? 1 : 2);
  lfoElapsed = 0;
  lfo->SetupKeyOn(&record->lfoUnit[0]);
  // Steps the LFO envelope by its first page at key-on; pages spent in kDelay skip this step, so
  // the LFO delay runs on only after the key-on delay.
  SetupParameterLFO();
}

void CSvtgCh::SetupParameterLFO() {
  float x;
  if (lfoEnvState == 2) {
    x = 1.0f;
  } else if (lfoEnvState == 1) {
    if (MoveToward(lfoElapsed, lfoFade, pageLength)) {
      lfoEnvState = 2;
      x = 1.0f;
    } else {
      // With a fade of 441 and 64-sample pages the depth goes 64/441, 128/441 and so on, reaching
      // 1 on the seventh step.
      x = static_cast<float>(lfoElapsed) * lfoFadeInv;
    }
  } else {
    x = 0.0f;
    if (MoveToward(lfoElapsed, lfoDelay, pageLength)) {
      lfoEnvState = lfoFadeOn ? 1 : 2;
      // The same counter times the fade, so it has to restart from 0.
      lfoElapsed = 0;
    }
  }
  lfo->SetupParameter(x);
  lfoPm = lfo->pm;
  lfoAm = lfo->am;
  lfoCm = lfo->cm;
  lfoCmOffset = lfo->cmOffset;
}

// The model has one LFO unit per voice.
void CSvtgCh::UpdateLfoFrequency(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateFrequency();
}

void CSvtgCh::UpdateLfoPMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdatePMDepth();
}

void CSvtgCh::UpdateLfoAMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateAMDepth();
}

void CSvtgCh::UpdateLfoCMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateCMDepth();
}

void CSvtgCh::UpdateLfoAMDepthRate(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateAMDepthRate();
}

void CSvtgCh::UpdateLfoEgPMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdatePMDepthEG();
}

void CSvtgCh::UpdateLfoEgAMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateAMDepthEG();
}

void CSvtgCh::UpdateLfoEgCMDepth(unsigned char unit) {
  if (bound && unit < 1) lfo->UpdateCMDepthEG();
}

}  // namespace wsyn::sopw::svtg
