#pragma once

// The header of the track rows: each track's number and name, one row per track.

#include "app/widgets/views/SmfView.h"

class TrackHeaderView : public SmfView {
  Q_OBJECT

 public:
  TrackHeaderView();
  void refresh() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
