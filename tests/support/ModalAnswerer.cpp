/*
 * Looks for an active modal widget at each timer tick and calls the answer with it, again at later
 * ticks while one stays open.
 */
#include "tests/support/ModalAnswerer.h"

#include <QApplication>

namespace testsupport {

ModalAnswerer::ModalAnswerer(std::function<void(QWidget* modal)> answer)
    : answer_(std::move(answer)) {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    ++answered_;
    answer_(modal);
  });
  timer_.start();
}

}  // namespace testsupport
