#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One value of the settings file as the file holds it once its quotes and escapes are undone:
// a text, with the '@' marks Qt's INI form gives some values, or the elements of a value that
// commas outside quotes split. The '@' forms are never decoded: a value someone else wrote in
// one (a rectangle, a byte array, a nested variant) is carried as its text, read by no accessor
// and written back as it came, so that neither a start nor a write costs more than the text.
struct SettingsValue {
  // The whole value; empty for a list.
  QString text = {};
  // The elements of a list, two or more; empty for a text.
  QStringList list = {};

  bool operator==(const SettingsValue& other) const = default;
};

// Every value by its key ("group/name"), in key order, as the file's sections give them.
using SettingsValues = QMap<QString, SettingsValue>;

// The value a setter stores for a text, marked as Qt marks it: "@String(...)" around a text that
// holds a NUL, one more '@' before a text that starts with one.
SettingsValue storedText(const QString& text);

// The text the accessors read from a value, undoing those marks; none for a list, for
// "@Invalid()" (no value) and for the forms that stand for other kinds of value.
std::optional<QString> readableText(const SettingsValue& value);

// What a value and its key take in memory, in UTF-16 units: the measure a reading of the file,
// and a write of the session's values, is held to.
qsizetype heldUnits(const QString& key, const SettingsValue& value);
