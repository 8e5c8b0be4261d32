#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Counts what happens to one file from the moment it is made, through an inotify watch on the
// file's folder (which must exist): how often it is opened, how often its data is read, and how
// often it is rewritten whole.
// The watch follows the name, so a file replaced by a rename is still the one counted.
class FileReadCounter {
 public:
  explicit FileReadCounter(const QString& path);
  ~FileReadCounter();
  FileReadCounter(const FileReadCounter&) = delete;
  FileReadCounter& operator=(const FileReadCounter&) = delete;

  bool isWatching() const { return fd_ >= 0; }
  // Opens of the file, for reading or writing, so far.
  int opens();
  // Stretches of reading its data: one open read to the end counts once, as does a file
  // read again and again without anything else happening to it in between.
  int reads();
  // Rewrites of the file as a whole: another file renamed over it, as an atomic save does.
  int replacements();

 private:
  // Takes in the events queued since the last look.
  void collect();

  int fd_ = -1;
  QByteArray name_;
  int opens_ = 0;
  int reads_ = 0;
  int replacements_ = 0;
  bool lastWasRead_ = false;
};

}  // namespace testsupport
