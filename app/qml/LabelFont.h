#pragma once

#include <QFont>

// The bold label face of the edit view, loaded once from the application's resources; the
// resource path comes from the build, which copies the font in. An unreadable font gives
// the default family, so labels still measure.
QFont labelFont(int pixelSize);
