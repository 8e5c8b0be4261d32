#pragma once

#include <QString>
#include <vector>

// The integer keys of the settings file that the view models keep (window geometry). The
// shell's settings file implements it; tests fake it.
class IntSettingsIF {
 public:
  // Window places and widths beyond this are no screen's (it is the largest widget size):
  // bounded by it, a place plus a size still fits an int.
  static constexpr int kCoordinateLimit = 16777215;

  virtual ~IntSettingsIF() = default;

  // False, and *out untouched, when the key is absent or holds no integer.
  virtual bool getInt(const QString& key, int* out) = 0;
  virtual bool setInt(const QString& key, int value) = 0;

  struct IntEntry {
    QString key;
    int value;
  };
  // Sets every entry, then writes once: the x and y of one place never land in the file apart.
  // False when any entry could not be set. Stores that write nothing per value need not
  // override it.
  virtual bool setInts(const std::vector<IntEntry>& entries) {
    bool all = true;
    for (const IntEntry& entry : entries) all = setInt(entry.key, entry.value) && all;
    return all;
  }

  // As getInt, and a stored value outside [minimum, maximum] counts as absent too, so the
  // reader keeps its first-start value.
  bool getIntInRange(const QString& key, int minimum, int maximum, int* out) {
    int stored = 0;
    if (out == nullptr || !getInt(key, &stored) || stored < minimum || stored > maximum) {
      return false;
    }
    *out = stored;
    return true;
  }
};
