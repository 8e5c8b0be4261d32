/*
 * Gathers int settings by key, a newer value replacing the one that waits, and hands the batch to
 * the settings once values stop coming.
 */
#include "app/shell/DeferredIntWrites.h"

#include <algorithm>

DeferredIntWrites::DeferredIntWrites(IntSettingsIF& settings, int pauseMilliseconds)
    : settings_(settings) {
  pause_.setSingleShot(true);
  pause_.setInterval(pauseMilliseconds);
  QObject::connect(&pause_, &QTimer::timeout, [this] { flush(); });
}

DeferredIntWrites::~DeferredIntWrites() {
  flush();
}

void DeferredIntWrites::set(const QString& key, int value) {
  const auto same =
      std::find_if(waiting_.begin(), waiting_.end(),
                   [&](const IntSettingsIF::IntEntry& entry) { return entry.key == key; });
  if (same != waiting_.end()) {
    same->value = value;
  } else {
    waiting_.push_back({key, value});
  }
  // Restarts a running pause: at 500 ms, values set at 0 and 300 go out at 800.
  pause_.start();
}

void DeferredIntWrites::flush() {
  pause_.stop();
  if (waiting_.empty()) return;
  std::vector<IntSettingsIF::IntEntry> entries;
  entries.swap(waiting_);
  settings_.setInts(entries);
}
