/*
 * C entry points through which a tone generator drives the voices by channel record. A setter
 * stores its value in the record and, where the voice has a matching update, calls it on the voice
 * now serving that record; a getter asks the same voice or returns a fixed fallback. Both find the
 * voice through voiceOf, which follows the record's owner to its channel map. To start notes, fill
 * the records, call vtg_RegisterKeyOn for each, then vtg_KeyOn once. Null arguments are tolerated
 * throughout.
 */
#include "synth/voice/vtg.h"

#include <cstring>
#include <iterator>

#include "synth/voice/svtg.h"

using wsyn::sopw::svtg::CSvtgCh;

namespace {

// The voice serving a record, or null for a record that no voice generator owns.
CSvtgCh* voiceOf(const _VTG_CHNL* chnl) {
  // The owner checks that the address lies in its own channel array, so a copy of a record yields
  // null even though its owner field is set.
  return chnl && chnl->owner ? chnl->owner->VoiceOf(chnl) : nullptr;
}

}  // namespace

extern "C" {

// Serves as the target of both hooks in the setup that CSvtgModel fills.
void vtg_InterruptDummy() {}

// With either pointer null the setup is left untouched.
void vtg_VtgConstruct(_VTG_SETUP* setup, CSvtg* svtg) {
  if (setup && svtg) svtg->VtgConstruct(setup);
}

// Reports 1 without looking at the setup; the generator is prepared by svtg_Create instead.
int vtg_InitializePowerOn(_VTG_SETUP*) {
  return 1;
}

int vtg_InitializeSwpPowerOn() {
  return 1;
}

// Does no work per cycle, since voices advance in CSvtg::GeneratePage.
void vtg_Cycle() {}

// Null for a channel outside 0 to 31 as well as for a null generator.
_VTG_CHNL* vtg_GetChnlPtr(int channel, CSvtg* svtg) {
  return svtg ? svtg->GetChnlPtr(channel) : nullptr;
}

// Only marks the voice. It does not count as sounding until vtg_KeyOn, so several notes can be
// prepared and started together.
void vtg_RegisterKeyOn(_VTG_CHNL* chnl) {
  if (chnl && chnl->owner) chnl->owner->RegisterKeyOn(chnl);
}

// Takes the generator rather than a channel because it starts every registered voice at once.
void vtg_KeyOn(CSvtg* svtg) {
  if (svtg) svtg->KeyOn();
}

// The two trailing arguments have no effect; the release runs on the values held by the voice and
// its record.
void vtg_KeyOff(_VTG_CHNL* chnl, int16_t, int16_t) {
  if (chnl && chnl->owner) chnl->owner->KeyOff(chnl);
}

// Overwrites the record's release rate and normally leaves the channel on a fresh voice, so later
// getters on this record describe the new voice, not the one fading out. The last argument is
// ignored.
void vtg_Damp(_VTG_CHNL* chnl, int16_t rate, int16_t) {
  if (chnl && chnl->owner) chnl->owner->Damp(chnl, rate);
}

void vtg_BulkDamp(VTG_DAMP_ENTRY* list, uint16_t count) {
  if (!list) return;
  // Entries are handled in list order, and those with a null record are skipped. A channel listed
  // twice is damped twice, the second time on the voice it has just been given.
  for (uint16_t i = 0; i < count; ++i) vtg_Damp(list[i].chnl, list[i].rate, list[i].second);
}

// An index into the rate list of CSvtg::SetSampleRate, not a frequency: 0 is 11025 Hz and 4 is
// 96000 Hz. The fallback 2 stands for 44100 Hz.
int vtg_GetFs(_VTG_CHNL* chnl) {
  return chnl && chnl->owner ? chnl->owner->sampleRateIndex : 2;
}

// Without a voice the answer is 3, so callers need no separate null check.
int vtg_GetStatus(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetStatus() : 3;
}

// Falls back to 6, as the pitch and cutoff segment getters below do.
int vtg_GetAegSegment(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetAegSegment() : 6;
}

uint32_t vtg_GetAegSegmentElapsedTime(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetAegSegmentElapsedTime() : 0;
}

// The fallback is 255 here, whereas the pitch and cutoff levels fall back to 0.
int vtg_GetAegLevel(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetAegLevel() : 255;
}

int vtg_GetWaveAegLevel(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetWaveAegLevel() : 255;
}

int vtg_GetWaveAegLevelDetectTime(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetWaveAegLevelDetectTime() : 0;
}

// Takes no generator and answers 0 however many pages were rendered; the running counter belongs
// to CSvtgCmn.
int vtg_GetDacCounter() {
  return 0;
}

int16_t vtg_GetPegSegment(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetPegSegment() : 6;
}

int16_t vtg_GetPegLevel(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetPegLevel() : 0;
}

int16_t vtg_GetPegCurrentHoldTime(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetPegCurrentHoldTime() : 0;
}

int16_t vtg_GetCegSegment(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetCegSegment() : 6;
}

int16_t vtg_GetCegLevel(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetCegLevel() : 0;
}

int16_t vtg_GetCegCurrentHoldTime(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetCegCurrentHoldTime() : 0;
}

// This fallback is 2, not the 6 used for the three envelope segments.
int16_t vtg_GetPortamentSegment(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetPortamentSegment() : 2;
}

int16_t vtg_GetPortamentLevel(_VTG_CHNL* chnl) {
  const CSvtgCh* v = voiceOf(chnl);
  return v ? v->GetPortamentLevel() : 0;
}

// Stores the whole routing before a single update call, so the voice is not updated from a
// half-written set.
void vtg_SetConnectDevice(_VTG_CHNL* chnl, int32_t device, uint8_t aux, int16_t dry, int16_t reverb,
                          int16_t chorus, int16_t variation, int16_t insertion,
                          int16_t individual) {
  if (!chnl) return;
  chnl->connectDevice = device;
  chnl->connectAux = aux;
  chnl->dryLevel = dry;
  chnl->reverbSend = reverb;
  chnl->chorusSend = chorus;
  chnl->variationSend = variation;
  chnl->insertionSend = insertion;
  chnl->individualSend = individual;
  // The update carries no values, so the record has to be complete by now. The same order, store
  // and then update, holds in the setters below.
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateConnectDevice();
}

// The count is the same for every record, even a null one. Valid unit numbers run from 0 to the
// count minus one.
uint8_t vtg_GetLfoCount(_VTG_CHNL*) {
  return kVtgLfoUnits;
}
uint8_t vtg_GetDcfCount(_VTG_CHNL*) {
  return kVtgDcfUnits;
}
// Zero units, although vtg_SetCeqCoef still stores coefficients.
uint8_t vtg_GetCeqCount(_VTG_CHNL*) {
  return 0;
}

void vtg_SetLfoFrequency(_VTG_CHNL* chnl, uint8_t unit, int32_t frequency) {
  // The unit test protects the array access in the next step; a unit out of range is dropped
  // silently.
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].frequency = frequency;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoFrequency(unit);
}

