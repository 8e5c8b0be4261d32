/*
 * Reads a widget's current font or geometry, changes the copy and sets it back on the widget.
 */
#include "app/shell/widgetSizing.h"

#include <QFont>
#include <QWidget>
#include <algorithm>

void setWidgetPixelFont(QWidget* widget, int pixelSize) {
  if (widget == nullptr) return;
  QFont font = widget->font();
  font.setPixelSize(pixelSize);
  widget->setFont(font);
}

void scaleWidgetGeometry(QWidget* widget, int percent) {
  if (widget == nullptr) return;
  const QRect old = widget->geometry();
  auto scaled = [percent](int length) {
    // Multiplying as double avoids integer overflow; the cast drops the fraction, so 33 at 50
    // percent becomes 16.
    return static_cast<int>(static_cast<double>(length) * percent / 100.0);
  };
  widget->setGeometry(std::max(old.x(), 0), std::max(old.y(), 0), scaled(old.width()),
                      scaled(old.height()));
}
