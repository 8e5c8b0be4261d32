#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <string>

#include "tests/qml/SceneWindowTest.h"

class QQuickItem;
class QWindow;

namespace qmltest {

// The main window on the edit screen over a real song, driven by events through the window as
// a user's pointer and keys reach it.
class EditScreenWindowTest : public SceneWindowTest {
 public:
  QWindow* handle() const;
  // An item of the scene or of its overlay, where menus and popups lie.
  QQuickItem* item(const QString& name) const;
  // Where a point of an item lies in the main window, in the window's own pixels.
  QPointF inWindow(const QQuickItem* at, QPointF local) const;
  // The item once it shows, within the desktop cases' deadline; nullptr, and a failure, if it
  // never does.
  QQuickItem* shownItem(const QString& name) const;
  // A click in the middle of the item, through the window.
  void clickOn(const QQuickItem* shown) const;
  // Presses Tab, or Shift+Tab as the keyboard sends it, until the item has the keyboard, around
  // the scene's whole chain at most.
  bool tabTo(const QQuickItem* shown, bool forward = true) const;
  // Tab to the control, then Space, as a keyboard user presses it.
  void pressByKeyboard(const QString& control) const;
  // Selects the section and gives its Bass volume dial the keyboard as Tab does: the dial, or
  // nullptr and a failure.
  QQuickItem* tabToBassDial(int section) const;
  // The item that has the keyboard in the scene, and its name ("nothing" when none has it).
  QQuickItem* focused() const;
  std::string focusedName() const;
  // Whether the item is the ground or lies within it.
  static bool holds(const QQuickItem* ground, const QQuickItem* inside);
  // The scene as drawn now, and where an item lies on such a grab.
  QImage grab() const;
  static QRect onGrab(const QImage& image, const QQuickItem* at);
  // The tick where a bar of the open song (counted from 1) starts; the song's end past its
  // last bar line.
  static int barStart(int bar);

 protected:
  // Skips the case when the song is missing.
  void openOnEditScreen(const QString& song);
  // In place of SetUp for the cases of keys and pointer through the window manager: the window
  // up, the song on the edit screen and the keyboard in the main window. Skips without a
  // window manager, which gives a new window the keyboard.
  void setUpOnDesktopEditScreen(const QString& song);
  // In place of SetUp, for the suites that play: setUpPlaying, then the edit screen with its
  // timeline built. The suite goes on only when windowIsUp() says so.
  void setUpPlayingOnEditScreen(const QString& song);
  // Presses the zoom buttons as a user does until the zoom step is reached.
  void zoomTo(int zoom);
};

}  // namespace qmltest
