/*
 * Mounts a 64 KB tmpfs over a folder and uses it up with one filler file. The constructor mounts,
 * fill() takes the space that is left, and the destructor unmounts.
 */
#include "tests/support/FullFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>

namespace testsupport {

FullFileSystem::FullFileSystem(const QString& folder)
    : folder_(QFile::encodeName(folder).toStdString()) {
  if (::mount("none", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
    problem_ = std::string("no file system can be put over the folder: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

bool FullFileSystem::fill() {
  // Without the mount the filler would go to the real disk beneath.
  if (!mounted_) return false;
  // To its last byte: a write of any length then fails.
  const std::string filler = folder_ + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  const std::array<char, 4096> block{};
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  // Single bytes take what a whole block might leave over.
  while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
  }
  // errno comes from the write that ended the loop, so it is read before close() can change it.
  const bool full = fd >= 0 && errno == ENOSPC;
  if (fd >= 0) ::close(fd);
  if (!full) problem_ = "the file system over the folder did not fill";
  return full;
}

FullFileSystem::~FullFileSystem() {
  // A detached mount leaves the folder at once, even if a file in it is still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace testsupport
