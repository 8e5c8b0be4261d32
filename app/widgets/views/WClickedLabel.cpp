/*
 * Turns a mouse release on the label into a signal.
 */
#include "app/widgets/views/WClickedLabel.h"

WClickedLabel::WClickedLabel(QWidget* parent) : QLabel(parent) {}

void WClickedLabel::mouseReleaseEvent(QMouseEvent* /*event*/) {
  emit clicked(this);
}
