#pragma once

// Draws one lane of marks (bar lines, chords, sections) with their names. A mark scrolled off
// to the left still shows its name at the lane's left edge for as long as it lasts.

#include <vector>

#include "app/widgets/views/wavMetaItem.h"
#include "app/widgets/views/wavPainter.h"

class wavPainterMetaText : public wavPainter {
 public:
  wavPainterMetaText(std::vector<wavMetaItem> items, s64 length, int horZoom, double horOffset,
                     int y1Zoom, double y1Offset, QWidget* parent = nullptr,
                     Qt::WindowFlags flags = {});

  void setItems(std::vector<wavMetaItem> items) { mItems = std::move(items); }

  std::vector<wavMetaItem> mItems;

 protected:
  void drawBackground(QPainter* painter) override;
  void drawContents(QPainter* painter) override;
};
