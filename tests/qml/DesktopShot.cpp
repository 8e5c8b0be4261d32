/*
 * Grabs the whole screen again and again until it agrees with what the main window's scene and the
 * visible front windows draw, then saves the last grab. The pictures are listed from back to
 * front, so each is compared only where no later window's frame lies over it.
 */
#include "tests/qml/DesktopShot.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <string>

#include "app/shell/MainWindow.h"
#include "tests/support/QtTestHarness.h"

namespace qmltest {

namespace {

constexpr int kDeadlineMs = 10000;

// What a window draws, where its content lies on the desktop, and its frame there.
struct ShownPicture {
  QImage image;
  QPoint at;
  QRect frame;
};

std::vector<ShownPicture> picturesOf(const MainWindow& main,
                                     const std::vector<QQuickWindow*>& front) {
  QQuickWidget* scene = main.quickWidget();
  std::vector<ShownPicture> shown{
      {scene->grab().toImage(), scene->mapToGlobal(QPoint(0, 0)), main.frameGeometry()}};
  // A hidden window is left out, so it neither has to appear on the desktop nor covers anything
  // behind it.
  for (QQuickWindow* window : front) {
    if (window->isVisible()) {
      shown.push_back({window->grabWindow(), window->position(), window->frameGeometry()});
    }
  }
  return shown;
}

// Whether the desktop shows the picture at its place, on a grid of points outside what
// covers it.
bool showsAt(const QImage& desktop, const QImage& picture, const QPoint& at,
             const std::vector<QRect>& covered) {
  int same = 0;
  int all = 0;
  // The grid starts a tenth in and steps by a fifth: a width of 640 gives x = 64, 192, 320, 448
  // and 576.
  for (int y = picture.height() / 10; y < picture.height(); y += picture.height() / 5) {
    for (int x = picture.width() / 10; x < picture.width(); x += picture.width() / 5) {
      const QPoint there = at + QPoint(x, y);
      if (!desktop.rect().contains(there)) continue;
      bool hidden = false;
      for (const QRect& cover : covered) hidden = hidden || cover.contains(there);
      if (hidden) continue;
      ++all;
      same += desktop.pixel(there) == picture.pixel(x, y);
    }
  }
  // Nine tenths of the points must match: 23 of 25 pass (230 >= 225), 22 do not. With no point
  // left to compare the answer is false.
  return all > 0 && same * 10 >= all * 9;
}

}  // namespace

bool saveDesktopShowing(const QString& name, const MainWindow& main,
                        const std::vector<QQuickWindow*>& front) {
  QImage desktop;
  const bool drawn = QTest::qWaitFor(
      [&] {
        desktop = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
        // The pictures are taken anew on each try, since a window may move or redraw while the
        // desktop catches up.
        const std::vector<ShownPicture> shown = picturesOf(main, front);
        for (std::size_t i = 0; i < shown.size(); ++i) {
          std::vector<QRect> covered;
          for (std::size_t front = i + 1; front < shown.size(); ++front) {
            covered.push_back(shown[front].frame);
          }
          if (!showsAt(desktop, shown[i].image.convertToFormat(QImage::Format_RGB32), shown[i].at,
                       covered)) {
            return false;
          }
        }
        return true;
      },
      kDeadlineMs);
  // Saving comes first in the condition, so a timeout still leaves the last grab to look at.
  return testsupport::saveScreenshot(desktop, name) && drawn;
}

std::string describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

}  // namespace qmltest
