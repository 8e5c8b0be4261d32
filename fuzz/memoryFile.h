#pragma once

// A file in memory for the readers that open a path, so fuzz runs touch no disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// The path of this process's memory file, now holding the bytes; empty when they
// could not be written.
inline std::wstring memoryFileWith(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("fuzz_input", 0);
  static const std::wstring path = [] {
    const std::string narrow = "/proc/self/fd/" + std::to_string(fd);
    return std::wstring(narrow.begin(), narrow.end());
  }();
  if (fd < 0 || ftruncate(fd, 0) != 0) return {};
  if (size != 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return {};
  return path;
}

}  // namespace fuzzsupport
