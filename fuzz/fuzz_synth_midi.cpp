// Feeds arbitrary MIDI messages to the synthesizer and renders between them.
// Each message is a length byte pair (little endian, up to 4096 and beyond) and
// then that many bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/core/sutgModel.h"
#include "synth/core/wvd.h"
#include "synth/core/wvdFormat.h"

namespace {

CWsynIF* model() {
  static std::vector<unsigned char> image = [] {
    std::vector<unsigned char> bytes(kWvdHeaderLength + 256 + 64, 0);
    bytes[kWvdSizePos] = 0x00;
    bytes[kWvdSizePos + 1] = 0x01;  // 256 bytes of wave data
    wvd_Encode(kWvdHeaderLength, kWvdSizePos, kWvdImageKey, bytes.data(),
               static_cast<unsigned>(bytes.size()));
    return bytes;
  }();
  static T_WVD wvd{};
  static CWsynIF* synth = [] {
    STQ032_DecodeWvd(kWvdHeaderLength, kWvdSizePos, kWvdWordPos, kWvdImageKey, image.data(),
                     static_cast<unsigned>(image.size()), &wvd);
    return STQ032_Create(&wvd);
  }();
  return synth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CWsynIF* synth = model();
  if (!synth) return 0;
  std::vector<float> left(100), right(100);
  float* out[2] = {left.data(), right.data()};
  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const std::size_t length = data[pos] | static_cast<std::size_t>(data[pos + 1]) << 8;
    pos += 2;
    const std::size_t take = length < size - pos ? length : size - pos;
    // A copy of exactly the message, so reads past its end are caught.
    std::vector<unsigned char> message(data + pos, data + pos + take);
    synth->ProcessMidiMessage(message.empty() ? nullptr : message.data(), message.size());
    pos += take;
    synth->Process(out, 100);
  }
  return 0;
}
