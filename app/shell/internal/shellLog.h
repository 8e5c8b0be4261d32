#pragma once

#include <QLoggingCategory>

// The main window's diagnostic categories, all off by default; QT_LOGGING_RULES turns them on
// ("tavirel.shell*.debug=true" for all three).
// The window itself: geometry, progress callback, transport, stops.
Q_DECLARE_LOGGING_CATEGORY(shellLog)
// Replies and time-outs of the usage events.
Q_DECLARE_LOGGING_CATEGORY(usageLog)
// Why a version check found no release.
Q_DECLARE_LOGGING_CATEGORY(versionLog)
