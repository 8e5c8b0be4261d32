#pragma once

#include <QByteArray>
#include <optional>

#include "app/shell/internal/settingsValue.h"

// The settings as Qt's INI format writes them, so that the settings session writes the file
// itself and checks every write: a "[General]" section for the keys without a group first, then
// one section a group in key order, each value escaped as Qt escapes it. What settingsIniValues
// reads from the result is what was written, value for value, and writing that again gives the
// same bytes. Keys are those the reader gives (no leading, trailing or doubled '/'). None once
// the text would be longer than maxBytes: a key carries the rest of its group's name on its
// line, so the text may take many times what the values hold.
std::optional<QByteArray> settingsIniText(const SettingsValues& values, qsizetype maxBytes);
