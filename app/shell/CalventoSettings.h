#pragma once

#include <QSettings>
#include <QString>

// The application's settings file, an INI file in the application data folder. Made on the
// stack for each use, so every reader sees what the last writer stored.
class CalventoSettings {
 public:
  CalventoSettings();
  virtual ~CalventoSettings() = default;

  static QString filePath();
  // False, and *out untouched, when the key is absent.
  bool getInt(const QString& key, int* out);
  void setInt(const QString& key, int value);

 private:
  QSettings settings_;
};
