#pragma once

// The bar ruler: bar lines with their numbers and beat ticks of the analysed song.

#include "app/widgets/views/SmfView.h"

class RulerView : public SmfView {
  Q_OBJECT

 public:
  RulerView();
  void refresh() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
