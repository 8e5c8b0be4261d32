/*
 * Takes a folder's write permission away and finds out by a trial file whether that is enough. If
 * the trial still succeeds, the immutable flag is added and the trial repeated, and error_ keeps
 * the last result. The destructor undoes both through release().
 */
#include "tests/support/FolderThatTakesNoFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace testsupport {

FolderThatTakesNoFile::FolderThatTakesNoFile(const QString& folder)
    : folder_(QFile::encodeName(folder).toStdString()) {
  ::chmod(folder_.c_str(), 0555);
  error_ = refusal();
  if (error_ != 0) return;
  fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
    // Added to the flags just read, so the folder's other flags survive.
    flags |= FS_IMMUTABLE_FL;
    ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
  }
  error_ = refusal();
}

FolderThatTakesNoFile::~FolderThatTakesNoFile() {
  if (fd_ >= 0) ::close(fd_);
  release(folder_);
}

void FolderThatTakesNoFile::release(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  // The flag has to go before the mode is restored, because an immutable folder refuses chmod.
  if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) ::close(fd);
  ::chmod(folder.c_str(), 0755);
}

// Deletes the file it managed to create, so the trial leaves nothing behind.
int FolderThatTakesNoFile::refusal() const {
  const std::string probe = folder_ + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

}  // namespace testsupport
