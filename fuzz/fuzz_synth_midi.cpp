// Feeds arbitrary MIDI messages to the synthesizer and renders between them.
// Each message is a length byte pair (little endian, up to 4096 and beyond) and
// then that many bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/core/sutgModel.h"
#include "synth/image/wvd.h"
#include "synth/image/wvdFormat.h"
#include "synth/tg/vdWriter.h"

namespace {

// A small valid image: one looped 16-bit wave as a melodic voice in every
// program of bank 0/0 and as a kit in bank 127/0, so notes reach the key layer.
std::vector<unsigned char> smallImage() {
  VdImageWriter writer;
  std::vector<int16_t> cycle(65);
  for (size_t i = 0; i < cycle.size(); ++i)
    cycle[i] = static_cast<int16_t>(i % 64 < 32 ? 12000 : -12000);
  const uint32_t position = writer.AddSamples16(cycle.data(), cycle.size());
  const uint16_t wave = writer.AddWave({{vd_Wave16(position, 0, 64, true, 44100, 60), {}}});
  const uint16_t element = writer.AddElement(vd_PlainElement(wave, 1));
  VCE_COMMON voice{};
  le_Put16(voice.setup, kVdNone);
  le_Put16(voice.absVelTable, kVdNone);
  le_Put16(voice.svsNumber, kVdNone);
  const uint16_t melodic = writer.AddVoice(voice, {vd_OpenAssignment(element)});
  VCE_COMMON kit = voice;
  kit.flags = 1;
  le_Put16(kit.setup, writer.AddSetup(std::vector<uint8_t>(kDrumSetupRecordSize, 64)));
  const uint16_t drums = writer.AddVoice(kit, {vd_OpenAssignment(element)});
  const uint8_t gm = writer.AddBank(), kits = writer.AddBank();
  for (uint8_t program = 0; program < 128; ++program) writer.SetProgram(gm, program, melodic);
  writer.SetProgram(kits, 0, drums);
  writer.MapBank(0, 0, gm);
  writer.MapBank(127, 0, kits);
  return writer.StoredImage();
}

CWsynIF* model() {
  static std::vector<unsigned char> image = smallImage();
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
