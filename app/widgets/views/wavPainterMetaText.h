#pragma once

// A wave viewer lane: a line at each item's tick with its label beside it. An item that starts
// left of the view but reaches into it keeps its label at the left edge.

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
