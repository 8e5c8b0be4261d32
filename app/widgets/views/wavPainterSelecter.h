#pragma once

// The wave viewer's selection: a translucent yellow band from the start tick up to the pixel
// before the end tick.

#include "app/widgets/views/wavPainter.h"

class wavPainterSelecter : public wavPainter {
 public:
  wavPainterSelecter(s64 length, int horZoom, double horOffset, int y1Zoom, double y1Offset,
                     QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  bool mSelVisible = false;
  int mSelStart = 0;
  int mSelEnd = 0;

 protected:
  void drawContents(QPainter* painter) override;
};
