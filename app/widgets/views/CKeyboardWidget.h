#pragma once

// The chord palette's one-octave keyboard: a press picks a root (semitone 0-11 from C) and
// the widget shows the picture of the picked key.

#include <QPixmap>
#include <QWidget>

#include <array>

class CKeyboardWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CKeyboardWidget(QWidget* parent = nullptr);
  ~CKeyboardWidget() override;
  CKeyboardWidget(const CKeyboardWidget&) = delete;
  CKeyboardWidget& operator=(const CKeyboardWidget&) = delete;

  // The palette's pictures live in a resource of the static library; whoever shows them
  // first registers it.
  static void registerImages();

  int getSelectedKey() const { return selectedKey; }
  void setSelectedKey(int key);

 signals:
  // After every press, also when the key stayed.
  void keyboardSelected(int key);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int selectedKey = 0;
  std::array<QPixmap*, 12> keyImages{};
};
