/*
 * Defines the category with warnings and worse enabled by default.
 */
#include "app/widgets/internal/widgetsLog.h"

Q_LOGGING_CATEGORY(widgetsLog, "tavirel.widgets", QtWarningMsg)
