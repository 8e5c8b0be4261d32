#include "app/shell/CalventoSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "app/shell/internal/SettingsFileLock.h"
#include "app/shell/internal/settingsIniText.h"
#include "app/shell/internal/settingsIniValues.h"
#include "app/shell/internal/settingsValue.h"
#include "app/shell/internal/shellLog.h"
#include "core/project/StagedFile.h"

namespace {

const QString kProductName = QStringLiteral("Tavirel");
const QString kArrayElement = QStringLiteral("value");
const QString kLockSuffix = QStringLiteral(".lock");

// A peer's write holds the lock for one file of at most kMaxWrittenBytes and its sync:
// milliseconds, and a slow disk's sync many times that within a second. A second is also about
// as long as the window may stand still before it looks hung. A lock still taken then may be a
// peer stopped in its write or a slow network folder: that write fails, and the next one tries
// again.
constexpr std::chrono::milliseconds kLockWait{1000};
// Once a write found the lock taken, the writes after it look only this long until one gets
// it, so that a stopped peer costs the window one second a run, not one a change; the session's
// last write waits the whole second again, unless the try just before it waited it out (the
// quit's own, which then stood still for two).
constexpr std::chrono::milliseconds kLockWaitInARun{50};

// What the file at a path was when the session last read or wrote it, so that a change made
// by someone else shows. The link a path may be is followed, as the file's readers do.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};

  bool operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileStamp stampOf(const QString& path) {
  struct stat file {};
  if (::stat(QFile::encodeName(path).constData(), &file) != 0) return {};
  return {.exists = true,
          .device = file.st_dev,
          .inode = file.st_ino,
          .size = file.st_size,
          .modified = file.st_mtim};
}

// The values of the running session, read from the file once when the session is chosen, and
// whether its changes still go to that file. UI thread only, as every settings object.
struct Session {
  // The settings path the session was chosen for; empty before the first choice.
  QString path;
  // False while the values live in memory only.
  bool inFile = false;
  FileStamp stamp;
  SettingsValues values;
  // The changes a write that found the lock taken could not bring to the file: they go over
  // whatever the file holds when it is read again, and with the next write that gets the lock.
  SettingsValues unwritten;
  // Whether the last write found the lock taken: a run of such writes is told once.
  bool lockWasTaken = false;
  // When the session's last try ended, if it waited the whole wait and found the lock still
  // taken; unset by any try after it.
  std::chrono::steady_clock::time_point wholeWaitEnded;
  // Whether the staged files a killed writer left were looked for since the choice, by a write
  // that could look through the folder.
  bool leftoversRemoved = false;
  std::function<void(const QString&, CalventoSettings::FailedWrite)> failedWriteHandler;
};

Session& session() {
  static Session current;
  return current;
}

QString withoutTrailingSlashes(QString path) {
  while (path.endsWith('/')) path.chop(1);
  return path;
}

// The keys QSettings gives an array and its elements, so an array written in memory or in the
// file reads back the same and the file keeps its layout.
QString arraySizeKey(const QString& key) {
  return key + QStringLiteral("/size");
}

QString arrayElementKey(const QString& key, int index) {
  return key + '/' + QString::number(index + 1) + '/' + kArrayElement;
}

QString quoted(const QString& path) {
  return '"' + QDir::toNativeSeparators(path) + '"';
}

QString typeName(mode_t mode) {
  if (S_ISREG(mode)) return QStringLiteral("a file");
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
  if (S_ISCHR(mode)) return QStringLiteral("a character device");
  if (S_ISBLK(mode)) return QStringLiteral("a block device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("a special file");
}

// For a path that cannot exist because one of its folders is no folder: names that one.
QString blockedFolderReason(const QString& path) {
  for (QString folder = QFileInfo(path).path();; folder = QFileInfo(folder).path()) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
      return QStringLiteral("%1 cannot exist: %2 is %3, not a folder")
          .arg(quoted(path), quoted(folder), typeName(info.st_mode));
    }
    if (QFileInfo(folder).path() == folder) break;
  }
  return QStringLiteral("%1 cannot exist: one of its folders is no folder").arg(quoted(path));
}

constexpr auto kWrittenBound = static_cast<qsizetype>(CalventoSettings::kMaxWrittenBytes);

