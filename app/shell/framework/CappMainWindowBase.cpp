/*
 * Forwards the work of a main window to one arrangement object, picked by number at construction
 * and kept for the window's life. Direct calls place a widget and then look up the window that
 * holds it, while the slots do the same placing for documents, which do their own lookup. Showing
 * and closing pass through the arrangement too, so it can prepare its area and ask its editors.
 */
#include "app/shell/framework/CappMainWindowBase.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "app/shell/framework/CappMainWindowPrivate.h"
#include "app/shell/framework/appWindows.h"

namespace Meridel {

namespace {

QSharedPointer<CappMainWindowPrivateIF> makeArrangement(int arrangement, QMainWindow* window) {
  switch (arrangement) {
    case 1:
      return QSharedPointer<CappMainWindowPrivate_mdi>::create(window);
    case 2:
      return QSharedPointer<CappMainWindowPrivate_sys>::create(window);
    default:
      return QSharedPointer<CappMainWindowPrivate_sdi>::create(window);
  }
}

}  // namespace

// The QMainWindow part is complete before the arrangement receives it; arrangement 2 needs that,
// as it sets opacity and size in its constructor.
CappMainWindowBase::CappMainWindowBase(int arrangement, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), arrangement_(makeArrangement(arrangement, this)) {}

// The arrangement goes before the QMainWindow part deletes its children, so the multiple-document
// arrangement can still check its area's parent.
CappMainWindowBase::~CappMainWindowBase() = default;

void CappMainWindowBase::setVisible(bool visible) {
  // Arranging first: the area has to be in place before the window shows.
  const bool arranged = arrangement_->setVisible(visible);
  QMainWindow::setVisible(visible && arranged);
}

void CappMainWindowBase::closeEvent(QCloseEvent* event) {
  // Windows that closed before the refusal stay closed.
  if (!arrangement_->closeAll()) {
    event->ignore();
    return;
  }
  event->accept();
  // Delivers what closing the windows has posted, queued signals among it, before quit ends the
  // event loop.
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}

QWidget* CappMainWindowBase::openWindow(QWidget* widget) {
  arrangement_->openWindow(widget);
  return nearestWindow(widget);
}

QWidget* CappMainWindowBase::openEditorWindow(QWidget* widget, const QString& title) {
  arrangement_->openEditorWindow(widget, title);
  return nearestWindow(widget);
}

QWidget* CappMainWindowBase::openEditorTool(QWidget* widget, const QString& title) {
  arrangement_->openEditorTool(widget, title);
  return nearestWindow(widget);
}

QWidget* CappMainWindowBase::execEditorDialog(QWidget* widget, const QString& title) {
  arrangement_->execEditorDialog(widget, title);
  // The dialog has ended and released the editor by now, so the lookup starts from a widget
  // without a parent.
  return nearestWindow(widget);
}

QWidget* CappMainWindowBase::activeEditor() {
  // The answer is a window or sub-window rather than the editor inside it, or null when none fits.
  return arrangement_->activeEditor();
}

void CappMainWindowBase::doOpenWindow(QWidget* widget) {
  arrangement_->openWindow(widget);
}

void CappMainWindowBase::doOpenEditorWindow(QWidget* widget, QString title) {
  arrangement_->openEditorWindow(widget, title);
}

void CappMainWindowBase::doOpenEditorTool(QWidget* widget, QString title) {
  arrangement_->openEditorTool(widget, title);
}

void CappMainWindowBase::doExecEditorDialog(QWidget* widget, QString title) {
  arrangement_->execEditorDialog(widget, title);
}

}  // namespace Meridel
