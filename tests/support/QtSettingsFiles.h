#pragma once

// Qt's own reading and writing of an INI settings file, and of its lock: the reference that the
// session's reader, writer and lock are held to, on files the tests make.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QString>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QVariantMap>

namespace testsupport {

// A hand-written value may be of a type of the GUI (a pixmap, a polygon), which Qt decodes only
// in a GUI application, as the application is one: a reader outside one gets one, offscreen.
inline void ensureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "settings";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argc, argv);
}

// Every key Qt reads from these bytes, with its value, those no accessor reaches among them.
// The bytes lie in a file of their own, so that no parse Qt keeps of another file stands in.
// Qt decodes every value as it reads the file, a nested variant too, whatever its key: hand it
// only bytes whose every value is safe to decode.
inline QVariantMap readByQt(const QByteArray& bytes) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("qt.ini"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  }
  const QSettings file(path, QSettings::IniFormat);
  QVariantMap values;
  for (const QString& key : file.allKeys()) values.insert(key, file.value(key));
  return values;
}

// The bytes Qt writes for the values, in a file of their own.
inline QByteArray writtenByQt(const QVariantMap& values) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("qt.ini"));
  {
    QSettings file(path, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) file.setValue(it.key(), it.value());
  }
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines Qt's lock file names its owner by, for a process that no longer runs, on this host:
// a lock any writer may take over.
inline QByteArray goneProcessLockLines() {
  return "2147483646\ntavirel\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

}  // namespace testsupport
