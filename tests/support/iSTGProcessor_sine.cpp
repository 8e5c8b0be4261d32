/*
 * Plays MIDI notes as sine waves from a fixed pool of voices, with the same signal on both
 * channels. Note messages switch voices on and off and render adds up the sounding ones; both take
 * the same lock, so a change is heard from the next block on. Until a load succeeds, messages are
 * refused and render writes silence.
 */
#include "tests/support/iSTGProcessor_sine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Ten voices at full velocity can add up to 1.0; beyond that render clamps the sum.
constexpr float kVoiceGain = 0.1f;
constexpr float kMaxSample = 32767.0f / 32768.0f;

// Equal temperament around A4: note 69 gives 440 Hz, 81 gives 880 Hz and 57 gives 220 Hz.
double noteFrequency(uint8_t note) {
  return 440.0 * std::exp2((note - 69) / 12.0);
}

}  // namespace

bool iSTGProcessor_sine::load(const uint8_t* waveData, int length) {
  std::lock_guard lock(lock_);
  loaded_ = waveData != nullptr && length > 0;
  // Cleared even when the load fails. The sample rate is kept, so it may be set before loading.
  model_.voices = {};
  return loaded_;
}

void iSTGProcessor_sine::reset() {
  std::lock_guard lock(lock_);
  if (loaded_) silence(-1);
}

bool iSTGProcessor_sine::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  std::lock_guard lock(lock_);
  if (!loaded_) return false;
  const uint8_t channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x90:
      if (data2 != 0) {
        noteOn(channel, data1, data2);
        break;
      }
      // In MIDI, a note-on with velocity 0 is a note-off.
      [[fallthrough]];
    case 0x80:
      for (Voice& voice : model_.voices) {
        // No early exit: a key struck twice holds two voices, and one note-off ends both.
        if (voice.sounding && voice.channel == channel && voice.note == data1)
          voice.sounding = false;
      }
      break;
    case 0xB0:
      // All sound off and all notes off act alike here, as voices have no release phase.
      if (data1 == 120 || data1 == 123) silence(channel);
      break;
    default:
      break;
  }
  return true;
}

// The stand-in has nothing to set up from system-exclusive messages.
bool iSTGProcessor_sine::sendLongMessage(const uint8_t*, int) {
  std::lock_guard lock(lock_);
  return loaded_;
}

// Audio thread: no allocation.
void iSTGProcessor_sine::render(float* left, float* right, int frames) {
  std::lock_guard lock(lock_);
  if (left == nullptr || right == nullptr || frames <= 0) return;
  std::fill(left, left + frames, 0.0f);
  if (!loaded_) {
    std::fill(right, right + frames, 0.0f);
    return;
  }
  for (Voice& voice : model_.voices) {
    if (!voice.sounding) continue;
    for (int i = 0; i < frames; ++i) {
      left[i] += voice.level * static_cast<float>(std::sin(voice.phase));
      voice.phase += voice.step;
    }
    // Dropping whole turns leaves the sine unchanged and keeps the phase small, so long notes
    // don't lose precision.
    voice.phase = std::fmod(voice.phase, 2 * std::numbers::pi);
  }
  for (int i = 0; i < frames; ++i) {
    left[i] = std::clamp(left[i], -1.0f, kMaxSample);
    right[i] = left[i];
  }
}

void iSTGProcessor_sine::setSampleRate(float rate) {
  std::lock_guard lock(lock_);
  // Written as a negation so that NaN is turned away along with zero and negative rates.
  if (!(rate > 0) || rate == model_.sampleRate) return;
  // Keeps the pitch of sounding notes: going from 44100 to 22050 doubles each step, while the
  // phase stays put and the wave carries on without a jump.
  const double scale = model_.sampleRate / rate;
  model_.sampleRate = rate;
  for (Voice& voice : model_.voices) voice.step *= scale;
}

int iSTGProcessor_sine::soundingVoices() {
  std::lock_guard lock(lock_);
  return static_cast<int>(std::count_if(model_.voices.begin(), model_.voices.end(),
                                        [](const Voice& voice) { return voice.sounding; }));
}

void iSTGProcessor_sine::noteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  // A new note takes a free voice, else the first one: the stand-in needs no voice stealing order.
  auto voice = std::find_if(model_.voices.begin(), model_.voices.end(),
                            [](const Voice& v) { return !v.sounding; });
  if (voice == model_.voices.end()) voice = model_.voices.begin();
  *voice = Voice{.sounding = true,
                 .channel = channel,
                 .note = note,
                 .level = kVoiceGain * velocity / 127.0f,
                 .phase = 0,
                 .step = 2 * std::numbers::pi * noteFrequency(note) / model_.sampleRate};
}

void iSTGProcessor_sine::silence(int channel) {
  for (Voice& voice : model_.voices) {
    if (channel < 0 || voice.channel == channel) voice.sounding = false;
  }
}
