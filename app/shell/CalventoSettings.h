#pragma once

#include <QFont>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "app/qml/IntSettingsIF.h"

// The application's settings file, an INI file in the application data folder. The file is
// read once, at the start, into the session's values; a settings object is a light handle on
// them, made on the stack for each use. Each change is written back to the file before its
// setter returns, so a process killed later loses none of it; the file is read again only
// when someone else changed it meanwhile. Each write takes the lock that every writer of the
// file takes, waiting for it a short while at most, and merges its changes with what the file
// holds under it. A write that finds the lock still taken leaves its changes to the next write;
// one that fails otherwise (the path or its folder cannot hold the file) leaves the file as it
// was and the session in memory from then on. Every accessor
// ignores an empty key and answers false for it; a getter answers false, and leaves its output
// alone, when the key is missing.
// The file is the user's to edit, so every reader takes only values its owner can use: an int
// reader names its range, an array reader the most elements it keeps. The file's text is read
// by the session itself, never by Qt's value decoder: a value in one of Qt's other '@' forms
// (a byte array, a rectangle, a nested variant), or a list of texts, is no value for any getter
// and is written back unchanged as its text.
//
// When the start finds no file it can keep at the path (chooseStorage), the values of the
// session live in memory instead and the path is never opened.
class CalventoSettings : public IntSettingsIF {
 public:
  // Real settings are kilobytes; parsing holds many times a file's size in memory, so a larger
  // file in any form is set aside, as a voice list past the same bound is.
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  // The session's own form of a file within kMaxBytes may be six times as long (a byte that is
  // no UTF-8 becomes a six-byte escape); the seventh megabyte is room for the session's changes.
  // The most the session writes, and the most of its own form it reads back; its keys and values
  // are held to as many UTF-16 units, read or written.
  static constexpr std::size_t kMaxWrittenBytes = 7 * kMaxBytes;

  CalventoSettings();

  // ".../Corvane/Tavirel/", whatever the data location ends with.
  static QString settingsFolderPath();
  static QString settingsFilePath();
  // The user's imported voice list lies beside the settings.
  static QString voiceListFilePath();

  // Looks at the settings path without opening it (a FIFO would hold its reader for ever) and
  // decides where the values of every later object live: in the file when the path holds a
  // regular file within kMaxBytes, or one in the session's form within kMaxWrittenBytes, whose
  // values the session can write back, which it reads, or nothing yet; else in memory, empty at
  // first, until the next call. Answers why the file cannot be kept, naming the path and what
  // it is; empty when it can. UI thread, at each start before the first settings object; an
  // object made before any call makes it, quietly.
  static QString chooseStorage();
  // How a write that failed leaves the session.
  enum class FailedWrite {
    // The lock stayed taken, or the process had no file handle to spare: the file stays the
    // session's, and its next write, or writeUnwrittenChanges, carries every change held since.
    kTriedAgainLater,
    // The values, the change that failed among them, stay in memory until the next
    // chooseStorage: the path or its folder cannot hold the file, or someone else made the file
    // unusable.
    kKeptInMemory,
  };
  // Told why a write failed: once when the session stops keeping its values in the file, and at
  // the first of a run of writes tried again later. Called from inside the setter; UI thread.
  static void setFailedWriteHandler(
      std::function<void(const QString& reason, FailedWrite how)> handler);
  // Tries once more to write the changes that writes tried again later left; for the session's
  // end, after its last change. UI thread.
  static void writeUnwrittenChanges();

  // Whether the key holds a value, in the file or in memory.
  bool contains(const QString& key) const;
  bool setInt(const QString& key, int value) override;
  // A stored text that is no integer reads as missing.
  bool getInt(const QString& key, int* out) override;
  bool setInts(const std::vector<IntEntry>& entries) override;
  bool setString(const QString& key, const QString& value);
  // A value that is no text reads as missing.
  bool getString(const QString& key, QString* out);
  bool setFont(const QString& key, const QFont& value);
  bool getFont(const QString& key, QFont* out);
  bool setIntArray(const QString& key, const std::vector<int>& values);
  // The output is emptied first and takes the elements among the first maxCount, whatever
  // size the file claims; false when nothing was read.
  bool getIntArray(const QString& key, std::vector<int>* out, std::size_t maxCount);
  bool setStringArray(const QString& key, const std::vector<QString>& values);
  bool getStringArray(const QString& key, std::vector<QString>* out, std::size_t maxCount);

 private:
  template <typename T>
  bool setArray(const QString& key, const std::vector<T>& values);
  template <typename T, typename Convert>
  bool getArray(const QString& key, std::vector<T>* out, std::size_t maxCount, Convert convert);
};
