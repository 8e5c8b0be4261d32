/*
 * Re-sends a child widget's mouse event to its parent, translated by the child's position; the
 * global position stays as it was.
 */
#include "app/widgets/views/forwardMouseMove.h"

#include <QCoreApplication>
#include <QPointingDevice>

void forwardMouseMove(const QWidget& from, const QMouseEvent& event) {
  QWidget* parent = from.parentWidget();
  if (parent == nullptr) return;
  // toPoint rounds halves away from zero.
  const QPointF inParent = event.position().toPoint() + from.pos();
  QMouseEvent moved(event.type(), inParent, event.globalPosition(), event.button(), event.buttons(),
                    event.modifiers(), QPointingDevice::primaryPointingDevice());
  // sendEvent delivers before returning, so the local event outlives its use.
  QCoreApplication::sendEvent(parent, &moved);
}
