#pragma once

#include <QFont>
#include <QSettings>
#include <QString>
#include <cstddef>
#include <vector>

#include "app/qml/IntSettingsIF.h"

// The application's settings file, an INI file in the application data folder. Made on the
// stack for each use, so every reader sees what the last writer stored. Every accessor
// ignores an empty key and answers false for it; a getter answers false, and leaves its
// output alone, when the key is missing. The file is the user's to edit, so every reader
// takes only values its owner can use: an int reader names its range, an array reader the
// most elements it keeps.
class CalventoSettings : public QSettings, public IntSettingsIF {
 public:
  CalventoSettings();

  // ".../Corvane/Tavirel/", whatever the data location ends with.
  static QString settingsFolderPath();
  static QString settingsFilePath();
  // The user's imported voice list lies beside the settings.
  static QString voiceListFilePath();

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
  template <typename T>
  bool setArray(const QString& key, const std::vector<T>& values);
  template <typename T, typename Convert>
  bool getArray(const QString& key, std::vector<T>* out, std::size_t maxCount, Convert convert);
};
