#pragma once

#include <QByteArray>

#include "app/shell/internal/settingsValue.h"

// The settings as Qt's INI format writes them, so that the settings session writes the file
// itself and checks every write: a "[General]" section for the keys without a group first, then
// one section a group in key order, each value escaped as Qt escapes it. What settingsIniValues
// reads from the result is what was written, value for value, and writing that again gives the
// same bytes. Keys are those the reader gives (no leading, trailing or doubled '/').
QByteArray settingsIniText(const SettingsValues& values);
