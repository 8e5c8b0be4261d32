#pragma once

// The mean of the non-zero cells of each chroma matrix row along the horizontal axis. Runs of
// low rows turn green after 4 columns and red after 16, so stretches without a clear chroma
// stand out.

#include "app/widgets/views/wavChromaPainter.h"

class wavPainter1D : public wavChromaPainter {
 public:
  using wavChromaPainter::wavChromaPainter;

 protected:
  void drawContents(QPainter* painter) override;
};
