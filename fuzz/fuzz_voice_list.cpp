// Feeds arbitrary bytes to the voice-list reader, as an imported user file would, then looks
// up every voice it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/detail/VoiceListParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Tavirel::VoiceList list = Tavirel::VoiceListParser().parseFromText(text);
  for (int index = 0; index < list.size(); ++index) {
    const Tavirel::VoiceSet& set = list.at(index);
    if (list.searchVoiceIndexByNumber(set.msb, set.lsb, set.program) > index) __builtin_trap();
  }
  return 0;
}
