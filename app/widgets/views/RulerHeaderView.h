#pragma once

// The corner beside a ruler: a frame around the whole view.

#include <QWidget>

class RulerHeaderView : public QWidget {
  Q_OBJECT

 public:
  RulerHeaderView();

 protected:
  void paintEvent(QPaintEvent* event) override;
};
