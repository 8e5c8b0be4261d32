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

QuestionAnswerer::QuestionAnswerer(QQuickWidget& scene, QString caption,
                                   std::function<void(QQuickItem*)> seen)
    : scene_(scene), caption_(std::move(caption)), seen_(std::move(seen)) {
  drawn_ = QObject::connect(scene_.quickWindow(), &QQuickWindow::afterRendering, &poll_,
                            [this] { noteDrawnPlace(); });
  QObject::connect(&poll_, &QTimer::timeout, [this] { answerIfSettled(); });
  poll_.start(kPollMs);
}

QuestionAnswerer::~QuestionAnswerer() {
  QObject::disconnect(drawn_);
}

QQuickItem* QuestionAnswerer::shownButton() const {
  auto* dialog = qobject_cast<QQuickItem*>(SceneProbe(scene_).find("alertDialog"));
  if (dialog == nullptr || !dialog->isVisible()) return nullptr;
  return buttonReading(dialog, caption_);
}

void QuestionAnswerer::noteDrawnPlace() {
  const QQuickItem* button = shownButton();
  drawnAt_ = button != nullptr ? sceneRectOf(button) : QRect();
}

void QuestionAnswerer::answerIfSettled() {
  QQuickItem* button = shownButton();
  if (answered_ || button == nullptr || drawnAt_.isEmpty() || sceneRectOf(button) != drawnAt_) {
    return;
  }
  answered_ = true;
  poll_.stop();
  if (seen_) seen_(qobject_cast<QQuickItem*>(SceneProbe(scene_).find("alertDialog")));
  SceneProbe(scene_).clickAt(drawnAt_.center());
}

}  // namespace qmltest