void vtg_SetDryLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->dryLevel = value;
  // UpdateSend numbers follow the order of the bus pairs: 0 dry, 1 reverb, 2 chorus, 3 variation.
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateSend(0);
}

void vtg_SetReverbSend(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->reverbSend = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateSend(1);
}

void vtg_SetChorusSend(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->chorusSend = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateSend(2);
}

void vtg_SetVariationSend(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->variationSend = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateSend(3);
}

// Kept in the record only. No voice update follows, and the same goes for the individual send.
void vtg_SetInsertionSend(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->insertionSend = value;
}

void vtg_SetIndividualSend(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->individualSend = value;
}

// Left and right are set by separate calls, so between the two the record pairs one new side with
// one old side.
void vtg_SetPanLeftLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->panLeft = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePanLeftLevel();
}

void vtg_SetPanRightLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->panRight = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePanRightLevel();
}

// Delay and fade-in exist once per channel, hence no unit argument, unlike the modulation depths
// further down.
void vtg_SetLfoEgDelayTime(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->lfoEgDelayTime = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoEgDelayTime();
}

void vtg_SetLfoEgFadeInTime(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->lfoEgFadeInTime = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoEgFadeInTime();
}

// The value is stored as given, with no range check; this is true of the other int16_t setters
// too.
void vtg_SetPitch(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pitch = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePitch();
}

