// Pitch with pitch envelope and portamento, and the cutoff envelope and filter
// glue of a voice.
#include <algorithm>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/internal/svtgCh.h"
#include "synth/voice/internal/svtgUnitDcf.h"
#include "synth/voice/internal/svtgUnitOsc.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {
constexpr int32_t kPitchLimit = 9600;   // cents
constexpr int32_t kPortaLimit = 13200;  // cents

SvtgEnvelope::KeyOn pegKeyOn(const _VTG_CHNL& r) {
  return {r.pegOn != 0,
          r.pegHoldTime,
          {r.pegRate1, r.pegRate2, r.pegRate3},
          r.pegInitialLevel,
          {r.pegLevel1, r.pegLevel2, r.pegLevel3}};
}

SvtgEnvelope::KeyOn cegKeyOn(const _VTG_CHNL& r) {
  return {r.cegOn != 0,
          r.cegHoldTime,
          {r.cegRate1, r.cegRate2, r.cegRate3},
          r.cegInitialLevel,
          {r.cegLevel1, r.cegLevel2, r.cegLevel3}};
}

// Samples to hundredths of a second: 24000 at 48000 Hz give 50.
int16_t holdTimeOf(const SvtgEnvelope& e, float rate) {
  return static_cast<int16_t>(static_cast<float>(e.elapsed) * 100.0f / rate);
}
}  // namespace

// One octave is 65536 units. With pitchMax at 524288, a p of 530000 becomes 464464 when the scale
// is kept, the same note an octave lower, or 524288 when it is clamped. The range must span at
// least an octave, or the second loop could lift p above the maximum again.
int32_t CSvtgCh::limitPitch(int32_t p) const {
  if (!keepScale) return std::clamp(p, pitchMin, pitchMax);
  // Keeps the position within the octave.
  while (p > pitchMax) p -= 65536;
  while (p < pitchMin) p += 65536;
  return p;
}

void CSvtgCh::UpdatePitch() {
  if (bound) basePitch = CentsToPitch(record->pitch, kPitchLimit);
}

// Reads the record without checking bound. The glide starts at the source level, and
// SetupParameterPitch moves it to the target.
void CSvtgCh::SetupKeyOnPitch() {
  UpdatePitch();
  peg.SetupKeyOn(pegKeyOn(*record), *sampleRate);
  if (record->portaOn) {
    porta.active = 1;
    porta.step = common->portamento[ClampRate(record->portaRate)];
    porta.level = CentsToPitch(record->portaSourceLevel, kPortaLimit);
    // 700 cents become 38229 units, with the fraction dropped.
    porta.target = static_cast<int32_t>(int64_t{record->portaTargetLevel} * 65536 / 1200);
    porta.finished = porta.level == porta.target ? 1 : 0;
  } else {
    porta.active = 0;
    // Tells a voice without a glide from one that has arrived; with the level at 0 it adds nothing
    // to the pitch.
    porta.finished = 2;
    porta.level = 0;
  }
}

void CSvtgCh::SetupKeyOffPitch() {
  peg.SetupKeyOff(record->pegReleaseRate, record->pegReleaseLevel);
}

// The envelope and the glide advance before the sum, so the oscillator gets this page's values.
// Only the base pitch and the glide are limited; the envelope and the LFO come on top and may pass
// the limits.
void CSvtgCh::SetupParameterPitch() {
  peg.Step();
  if (porta.active) porta.finished = MoveToward(porta.level, porta.target, porta.step) ? 1 : 0;
  const int32_t p = limitPitch(porta.level + basePitch) + peg.level + lfoPm;
  osc->SetupPitch(p);
}

void CSvtgCh::UpdatePegHoldTime() {
  if (bound) peg.SetHoldTime(record->pegHoldTime, *sampleRate);
}

