// Feeds arbitrary bytes, cut into packets, to the MIDI input parser and checks that every
// message it hands over is well formed, with data bytes below 0x80, and that its pending
// bytes stay bounded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/device/MidiInputParser.h"
#include "app/device/midiInIF.h"

namespace {

class CheckingReceiver : public Meridel::CmidiInCallbackIF {
 public:
  bool onShortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t) override {
    if (status < 0x80 || status == 0xF0 || data1 >= 0x80 || data2 >= 0x80) std::abort();
    return true;
  }
  bool onLongMessage(const uint8_t* data, int length, uint64_t) override {
    if (length < 2 || data[0] != 0xF0 || data[length - 1] != 0xF7) std::abort();
    // Only real-time bytes may interrupt a message, and they are handed over apart.
    for (int i = 1; i + 1 < length; ++i) {
      if (data[i] >= 0x80) std::abort();
    }
    return true;
  }
};

}  // namespace

// Each packet is one length byte followed by up to that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Meridel::MidiInputParser parser;
  CheckingReceiver receiver;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    parser.parse(data + at + 1, static_cast<int>(length), at, &receiver);
    if (parser.pendingSize() > Meridel::MidiInputParser::kMaxPending) std::abort();
    at += 1 + length;
  }
  return 0;
}
