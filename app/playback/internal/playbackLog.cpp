#include "app/playback/internal/playbackLog.h"

Q_LOGGING_CATEGORY(playbackLog, "tavirel.playback", QtWarningMsg)