// Index 3 is the release, as in SvtgEnvelope; an index outside 0 to 3 is ignored.
void CSvtgCh::UpdatePegRate(int index) {
  if (!bound || index < 0 || index > 3) return;
  const int16_t rates[4] = {record->pegRate1, record->pegRate2, record->pegRate3,
                            record->pegReleaseRate};
  peg.SetRate(index, rates[index]);
}

void CSvtgCh::UpdatePegLevel(int index) {
  if (!bound || index < 0 || index > 3) return;
  const int16_t levels[4] = {record->pegLevel1, record->pegLevel2, record->pegLevel3,
                             record->pegReleaseLevel};
  peg.SetLevel(index, levels[index]);
}

// Without an active glide there is nothing to retune, and key-on reads the rate again.
void CSvtgCh::UpdatePortamentoRate() {
  if (bound && porta.active) porta.step = common->portamento[ClampRate(record->portaRate)];
}

// Restarts the glide from the new source; finished is worked out again on the next page.
void CSvtgCh::UpdatePortamentoSourceLevel() {
  if (bound && porta.active) porta.level = CentsToPitch(record->portaSourceLevel, kPortaLimit);
}

// The envelope must be set up first, because the filter starts from its level.
void CSvtgCh::SetupKeyOnDCF() {
  ceg.SetupKeyOn(cegKeyOn(*record), *sampleRate);
  dcf->SetupKeyOn(&record->dcfUnit[0], record->dcfWideRange == 1, record->dcfConnection != 0,
                  ceg.level, lfoCm, lfoCmOffset);
}

void CSvtgCh::SetupKeyOffDCF() {
  ceg.SetupKeyOff(record->cegReleaseRate, record->cegReleaseLevel);
}

void CSvtgCh::SetupParameterDCF() {
  ceg.Step();
  dcf->SetupParameter(ceg.level, lfoCm, lfoCmOffset);
}

// The voice has one filter unit, so numbers other than 0 are ignored.
void CSvtgCh::UpdateDcfCutoff(unsigned char unit) {
  if (bound && unit < 1) dcf->UpdateCutoff();
}

void CSvtgCh::UpdateDcfCutoffRate(unsigned char unit) {
  if (bound && unit < 1) dcf->UpdateCutoffRate();
}

void CSvtgCh::UpdateDcfResonance(unsigned char unit) {
  if (bound && unit < 1) dcf->UpdateResonance();
}

void CSvtgCh::UpdateCegHoldTime() {
  if (bound) ceg.SetHoldTime(record->cegHoldTime, *sampleRate);
}

void CSvtgCh::UpdateCegRate(int index) {
  if (!bound || index < 0 || index > 3) return;
  const int16_t rates[4] = {record->cegRate1, record->cegRate2, record->cegRate3,
                            record->cegReleaseRate};
  ceg.SetRate(index, rates[index]);
}

void CSvtgCh::UpdateCegLevel(int index) {
  if (!bound || index < 0 || index > 3) return;
  const int16_t levels[4] = {record->cegLevel1, record->cegLevel2, record->cegLevel3,
                             record->cegReleaseLevel};
  ceg.SetLevel(index, levels[index]);
}

int16_t CSvtgCh::GetPegSegment() const {
  return state == kIdle ? 6 : peg.ReportedSegment();
}

int16_t CSvtgCh::GetCegSegment() const {
  return state == kIdle ? 6 : ceg.ReportedSegment();
}

int16_t CSvtgCh::GetPegCurrentHoldTime() const {
  return holdTimeOf(peg, *sampleRate);
}

int16_t CSvtgCh::GetCegCurrentHoldTime() const {
  return holdTimeOf(ceg, *sampleRate);
}

// 2 for an idle voice, 0 while gliding, and 1 once arrived or when no glide was asked for.
int16_t CSvtgCh::GetPortamentSegment() const {
  if (state == kIdle) return 2;
  return porta.finished != 0 ? 1 : 0;
}

int16_t CSvtgCh::GetPortamentLevel() const {
  return PitchToCents(porta.level);
}

}  // namespace wsyn::sopw::svtg
