/*
 * Turns packets into callback calls with a small state machine that survives from one packet to
 * the next. parse sorts the bytes into three kinds: real-time bytes go straight out, other status
 * bytes go to takeStatus, and bytes below 0x80 go to takeData. Those two share message_ and
 * runningStatus_: takeStatus opens, closes or drops a message, and takeData fills it and hands it
 * on at full length. Nothing here locks, so calls on one parser must not overlap.
 */
#include "app/device/MidiInputParser.h"

#include "app/device/midiInIF.h"

namespace Meridel {

namespace {

constexpr uint8_t kFirstStatus = 0x80;
constexpr uint8_t kLastChannelStatus = 0xEF;
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kEndOfSysEx = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

// Bytes of a message with its status byte; 1 for the single-byte system messages.
std::size_t messageLength(uint8_t status) {
  if (status >= kFirstStatus && status <= kLastChannelStatus) {
    // Program change and channel pressure carry one data byte, the other channel messages two.
    return (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
  }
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
  int strayRuns = 0;
  for (int i = 0; i < length; ++i) {
    const uint8_t byte = data[i];
    if (byte >= kFirstRealTime) {
      // Real-time bytes interrupt nothing: the message around them goes on.
      handShort(callback, byte, 0, 0, microseconds);
    } else if (byte >= kFirstStatus) {
      inStrayRun_ = false;
      takeStatus(byte, microseconds, callback);
    } else if (takeData(byte, microseconds, callback)) {
      inStrayRun_ = false;
    } else if (!inStrayRun_) {
      inStrayRun_ = true;
      ++strayRuns;
    }
  }
  return strayRuns;
}

void MidiInputParser::takeStatus(uint8_t status, uint64_t microseconds,
                                 CmidiInCallbackIF* callback) {
  const bool inSysEx = !message_.empty() && message_.front() == kSysEx;
  if (status == kEndOfSysEx && inSysEx) {
    message_.push_back(status);
    if (callback != nullptr) {
      // The pointer is into message_ itself, which is cleared next, so a receiver that needs the
      // bytes later has to copy them.
      callback->onLongMessage(message_.data(), static_cast<int>(message_.size()), microseconds);
    }
    message_.clear();
    return;
  }
  // Whatever was incomplete is cut off here and dropped.
  message_.clear();
  // The 0xF7 branch above can skip this, because the opening 0xF0 has already cleared running
  // status.
  runningStatus_ = status <= kLastChannelStatus ? status : 0;
  if (status != kSysEx && messageLength(status) == 1) {
    handShort(callback, status, 0, 0, microseconds);
    return;
  }
  message_.push_back(status);
}

bool MidiInputParser::takeData(uint8_t byte, uint64_t microseconds, CmidiInCallbackIF* callback) {
  if (message_.empty()) {
    if (runningStatus_ == 0) return false;
    // After 90 3C 40, the bare bytes 3E 40 rebuild a message from 0x90 and go out as a second
    // note-on.
    message_.push_back(runningStatus_);
  }
  message_.push_back(byte);
  const uint8_t status = message_.front();
  if (status == kSysEx) {
    // A lost F7: the message is given up and what follows of it counts as stray.
    if (message_.size() > kMaxPending) message_.clear();
    return true;
  }
  if (message_.size() < messageLength(status)) return true;
  // A two-byte message such as C0 05 has no message_[2], so 0 stands in for it.
  handShort(callback, status, message_[1], message_.size() > 2 ? message_[2] : 0, microseconds);
  message_.clear();
  return true;
}

}  // namespace Meridel
