#pragma once

#include <QLoggingCategory>

// Diagnostic lines of the detail-edit windows and models.
// Off by default; QT_LOGGING_RULES="tavirel.detail.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(detailLog)
