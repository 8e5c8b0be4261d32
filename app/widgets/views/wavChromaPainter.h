#pragma once

// The surfaces that draw the analysis' chroma record: the record is borrowed, read through
// wavChromaView, and drawn over the standard background.

#include "app/widgets/views/wavChromaView.h"
#include "app/widgets/views/wavPainter.h"

class wavChromaPainter : public wavPainter {
 public:
  wavChromaPainter(const tAnalyzedCroma* croma, int horZoom, double horOffset, int y1Zoom,
                   double y1Offset, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

 protected:
  void drawBackground(QPainter* painter) override;
  wavChromaView chroma() const { return wavChromaView(croma_); }

 private:
  const tAnalyzedCroma* croma_;
};
