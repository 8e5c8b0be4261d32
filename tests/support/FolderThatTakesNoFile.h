#pragma once

// Makes a folder refuse new files while it lives: its write bits go, and where they stop no
// one (the superuser), the file system's immutable flag is set too. A crashed case leaves the
// flag on its folder: keep the folder one of the case's own.

#include <string>

#include <QString>

namespace testsupport {

class FolderThatTakesNoFile {
 public:
  explicit FolderThatTakesNoFile(const QString& folder);
  ~FolderThatTakesNoFile();
  FolderThatTakesNoFile(const FolderThatTakesNoFile&) = delete;
  FolderThatTakesNoFile& operator=(const FolderThatTakesNoFile&) = delete;

  // The error a new file in the folder meets; 0 while the folder still takes one.
  int error() const { return error_; }

  // Makes the folder take files again, from any thread.
  static void release(const std::string& folder);

 private:
  int refusal() const;

  std::string folder_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace testsupport
