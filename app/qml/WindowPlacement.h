#pragma once

#include <QMargins>
#include <QRect>

// Where the main window stands on its display, in screen coordinates.
struct MainWindowPlace {
  QRect available;        // the display's area for windows
  QRect frame;            // the main window with the window manager's frame
  QMargins frameMargins;  // that frame around the window's content; none without a manager
  QRect sectionArea;      // the section buttons or labels a user clicks; empty when none shows
};

// A separate window of fixed aspect, to be placed by placeBesideMainWindow.
struct SeparateWindowShape {
  int width;                // the width it would like
  int minWidth;             // the narrowest it may become on a small display
  float heightPerWidth;     // its fixed aspect; the height is truncated
  int titlebarHeight;       // the least room above the content that its place must leave
  QMargins frameMargins{};  // the window manager's frame it will show with
};

// The content rectangle of a separate window that has no place of its own: beside the main
// window where the display has room (to its right, else to its left, title bars level, else
// below or above it), else over it. Of those places it takes the one whose frame hides the
// least of the section area, then of `otherWindow` (the content of the other separate window
// while it shows; empty otherwise) with its frame, then of the main window, then lies nearest to
// the main window. Its whole frame lies on the main window's display; only a display too small for
// its width narrows it, towards minWidth.
QRect placeBesideMainWindow(const MainWindowPlace& main, const SeparateWindowShape& shape,
                            const QRect& otherWindow);
