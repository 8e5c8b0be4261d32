/*
 * Converts between ticks and pixels for the timeline views and gives them a shared frame and fill.
 * setResolution derives the scale from the song's last tick. Afterwards tickToX and xToTick apply
 * that scale, less the margin, and the magnification in opposite directions, so painting and mouse
 * positions agree.
 */
#include "app/widgets/views/SmfView.h"

#include <QPainter>

#include <algorithm>

#include "core/convert/TavirelCore.h"

SmfView::SmfView(QWidget* parent) : QWidget(parent) {}

int SmfView::setResolution(int ticks) {
  const int ratio = ticks != 0 ? ticks / kTicksPerScaleUnit : 1;
  // The lower bound of 4 keeps the divisor in tickToX at 2 or more. 48000 ticks give scale 100, so
  // at magnification 1 tick 980 lands on 2 + 980 / 98 = 12.
  scale_ = std::max(ratio, 2 * margin_);
  return ratio;
}

int SmfView::tickToX(u64 tick) const {
  if (scale_ <= margin_) return 1;
  const u64 span = tick * static_cast<u64>(magnification_) / static_cast<u64>(scale_ - margin_);
  return static_cast<int>(static_cast<u64>(margin_) + span);
}

s64 SmfView::xToTick(int x) const {
  if (x < margin_ && magnification_ > 0) return 0;
  // A magnification of 0 would divide by zero; nothing is zoomed that far out.
  if (magnification_ == 0) return 0;
  return static_cast<s64>(scale_ - margin_) * (x - margin_) / magnification_;
}

int SmfView::getContentWidth() const {
  if (facade_ == nullptr) return tickToX(0);
  return tickToX(facade_->getInfoSmf().master.songLength);
}

void SmfView::setCurrentTime(u64 tick) {
  currentTime_ = tick;
  repaint();
}

void SmfView::drawOpenFrame(QPainter& painter) const {
  const int w = width() - 1;
  const int h = height() - 1;
  painter.drawLine(0, 0, w, 0);
  painter.drawLine(w, 0, w, h);
  painter.drawLine(w, h, 0, h);
}

void SmfView::fillSpan(QPainter& painter, int x1, int x2, int y1, int y2, const QColor& colour) {
  if (x2 < x1) return;
  painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
}
