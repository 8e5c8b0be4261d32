// Opens arbitrary bytes as an older binary project file (.tvp), then builds the
// blocks a save would write from what was read: no crash, hang, sanitizer report
// or allocation sized by an unchecked length, and the blocks of a project that
// opened read back as an open reads them.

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
  const bool open = project.openPrj(path) == kOk;
  std::vector<u8> anad;
  std::vector<u8> proc;
  const bool built =
      project.createBufAnadInfo(anad) == kOk && project.createBufProcInfo(proc) == kOk;
  if (!open) return 0;
  std::vector<char> againSong;
  CInfoSmf againInfo;
  CAnadInfo againAnad;
  std::vector<tProcInfoTrk> againProc;
  prjMngr again(againSong, againInfo, againAnad, againProc);
  // The layout of the version saves write.
  if (!built || again.setAnadInfo(anad, 0, 0) != kOk || again.setProcInfo(proc) != kOk) {
    __builtin_trap();
  }
  return 0;
}
