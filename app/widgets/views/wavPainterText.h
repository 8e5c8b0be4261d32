#pragma once

// The name of a wave viewer lane, drawn at the lane's left end.

#include <QString>

#include "app/widgets/views/wavPainter.h"

class wavPainterText : public wavPainter {
 public:
  wavPainterText(const QString& text, s64 length, int horZoom, double horOffset, int y1Zoom,
                 double y1Offset, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void setText(const QString& text) { mText = text; }

  QString mText;

 protected:
  void drawContents(QPainter* painter) override;
};
