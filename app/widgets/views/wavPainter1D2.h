#pragma once

// Chroma profile 2 as a band per row: its smallest and largest scaled sample as points.

#include "app/widgets/views/wavChromaPainter.h"

class wavPainter1D2 : public wavChromaPainter {
 public:
  using wavChromaPainter::wavChromaPainter;

 protected:
  void drawContents(QPainter* painter) override;
};