void vtg_SetPegHoldTime(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegHoldTime = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegHoldTime();
}

void vtg_SetPeg1stRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegRate1 = value;
  // Stages are numbered from 0, so the first rate is index 0 and the third is index 2.
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegRate(0);
}

void vtg_SetPeg2ndRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegRate2 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegRate(1);
}

void vtg_SetPeg3rdRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegRate3 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegRate(2);
}

void vtg_SetPegReleaseRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegReleaseRate = value;
  // Release shares the numbering of the stages as index 3, for rates and levels alike.
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegRate(3);
}

void vtg_SetPeg1stLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegLevel1 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegLevel(0);
}

void vtg_SetPeg2ndLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegLevel2 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegLevel(1);
}

void vtg_SetPeg3rdLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegLevel3 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegLevel(2);
}

void vtg_SetPegReleaseLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->pegReleaseLevel = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePegLevel(3);
}

void vtg_SetPortamentoRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->portaRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePortamentoRate();
}

// Sets where a glide starts from, while vtg_SetPortamentoRate picks its speed from the portamento
// table.
void vtg_SetPortamentoSourceLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->portaSourceLevel = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdatePortamentoSourceLevel();
}

void vtg_SetVolume(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->volume = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateVolume();
}

void vtg_SetVolumeRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->volumeRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateVolumeRate();
}

// Amplitude envelope rates each have their own update method instead of the shared, numbered one
// used for pitch and cutoff.
void vtg_SetAegAttackRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegAttackRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegAttackRate();
}

void vtg_SetAegDecay1Rate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegDecay1Rate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegDecay1Rate();
}

void vtg_SetAegDecay2Rate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegDecay2Rate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegDecay2Rate();
}

void vtg_SetAegDecay3Rate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegDecay3Rate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegDecay3Rate();
}

// Writes the same field as vtg_Damp, so whichever call comes last decides the rate. Set it again
// after a damp if the next note needs another value.
void vtg_SetAegReleaseRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegReleaseRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegReleaseRate();
}

void vtg_SetAegDecay1Level(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegDecay1Level = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegDecay1Level();
}

// There are three decay rates but only two decay levels to set.
void vtg_SetAegDecay2Level(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->aegDecay2Level = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegDecay2Level();
}

void vtg_SetCegHoldTime(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegHoldTime = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegHoldTime();
}

void vtg_SetCeg1stRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegRate1 = value;
  // The cutoff envelope is numbered like the pitch envelope: 0 to 2 for the stages, 3 for release.
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegRate(0);
}

void vtg_SetCeg2ndRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegRate2 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegRate(1);
}

void vtg_SetCeg3rdRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegRate3 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegRate(2);
}

void vtg_SetCegReleaseRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegReleaseRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegRate(3);
}

void vtg_SetCeg1stLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegLevel1 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegLevel(0);
}

void vtg_SetCeg2ndLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegLevel2 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegLevel(1);
}

void vtg_SetCeg3rdLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegLevel3 = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegLevel(2);
}

void vtg_SetCegReleaseLevel(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl) return;
  chnl->cegReleaseLevel = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateCegLevel(3);
}

// Pitch, amplitude and cutoff depths are kept per LFO unit, and the update names the unit so that
// the others stay as they are.
void vtg_SetLfoPitchModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].pmDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoPMDepth(unit);
}

void vtg_SetLfoAmplitudeModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].amDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoAMDepth(unit);
}

void vtg_SetLfoCutoffModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].cmDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoCMDepth(unit);
}

void vtg_SetLfoAmplitudeModulationDepthRate(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].amDepthRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoAMDepthRate(unit);
}

// The envelope-controlled depths live in fields of their own, so setting one leaves the plain
// depth of the same unit alone.
void vtg_SetLfoEgPitchModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].egPmDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoEgPMDepth(unit);
}

void vtg_SetLfoEgAmplitudeModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].egAmDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoEgAMDepth(unit);
}

