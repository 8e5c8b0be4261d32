// Feeds arbitrary bytes to the release-list reader of the update check.
#include <cstddef>
#include <cstdint>

#include "app/shell/LatestVersionGetter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VersionRecord version;
  LatestVersionGetter::parseVersionJson(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), version);
  return 0;
}
