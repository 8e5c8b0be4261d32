#include "app/shell/CalventoSettings.h"

#include <QStandardPaths>
#include <algorithm>

namespace {

const QString kProductName = QStringLiteral("Tavirel");
const QString kArrayElement = QStringLiteral("value");

QString withoutTrailingSlashes(QString path) {
  while (path.endsWith('/')) path.chop(1);
  return path;
}

}  // namespace

CalventoSettings::CalventoSettings() : QSettings(settingsFilePath(), QSettings::IniFormat) {}

QString CalventoSettings::settingsFolderPath() {
  return withoutTrailingSlashes(
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
         "/Corvane/" + kProductName + "/";
}

QString CalventoSettings::settingsFilePath() {
  return withoutTrailingSlashes(settingsFolderPath()) + "/" + kProductName + ".ini";
}

QString CalventoSettings::voiceListFilePath() {
  return withoutTrailingSlashes(settingsFolderPath()) + "/voicelist.txt";
}

bool CalventoSettings::setInt(const QString& key, int value) {
  if (key.isEmpty()) return false;
  setValue(key, value);
  return true;
}

bool CalventoSettings::getInt(const QString& key, int* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  bool isInt = false;
  const int stored = value(key).toInt(&isInt);
  if (!isInt) return false;
  *out = stored;
  return true;
}

bool CalventoSettings::setString(const QString& key, const QString& value) {
  if (key.isEmpty()) return false;
  setValue(key, value);
  return true;
}

bool CalventoSettings::getString(const QString& key, QString* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  *out = value(key).toString();
  return true;
}

bool CalventoSettings::setFont(const QString& key, const QFont& value) {
  return setString(key, value.toString());
}

bool CalventoSettings::getFont(const QString& key, QFont* out) {
  if (key.isEmpty() || out == nullptr || !contains(key)) return false;
  return out->fromString(value(key).toString());
}

template <typename T>
bool CalventoSettings::setArray(const QString& key, const std::vector<T>& values) {
  if (key.isEmpty()) return false;
  beginWriteArray(key);
  for (size_t i = 0; i < values.size(); ++i) {
    setArrayIndex(static_cast<int>(i));
    setValue(kArrayElement, values[i]);
  }
  endArray();
  return true;
}

template <typename T, typename Convert>
bool CalventoSettings::getArray(const QString& key, std::vector<T>* out, std::size_t maxCount,
                                Convert convert) {
  if (out == nullptr) return false;
  out->clear();
  if (key.isEmpty()) return false;
  const int size = beginReadArray(key);
  const int count = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), maxCount));
  for (int i = 0; i < count; ++i) {
    setArrayIndex(i);
    // A size the entries do not back is no reason to make elements up.
    if (contains(kArrayElement)) out->push_back(convert(value(kArrayElement)));
  }
  endArray();
  return !out->empty();
}

bool CalventoSettings::setIntArray(const QString& key, const std::vector<int>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getIntArray(const QString& key, std::vector<int>* out,
                                   std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QVariant& v) { return v.toInt(); });
}

bool CalventoSettings::setStringArray(const QString& key, const std::vector<QString>& values) {
  return setArray(key, values);
}

bool CalventoSettings::getStringArray(const QString& key, std::vector<QString>* out,
                                      std::size_t maxCount) {
  return getArray(key, out, maxCount, [](const QVariant& v) { return v.toString(); });
}