void vtg_SetLfoEgCutoffModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgLfoUnits) return;
  chnl->lfoUnit[unit].egCmDepth = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateLfoEgCMDepth(unit);
}

// Filter settings are bounded by kVtgDcfUnits, not by the LFO count.
void vtg_SetDcfCutoff(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgDcfUnits) return;
  chnl->dcfUnit[unit].cutoff = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateDcfCutoff(unit);
}

void vtg_SetDcfCutoffRate(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgDcfUnits) return;
  chnl->dcfUnit[unit].cutoffRate = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateDcfCutoffRate(unit);
}

void vtg_SetDcfResonance(_VTG_CHNL* chnl, uint8_t unit, int16_t value) {
  if (!chnl || unit >= kVtgDcfUnits) return;
  chnl->dcfUnit[unit].resonance = value;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateDcfResonance(unit);
}

void vtg_SetAegPianoDamperMode(_VTG_CHNL* chnl, uint8_t mode) {
  if (!chnl) return;
  chnl->aegPianoDamperMode = mode;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegPianoDamperMode();
}

void vtg_SetAegKeyOffMode(_VTG_CHNL* chnl, int32_t mode) {
  if (!chnl) return;
  chnl->aegKeyOffMode = mode;
  if (CSvtgCh* v = voiceOf(chnl)) v->UpdateAegKeyOffMode();
}

// The model has no equaliser unit: the record keeps the words, nothing sounds different.
void vtg_SetCeqCoef(_VTG_CHNL* chnl, uint8_t unit, const int16_t* coefficients) {
  // The limit is the size of the record's array, since the reported unit count of 0 would refuse
  // every unit.
  if (!chnl || !coefficients || unit >= std::size(chnl->ceqUnit)) return;
  // The caller must supply five words: four are copied here and the fifth goes into word.
  std::memcpy(chnl->ceqUnit[unit].coef, coefficients, 4 * sizeof(int16_t));
  chnl->ceqUnit[unit].word = coefficients[4];
}

int vtg_GetCycleCountOfAegAttackRate(_VTG_CHNL* chnl, int16_t value) {
  // No duration in the tables is below 93, so 0 cannot be mistaken for a real one.
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetCycleCountOfAegAttackRate(value);
}

int vtg_GetCycleCountOfAegDecayRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetCycleCountOfAegDecayRate(value);
}

int vtg_GetCycleCountOfAegReleaseRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetCycleCountOfAegReleaseRate(value);
}

// Here 0 is also a valid rate, so the result alone does not tell an unowned record from the
// slowest rate.
int16_t vtg_GetAegAttackRateOfCycleCount(_VTG_CHNL* chnl, uint32_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetAegAttackRateOfCycleCount(value);
}

int16_t vtg_GetAegDecayRateOfCycleCount(_VTG_CHNL* chnl, uint32_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetAegDecayRateOfCycleCount(value);
}

int16_t vtg_GetAegReleaseRateOfCycleCount(_VTG_CHNL* chnl, uint32_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetAegReleaseRateOfCycleCount(value);
}

// Pitch envelope rates share the amplitude decay table: rate 72 gives 16383 samples at 44100 Hz.
int vtg_GetCycleCountOfPegRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetCycleCountOfAegDecayRate(value);
}

int vtg_GetCycleCountOfCegRate(_VTG_CHNL* chnl, int16_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetCycleCountOfAegDecayRate(value);
}

// Searches the decay table too, so it reverses the function above: 16383 gives rate 72 again.
// Where entries repeat, the lowest rate is returned, so 129 does not lead back to 127.
int16_t vtg_GetPegRateOfCycleCount(_VTG_CHNL* chnl, uint32_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetAegDecayRateOfCycleCount(value);
}

// Cutoff rates use that table as well, so a change to the decay durations shifts all three
// envelopes.
int16_t vtg_GetCegRateOfCycleCount(_VTG_CHNL* chnl, uint32_t value) {
  if (!chnl || !chnl->owner) return 0;
  return chnl->owner->common->GetAegDecayRateOfCycleCount(value);
}
}
