#pragma once

#include <QByteArrayView>
#include <optional>

#include "app/shell/internal/settingsValue.h"

// Reads the settings file's text as Qt's INI reader does, for the files Qt's writer made in the
// releases before and for those settingsIniText makes now: "[General]" and the other sections,
// percent-encoded keys, quoted values with their escapes, comma lists. Values stay as the file
// holds them (settingsValue.h); where keys repeat, the last in section-name order wins, as Qt's
// reader takes them. Keys no accessor can reach (empty, or with a leading, trailing or doubled
// '/') are left out. Nothing is sized from what the text claims, and nothing nests; but each key
// takes its section's name again, so a long name over many short lines would take many times
// the text. None, then, once the keys and values read take more than maxHeldUnits (heldUnits),
// the keys left out counted too.
std::optional<SettingsValues> settingsIniValues(QByteArrayView text, qsizetype maxHeldUnits);
// Every key the text holds as Qt's reader finds them, those no accessor can reach among them:
// what Qt's reader would decode. Bounded as settingsIniValues.
std::optional<SettingsValues> settingsIniEntries(QByteArrayView text, qsizetype maxHeldUnits);
