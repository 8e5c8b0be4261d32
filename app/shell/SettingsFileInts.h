#pragma once

#include "app/qml/IntSettingsIF.h"

// The settings file's int keys for view models that keep window geometry. Each call opens
// the file anew, as every user of the settings does.
class SettingsFileInts : public IntSettingsIF {
 public:
  bool getInt(const QString& key, int* out) override;
  bool setInt(const QString& key, int value) override;
};
