// Reads arbitrary bytes as a style file opened as a conversion source: the
// sequence and chord-table chunks, the sections from the markers, a sequence
// import over them and the audition segments copied from the source's own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/convert/parseSty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> bytes(reinterpret_cast<const char*>(data),
                          reinterpret_cast<const char*>(data) + size);
  CalventoConfig config;
  styleEnvPrm env;
  parseSty parser(config, env);
  CSmfStyle style;
  CSmf song, unused;
  CInfoSmf info;
  CFabricateSec fabricated;
  mixerMngr mixer(fabricated);
  if (parser.read(bytes, style, song, unused, info, mixer)) return 0;
  if (parser.makeStylePart(style, info.master, fabricated)) return 0;
  parser.importSEQ(info.master, fabricated);
  std::vector<CSection*> made;
  parser.makeCasmWithSty(style.getSectionList(), fabricated, made);
  for (CSection* section : made) delete section;
  return 0;
}
