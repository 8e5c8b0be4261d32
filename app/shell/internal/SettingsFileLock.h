#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// The lock every writer of the settings file takes: a file beside it in QLockFile's form and
// taken by QLockFile's rules (made only where none is, its owner named in it, held with the
// system's locks, taken over only once stale), so that the releases before, which wrote through
// Qt, and this one hold each other off. Made by hand because QLockFile opens a lock it finds, and
// the lock it takes to remove a stale one, to read their owner: a FIFO at either path held that
// open for ever. Here every entry that is there already is opened without waiting, and read only
// when it is a regular file. UI thread only, as every settings object.
class SettingsFileLock {
 public:
  enum class Outcome { kTaken, kHeld, kFailed };

  explicit SettingsFileLock(const QString& path);
  // Lets the lock go, when taken.
  ~SettingsFileLock();
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

  // Takes the lock, waiting for its holder at most `wait`. kHeld when someone held it all that
  // while, or when whatever is at its path cannot be judged; kFailed, with error(), when the
  // lock cannot be made at all (a folder that takes no file, a full disk).
  Outcome tryLock(std::chrono::milliseconds wait);
  int error() const { return error_; }

 private:
  // One try without waiting; depth counts the removal locks taken on the way to this one.
  Outcome tryOnce(int depth);
  bool removeIfStale(int depth) const;

  QByteArray path_;
  int fd_ = -1;
  int error_ = 0;
};
