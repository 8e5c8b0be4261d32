#pragma once

// A label that reports a click, on release of any button, with itself as the argument.

#include <QLabel>

class WClickedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WClickedLabel(QWidget* parent = nullptr);

 signals:
  void clicked(WClickedLabel* click);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
