#pragma once

// Dialogs give chosen controls a copy of their font at a fixed pixel size.

#include <QWidget>

// The three sizes the dialogs use: small for editors and mixers, the default, large lists.
inline constexpr int kSmallDialogFontPixels = 9;
inline constexpr int kDialogFontPixels = 11;
inline constexpr int kLargeDialogFontPixels = 12;

inline void setPixelFontSize(QWidget* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  widget->setFont(font);
}
