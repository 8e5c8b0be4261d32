#pragma once

#include <QFont>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <optional>
#include <vector>

#include "app/qml/IntSettingsIF.h"

// The application's settings file, an INI file in the application data folder. Made on the
// stack for each use, so every reader sees what the last writer stored. Every accessor
// ignores an empty key and answers false for it; a getter answers false, and leaves its
// output alone, when the key is missing. The file is the user's to edit, so every reader
// takes only values its owner can use: an int reader names its range, an array reader the
// most elements it keeps.
//
// When the start finds no usable file at the path (chooseStorage), the values of the
// session live in memory instead and the path is never opened. The file is held rather than
// inherited: a QSettings reads its file as it is made, which is what memory must avoid.
class CalventoSettings : public IntSettingsIF {
 public:
  // Real settings are kilobytes; parsing holds many times a file's size in memory, so a larger
  // file is set aside unread, as a voice list past the same bound is.
  static constexpr std::size_t kMaxBytes = 1024 * 1024;

  CalventoSettings();

  // ".../Corvane/Tavirel/", whatever the data location ends with.
  static QString settingsFolderPath();
  static QString settingsFilePath();
  // The user's imported voice list lies beside the settings.
  static QString voiceListFilePath();

  // Looks at the settings path without opening it (a FIFO would hold its reader for ever) and
  // decides where the values of every later object live: in the file when the path holds a
  // regular file within kMaxBytes or nothing yet, else in memory, empty at first, until the
  // next call. Answers why the file cannot be kept, naming the path and what it is; empty when
  // it can. UI thread, at each start before the first settings object.
  static QString chooseStorage();

  // Whether the key holds a value, in the file or in memory.
  bool contains(const QString& key) const;
  bool setInt(const QString& key, int value) override;
  // A stored text that is no integer reads as missing.
  bool getInt(const QString& key, int* out) override;
  bool setString(const QString& key, const QString& value);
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
  // The one road to the values, file or memory alike.
  QVariant value(const QString& key) const;
  void setValue(const QString& key, const QVariant& value);

  template <typename T>
  bool setArray(const QString& key, const std::vector<T>& values);
  template <typename T, typename Convert>
  bool getArray(const QString& key, std::vector<T>* out, std::size_t maxCount, Convert convert);

  // Empty while the values live in memory. Destroying it writes what was set.
  std::optional<QSettings> file_;
};
