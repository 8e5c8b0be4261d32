/*
 * Remembers the last fresh key press with the item focused at that moment, and swallows repeats of
 * that key once the focus is elsewhere.
 */
#include "app/qml/HeldKeyGuard.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  const auto* host = qobject_cast<QQuickWidget*>(watched);
  QObject* focused = host != nullptr ? host->quickWindow()->activeFocusItem() : nullptr;
  // Some platforms send a repeat as a release and a press, both flagged as auto-repeat, so neither
  // may end the hold.
  if (!key->isAutoRepeat()) {
    // A fresh press belongs to whoever has the keyboard now; its release ends the hold.
    const bool press = event->type() == QEvent::KeyPress;
    key_ = press ? key->key() : 0;
    pressedOn_ = press ? focused : nullptr;
    return false;
  }
  // True stops the event. If the pressed item has been destroyed, the QPointer reads null, which
  // still differs from whichever item took the focus.
  return key->key() == key_ && focused != pressedOn_.data();
}
