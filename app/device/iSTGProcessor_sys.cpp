#include "app/device/iSTGProcessor_sys.h"

#include <algorithm>

#include "synth/core/sutgModel.h"
#include "synth/core/wsynIF.h"
#include "synth/image/wvdFormat.h"

namespace {

// A ring record's tag: the serial of the load it was sent after, and what it asks of the model.
constexpr uint32_t kMessage = 0;
constexpr uint32_t kReset = 1;
constexpr uint32_t kSerialMask = 0x7FFFFFFF;

uint32_t tagOf(uint32_t serial, uint32_t kind) {
  return serial << 1 | kind;
}

}  // namespace

iSTGProcessor_sys::Loaded::~Loaded() = default;

iSTGProcessor_sys::iSTGProcessor_sys() = default;

// No render runs any more: the audio callback holds the processor while it renders.
iSTGProcessor_sys::~iSTGProcessor_sys() {
  delete pending_.exchange(nullptr, std::memory_order_acquire);
  retired_.freeAll();
  delete current_;
}

// Decodes and builds off the render thread; the render thread takes the result at its next
// block. A load that gives no model hands over an empty one, which renders silence.
bool iSTGProcessor_sys::load(const uint8_t* waveData, int length) {
  auto loaded = std::make_unique<Loaded>();
  if (waveData != nullptr && length > 0) {
    loaded->image.assign(waveData, waveData + length);
    STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, loaded->image.data(),
                     static_cast<unsigned>(loaded->image.size()), &loaded->wvd);
    if (loaded->wvd.voiceData != nullptr) loaded->model.reset(STQ032_Create(&loaded->wvd));
  }
  const bool made = loaded->model != nullptr;
  if (made) {
    loaded->appliedRate = sampleRate_.load();
    loaded->model->SetSampleRate(loaded->appliedRate);
  }
  std::unique_ptr<Loaded> displaced;
  {
    std::lock_guard lock(sendLock_);
    loadSerial_ = (loadSerial_ + 1) & kSerialMask;
    loaded->serial = loadSerial_;
    displaced.reset(pending_.exchange(loaded.release(), std::memory_order_acq_rel));
    hasModel_ = made;
  }
  retired_.freeAll();
  return made;
}

// A reset always finds room: messages leave space for one, and when that space is gone
// the last record queued is a reset that has not been applied yet.
void iSTGProcessor_sys::reset() {
  std::lock_guard lock(sendLock_);
  if (hasModel_) ring_.push(nullptr, 0, tagOf(loadSerial_, kReset));
}

bool iSTGProcessor_sys::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  const uint8_t message[3] = {status, data1, data2};
  return send(message, sizeof message);
}

bool iSTGProcessor_sys::sendLongMessage(const uint8_t* bytes, int length) {
  if (bytes == nullptr || length <= 0) return false;
  return send(bytes, static_cast<uint32_t>(length));
}

bool iSTGProcessor_sys::send(const uint8_t* bytes, uint32_t length) {
  std::lock_guard lock(sendLock_);
  return hasModel_ &&
         ring_.push(bytes, length, tagOf(loadSerial_, kMessage), MidiMessageRing::kHeaderBytes);
}

// Audio thread: no lock, no allocation, nothing freed. Without a model the block is silence.
void iSTGProcessor_sys::render(float* left, float* right, int frames) {
  if (left == nullptr || right == nullptr || frames <= 0) return;
  takeNewModel();
  followSampleRate();
  feedMessages();
  if (current_ == nullptr || !current_->model) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  output_[0] = left;
  output_[1] = right;
  current_->model->Process(output_, frames);
}

void iSTGProcessor_sys::takeNewModel() {
  if (pending_.load(std::memory_order_relaxed) == nullptr) return;
  Loaded* fresh = pending_.exchange(nullptr, std::memory_order_acquire);
  if (fresh == nullptr) return;
  if (current_ != nullptr) retired_.push(current_);
  current_ = fresh;
  followSampleRate();
}

// Changing the rate silences the model's voices, so it comes before the block's messages.
void iSTGProcessor_sys::followSampleRate() {
  if (current_ == nullptr || !current_->model) return;
  const float rate = sampleRate_.load();
  if (rate == current_->appliedRate) return;
  current_->appliedRate = rate;
  current_->model->SetSampleRate(rate);
}

// A message belongs to the model of the load it was sent after: one that this block has not
// taken yet is taken before the message is fed, and a message for a model that a later load
// replaced goes with that model.
void iSTGProcessor_sys::feedMessages() {
  uint32_t length = 0;
  uint32_t tag = 0;
  while (ring_.pop(message_.data(), length, tag)) {
    const uint32_t serial = tag >> 1;
    if (current_ == nullptr || current_->serial != serial) takeNewModel();
    if (current_ == nullptr || current_->serial != serial || !current_->model) continue;
    if ((tag & 1) == kReset) {
      current_->model->Reset();
    } else {
      current_->model->ProcessMidiMessage(message_.data(), length);
    }
  }
}

void iSTGProcessor_sys::setSampleRate(float rate) {
  if (rate > 0) sampleRate_ = rate;
}