QString sizeText(qsizetype bytes) {
  return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

// Every file set aside for its size is larger than kMaxBytes, in a form the session did not give
// it.
QString largerThanTheBound() {
  return QStringLiteral("a file larger than %1")
      .arg(sizeText(static_cast<qsizetype>(CalventoSettings::kMaxBytes)));
}

// What the path leads to, when it is no file to keep the settings in.
QString unusableKind(const struct stat& entry) {
  if (!S_ISREG(entry.st_mode)) return typeName(entry.st_mode);
  if (entry.st_size <= kWrittenBound) return {};
  return largerThanTheBound();
}

// "<path> is <kind>", or for a link "<path> is a link to <target>, <kind>".
QString isOfKind(const QString& path, const QString& kind) {
  const QString target = QFile::symLinkTarget(path);
  if (target.isEmpty()) return QStringLiteral("%1 is %2").arg(quoted(path), kind);
  return QStringLiteral("%1 is a link to %2, %3").arg(quoted(path), quoted(target), kind);
}

// Why the path cannot hold the settings, or empty for a regular file within the bound or
// nothing at all. Only looks: stat never opens, so a FIFO cannot hold it and a huge file
// costs nothing.
QString unusableReason(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  struct stat entry {};
  if (::lstat(local.constData(), &entry) != 0) {
    const int error = errno;
    if (error == ENOENT) return {};  // a first start
    if (error == ENOTDIR) return blockedFolderReason(path);
    return QStringLiteral("%1 cannot be looked at (%2)").arg(quoted(path), qt_error_string(error));
  }
  const bool link = S_ISLNK(entry.st_mode);
  const QString target = link ? quoted(QFile::symLinkTarget(path)) : QString();
  struct stat file {};
  if (::stat(local.constData(), &file) != 0) {
    const int error = errno;
    if (error == ENOENT)
      return QStringLiteral("%1 is a link to %2, which does not exist").arg(quoted(path), target);
    if (error == ELOOP) return QStringLiteral("%1 is a link in a loop of links").arg(quoted(path));
    return QStringLiteral("%1 is a link to %2, which cannot be reached (%3)")
        .arg(quoted(path), target, qt_error_string(error));
  }
  const QString kind = unusableKind(file);
  if (kind.isEmpty()) return {};
  return isOfKind(path, kind);
}

// Why the file cannot be read or written: the reason, and whether it lasts (no later try can
// pass it). Empty when it can.
struct Refusal {
  QString reason = {};
  bool lasting = true;
};

// "<file> cannot be written (<the system's reason>)", lasting unless the system was only short
// of a file handle or memory for the moment.
Refusal cannotBeWritten(const Session& current, int error) {
  return {.reason = QStringLiteral("%1 cannot be written (%2)")
                        .arg(quoted(current.path), qt_error_string(error)),
          .lasting = !isShortOfResources(error)};
}

// The file's bytes through one open that looks at what it opened, so that a FIFO put there since
// the look cannot hold the reader and a file grown since costs no more than the most the session
// writes. A file gone since reads as empty, as a first start. Answers why the file cannot be
// read.
Refusal readBytes(const QString& path, QByteArray* bytes) {
  bytes->clear();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return {};
    return {.reason =
                QStringLiteral("%1 cannot be read (%2)").arg(quoted(path), qt_error_string(error)),
            .lasting = !isShortOfResources(error)};
  }
  struct stat file {};
  QString reason;
  if (::fstat(fd, &file) != 0) {
    reason = QStringLiteral("%1 cannot be read (%2)").arg(quoted(path), qt_error_string(errno));
  } else if (const QString kind = unusableKind(file); !kind.isEmpty()) {
    reason = isOfKind(path, kind);
  }
  char chunk[64 * 1024];
  while (reason.isEmpty()) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      reason = QStringLiteral("%1 cannot be read (%2)").arg(quoted(path), qt_error_string(errno));
    } else if (bytes->size() + count > kWrittenBound) {
      reason = isOfKind(path, largerThanTheBound());
    } else {
      bytes->append(chunk, count);
    }
  }
  ::close(fd);
  if (!reason.isEmpty()) bytes->clear();
  return {.reason = reason};
}

// Why the session could not write the values as a file the next start reads: what they hold,
// or their text, past the bounds. Empty when within, `text` then holding the file's bytes.
QString pastTheBounds(const QString& path, const SettingsValues& values, QByteArray* text) {
  qsizetype held = 0;
  for (auto it = values.cbegin(); it != values.cend(); ++it) held += heldUnits(it.key(), *it);
  if (held > kWrittenBound) {
    return QStringLiteral("%1 would hold more than %2 of keys and values")
        .arg(quoted(path), sizeText(kWrittenBound));
  }
  std::optional<QByteArray> written = settingsIniText(values, kWrittenBound);
  if (!written) {
    return QStringLiteral("%1 would become a file larger than %2")
        .arg(quoted(path), sizeText(kWrittenBound));
  }
  *text = std::move(*written);
  return {};
}

