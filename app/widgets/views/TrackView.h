#pragma once

// The track row: one lane per track of the working song with its notes placed by pitch, the
// part each track plays in each section, the sections, the selected area and the play
// position. Commands picked in a lane name that lane's track.

#include <QRect>

#include "app/widgets/views/SectionAssignView.h"

class CTrk;

class TrackView : public SectionAssignView {
  Q_OBJECT

 public:
  TrackView();

  void refresh() override;
  // The notes that lie before the tick at the exposed right edge, and the lane's edges.
  void drawNotes(QPainter& painter, const QRect& lane, const CTrk& track, s64 lastTick);
  void drawPartLabels(QPainter& painter, const QRect& lane, int laneIndex);
  virtual void drawArea(QPainter& painter);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drawSections(QPainter& painter) override;
};
