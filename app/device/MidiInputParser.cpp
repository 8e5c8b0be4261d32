#include "app/device/MidiInputParser.h"

#include <algorithm>

#include "app/device/midiInIF.h"

namespace Meridel {

namespace {

constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kEndOfSysEx = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

// Bytes of a message with its status byte; 1 for the single-byte system messages.
int messageLength(uint8_t status) {
  if (status >= 0x80 && status <= 0xEF) return (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
  if (status == 0xF1 || status == 0xF3) return 2;
  if (status == 0xF2) return 3;
  return 1;
}

void handShort(CmidiInCallbackIF* callback, uint8_t status, uint8_t data1, uint8_t data2,
               uint64_t microseconds) {
  if (callback != nullptr) callback->onShortMessage(status, data1, data2, microseconds);
}

}  // namespace

int MidiInputParser::parse(const uint8_t* data, int length, uint64_t microseconds,
                           CmidiInCallbackIF* callback) {
  if (data == nullptr || length <= 0) return 0;
  pending_.insert(pending_.end(), data, data + length);
  int strayRuns = 0;
  while (!pending_.empty()) {
    const uint8_t status = pending_.front();
    if (status < 0x80) {
      ++strayRuns;
      auto next =
          std::find_if(pending_.begin(), pending_.end(), [](uint8_t b) { return b >= 0x80; });
      pending_.erase(pending_.begin(), next);
      continue;
    }
    if (status == kSysEx) {
      if (!takeSystemExclusive(microseconds, callback)) break;
      continue;
    }
    const int needed = messageLength(status);
    if (needed > 1) {
      if (!takeChannelMessage(needed, microseconds, callback)) break;
      continue;
    }
    handShort(callback, status, 0, 0, microseconds);
    pending_.erase(pending_.begin());
  }
  // Only an open system-exclusive message can wait with more than two bytes pending.
  if (pending_.size() > kMaxPending) pending_.clear();
  return strayRuns;
}

bool MidiInputParser::takeSystemExclusive(uint64_t microseconds, CmidiInCallbackIF* callback) {
  if (pending_.size() < 2) return false;
  std::size_t i = 1;
  while (i < pending_.size()) {
    const uint8_t b = pending_[i];
    if (b >= kFirstRealTime) {
      handShort(callback, b, 0, 0, microseconds);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (b == kEndOfSysEx) break;
    ++i;
  }
  if (i >= pending_.size()) return false;
  const std::size_t total = i + 1;
  if (callback != nullptr) {
    callback->onLongMessage(pending_.data(), static_cast<int>(total), microseconds);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(total));
  return true;
}

bool MidiInputParser::takeChannelMessage(int messageLength, uint64_t microseconds,
                                         CmidiInCallbackIF* callback) {
  if (pending_.size() < static_cast<std::size_t>(messageLength)) return false;
  uint8_t dataBytes[2] = {0, 0};
  int collected = 1;
  std::size_t i = 1;
  while (collected < messageLength && i < pending_.size()) {
    const uint8_t b = pending_[i];
    if (b >= kFirstRealTime) {
      handShort(callback, b, 0, 0, microseconds);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Whatever its value, the byte is taken as data: there is no running status to resume.
    dataBytes[collected - 1] = b;
    ++collected;
    ++i;
  }
  if (collected < messageLength) return false;
  handShort(callback, pending_.front(), dataBytes[0], dataBytes[1], microseconds);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

}  // namespace Meridel
