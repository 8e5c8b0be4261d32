/*
 * Each setter stores before it emits, so a slot that reads back gets the new value.
 */
#include "app/qml/DialogModel.h"

void DialogModel::setMessage(const QString& message) {
  message_ = message;
  emit messageChanged();
}

void DialogModel::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  emit visibleChanged();
}
