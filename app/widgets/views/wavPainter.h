#pragma once

// One drawing surface of the wave viewer: the view of both axes, three colours and the paint
// flags, with the index-to-pixel mapping every surface shares. The owner sets the public fields
// directly and repaints. Zoom z means the data spans z widget sizes; the offset counts widget
// sizes from the start of the axis (for Y1 from its top, the high end).

#include <QColor>
#include <QWidget>

#include "core/model/types.h"

class QPainter;

class wavPainter : public QWidget {
 public:
  wavPainter(int horZoom, double horOffset, int y1Zoom, double y1Offset, QWidget* parent = nullptr,
             Qt::WindowFlags flags = {});
  ~wavPainter() override = default;

  int xToIndex(int x, bool clamp) const;
  int indexToX(int index, bool clamp) const;
  int fractionToX(double fraction, bool clamp) const;
  int valueToY(double value, bool clamp) const;

  bool mSuspend = false;
  bool mDrawContents = true;
  bool mDrawBackground = true;
  bool mRefresh = true;
  s64 mLength = 0;
  int mHorZoom;
  double mHorOffset;
  int mY1Zoom;
  double mY1Offset;
  QColor mForeColor;
  QColor mBackColor;
  QColor mFrameColor;

 protected:
  virtual void drawBackground(QPainter* painter);
  virtual void drawContents(QPainter* painter);
  virtual void refresh();

  // The fill and frame pen of the surfaces that draw a background.
  void drawStandardBackground(QPainter* painter);
  // Solid, round-capped, bevel-joined, as every surface draws its lines.
  static QPen linePen(const QColor& color, int width);

  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// False for an unset colour as well as a transparent one: neither is painted.
bool isPaintedColor(const QColor& color);
