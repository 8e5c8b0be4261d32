/*
 * Passes a window's close request on to its central widget, whose answer decides whether the
 * window closes.
 */
#include "app/shell/framework/CappEditorWindow.h"

#include <QCloseEvent>

namespace Meridel {

CappEditorWindow::CappEditorWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags) {}

void CappEditorWindow::closeEvent(QCloseEvent* event) {
  if (centralWidget() != nullptr) event->setAccepted(centralWidget()->close());
}

}  // namespace Meridel
