/*
 * Declares the C-linkage surface between the tone generator and the voice generator, with
 * _VTG_CHNL as the shared state between them. A caller gets a record for a channel number and a
 * CSvtg, fills it, registers it, and then starts notes with a call that names only the CSvtg. From
 * then on the record pointer is the handle for getters, setters, release and damping. The
 * conversion functions at the end translate between envelope rates and cycle counts.
 */
#pragma once

#include <cstdint>

#include "synth/voice/vtgChnl.h"

// The tone generator's entry points into the voice generator. It fills a
// channel's record, then registers, starts, releases and damps the note here and
// passes real-time changes: each setter stores its value in the record and tells
// the channel's voice (which ignores it once it no longer follows the record).

using wsyn::sopw::svtg::CSvtg;

// One entry of vtg_BulkDamp's list (16 bytes).
struct VTG_DAMP_ENTRY {
  // With 8-byte pointers the 16 bytes are 8 for this pointer, 2 for each int16_t and 4 of tail
  // padding, which keeps the next entry's pointer aligned.
  _VTG_CHNL* chnl;
  int16_t rate;
  int16_t second;
};

extern "C" {
// Has the signature of VtgInterruptHook, so it fits the hook1 and hook2 fields of _VTG_SETUP.
void vtg_InterruptDummy();
void vtg_VtgConstruct(_VTG_SETUP* setup, CSvtg* svtg);
int vtg_InitializePowerOn(_VTG_SETUP* setup);
int vtg_InitializeSwpPowerOn();
void vtg_Cycle();
_VTG_CHNL* vtg_GetChnlPtr(int channel, CSvtg* svtg);
void vtg_RegisterKeyOn(_VTG_CHNL* chnl);
// Takes no channel: which notes start depends on the records passed to vtg_RegisterKeyOn
// beforehand.
void vtg_KeyOn(CSvtg* svtg);
void vtg_KeyOff(_VTG_CHNL* chnl, int16_t, int16_t);
void vtg_Damp(_VTG_CHNL* chnl, int16_t rate, int16_t);
void vtg_BulkDamp(VTG_DAMP_ENTRY* list, uint16_t count);
int vtg_GetFs(_VTG_CHNL* chnl);
int vtg_GetStatus(_VTG_CHNL* chnl);
int vtg_GetAegSegment(_VTG_CHNL* chnl);
uint32_t vtg_GetAegSegmentElapsedTime(_VTG_CHNL* chnl);
int vtg_GetAegLevel(_VTG_CHNL* chnl);
int vtg_GetWaveAegLevel(_VTG_CHNL* chnl);
int vtg_GetWaveAegLevelDetectTime(_VTG_CHNL* chnl);
int vtg_GetDacCounter();
int16_t vtg_GetPegSegment(_VTG_CHNL* chnl);
int16_t vtg_GetPegLevel(_VTG_CHNL* chnl);
int16_t vtg_GetPegCurrentHoldTime(_VTG_CHNL* chnl);
int16_t vtg_GetCegSegment(_VTG_CHNL* chnl);
int16_t vtg_GetCegLevel(_VTG_CHNL* chnl);
int16_t vtg_GetCegCurrentHoldTime(_VTG_CHNL* chnl);
int16_t vtg_GetPortamentSegment(_VTG_CHNL* chnl);
int16_t vtg_GetPortamentLevel(_VTG_CHNL* chnl);
// The six levels share one type, so the compiler can't catch two swapped arguments; their order is
// that of the record's fields. The device decides which of them count: with 2 only the variation
// send is used, with 1 the variation send is left out.
void vtg_SetConnectDevice(_VTG_CHNL* chnl, int32_t device, uint8_t aux, int16_t dry, int16_t reverb,
                          int16_t chorus, int16_t variation, int16_t insertion, int16_t individual);
void vtg_SetDryLevel(_VTG_CHNL* chnl, int16_t level);
void vtg_SetReverbSend(_VTG_CHNL* chnl, int16_t level);
void vtg_SetChorusSend(_VTG_CHNL* chnl, int16_t level);
void vtg_SetVariationSend(_VTG_CHNL* chnl, int16_t level);
void vtg_SetInsertionSend(_VTG_CHNL* chnl, int16_t level);
void vtg_SetIndividualSend(_VTG_CHNL* chnl, int16_t level);
void vtg_SetPanLeftLevel(_VTG_CHNL* chnl, int16_t level);
void vtg_SetPanRightLevel(_VTG_CHNL* chnl, int16_t level);
uint8_t vtg_GetLfoCount(_VTG_CHNL* chnl);
uint8_t vtg_GetDcfCount(_VTG_CHNL* chnl);
uint8_t vtg_GetCeqCount(_VTG_CHNL* chnl);
// Times are in 10 ms units: 50 is half a second.
void vtg_SetLfoEgDelayTime(_VTG_CHNL* chnl, int16_t time);
void vtg_SetLfoEgFadeInTime(_VTG_CHNL* chnl, int16_t time);
// The record holds one LFO unit (kVtgLfoUnits), so 0 is the only index inside its array. Frequency
// is in hundredths of a hertz: 550 is 5.5 Hz.
void vtg_SetLfoFrequency(_VTG_CHNL* chnl, uint8_t unit, int32_t frequency);
void vtg_SetLfoPitchModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoAmplitudeModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoCutoffModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoAmplitudeModulationDepthRate(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoEgPitchModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoEgAmplitudeModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetLfoEgCutoffModulationDepth(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetPitch(_VTG_CHNL* chnl, int16_t cents);
void vtg_SetPegHoldTime(_VTG_CHNL* chnl, int16_t value);
// Rates are table indexes from 0 (slowest) to 127 (fastest), not durations;
// vtg_GetPegRateOfCycleCount gives the rate for a wanted length.
void vtg_SetPeg1stRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPeg2ndRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPeg3rdRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPegReleaseRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPeg1stLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPeg2ndLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPeg3rdLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPegReleaseLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPortamentoRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetPortamentoSourceLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetVolume(_VTG_CHNL* chnl, int16_t value);
void vtg_SetVolumeRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegPianoDamperMode(_VTG_CHNL* chnl, uint8_t mode);
void vtg_SetAegKeyOffMode(_VTG_CHNL* chnl, int32_t mode);
void vtg_SetAegAttackRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegDecay1Rate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegDecay2Rate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegDecay3Rate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegReleaseRate(_VTG_CHNL* chnl, int16_t value);
// Levels are attenuations, so a larger value is quieter: 0 takes nothing away, and 10 takes away
// 10 * 4096 = 40960 EG counts.
void vtg_SetAegDecay1Level(_VTG_CHNL* chnl, int16_t value);
void vtg_SetAegDecay2Level(_VTG_CHNL* chnl, int16_t value);
// Cents above the filter's base, so 1200 is one octave above it; any negative value means the
// lowest cutoff.
void vtg_SetDcfCutoff(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetDcfCutoffRate(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
// The scale runs backwards: the value is 32 minus the resonance amount, so an amount of 5 is
// passed as 27.
void vtg_SetDcfResonance(_VTG_CHNL* chnl, uint8_t unit, int16_t value);
void vtg_SetCegHoldTime(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg1stRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg2ndRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg3rdRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCegReleaseRate(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg1stLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg2ndLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeg3rdLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCegReleaseLevel(_VTG_CHNL* chnl, int16_t value);
void vtg_SetCeqCoef(_VTG_CHNL* chnl, uint8_t unit, const int16_t* coefficients);
int vtg_GetCycleCountOfAegAttackRate(_VTG_CHNL* chnl, int16_t rate);
int vtg_GetCycleCountOfAegDecayRate(_VTG_CHNL* chnl, int16_t rate);
int vtg_GetCycleCountOfAegReleaseRate(_VTG_CHNL* chnl, int16_t rate);
// The way back from a count can't be exact: a 32-bit count has far more values than the 128 rates,
// so many counts share a rate.
int16_t vtg_GetAegAttackRateOfCycleCount(_VTG_CHNL* chnl, uint32_t count);
int16_t vtg_GetAegDecayRateOfCycleCount(_VTG_CHNL* chnl, uint32_t count);
int16_t vtg_GetAegReleaseRateOfCycleCount(_VTG_CHNL* chnl, uint32_t count);
int vtg_GetCycleCountOfPegRate(_VTG_CHNL* chnl, int16_t rate);
int vtg_GetCycleCountOfCegRate(_VTG_CHNL* chnl, int16_t rate);
int16_t vtg_GetPegRateOfCycleCount(_VTG_CHNL* chnl, uint32_t count);
int16_t vtg_GetCegRateOfCycleCount(_VTG_CHNL* chnl, uint32_t count);
}
