#include "app/shell/internal/SettingsFileLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <thread>

#include "app/shell/internal/shellLog.h"

namespace {

// QLockFile's own: a lock untouched for longer is stale whoever wrote it.
constexpr std::chrono::seconds kStaleAge{30};
// A stale lock goes only while its removal lock is held, and a stale removal lock only while
// the removal lock's own is held; deeper ones are not looked at.
constexpr int kMaxRemovalDepth = 2;
// An owner's lines take a hundred bytes or so; more is no lock's.
constexpr qsizetype kMaxOwnerBytes = 4096;
// A peer's write holds the lock for milliseconds, so a waiter looks again every millisecond of
// its wait and finds the gaps between busy peers' writes. The pause stays the same however long
// the wait: pauses that grew with it left the writer that had waited longest looking least
// often, so writers that had just begun waiting took every hand-over and it stood the whole wait
// out while the lock was free every few milliseconds. The price is processor time while waiting,
// a fraction of a core (the benchmark of writers at once shows it).
constexpr std::chrono::milliseconds kPause{1};

// The name of the program a process runs, as QLockFile names it; none when it cannot be read.
std::optional<QString> programOf(qint64 pid) {
  const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
  char buffer[4096];
  const ssize_t length = ::readlink(exe.constData(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return std::nullopt;
  QByteArray program(buffer, length);
  if (program.endsWith(" (deleted)")) program.chop(10);
  return QFile::decodeName(program.mid(program.lastIndexOf('/') + 1));
}

// What QLockFile writes in its lock, one line each: the process, its program, the host, the
// machine and the boot.
const QByteArray& ownerLines() {
  static const QByteArray lines =
      QByteArray::number(::getpid()) + '\n' + programOf(::getpid()).value_or(QString()).toUtf8() +
      '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
      QSysInfo::bootUniqueId() + '\n';
  return lines;
}

struct Owner {
  qint64 pid = 0;
  QString program;
  QString host;
  QByteArray machine;
  QByteArray boot;
};

// The owner a lock names, read line by line as QLockFile reads it; none without a process.
std::optional<Owner> ownerIn(QByteArrayView text) {
  QByteArray lines[5];
  for (QByteArray& line : lines) {
    const qsizetype end = text.indexOf('\n');
    line = text.first(end < 0 ? text.size() : end + 1).toByteArray();
    text = text.sliced(line.size());
    if (line.endsWith("\r\n")) line.remove(line.size() - 2, 1);
    line.chop(1);
  }
  bool isNumber = false;
  const qint64 pid = lines[0].toLongLong(&isNumber);
  if (!isNumber || pid <= 0) return std::nullopt;
  return Owner{.pid = pid,
               .program = QString::fromUtf8(lines[1]),
               .host = QString::fromUtf8(lines[2]),
               .machine = lines[3],
               .boot = lines[4]};
}

bool isRunning(const Owner& owner) {
  if (owner.pid > std::numeric_limits<pid_t>::max()) return false;
  if (::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH) return false;
  // A process of another program took the number over.
  return programOf(owner.pid) == owner.program.mid(owner.program.lastIndexOf('/') + 1);
}

// Whether the owner's process is surely gone: it ran on this machine, and before its last boot
// or no more. A lock from another machine waits for its age.
bool isGone(const Owner& owner) {
  const bool here = owner.machine.isEmpty()
                        ? owner.host.isEmpty() || owner.host == QSysInfo::machineHostName()
                        : owner.machine == QSysInfo::machineUniqueId();
  if (!here) return false;
  if (!owner.boot.isEmpty() && owner.boot != QSysInfo::bootUniqueId()) return true;
  return !isRunning(owner);
}

// Opens what is at the path only when it is a regular file, -1 else: looked at before, so that
// no device is opened, and opened without waiting, so that a FIFO put there since cannot hold
// the open (it waits for its other end), then looked at again, as the entry tells. On -1 errno
// says why, 0 for an entry that is no regular file.
int openRegular(const QByteArray& path, int access, struct stat* entry) {
  errno = 0;
  if (::stat(path.constData(), entry) != 0 || !S_ISREG(entry->st_mode)) return -1;
  const int fd = ::open(path.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && (::fstat(fd, entry) != 0 || !S_ISREG(entry->st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

enum class Staleness { kStale, kNotStale, kShortOfResources };

// Whether the lock at the path is stale: its owner gone, or untouched for kStaleAge either way.
// What cannot be read as a regular file is never stale; a process with no file handle to read
// it with cannot tell (errno says which).
Staleness stalenessOf(const QByteArray& path) {
  struct stat entry {};
  const int fd = openRegular(path, O_RDONLY, &entry);
  if (fd < 0) {
    return isShortOfResources(errno) ? Staleness::kShortOfResources : Staleness::kNotStale;
  }
  QByteArray text(kMaxOwnerBytes, Qt::Uninitialized);
  qsizetype size = 0;
  while (size < text.size()) {
    const ssize_t count = ::read(fd, text.data() + size, static_cast<size_t>(text.size() - size));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    size += count;
  }
  ::close(fd);
  if (const std::optional<Owner> owner = ownerIn(text.first(size)); owner && isGone(*owner)) {
    return Staleness::kStale;
  }
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto age = std::chrono::seconds(now.tv_sec - entry.st_mtim.tv_sec) +
                   std::chrono::nanoseconds(now.tv_nsec - entry.st_mtim.tv_nsec);
  return age > kStaleAge || age < -kStaleAge ? Staleness::kStale : Staleness::kNotStale;
}

enum class EntryKind { kNone, kRegular, kOther };

// What stands at the path, a link followed: a lock file, nothing (gone since), or anything else,
// a link to nothing among them.
EntryKind entryAt(const QByteArray& path) {
  struct stat entry {};
  if (::lstat(path.constData(), &entry) != 0) return EntryKind::kNone;
  if (::stat(path.constData(), &entry) != 0) return EntryKind::kOther;
  return S_ISREG(entry.st_mode) ? EntryKind::kRegular : EntryKind::kOther;
}

// The system's locks on the whole file: flock for this machine, fcntl for a network folder,
// both as QLockFile takes them. A live holder keeps them, so no remover can have them.
bool holdLocks(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &whole) == 0;
}

// Writes all the bytes; false, errno telling why, once a write fails (a short write is retried,
// so a full disk answers with its error).
bool writeAll(int fd, QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const ssize_t written = ::write(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.sliced(written);
  }
  return true;
}

}  // namespace

bool isShortOfResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

SettingsFileLock::SettingsFileLock(const QString& path) : path_(QFile::encodeName(path)) {}

SettingsFileLock::~SettingsFileLock() {
  if (fd_ < 0) return;
  ::unlink(path_.constData());
  ::close(fd_);
}

QString SettingsFileLock::blockedPath() const {
  return QFile::decodeName(blocked_);
}

SettingsFileLock::Outcome SettingsFileLock::tryLock(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const Outcome outcome = tryOnce(0);
    if (outcome != Outcome::kHeld) return outcome;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return outcome;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPause, left));
  }
}

SettingsFileLock::Outcome SettingsFileLock::tryOnce(int depth) {
  for (bool removed = false;; removed = true) {
    // O_EXCL makes the file or fails: it never opens what is there, a FIFO or a link included.
    const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Without the system's locks (a folder that has none) the owner's lines still hold others
      // off.
      holdLocks(fd);
      if (!writeAll(fd, ownerLines())) {
        error_ = errno;
        ::unlink(path_.constData());
        ::close(fd);
        return Outcome::kFailed;
      }
      fd_ = fd;
      return Outcome::kTaken;
    }
    if (errno != EEXIST) {
      error_ = errno;
      return isShortOfResources(error_) ? Outcome::kShortOfResources : Outcome::kFolderUnwritable;
    }
    switch (entryAt(path_)) {
      case EntryKind::kNone:
        // Let go since: the next look may have it.
        return Outcome::kHeld;
      case EntryKind::kOther:
        blocked_ = path_;
        return Outcome::kBlocked;
      case EntryKind::kRegular:
        break;
    }
    if (removed) return Outcome::kHeld;
    if (const Outcome removal = removeIfStale(depth); removal != Outcome::kTaken) return removal;
  }
}

// As QLockFile removes a stale lock: under the removal lock beside it, looked at again there,
// and only when no live holder keeps the system's locks on it.
SettingsFileLock::Outcome SettingsFileLock::removeIfStale(int depth) {
  if (depth >= kMaxRemovalDepth) return Outcome::kHeld;
  if (const std::optional<Outcome> live = unlessStale()) return *live;
  SettingsFileLock removal(QFile::decodeName(path_ + ".rmlock"));
  if (const Outcome outcome = removal.tryOnce(depth + 1); outcome != Outcome::kTaken) {
    error_ = removal.error_;
    blocked_ = removal.blocked_;
    return outcome;
  }
  if (const std::optional<Outcome> live = unlessStale()) return *live;
  struct stat entry {};
  const int fd = openRegular(path_, O_WRONLY, &entry);
  if (fd < 0 && isShortOfResources(errno)) {
    error_ = errno;
    return Outcome::kShortOfResources;
  }
  const bool removed = fd >= 0 && holdLocks(fd) && ::unlink(path_.constData()) == 0;
  if (fd >= 0) ::close(fd);
  if (!removed) return Outcome::kHeld;
  qCDebug(shellLog) << "settings: a stale lock taken over:" << path_;
  return Outcome::kTaken;
}

std::optional<SettingsFileLock::Outcome> SettingsFileLock::unlessStale() {
  switch (stalenessOf(path_)) {
    case Staleness::kStale:
      return std::nullopt;
    case Staleness::kNotStale:
      return Outcome::kHeld;
    case Staleness::kShortOfResources:
      break;
  }
  error_ = errno;
  return Outcome::kShortOfResources;
}