// The file's values replace the session's; when it cannot be read, the session's stay and the
// answer says why. A file is read only when the session can write its values back. The stamp is
// taken first: a change made while it is read shows at the next look, as does one that could
// not be read for the moment.
Refusal readTheFile(Session& current) {
  current.stamp = stampOf(current.path);
  QByteArray bytes;
  if (Refusal refusal = readBytes(current.path, &bytes); !refusal.reason.isEmpty()) {
    if (!refusal.lasting) current.stamp = {};
    return refusal;
  }
  std::optional<SettingsValues> values = settingsIniValues(bytes, kWrittenBound);
  if (!values) {
    return {.reason = QStringLiteral("%1 holds more than %2 of keys and values")
                          .arg(quoted(current.path), sizeText(kWrittenBound))};
  }
  QByteArray text;
  if (QString reason = pastTheBounds(current.path, *values, &text); !reason.isEmpty()) {
    return {.reason = reason};
  }
  // Past kMaxBytes only the session's own form is taken: a file it wrote, grown by its escapes.
  if (bytes.size() > static_cast<qsizetype>(CalventoSettings::kMaxBytes) && text != bytes) {
    return {.reason = isOfKind(current.path, largerThanTheBound())};
  }
  current.values = std::move(*values);
  current.values.insert(current.unwritten);
  return {};
}

// From now on until the next choice the values live in memory only; the window is told why.
void keepInMemory(Session& current, const QString& reason) {
  qCDebug(shellLog) << "settings kept in memory from now on:" << reason;
  current.inFile = false;
  if (current.failedWriteHandler) {
    current.failedWriteHandler(reason, CalventoSettings::FailedWrite::kKeptInMemory);
  }
}

// The changes wait for the next write; the window is told at the first of a run of such writes.
void tryAgainLater(Session& current, const SettingsValues& changes, const QString& reason) {
  qCDebug(shellLog) << "settings write left for the next one:" << reason;
  current.unwritten.insert(changes);
  if (std::exchange(current.lockWasTaken, true) || !current.failedWriteHandler) return;
  current.failedWriteHandler(reason, CalventoSettings::FailedWrite::kTriedAgainLater);
}

// A file someone else made unusable while the session ran is not read again: the session
// goes on in memory with the values it holds. Otherwise the file is read again only when its
// stamp says someone else changed it, or could not be read for the moment. Answers why the
// file's values are not the session's now.
Refusal followTheFile(Session& current) {
  if (stampOf(current.path) == current.stamp) return {};
  Refusal refusal{.reason = unusableReason(current.path)};
  if (refusal.reason.isEmpty()) refusal = readTheFile(current);
  if (!refusal.reason.isEmpty() && refusal.lasting) keepInMemory(current, refusal.reason);
  return refusal;
}

// Takes the lock every writer of the file takes, Qt's of the releases before among them, or
// answers why it cannot. What stands at a path the lock needs is named as the file's path is.
Refusal takeTheLock(const Session& current, const QString& lockPath, SettingsFileLock& lock,
                    std::chrono::milliseconds wait) {
  if (QString reason = unusableReason(lockPath); !reason.isEmpty()) return {.reason = reason};
  const QString heldReason =
      QStringLiteral("%1 cannot be written (its lock %2 stayed taken for %3 ms)")
          .arg(quoted(current.path), quoted(lockPath))
          .arg(wait.count());
  switch (lock.tryLock(wait)) {
    case SettingsFileLock::Outcome::kTaken:
      return {.lasting = false};
    case SettingsFileLock::Outcome::kHeld:
      return {.reason = heldReason, .lasting = false};
    case SettingsFileLock::Outcome::kBlocked: {
      // Gone again since it blocked the lock: only a later try can tell.
      QString reason = unusableReason(lock.blockedPath());
      if (reason.isEmpty()) return {.reason = heldReason, .lasting = false};
      return {.reason = reason};
    }
    case SettingsFileLock::Outcome::kFolderUnwritable:
      return {.reason =
                  QStringLiteral("the folder %1 cannot be written (%2)")
                      .arg(quoted(QFileInfo(lockPath).path()), qt_error_string(lock.error()))};
    case SettingsFileLock::Outcome::kShortOfResources:
    case SettingsFileLock::Outcome::kFailed:
      break;
  }
  return cannotBeWritten(current, lock.error());
}

