#include "app/shell/CalventoSettings.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "app/shell/internal/shellLog.h"

namespace {

const QString kProductName = QStringLiteral("Tavirel");
const QString kArrayElement = QStringLiteral("value");

// The values of the running session: the file, read once when the session is chosen, or
// memory when the file cannot be kept. UI thread only, as every settings object.
struct Session {
  // The settings path the session was chosen for; empty before the first choice.
  QString path;
  // Null while the values live in memory.
  std::unique_ptr<QSettings> file;
  QVariantMap memory;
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

// What the path leads to, when it is no file to keep the settings in.
QString unusableKind(const struct stat& entry) {
  if (!S_ISREG(entry.st_mode)) return typeName(entry.st_mode);
  if (static_cast<std::uintmax_t>(entry.st_size) <= CalventoSettings::kMaxBytes) return {};
  return QStringLiteral("a file larger than %1")
      .arg(QLocale::c().formattedDataSize(static_cast<qint64>(CalventoSettings::kMaxBytes), 0,
                                          QLocale::DataSizeTraditionalFormat));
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
  if (link) return QStringLiteral("%1 is a link to %2, %3").arg(quoted(path), target, kind);
  return QStringLiteral("%1 is %2").arg(quoted(path), kind);
}

// A file someone else made unusable while the session ran is not read again: the session
// goes on in memory with the values it holds. Otherwise the file is read again only when its
// size or time says someone else changed it.
void followTheFile(Session& current) {
  const QString reason = unusableReason(current.path);
  if (reason.isEmpty()) {
    current.file->sync();
    return;
  }
  qCDebug(shellLog) << "settings kept in memory from now on:" << reason;
  for (const QString& key : current.file->allKeys()) {
    current.memory.insert(key, current.file->value(key));
  }
  current.file.reset();
}

}  // namespace

CalventoSettings::CalventoSettings() {
  Session& current = session();
  if (current.path != settingsFilePath()) {
    // No start chose yet, or the data location moved since.
    const QString reason = chooseStorage();
    if (!reason.isEmpty()) qCDebug(shellLog) << "settings kept in memory:" << reason;
  } else if (current.file) {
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
  current.file.reset();
  current.memory.clear();
  current.path = settingsFilePath();
  const QString reason = unusableReason(current.path);
  if (reason.isEmpty()) {
    // The session's one read of the file.
    current.file = std::make_unique<QSettings>(current.path, QSettings::IniFormat);
  }
  return reason;
}

bool CalventoSettings::contains(const QString& key) const {
  const Session& current = session();
  return current.file ? current.file->contains(key) : current.memory.contains(key);
}

QVariant CalventoSettings::value(const QString& key) const {
  const Session& current = session();
  return current.file ? current.file->value(key) : current.memory.value(key);
}

bool CalventoSettings::setValue(const QString& key, const QVariant& value) {
  // Every reader takes the text of a value, so an equal text is no change and the file is
  // not rewritten for it.
  if (contains(key) && this->value(key).toString() == value.toString()) return false;
  Session& current = session();
  if (current.file) {
    current.file->setValue(key, value);
  } else {
    current.memory.insert(key, value);
  }
  return true;
}

void CalventoSettings::writeBack() {
  QSettings* file = session().file.get();
  if (file == nullptr) return;
  // Replaces the whole file atomically; QSettings reads it again first only when someone else
  // changed it. The write QSettings queued for later would find nothing to write, and only
  // look at the file past the checks of followTheFile.
  file->sync();
  QCoreApplication::removePostedEvents(file, QEvent::UpdateRequest);
}

bool CalventoSettings::setInt(const QString& key, int value) {
  if (key.isEmpty()) return false;
  if (setValue(key, value)) writeBack();
  return true;
}

bool CalventoSettings::setInts(const std::vector<IntEntry>& entries) {
  bool all = true;
  bool changed = false;
  for (const IntEntry& entry : entries) {
    if (entry.key.isEmpty()) {
      all = false;
    } else {
      changed = setValue(entry.key, entry.value) || changed;
    }
  }
  if (changed) writeBack();
  return all;
}

bool CalventoSettings::getInt(const QString& key, int* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  bool isInt = false;
  const int stored = value(key).toInt(&isInt);
  if (!isInt) return false;
  *out = stored;
  return true;
}

bool CalventoSettings::setString(const QString& key, const QString& value) {
  if (key.isEmpty()) return false;
  if (setValue(key, value)) writeBack();
  return true;
}

bool CalventoSettings::getString(const QString& key, QString* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  *out = value(key).toString();
  return true;
}

bool CalventoSettings::setFont(const QString& key, const QFont& value) {
  return setString(key, value.toString());
}

bool CalventoSettings::getFont(const QString& key, QFont* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  return out->fromString(value(key).toString());
}

template <typename T>
bool CalventoSettings::setArray(const QString& key, const std::vector<T>& values) {
  if (key.isEmpty()) return false;
  bool changed = false;
  for (size_t i = 0; i < values.size(); ++i) {
    changed = setValue(arrayElementKey(key, static_cast<int>(i)), values[i]) || changed;
  }
  changed = setValue(arraySizeKey(key), static_cast<int>(values.size())) || changed;
  if (changed) writeBack();
  return true;
}

template <typename T, typename Convert>
bool CalventoSettings::getArray(const QString& key, std::vector<T>* out, std::size_t maxCount,
                                Convert convert) {
  if (out == nullptr) return false;
  out->clear();
  if (key.isEmpty()) return false;
  const int size = value(arraySizeKey(key)).toInt();
  const int count = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), maxCount));
  for (int i = 0; i < count; ++i) {
    const QString element = arrayElementKey(key, i);
    // A size the entries do not back is no reason to make elements up.
    if (contains(element)) out->push_back(convert(value(element)));
  }
  return !out->empty();
}

bool CalventoSettings::setIntArray(const QString& key, const std::vector<int>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getIntArray(const QString& key, std::vector<int>* out,
                                   std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QVariant& v) { return v.toInt(); });
}

bool CalventoSettings::setStringArray(const QString& key, const std::vector<QString>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getStringArray(const QString& key, std::vector<QString>* out,
                                      std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QVariant& v) { return v.toString(); });
}
