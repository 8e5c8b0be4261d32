#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the song player and the player controller.
// Off by default; QT_LOGGING_RULES="tavirel.playback.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(playbackLog)
