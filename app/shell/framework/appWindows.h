#pragma once

#include <QSize>

class QWidget;

namespace Meridel {

// The widget itself or its closest ancestor that is a window of any kind; null for none.
QWidget* nearestWindow(QWidget* widget);

// Qt's largest widget size, which means "no maximum".
inline constexpr int kUnlimitedSize = 16777215;
inline bool isUnlimited(const QSize& maximum) {
  return maximum.width() == kUnlimitedSize && maximum.height() == kUnlimitedSize;
}

}  // namespace Meridel
