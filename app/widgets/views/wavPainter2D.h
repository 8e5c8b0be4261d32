#pragma once

// The chroma matrix as a colour map: each pixel shows the largest cell under it in the colour of
// the highest threshold it passes; cells at or below threshold 1 stay blank.

#include <array>

#include "app/widgets/views/wavChromaPainter.h"

class wavPainter2D : public wavChromaPainter {
 public:
  using wavChromaPainter::wavChromaPainter;

  // Thresholds 1 to 8 at 0 to 7, ascending; zero until the owner sets them.
  std::array<double, 8> mThresh{};

 protected:
  void drawContents(QPainter* painter) override;
};
