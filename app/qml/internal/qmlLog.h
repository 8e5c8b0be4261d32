#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the scene's view models, editors and dialog helpers.
// Off by default; QT_LOGGING_RULES="tavirel.qml.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(qmlLog)
