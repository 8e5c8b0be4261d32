// Feeds arbitrary bytes to the song reader, then writes what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/CSmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSmf smf;
  smf.load(data, size);
  std::vector<u8> out;
  smf.store(out);
  return 0;
}
