#include "app/device/iSTGProcessor_sys.h"

#include <algorithm>

#include "synth/core/sutgModel.h"
#include "synth/core/wsynIF.h"
#include "synth/image/wvdFormat.h"

iSTGProcessor_sys::iSTGProcessor_sys() = default;
iSTGProcessor_sys::~iSTGProcessor_sys() = default;

// Runs once before the device is selected or played, so decoding needs no lock; only
// the hand-over of the new model is locked.
bool iSTGProcessor_sys::load(const uint8_t* waveData, int length) {
  std::unique_ptr<CWsynIF> made;
  std::vector<unsigned char> image;
  T_WVD wvd{};
  if (waveData != nullptr && length > 0) {
    image.assign(waveData, waveData + length);
    STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, image.data(),
                     static_cast<unsigned>(image.size()), &wvd);
    if (wvd.voiceData != nullptr) made.reset(STQ032_Create(&wvd));
  }
  std::lock_guard lock(lock_);
  model_ = std::move(made);
  image_ = std::move(image);  // the vector's buffer moves with it: wvd's pointers stay valid
  wvd_ = wvd;
  if (!model_) return false;
  model_->SetSampleRate(sampleRate_);
  return true;
}

void iSTGProcessor_sys::reset() {
  std::lock_guard lock(lock_);
  if (model_) model_->Reset();
}

void iSTGProcessor_sys::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  const unsigned char message[3] = {status, data1, data2};
  std::lock_guard lock(lock_);
  if (model_) model_->ProcessMidiMessage(message, sizeof message);
}

void iSTGProcessor_sys::sendLongMessage(const uint8_t* bytes, int length) {
  if (bytes == nullptr || length <= 0) return;
  std::lock_guard lock(lock_);
  if (model_) model_->ProcessMidiMessage(bytes, static_cast<unsigned long>(length));
}

// Audio thread: no allocation; without a model the block is silence.
void iSTGProcessor_sys::render(float* left, float* right, int frames) {
  if (left == nullptr || right == nullptr || frames <= 0) return;
  output_[0] = left;
  output_[1] = right;
  std::lock_guard lock(lock_);
  if (model_) {
    model_->Process(output_, frames);
  } else {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
  }
}

void iSTGProcessor_sys::setSampleRate(float rate) {
  std::lock_guard lock(lock_);
  if (!(rate > 0) || rate == sampleRate_) return;
  sampleRate_ = rate;
  if (model_) model_->SetSampleRate(rate);
}
