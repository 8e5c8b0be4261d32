#pragma once

#include <QString>
#include <string>
#include <vector>

class MainWindow;
class QQuickWindow;
class QRect;

namespace qmltest {

// Saves the whole desktop with the window manager's frames to screenshots/<name>.png once the
// X server shows what the main window's scene and each shown window of `front` draw, each
// outside the frames of those after it (`front` runs from the back to the front): a grab of
// the root window lags the windows' own frames. False when it was not saved or never showed
// them.
[[nodiscard]] bool saveDesktopShowing(const QString& name, const MainWindow& main,
                                      const std::vector<QQuickWindow*>& front);

// A rectangle as "x,y widthxheight", for the messages of the desktop cases.
std::string describe(const QRect& r);

}  // namespace qmltest
