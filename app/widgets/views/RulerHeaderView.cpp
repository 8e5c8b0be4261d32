/*
 * Draws the frame one pixel smaller, since drawRect's outline extends past the given size.
 */
#include "app/widgets/views/RulerHeaderView.h"

#include <QPainter>

RulerHeaderView::RulerHeaderView() : QWidget(nullptr) {}

void RulerHeaderView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}
