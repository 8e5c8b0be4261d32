/*
 * Waits for a popup's button to settle and then clicks it once. Each rendered frame records where
 * the button stands, and a timer compares that record with the button's present place, clicking
 * only when the two agree.
 */
#include "tests/qml/QuestionAnswerer.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <utility>

#include "tests/qml/SceneProbe.h"

namespace qmltest {

namespace {

constexpr int kPollMs = 10;

QRect sceneRectOf(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
}

}  // namespace

QuestionAnswerer::QuestionAnswerer(QQuickWidget& scene, QString popup, QString caption,
                                   std::function<void(QQuickItem*)> seen)
    : scene_(scene),
      popup_(popup.toLatin1()),
      caption_(std::move(caption)),
      seen_(std::move(seen)) {
  drawn_ = QObject::connect(scene_.quickWindow(), &QQuickWindow::afterRendering, &poll_,
                            [this] { noteDrawnPlace(); });
  QObject::connect(&poll_, &QTimer::timeout, [this] { answerIfSettled(); });
  poll_.start(kPollMs);
}

QuestionAnswerer::~QuestionAnswerer() {
  QObject::disconnect(drawn_);
}

QQuickItem* QuestionAnswerer::shownPopup() const {
  auto* popup = qobject_cast<QQuickItem*>(SceneProbe(scene_).find(popup_.constData()));
  return popup != nullptr && popup->isVisible() ? popup : nullptr;
}

QQuickItem* QuestionAnswerer::shownButton() const {
  QQuickItem* popup = shownPopup();
  return popup != nullptr ? buttonReading(popup, caption_) : nullptr;
}

void QuestionAnswerer::noteDrawnPlace() {
  const QQuickItem* button = shownButton();
  // A frame without the button clears the record, so a place from an earlier showing is not used
  // for a later one.
  drawnAt_ = button != nullptr ? sceneRectOf(button) : QRect();
}

void QuestionAnswerer::answerIfSettled() {
  QQuickItem* button = shownButton();
  if (answered_ || button == nullptr || drawnAt_.isEmpty() || sceneRectOf(button) != drawnAt_) {
    return;
  }
  // Marked and stopped before the callback and the click, so an event loop run by either cannot
  // bring a second answer.
  answered_ = true;
  poll_.stop();
  if (seen_) seen_(shownPopup());
  SceneProbe(scene_).clickAt(drawnAt_.center());
}

}  // namespace qmltest
