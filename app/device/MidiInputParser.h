#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Meridel {

class CmidiInCallbackIF;

// Splits the byte stream of one MIDI input into messages, one byte at a time, so the work
// grows with the input and never with what is pending. Bytes that do not complete a
// message stay pending for the next packet; real-time bytes (F8-FF) go out at once
// wherever they appear. Any other status byte ends an incomplete message, which is then
// dropped: a byte of 0x80 or more is never handed on as data. Running status follows
// MIDI: a channel status serves the data bytes after it until a system common status.
class MidiInputParser {
 public:
  // An unterminated system-exclusive message is dropped once this much is pending, so a
  // lost F7 cannot grow the buffer without bound.
  static constexpr std::size_t kMaxPending = 64 * 1024;

  // Appends one packet and hands every completed message to callback (none: parsed and
  // dropped). Answers how many runs of stray data bytes began in it.
  int parse(const uint8_t* data, int length, uint64_t microseconds, CmidiInCallbackIF* callback);

  std::size_t pendingSize() const { return message_.size(); }

 private:
  void takeStatus(uint8_t status, uint64_t microseconds, CmidiInCallbackIF* callback);
  // False when the byte has no message to belong to.
  bool takeData(uint8_t byte, uint64_t microseconds, CmidiInCallbackIF* callback);

  // The incomplete message, its status byte first.
  std::vector<uint8_t> message_;
  // The channel status that bare data bytes continue; 0 for none.
  uint8_t runningStatus_ = 0;
  // Inside a run of data bytes that belong to no message; it may span packets.
  bool inStrayRun_ = false;
};

}  // namespace Meridel