// Writes every value of the session as the whole file: a file beside it replaces the old one
// only once all of it is on disk, so a short write, a full disk or a folder that takes no file
// leaves the old file whole. Answers why it could not.
Refusal writeTheFile(Session& current) {
  QByteArray text;
  // The next start would set such a file aside.
  if (QString reason = pastTheBounds(current.path, current.values, &text); !reason.isEmpty()) {
    return {.reason = reason};
  }
  StagedFile staged(QFile::encodeName(current.path).toStdString());
  if (!staged.isOpen() || !staged.write(text.constData(), static_cast<std::size_t>(text.size())) ||
      !staged.commit()) {
    return cannotBeWritten(current, staged.error());
  }
  current.stamp = stampOf(current.path);
  return {};
}

// The text an accessor reads under the key; none when the key is missing or holds no text.
std::optional<QString> readable(const QString& key) {
  const SettingsValues& values = session().values;
  const auto found = values.constFind(key);
  if (found == values.cend()) return std::nullopt;
  return readableText(*found);
}

// Whether the session holds every one of the values already.
bool holdsAll(const SettingsValues& entries) {
  const SettingsValues& values = session().values;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const auto found = values.constFind(it.key());
    if (found == values.cend() || *found != *it) return false;
  }
  return true;
}

QString textOf(const QString& text) {
  return text;
}

QString textOf(int number) {
  return QString::number(number);
}

// The session goes on in memory when no later write can pass what refused this one; else the
// changes wait for the next write.
void refuse(Session& current, const Refusal& refusal, const SettingsValues& changes) {
  if (refusal.lasting) {
    keepInMemory(current, refusal.reason);
  } else {
    tryAgainLater(current, changes, refusal.reason);
  }
}

// Writes the file once for the changes and every change held since a write found the lock
// taken, under the lock. A lock that stays taken, or a process short of file handles, leaves
// them for the next write; anything else that fails leaves the session in memory.
void writeWithTheLock(Session& current, const SettingsValues& changes,
                      std::chrono::milliseconds wait) {
  // A first start makes the folder, for the lock as for the file.
  QDir().mkpath(QFileInfo(current.path).path());
  const QString lockPath = current.path + kLockSuffix;
  SettingsFileLock lock(lockPath);
  const auto tried = std::chrono::steady_clock::now();
  // Only the last try shortens the quit's, and only one that stood still the whole wait: one
  // refused at once (no file handle, a blocker gone again) waited for nothing, and one that looked
  // briefly or got the lock says the holder may be a busy peer, which a brief last look would
  // lose every change held to.
  current.wholeWaitEnded = {};
  if (const Refusal refusal = takeTheLock(current, lockPath, lock, wait);
      !refusal.reason.isEmpty()) {
    if (const auto now = std::chrono::steady_clock::now();
        !refusal.lasting && now - tried >= kLockWait) {
      current.wholeWaitEnded = now;
    }
    refuse(current, refusal, changes);
    return;
  }
  if (!current.leftoversRemoved) {
    current.leftoversRemoved = removeStagedLeftovers(QFile::encodeName(current.path).toStdString());
  }
  // The file may have changed since the session last looked: the changes go over what it
  // holds, and the changes held since go with them.
  current.unwritten.insert(changes);
  if (const Refusal refusal = followTheFile(current); !refusal.reason.isEmpty()) {
    // Written now, the file would lose what someone else put in it.
    if (!refusal.lasting) tryAgainLater(current, changes, refusal.reason);
    return;
  }
  if (const Refusal refusal = writeTheFile(current); !refusal.reason.isEmpty()) {
    refuse(current, refusal, changes);
    return;
  }
  current.unwritten.clear();
  current.lockWasTaken = false;
}

// Puts what one setter gives in the session and, while it keeps the file, writes it there. A
// value set to what it holds does not rewrite the file. The setter's values go whole, those the
// session holds already among them, so that a merge with what a peer wrote meanwhile never mixes
// the two: an array's elements and size, the ints of one call (a window's x and y).
void store(const SettingsValues& given) {
  if (holdsAll(given)) return;
  Session& current = session();
  current.values.insert(given);
  if (current.inFile) {
    writeWithTheLock(current, given, current.lockWasTaken ? kLockWaitInARun : kLockWait);
  }
}

}  // namespace

CalventoSettings::CalventoSettings() {
  Session& current = session();
  if (current.path != settingsFilePath()) {
    // No start chose yet, or the data location moved since.
    const QString reason = chooseStorage();
    if (!reason.isEmpty()) qCDebug(shellLog) << "settings kept in memory:" << reason;
  } else if (current.inFile) {
    followTheFile(current);
  }
}

