// Opens arbitrary bytes as an older binary project file (.tvp), then builds the
// blocks a save would write from what was read: no crash, hang, sanitizer report
// or allocation sized by an unchecked length.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/project/prjMngr.h"

namespace {

// The reader opens a path: a memory file stands in for it, so runs touch no disk.
const std::wstring& memoryFilePath() {
  static const std::wstring path = [] {
    const int fd = memfd_create("fuzz_project_tvp", 0);
    const std::string narrow = "/proc/self/fd/" + std::to_string(fd);
    return std::wstring(narrow.begin(), narrow.end());
  }();
  return path;
}

int memoryFile() {
  const std::wstring& path = memoryFilePath();
  return std::stoi(std::string(path.begin() + path.rfind(L'/') + 1, path.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memoryFile();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  std::vector<char> song;
  CInfoSmf infoSmf;
  CAnadInfo anadInfo;
  std::vector<tProcInfoTrk> procInfo;
  prjMngr project(song, infoSmf, anadInfo, procInfo);
  project.openPrj(memoryFilePath());
  std::vector<u8> block;
  project.createBufAnadInfo(block);
  project.createBufProcInfo(block);
  return 0;
}
