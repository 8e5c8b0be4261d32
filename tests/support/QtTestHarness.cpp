/*
 * Helpers for widget tests: a process-wide Qt message handler that turns listed warnings into test
 * failures, painting and measuring of widget images, and synthetic drags. The handler and
 * failTestsOnQtWarning share one filter and its mutex; the other functions keep no state. A drag
 * is three events sent straight to the widget, and dropUrls hands back the last of its answers.
 */
#include "tests/support/QtTestHarness.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>

#include <mutex>

namespace testsupport {

namespace {
struct WarningFilter {
  std::mutex mutex;
  QStringList fragments;
  // Handler found at the first registration. Messages are passed on to it, listed or not, so they
  // still reach the usual log.
  QtMessageHandler previous = nullptr;
};

WarningFilter& warningFilter() {
  static WarningFilter filter;
  return filter;
}

// Qt may warn from any thread; the fragment list is read under its lock.
void failOnListedWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  WarningFilter& filter = warningFilter();
  bool listed = false;
  QtMessageHandler previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(filter.mutex);
    previous = filter.previous;
    if (type == QtWarningMsg || type == QtCriticalMsg) {
      for (const QString& fragment : filter.fragments) listed = listed || text.contains(fragment);
    }
  }
  // Both calls run after the lock is released: std::mutex is not recursive, so code they run could
  // otherwise deadlock by registering a fragment.
  if (listed) ADD_FAILURE() << "Qt warning: " << text.toStdString();
  if (previous != nullptr) previous(type, context, text);
}
}  // namespace

void failTestsOnQtWarning(const QString& fragment) {
  WarningFilter& filter = warningFilter();
  std::lock_guard<std::mutex> lock(filter.mutex);
  // Installed with the first fragment only. A second install would hand back failOnListedWarning
  // as the previous handler, which would then call itself without end.
  if (filter.fragments.isEmpty()) filter.previous = qInstallMessageHandler(failOnListedWarning);
  if (!filter.fragments.contains(fragment)) filter.fragments.append(fragment);
}

QImage renderOnWhite(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

bool saveScreenshot(const QImage& grab, const QString& caseName) {
  const QString folder = QStringLiteral(SF_SCREENSHOT_DIR);
  if (!QDir().mkpath(folder)) return false;
  return grab.save(folder + "/" + caseName + ".png", "PNG");
}

double shareOfHue(const QImage& image, int hue) {
  int hits = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      // The hue must match exactly. Saturation runs from 0 to 255, so 129 is the least that
      // counts; greys have hue -1 and match no hue from 0 to 359.
      hits += colour.hsvHue() == hue && colour.hsvSaturation() > 128;
    }
  }
  return static_cast<double>(hits) / (image.width() * image.height());
}

DropAnswers dragAndDropUrls(QWidget& target, QPoint at, const QList<QUrl>& urls,
                            Qt::DropActions offered, Qt::KeyboardModifiers keys) {
  // A drop event starts out ignored yet already carries a default action, so without the accept
  // test a refusal would read as that action.
  const auto taken = [](const QDropEvent& event) {
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
  };
  QMimeData mime;
  mime.setUrls(urls);
  QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&target, &enter);
  QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&target, &move);
  // Sent even if the entry or the move was refused, so the drop handler's answer is seen on its
  // own.
  QDropEvent dropped(QPointF(at), offered, &mime, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(&target, &dropped);
  return {.entered = taken(enter), .moved = taken(move), .dropped = taken(dropped)};
}

Qt::DropAction dropUrls(QWidget& target, QPoint at, const QList<QUrl>& urls,
                        Qt::DropActions offered, Qt::KeyboardModifiers keys) {
  return dragAndDropUrls(target, at, urls, offered, keys).dropped;
}

}  // namespace testsupport
