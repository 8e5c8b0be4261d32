#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Meridel {

class CmidiInCallbackIF;

// Splits the byte stream of one MIDI input into messages. Bytes that do not complete a
// message stay pending for the next packet; real-time bytes go out at once wherever
// they appear. Running status is not supported.
class MidiInputParser {
 public:
  // An unterminated system-exclusive message is dropped once this much is pending, so a
  // lost F7 cannot grow the buffer without bound.
  static constexpr std::size_t kMaxPending = 64 * 1024;

  // Appends one packet and hands every completed message to callback (none: parsed and
  // dropped). Answers how many runs of stray data bytes were skipped.
  int parse(const uint8_t* data, int length, uint64_t microseconds, CmidiInCallbackIF* callback);

  std::size_t pendingSize() const { return pending_.size(); }

 private:
  // Each answers false when the pending bytes end before the message does.
  bool takeSystemExclusive(uint64_t microseconds, CmidiInCallbackIF* callback);
  bool takeChannelMessage(int messageLength, uint64_t microseconds, CmidiInCallbackIF* callback);

  std::vector<uint8_t> pending_;
};

}  // namespace Meridel
