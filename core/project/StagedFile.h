#pragma once

// Saving of project files: a new file beside the target that replaces it only
// when every write, the flush and the close succeeded, so a failed save never
// destroys the previous file.

#include <cstddef>
#include <optional>
#include <string>

// The path's UTF-8 form; nothing for a code point no UTF-8 text can hold (above
// U+10FFFF, a surrogate) or a NUL, which would cut the path short.
std::optional<std::string> utf8Path(const std::wstring& path);

// Whether the path names a folder, after following links: no save replaces one.
bool namesFolder(const std::wstring& path);

// Makes a write past the file-size limit fail with an error instead of killing
// the process, so a save can report it and remove its temporary file. The
// application calls it once at start; it changes a process-wide setting.
void ignoreFileSizeLimitSignal();

// Removes the temporary files a StagedFile for `path` left when its process ended before
// its commit or its destructor: regular files named as StagedFile names them beside the
// target, and nothing else. Only for a caller holding a lock that every writer of the target
// takes, so that no temporary file it finds is still being written. A file of a process that
// still runs stays all the same: a link at the path leads to a target that other writers reach
// by other paths, under locks of their own. False when the folder could not be looked through
// (no file handle to spare, no right to read it): a later call may.
bool removeStagedLeftovers(const std::string& path);

class StagedFile {
 public:
  // Creates the temporary file beside the target; `isOpen` tells whether it could.
  // A target the user may not write stays protected: no temporary file is made.
  // A symbolic link is followed to the file it names, so the save reaches the
  // user's real file and the link stays a link.
  explicit StagedFile(const std::string& path);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // An uncommitted temporary file is removed.
  ~StagedFile();

  bool isOpen() const { return fd_ >= 0; }
  // Writes all bytes; false on any short or failed write.
  bool write(const void* data, size_t size);
  // Flushes and closes (a failed close fails too), then renames over the target.
  bool commit();
  // The system's error number of the call that failed (the check of the target, the creation,
  // a write, the flush, the close or the rename); 0 while none did.
  int error() const { return error_; }

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
  int error_ = 0;
};
