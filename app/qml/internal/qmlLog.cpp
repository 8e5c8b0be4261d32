/*
 * Defines the logging category with warnings as its lowest level enabled by default.
 */
#include "app/qml/internal/qmlLog.h"

Q_LOGGING_CATEGORY(qmlLog, "tavirel.qml", QtWarningMsg)
