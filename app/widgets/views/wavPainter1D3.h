#pragma once

// Chroma profile 1 as a span per row from its smallest to its largest scaled sample; a row without
// samples spans the whole width.

#include "app/widgets/views/wavChromaPainter.h"

class wavPainter1D3 : public wavChromaPainter {
 public:
  using wavChromaPainter::wavChromaPainter;

 protected:
  void drawContents(QPainter* painter) override;
};
