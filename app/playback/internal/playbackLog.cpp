/*
 * Both categories start at the warning level, so debug lines are dropped until a logging rule
 * enables them.
 */
#include "app/playback/internal/playbackLog.h"

Q_LOGGING_CATEGORY(playbackLog, "tavirel.playback", QtWarningMsg)
Q_LOGGING_CATEGORY(playerTrace, "tavirel.playback.trace", QtWarningMsg)
