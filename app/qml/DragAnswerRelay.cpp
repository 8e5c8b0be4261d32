#include "app/qml/DragAnswerRelay.h"

#include <QCoreApplication>
#include <QDragMoveEvent>

bool DragAnswerRelay::eventFilter(QObject* watched, QEvent* event) {
  if (relaying_ || (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)) {
    return false;
  }
  auto* drag = static_cast<QDragMoveEvent*>(event);
  relaying_ = true;
  QCoreApplication::sendEvent(watched, drag);
  // The area under the pointer has taken the drag by now, and answers a move as its own.
  QDragMoveEvent again(drag->position().toPoint(), drag->possibleActions(), drag->mimeData(),
                       drag->buttons(), drag->modifiers());
  again.setDropAction(drag->dropAction());
  again.setAccepted(drag->isAccepted());
  QCoreApplication::sendEvent(watched, &again);
  relaying_ = false;
  drag->setDropAction(again.dropAction());
  drag->setAccepted(again.isAccepted());
  return true;
}
