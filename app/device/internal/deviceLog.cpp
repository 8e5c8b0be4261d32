/*
 * Defines the logging category, with warnings as its default threshold.
 */
#include "app/device/internal/deviceLog.h"

Q_LOGGING_CATEGORY(deviceLog, "tavirel.device", QtWarningMsg)
