/*
 * Forwards each call to a temporary settings object and returns its answer, so no state is kept
 * between calls.
 */
#include "app/shell/SettingsFileInts.h"

#include "app/shell/CalventoSettings.h"

bool SettingsFileInts::getInt(const QString& key, int* out) {
  return CalventoSettings().getInt(key, out);
}

bool SettingsFileInts::setInt(const QString& key, int value) {
  return CalventoSettings().setInt(key, value);
}

bool SettingsFileInts::setInts(const std::vector<IntEntry>& entries) {
  return CalventoSettings().setInts(entries);
}
