// SoundFont 2 files through the reader and the converter; a converted image must
// pass the synthesizer's own checks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/wvdgen/wvdImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image;
  Sf2ConvertReport report;
  std::string error;
  std::vector<uint8_t> bytes(data, data + size);
  Sf2File sf2;
  if (!sf2_Read(bytes.data(), bytes.size(), &sf2, &error)) return 0;
  VdImageWriter writer;
  if (!sf2_Convert(sf2, &writer, &report, &error)) return 0;
  image = writer.StoredImage();
  if (!wvdgen_ImageIsUsable(image)) std::abort();
  return 0;
}
