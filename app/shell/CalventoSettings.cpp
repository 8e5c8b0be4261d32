#include "app/shell/CalventoSettings.h"

#include <QStandardPaths>

CalventoSettings::CalventoSettings() : settings_(filePath(), QSettings::IniFormat) {}

QString CalventoSettings::filePath() {
  QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  while (location.endsWith('/')) location.chop(1);
  return location + "/Corvane/Tavirel/Tavirel.ini";
}

bool CalventoSettings::getInt(const QString& key, int* out) {
  if (out == nullptr || !settings_.contains(key)) return false;
  *out = settings_.value(key).toInt();
  return true;
}

void CalventoSettings::setInt(const QString& key, int value) {
  if (key.isEmpty()) return;
  settings_.setValue(key, value);
}
