/*
 * Maps between data and pixels for the viewer's surfaces and runs their painting. paintEvent()
 * calls the hooks in a fixed order: a pending refresh, the background, then the contents. The
 * hooks do nothing here, so a derived class overrides those it needs. The public fields are read
 * at each paint and each mapping.
 */
#include "app/widgets/views/wavPainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/widgets/views/forwardMouseMove.h"

wavPainter::wavPainter(int horZoom, double horOffset, int y1Zoom, double y1Offset, QWidget* parent,
                       Qt::WindowFlags flags)
    : QWidget(parent, flags),
      mHorZoom(horZoom),
      mHorOffset(horOffset),
      mY1Zoom(y1Zoom),
      mY1Offset(y1Offset) {}

// The mappings divide by the widget size and the zoom; a widget not laid out yet or a zero zoom
// maps everything to the start instead of dividing by zero.
int wavPainter::xToIndex(int x, bool clamp) const {
  if (width() <= 0 || mHorZoom <= 0) return 0;
  // At width 800, zoom 4, offset 1 and length 8000, x 400 gives 1.5 * 8000 / 4 = 3000; indexToX()
  // turns 3000 back into 400.
  const double index = std::floor((static_cast<double>(x) / width() + mHorOffset) *
                                      static_cast<double>(mLength) / mHorZoom +
                                  0.5);
  if (!clamp) return static_cast<int>(index);
  return static_cast<int>(
      std::clamp(index, 0.0, static_cast<double>(std::max<s64>(mLength - 1, 0))));
}

int wavPainter::indexToX(int index, bool clamp) const {
  if (mLength <= 0) return 0;
  const double x =
      std::floor(width() * (mHorZoom * static_cast<double>(index) / static_cast<double>(mLength) -
                            mHorOffset) +
                 0.5);
  if (!clamp) return static_cast<int>(x);
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
  return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(std::max(width() - 1, 0))));
}

int wavPainter::fractionToX(double fraction, bool clamp) const {
  const int x = static_cast<int>(std::floor(width() * fraction));
  return clamp ? std::clamp(x, 0, std::max(width() - 1, 0)) : x;
}

int wavPainter::valueToY(double value, bool clamp) const {
  // Pixel rows grow downwards: at height 100, 0.25 gives 75, and 0 gives 100, which clamping
  // brings to 99.
  const int y = static_cast<int>(std::floor(height() * (1.0 - value)));
  return clamp ? std::clamp(y, 0, std::max(height() - 1, 0)) : y;
}

void wavPainter::drawBackground(QPainter*) {}

void wavPainter::drawContents(QPainter*) {}

void wavPainter::refresh() {}

void wavPainter::drawStandardBackground(QPainter* painter) {
  if (isPaintedColor(mBackColor)) painter->fillRect(rect(), mBackColor);
  if (isPaintedColor(mFrameColor)) painter->setPen(QPen(mFrameColor, 1));
}

QPen wavPainter::linePen(const QColor& color, int width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
}

void wavPainter::mouseMoveEvent(QMouseEvent* event) {
  forwardMouseMove(*this, *event);
}

void wavPainter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  setMouseTracking(true);
  // Returning before the refresh leaves mRefresh set, so the first paint after the suspension does
  // it.
  if (mSuspend) return;
  if (mRefresh) {
    refresh();
    mRefresh = false;
  }
  if (mDrawBackground) drawBackground(&painter);
  if (mDrawContents) drawContents(&painter);
}

bool isPaintedColor(const QColor& color) {
  return color.isValid() && color.alpha() != 0;
}
