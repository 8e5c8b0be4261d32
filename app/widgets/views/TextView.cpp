/*
 * Paints a row of marked texts and answers a press with a tooltip. The press position is turned
 * into a tick by xToTick, and textAt, which a subclass can override, supplies the text.
 */
#include "app/widgets/views/TextView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

TextView::TextView(QComboBox* sectionSelector)
    : SmfView(nullptr), sectionSelector_(sectionSelector) {}

void TextView::refresh() {
  if (facade() != nullptr) update();
}

QString TextView::textAt(s64) const {
  return {};
}

void TextView::mousePressEvent(QMouseEvent* event) {
  const QPoint pressed(static_cast<int>(std::lround(event->position().x())),
                       static_cast<int>(std::lround(event->position().y())));
  // An empty text hides a tooltip that is showing.
  QToolTip::showText(mapToGlobal(pressed), textAt(xToTick(pressed.x())), nullptr, QRect(), -1);
}

void TextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintTexts(painter);
  drawOpenFrame(painter);
}

void TextView::paintTexts(QPainter& painter) {
  const int h = height();
  for (const tTextMark& mark : marks_) {
    const int x = tickToX(mark.tick);
    painter.drawLine(x, 0, x, h - 1);
    // The text starts 2 pixels right of its marker, so the line does not run through the first
    // letter.
    painter.drawText(QPoint(x + 2, h - 3), QString::fromStdString(mark.text));
  }
}
