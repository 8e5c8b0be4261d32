#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the widget editor and its dialogs.
// Off by default; QT_LOGGING_RULES="tavirel.widgets.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(widgetsLog)
