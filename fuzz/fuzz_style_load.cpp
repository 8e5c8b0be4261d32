// Loads arbitrary bytes as a style image and stores what was read. Any input
// must end in a result code: no crash, hang, sanitizer report or huge allocation.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/CSmfStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSmfStyle style;
  style.load(data, size);
  std::vector<u8> out;
  style.store(out);
  return 0;
}
