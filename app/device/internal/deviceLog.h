#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the device area (wave data, audio and MIDI set-up).
// Off by default; QT_LOGGING_RULES="tavirel.device.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(deviceLog)
