// Feeds arbitrary bytes to the conversion engine's song reading: normalising,
// master collection, quantise estimation and the per-track checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/parseSMF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > calvento::kMaxSmfSize) return 0;
  calvento engine;
  std::vector<char> bytes(data, data + size);
  if (engine.smfParser.read(bytes, engine.smfOrg, engine.smfWrk, engine.smfQnt, engine.infoSmf,
                            engine.mixerMngr) == kOk) {
    engine.validateSmf(engine.infoSmf);
  }
  return 0;
}
