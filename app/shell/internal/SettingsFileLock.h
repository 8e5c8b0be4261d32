#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// Whether an error that refused a new file is a shortage of the process or the system (no file
// handle, no memory) rather than the folder's refusal: it passes once files are let go.
bool isShortOfResources(int error);

// The lock every writer of the settings file takes: a file beside it in QLockFile's form and
// taken by QLockFile's rules (made only where none is, its owner named in it, held with the
// system's locks, taken over only once stale), so that the releases before, which wrote through
// Qt, and this one hold each other off. Made by hand because QLockFile opens a lock it finds, and
// the lock it takes to remove a stale one, to read their owner: a FIFO at either path held that
// open for ever. Here every entry that is there already is opened without waiting, and read only
// when it is a regular file. UI thread only, as every settings object.
class SettingsFileLock {
 public:
  enum class Outcome {
    kTaken,
    // Someone held it all the while, or its holder cannot be judged yet (another host's, an
    // owner that cannot be read: stale once old): a later try may have it.
    kHeld,
    // What stands at the lock's path, or at the path of a removal lock that a stale lock's
    // removal needs, is no lock file (a FIFO, a folder, a device, a link to none): it stays until
    // someone removes it. blockedPath() names it.
    kBlocked,
    // The folder takes no new file (read-only, no room for an entry): error() says why.
    kFolderUnwritable,
    // The process or the system has no file or memory to spare now (isShortOfResources):
    // error() says which; the folder is not to blame, and a later try may have it.
    kShortOfResources,
    // The lock was made but its owner could not be written in it (a full disk): error().
    kFailed,
  };

  explicit SettingsFileLock(const QString& path);
  // Lets the lock go, when taken.
  ~SettingsFileLock();
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

  // Takes the lock, waiting for its holder at most `wait`; only kHeld is waited on.
  Outcome tryLock(std::chrono::milliseconds wait);
  int error() const { return error_; }
  QString blockedPath() const;

 private:
  // One try without waiting; depth counts the removal locks taken on the way to this one.
  Outcome tryOnce(int depth);
  // kTaken once the stale lock is gone; kHeld when it is no stale lock or a remover keeps it;
  // kShortOfResources when the process could not open it to tell; else what its removal lock
  // met.
  Outcome removeIfStale(int depth);
  // Nothing when the lock is stale; else kHeld, or kShortOfResources when the process has no
  // file handle to read it with.
  std::optional<Outcome> unlessStale();

  QByteArray path_;
  QByteArray blocked_;
  int fd_ = -1;
  int error_ = 0;
};
