#include "app/shell/DropAcceptApplication.h"

#include <QEvent>
#include <QWidget>

bool DropAcceptApplication::event(QEvent* event) {
  if (event->type() != QEvent::FileOpen) return QApplication::event(event);
  // Posted, not sent: the window opens the file from its own event loop turn.
  if (mainWindow_ != nullptr) QCoreApplication::postEvent(mainWindow_, event->clone(), 0);
  return true;
}
