/*
 * Assigns voices to channels and renders the page. RegisterKeyOn marks the voice its channel
 * points at, KeyOn turns all marked voices sounding, and GeneratePage stores the answer of each
 * voice it renders as that voice's new status. Damp moves a channel to another voice while the old
 * one fades. These steps share status, channelMap and cursor, which Initialize and ResetChannels
 * set up first.
 */
#include "synth/voice/svtg.h"

namespace wsyn::sopw::svtg {

void CSvtg::Initialize(float* buses) {
  common->Initialize(buses);
  for (int i = 0; i < channelCount; ++i) {
    channels[i] = _VTG_CHNL{};
    channels[i].owner = this;
    channels[i].chnlNo = static_cast<uint16_t>(i);
  }
  for (int v = 0; v < voiceCount; ++v) voices[v]->Initialize(common, v, noise);
  ResetChannels();
}

void CSvtg::ResetChannels() {
  for (int v = 0; v < voiceCount; ++v) status[v] = kStatusFree;
  // Each channel's first voice is reserved so that no voice serves two channels
  // before its own channel has played.
  for (int i = 0; i < channelCount; ++i) {
    channelMap[i] = voices[i];
    status[i] = kStatusReserved;
  }
  // Voices 0 to 31 are reserved now, so the search in Damp starts at voice 32.
  cursor = channelCount;
}

void CSvtg::SetSampleRate(float rate) {
  // The negated test also refuses NaN, before the cast to int.
  if (!(rate > 0.0f && rate < 1.0e6f)) return;
  static const int kRates[5] = {11025, 22050, 44100, 48000, 96000};
  const int whole = static_cast<int>(rate);
  int index = -1;
  for (int k = 0; k < 5; ++k)
    if (kRates[k] == whole) index = k;
  // An unlisted rate such as 32000 leaves everything unchanged.
  if (index < 0) return;
  sampleRateIndex = index;
  common->SetSampleRate(rate);
  for (int v = 0; v < voiceCount; ++v) voices[v]->Reset();
  ResetChannels();
}

int CSvtg::GetCurrentNotes() const {
  int count = 0;
  for (int v = 0; v < voiceCount; ++v)
    if (status[v] == kStatusSounding) ++count;
  return count;
}

_VTG_CHNL* CSvtg::GetChnlPtr(int channel) {
  if (channel < 0 || channel >= channelCount) return nullptr;
  return &channels[channel];
}

CSvtgCh* CSvtg::VoiceOf(const _VTG_CHNL* chnl) const {
  if (!chnl || chnl < channels || chnl >= channels + channelCount) return nullptr;
  return channelMap[chnl - channels];
}

void CSvtg::RegisterKeyOn(_VTG_CHNL* chnl) {
  CSvtgCh* voice = VoiceOf(chnl);
  if (!voice) return;
  voice->RegisterKeyOn(chnl);
  status[voice->VoiceIndex()] = kStatusRegistered;
}

void CSvtg::KeyOn() {
  for (int v = 0; v < voiceCount; ++v)
    if (status[v] == kStatusRegistered) status[v] = kStatusSounding;
}

void CSvtg::KeyOff(_VTG_CHNL* chnl) {
  if (CSvtgCh* voice = VoiceOf(chnl)) voice->KeyOff();
}

void CSvtg::Damp(_VTG_CHNL* chnl, int16_t rate) {
  CSvtgCh* voice = VoiceOf(chnl);
  if (!voice) return;
  const int index = voice->VoiceIndex();
  // Written first, because voice->Damp() receives no rate.
  chnl->aegReleaseRate = rate;
  // Stored before the search, so a voice that answers free at once is a candidate again.
  status[index] = voice->Damp();
  CSvtgCh* next = nullptr;
  for (int tries = 0; tries < voiceCount && !next; ++tries) {
    const int candidate = cursor;
    // Wraps 63 to 0, which requires voiceCount to be a power of two.
    cursor = (cursor + 1) & voiceMask;
    if (status[candidate] == kStatusFree) next = voices[candidate];
  }
  if (!next) {
    voice->Reset();  // every voice is busy: the damped one stops at once
    next = voice;
  }
  channelMap[chnl - channels] = next;
  status[next->VoiceIndex()] = kStatusReserved;
}

// Audio thread: no allocation.
void CSvtg::GeneratePage() {
  common->GeneratePageInitialize();
  generator.fill(noise, voiceCount);
  for (int v = 0; v < voiceCount; ++v) {
    if (status[v] >= 0) continue;  // sign bit clear: not rendered
    const int32_t answer = voices[v]->GeneratePage();
    status[v] = answer;
    // A silent voice does not use up a lane of the batch.
    if (answer != kStatusSilent) common->GeneratePageFlush();
  }
  common->GeneratePageTerminate();
}

}  // namespace wsyn::sopw::svtg
