/*
 * Defines the logging category, which lets warnings and worse through by default.
 */
#include "app/detail/internal/detailLog.h"

Q_LOGGING_CATEGORY(detailLog, "tavirel.detail", QtWarningMsg)
