// Opens arbitrary bytes as an older binary project file (.tvp), then builds the
// blocks a save would write from what was read: no crash, hang, sanitizer report
// or allocation sized by an unchecked length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/project/prjMngr.h"
#include "fuzz/memoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring path = fuzzsupport::memoryFileWith(data, size);
  if (path.empty()) return 0;
  std::vector<char> song;
  CInfoSmf infoSmf;
  CAnadInfo anadInfo;
  std::vector<tProcInfoTrk> procInfo;
  prjMngr project(song, infoSmf, anadInfo, procInfo);
  project.openPrj(path);
  std::vector<u8> block;
  project.createBufAnadInfo(block);
  project.createBufProcInfo(block);
  return 0;
}
