#pragma once

// Puts a small file system of its own over a folder while it lives and fills it, so that every
// write into the folder fails for want of space, as on a full disk. Only a process that may
// mount file systems can make one; error() tells whether it was made.

#include <string>

#include <QString>

namespace testsupport {

class FullFileSystem {
 public:
  // The folder must exist; what it holds is hidden while the file system lives, and what is
  // put there meanwhile goes with it.
  explicit FullFileSystem(const QString& folder);
  ~FullFileSystem();
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  // Takes the space left, after the files a case wants there first: false, with problem(), when
  // the file system could not be made or filled.
  bool fill();
  std::string problem() const { return problem_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string problem_;
};

}  // namespace testsupport
