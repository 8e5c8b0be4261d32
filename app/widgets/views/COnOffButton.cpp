/*
 * Follows the base button's down and checked states through its signals: checkUpdate copies them,
 * sets the value to one end of the range and asks for a repaint, and stripeRect picks the stripe
 * from the copies. Mouse events either go to the base class or, for a press-switched button, are
 * replaced by the same signals without clicked().
 */
#include "app/widgets/views/COnOffButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

COnOffButton::COnOffButton(QWidget* parent)
    : QPushButton(parent), lastDown_(isDown()), lastChecked_(isChecked()) {
  setFocusPolicy(Qt::ClickFocus);
  // These signals are the only triggers of checkUpdate here; setDown() alone emits none, so its
  // effect waits for the next one.
  connect(this, &QPushButton::pressed, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
  connect(this, &QPushButton::released, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
  connect(this, &QPushButton::toggled, this, &COnOffButton::checkUpdate, Qt::DirectConnection);
}

void COnOffButton::setCombinedImage(const QPixmap& image) {
  combinedImage_ = image;
  update();
}

void COnOffButton::setCombinedImageOrder(CombinedImageOrder order) {
  combinedImageOrder_ = order;
  update();
}

void COnOffButton::syncCheckedFromValue() {
  if (!isCheckable()) return;
  // The middle itself counts as off. If the checked state changes, toggled() leads to checkUpdate,
  // which moves the value to an end: in 0-100, a value of 70 checks the button and becomes 100.
  setChecked(value() > minimum() + (maximum() - minimum()) * 0.5);
}

bool COnOffButton::switchesOnPress(const QMouseEvent* event) const {
  return isCheckable() && event->button() == Qt::LeftButton && stateTrigger_ == ButtonPush;
}

// Switching on press bypasses the base class entirely: it would toggle again on release
// and emit clicked(), which a press-switched button must not.
void COnOffButton::mousePressEvent(QMouseEvent* event) {
  if (switchesOnPress(event)) {
    // Down is set before toggle() so that the checkUpdate run by toggled() sees both new states at
    // once; pressed() then usually finds nothing left to do.
    setDown(true);
    toggle();
    emit pressed();
  } else {
    QPushButton::mousePressEvent(event);
  }
  emit signalsOfTriggered();
}

void COnOffButton::mouseReleaseEvent(QMouseEvent* event) {
  if (switchesOnPress(event)) {
    setDown(false);
    emit released();
  } else {
    QPushButton::mouseReleaseEvent(event);
  }
}

void COnOffButton::checkUpdate() {
  if (isDown() == lastDown_ && isChecked() == lastChecked_) return;
  lastDown_ = isDown();
  lastChecked_ = isChecked();
  // A change of the down state alone also rewrites the value, so one set by hand lasts only until
  // the next press or release.
  setValue(lastChecked_ ? maximum() : minimum());
  update();
}

QRect COnOffButton::stripeRect() const {
  int stripes = 0;
  int index = 0;
  switch (combinedImageOrder_) {
    case Off_On:
      stripes = 2;
      index = lastChecked_ || lastDown_ ? 1 : 0;
      break;
    case Off_PushOn_PushOff_On:
      stripes = 4;
      // From the top the stripes are off, pushed while on, pushed while off, on.
      if (lastChecked_) {
        index = lastDown_ ? 1 : 3;
      } else {
        index = lastDown_ ? 2 : 0;
      }
      break;
    case Off_On_DisableOff_DisableOn:
      stripes = 4;
      if (isEnabled()) {
        index = lastChecked_ || lastDown_ ? 1 : 0;
      } else {
        index = lastChecked_ || lastDown_ ? 3 : 2;
      }
      break;
    default:
      return {};
  }
  const int height = combinedImage_.height();
  // Multiplying before dividing keeps rounding from adding up: at height 10 with four stripes,
  // stripe 3 starts at 7, not at 6.
  return QRect(0, height * index / stripes, combinedImage_.width(), height / stripes);
}

void COnOffButton::paintEvent(QPaintEvent* event) {
  if (combinedImage_.isNull()) {
    if (icon().isNull()) {
      QPushButton::paintEvent(event);
      return;
    }
    // With an icon but no picture only the label is drawn, so the icon appears without a button
    // frame.
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    return;
  }
  const QRect source = stripeRect();
  if (source.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(rect(), combinedImage_, source);
}
