/*
 * Passes the mouse move events the frame receives to forwardMouseMove.
 */
#include "app/widgets/views/WFrame.h"

#include "app/widgets/views/forwardMouseMove.h"

WFrame::WFrame(QWidget* parent) : QFrame(parent) {}

void WFrame::mouseMoveEvent(QMouseEvent* event) {
  forwardMouseMove(*this, *event);
}
