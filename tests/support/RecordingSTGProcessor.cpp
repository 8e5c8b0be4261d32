/*
 * Test double that logs MIDI messages and counts calls. The calls that touch the recorded state
 * meet at one mutex, and the read-outs return copies, so a test can look while another thread is
 * still sending or rendering.
 */
#include "tests/support/RecordingSTGProcessor.h"

#include <algorithm>

namespace testsupport {

// Keeps nothing of the data, and the other calls work whether or not this succeeded.
bool RecordingSTGProcessor::load(const uint8_t* waveData, int length) {
  return waveData != nullptr && length > 0;
}

void RecordingSTGProcessor::reset() {
  std::lock_guard lock(lock_);
  ++resets_;
}

bool RecordingSTGProcessor::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  std::lock_guard lock(lock_);
  messages_.push_back({status, data1, data2});
  return true;
}

bool RecordingSTGProcessor::sendLongMessage(const uint8_t* bytes, int length) {
  std::lock_guard lock(lock_);
  // Long and short messages share one list, which keeps the order between them.
  messages_.emplace_back(bytes, bytes + length);
  return true;
}

void RecordingSTGProcessor::render(float* left, float* right, int frames) {
  std::lock_guard lock(lock_);
  std::fill(left, left + frames, renderValue_);
  // The right channel gets the negated value, so swapped channels show unless the value is 0.
  std::fill(right, right + frames, -renderValue_);
  ++renderedBlocks_;
}

void RecordingSTGProcessor::setSampleRate(float rate) {
  std::lock_guard lock(lock_);
  sampleRate_ = rate;
}

std::vector<std::vector<uint8_t>> RecordingSTGProcessor::messages() {
  std::lock_guard lock(lock_);
  return messages_;
}

int RecordingSTGProcessor::resets() {
  std::lock_guard lock(lock_);
  return resets_;
}

int RecordingSTGProcessor::renderedBlocks() {
  std::lock_guard lock(lock_);
  return renderedBlocks_;
}

float RecordingSTGProcessor::sampleRate() {
  std::lock_guard lock(lock_);
  return sampleRate_;
}

}  // namespace testsupport
