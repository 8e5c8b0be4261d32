#pragma once

#include <QString>

// The integer keys of the settings file that the view models keep (window geometry). The
// shell's settings file implements it; tests fake it.
class IntSettingsIF {
 public:
  virtual ~IntSettingsIF() = default;

  // False, and *out untouched, when the key is absent.
  virtual bool getInt(const QString& key, int* out) = 0;
  virtual bool setInt(const QString& key, int value) = 0;
};