QString CalventoSettings::settingsFolderPath() {
  return withoutTrailingSlashes(
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
         "/Corvane/" + kProductName + "/";
}

QString CalventoSettings::settingsFilePath() {
  return withoutTrailingSlashes(settingsFolderPath()) + "/" + kProductName + ".ini";
}

QString CalventoSettings::voiceListFilePath() {
  return withoutTrailingSlashes(settingsFolderPath()) + "/voicelist.txt";
}

QString CalventoSettings::chooseStorage() {
  Session& current = session();
  current.values.clear();
  current.unwritten.clear();
  current.lockWasTaken = false;
  current.wholeWaitEnded = {};
  current.path = settingsFilePath();
  current.leftoversRemoved = false;
  QString reason = unusableReason(current.path);
  // The session's one read of the file.
  if (reason.isEmpty()) reason = readTheFile(current).reason;
  current.inFile = reason.isEmpty();
  return reason;
}

void CalventoSettings::setFailedWriteHandler(
    std::function<void(const QString&, FailedWrite)> handler) {
  session().failedWriteHandler = std::move(handler);
}

void CalventoSettings::writeUnwrittenChanges() {
  Session& current = session();
  if (!current.inFile || current.unwritten.isEmpty()) return;
  const bool justWaited = std::chrono::steady_clock::now() - current.wholeWaitEnded < kLockWait;
  writeWithTheLock(current, {}, justWaited ? kLockWaitInARun : kLockWait);
}

bool CalventoSettings::contains(const QString& key) const {
  return session().values.contains(key);
}

bool CalventoSettings::setInt(const QString& key, int value) {
  return setInts({{key, value}});
}

bool CalventoSettings::setInts(const std::vector<IntEntry>& entries) {
  bool all = true;
  SettingsValues given;
  for (const IntEntry& entry : entries) {
    if (entry.key.isEmpty()) {
      all = false;
    } else {
      given.insert(entry.key, storedText(QString::number(entry.value)));
    }
  }
  store(given);
  return all;
}

bool CalventoSettings::getInt(const QString& key, int* out) {
  if (key.isEmpty() || out == nullptr) return false;
  const std::optional<QString> stored = readable(key);
  bool isInt = false;
  const int number = stored ? stored->toInt(&isInt) : 0;
  if (!isInt) return false;
  *out = number;
  return true;
}

bool CalventoSettings::setString(const QString& key, const QString& value) {
  if (key.isEmpty()) return false;
  store({{key, storedText(value)}});
  return true;
}

bool CalventoSettings::getString(const QString& key, QString* out) {
  if (key.isEmpty() || out == nullptr) return false;
  std::optional<QString> stored = readable(key);
  if (!stored) return false;
  *out = std::move(*stored);
  return true;
}

bool CalventoSettings::setFont(const QString& key, const QFont& value) {
  return setString(key, value.toString());
}

bool CalventoSettings::getFont(const QString& key, QFont* out) {
  if (key.isEmpty() || out == nullptr) return false;
  const std::optional<QString> stored = readable(key);
  return stored && out->fromString(*stored);
}

template <typename T>
bool CalventoSettings::setArray(const QString& key, const std::vector<T>& values) {
  if (key.isEmpty()) return false;
  SettingsValues given;
  for (size_t i = 0; i < values.size(); ++i) {
    given.insert(arrayElementKey(key, static_cast<int>(i)), storedText(textOf(values[i])));
  }
  given.insert(arraySizeKey(key), storedText(QString::number(values.size())));
  store(given);
  return true;
}

template <typename T, typename Convert>
bool CalventoSettings::getArray(const QString& key, std::vector<T>* out, std::size_t maxCount,
                                Convert convert) {
  if (out == nullptr) return false;
  out->clear();
  if (key.isEmpty()) return false;
  const int size = readable(arraySizeKey(key)).value_or(QString()).toInt();
  const int count = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), maxCount));
  for (int i = 0; i < count; ++i) {
    // A size the entries do not back is no reason to make elements up, nor is an entry that
    // holds no text.
    if (const std::optional<QString> element = readable(arrayElementKey(key, i))) {
      out->push_back(convert(*element));
    }
  }
  return !out->empty();
}

bool CalventoSettings::setIntArray(const QString& key, const std::vector<int>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getIntArray(const QString& key, std::vector<int>* out,
                                   std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QString& text) { return text.toInt(); });
}

bool CalventoSettings::setStringArray(const QString& key, const std::vector<QString>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getStringArray(const QString& key, std::vector<QString>* out,
                                      std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QString& text) { return text; });
}
