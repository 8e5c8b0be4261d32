#pragma once

// Holds the session's reading of a settings file to Qt's reading of the same bytes: the files
// of earlier releases, which Qt wrote, must give what they always gave.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <string>

#include "app/shell/CalventoSettings.h"
#include "app/shell/internal/settingsIniValues.h"
#include "app/shell/internal/settingsValue.h"
#include "tests/support/QtSettingsFiles.h"

namespace testsupport {

// Whether Qt may be given the bytes: a nested variant or a date decodes through Qt's data
// stream, which a hostile one holds for seconds or crashes. Qt decodes the value of every key it
// finds, also of those the session leaves out (an empty key's), so every one is looked at; keys
// and values past the session's bound would take Qt as long to make.
inline bool isSafeForQtsDecoder(const QByteArray& bytes) {
  const std::optional<SettingsValues> entries =
      settingsIniEntries(bytes, CalventoSettings::kMaxWrittenBytes);
  if (!entries) return false;
  const auto decodes = [](const QString& text) {
    return text.startsWith(QLatin1StringView("@Variant(")) ||
           text.startsWith(QLatin1StringView("@DateTime("));
  };
  for (const SettingsValue& value : *entries) {
    if (decodes(value.text)) return false;
    for (const QString& element : value.list) {
      if (decodes(element)) return false;
    }
  }
  return true;
}

// Whether Qt's value for one text of the file is what the session makes of that text: the same
// text where the session reads one, else no value ("@Invalid()"), or a value of another kind,
// or, for a form Qt could not decode, the text as it stands.
inline bool sameAsQt(const QString& stored, const QVariant& qt) {
  if (const std::optional<QString> text = readableText({.text = stored})) {
    return qt.metaType().id() == QMetaType::QString && qt.toString() == *text;
  }
  if (stored == QLatin1StringView("@Invalid()")) return !qt.isValid();
  return qt.metaType().id() != QMetaType::QString || qt.toString() == stored;
}

// How the session's values of the bytes differ from Qt's, one line a key; empty when they agree.
inline std::string differencesFromQt(const QByteArray& bytes, const SettingsValues& ours) {
  const QVariantMap qt = readByQt(bytes);
  std::string differences;
  const auto differ = [&](const QString& key, const char* how) {
    differences += key.toStdString() + ": " + how + "\n";
  };
  for (auto it = qt.cbegin(); it != qt.cend(); ++it) {
    const QString& key = it.key();
    // Keys no accessor reaches, which the session leaves out.
    if (key.isEmpty() || key.startsWith('/') || key.endsWith('/') ||
        key.contains(QLatin1StringView("//"))) {
      continue;
    }
    const auto found = ours.constFind(key);
    if (found == ours.cend()) {
      differ(key, "missing");
      continue;
    }
    if (found->list.isEmpty()) {
      if (!sameAsQt(found->text, *it)) differ(key, "another value");
      continue;
    }
    const int type = it->metaType().id();
    const QVariantList elements = it->toList();
    bool same = (type == QMetaType::QStringList || type == QMetaType::QVariantList) &&
                elements.size() == found->list.size();
    for (qsizetype i = 0; same && i < elements.size(); ++i) {
      same = sameAsQt(found->list[i], elements[i]);
    }
    if (!same) differ(key, "another list");
  }
  for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
    if (!qt.contains(it.key())) differ(it.key(), "not Qt's");
  }
  return differences;
}

}  // namespace testsupport
