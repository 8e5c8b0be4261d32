#pragma once

#include <QByteArray>
#include <QVariantMap>

// The settings as Qt's INI format writes them, byte for byte, so that the settings session can
// write the file itself and check every write: a "[General]" section for the keys without a
// group first, then one section a group in key order, each value in the text Qt reads back to
// the same value. Keys are those QSettings keeps (no leading, trailing or doubled '/'). Qt's own
// writer commits a file that a short write cut.
QByteArray settingsIniText(const QVariantMap& values);
