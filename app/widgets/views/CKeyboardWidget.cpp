/*
 * Holds one picture per key and paints the one for the selected key. A press is turned into a key
 * by keyboardGeometry, stored and announced, while setSelectedKey changes the picture without a
 * signal.
 */
#include "app/widgets/views/CKeyboardWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/views/keyboardGeometry.h"

// The resource macro declares its function at file scope, so it cannot sit in a class.
static void registerChordPaletteImages() {
  Q_INIT_RESOURCE(chordPaletteImages);
}

void CKeyboardWidget::registerImages() {
  // A static's initializer runs once, so further widgets and callers do not register again.
  static const bool registered = [] {
    registerChordPaletteImages();
    return true;
  }();
  (void)registered;
}

CKeyboardWidget::CKeyboardWidget(QWidget* parent) : QWidget(parent) {
  registerImages();
  // keyImages has 12 slots, so kKeys must not exceed 12.
  for (int key = 0; key < keyboardGeometry::kKeys; ++key) {
    keyImages[key] =
        new QPixmap(QString::asprintf(":/img/NewDesign/ChordPalette/ChordPaletteKb%02d.png", key));
  }
}

CKeyboardWidget::~CKeyboardWidget() {
  for (QPixmap* image : keyImages) delete image;
}

void CKeyboardWidget::setSelectedKey(int key) {
  selectedKey = key;
  update();
}

void CKeyboardWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int key = keyboardGeometry::keyAt(at.x(), at.y());
  if (key >= 0) selectedKey = key;
  emit keyboardSelected(selectedKey);
  update();
}

void CKeyboardWidget::paintEvent(QPaintEvent*) {
  // setSelectedKey stores its number unchecked; one out of range draws nothing here instead of
  // indexing past the pictures.
  if (selectedKey < 0 || selectedKey >= keyboardGeometry::kKeys) return;
  QPainter painter(this);
  painter.drawTiledPixmap(QRect(0, 0, keyboardGeometry::kWidth, keyboardGeometry::kHeight),
                          *keyImages[selectedKey]);
}
