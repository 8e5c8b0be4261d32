#pragma once

// The frame that holds the wave viewer's surfaces; it passes their mouse moves on to the dialog.

#include <QFrame>

class WFrame : public QFrame {
  Q_OBJECT

 public:
  explicit WFrame(QWidget* parent = nullptr);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};
