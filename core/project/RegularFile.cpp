#include "core/project/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "core/project/StagedFile.h"

RegularFile openRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is known only
  // once something is open, so the check comes after and reads stay blocking.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return RegularFile(file);
}

RegularFile openRegularFile(const std::wstring& path) {
  const std::optional<std::string> utf8 = utf8Path(path);
  return utf8 ? openRegularFile(*utf8) : nullptr;
}
