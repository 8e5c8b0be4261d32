#pragma once

#include <QLoggingCategory>

// The playback area's diagnostic categories, off by default; QT_LOGGING_RULES turns them on
// ("tavirel.playback*.debug=true" for both).
// The player controller and the song player's view of the tracks: voice categories, sound
// changes, seeks.
Q_DECLARE_LOGGING_CATEGORY(playbackLog)
// The song player threads' traces through debugPrint.
Q_DECLARE_LOGGING_CATEGORY(playerTrace)
