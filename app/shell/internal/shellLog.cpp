/*
 * Defines the logging categories with warnings enabled by default, debug and info disabled.
 */
#include "app/shell/internal/shellLog.h"

Q_LOGGING_CATEGORY(shellLog, "tavirel.shell", QtWarningMsg)
Q_LOGGING_CATEGORY(usageLog, "tavirel.shell.usage", QtWarningMsg)
Q_LOGGING_CATEGORY(versionLog, "tavirel.shell.version", QtWarningMsg)
