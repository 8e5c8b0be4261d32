#pragma once

// Dialogs give chosen controls a copy of their font at a fixed pixel size.

#include <QWidget>

inline void setPixelFontSize(QWidget* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  widget->setFont(font);
}
