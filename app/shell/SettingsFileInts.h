#pragma once

#include "app/qml/IntSettingsIF.h"

// The settings file's int keys for view models that keep window geometry, each call through
// a settings object of its own, as every user of the settings makes one.
class SettingsFileInts : public IntSettingsIF {
 public:
  bool getInt(const QString& key, int* out) override;
  bool setInt(const QString& key, int value) override;
  bool setInts(const std::vector<IntEntry>& entries) override;
};
