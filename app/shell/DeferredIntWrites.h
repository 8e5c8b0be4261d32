#pragma once

#include <QString>
#include <QTimer>
#include <vector>

#include "app/qml/IntSettingsIF.h"

// Int settings that change in bursts, as a window's place and width while it is dragged: each
// new value waits until the burst has paused for `pauseMilliseconds`, then all go to the
// settings in one write. What still waits is written when the object goes. UI thread only.
class DeferredIntWrites {
 public:
  DeferredIntWrites(IntSettingsIF& settings, int pauseMilliseconds);
  ~DeferredIntWrites();
  DeferredIntWrites(const DeferredIntWrites&) = delete;
  DeferredIntWrites& operator=(const DeferredIntWrites&) = delete;

  void set(const QString& key, int value);
  // Writes what waits, now.
  void flush();

 private:
  IntSettingsIF& settings_;
  QTimer pause_;
  std::vector<IntSettingsIF::IntEntry> waiting_;
};
