/*
 * Places editors in windows for three arrangements that share one base. An editor is put into a
 * holder, the holder takes over its title and sizes, and the virtual openWindow then shows the
 * holder or, with multiple documents, adds it to the area. Tools and modal dialogs are handled by
 * the single-window base for all three. Closing asks the other top-level windows first and then
 * whatever the arrangement keeps inside the main window.
 */
#include "app/shell/framework/CappMainWindowPrivate.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/shell/framework/CappEditorDialog.h"
#include "app/shell/framework/CappEditorWindow.h"
#include "app/shell/framework/appWindows.h"

namespace Meridel {

namespace {

// Minimise and maximise buttons only make sense for an editor that may grow without limit;
// a window beside the main window may always be minimised.
Qt::WindowFlags editorWindowFlags(Qt::WindowType type, QWidget* editor, bool alwaysMinimise) {
  Qt::WindowFlags flags = type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (alwaysMinimise) flags |= Qt::WindowMinimizeButtonHint;
  if (isUnlimited(editor->maximumSize())) {
    flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
  }
  return flags;
}

// The holder takes the editor's sizes; an empty title keeps the editor's own.
void takeEditorLook(QWidget* holder, QWidget* editor, const QString& title) {
  holder->setWindowTitle(title.isEmpty() ? editor->windowTitle() : title);
  holder->setMinimumSize(editor->minimumSize());
  holder->setMaximumSize(editor->maximumSize());
  // Comes after the limits, because resize is clamped to the limits the holder has at that moment.
  holder->resize(editor->size());
}

// Closes every top-level window other than the main window; false at the first refusal.
bool closeOtherWindows(QMainWindow* window) {
  // topLevelWidgets returns a list of its own, so windows that close during the loop do not change
  // what is being walked.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other != window && !other->close()) return false;
  }
  return true;
}

}  // namespace

bool CappMainWindowPrivate_sdi::openWindow(QWidget* widget) {
  if (widget == nullptr) return false;
  widget->show();
  widget->activateWindow();
  return true;
}

bool CappMainWindowPrivate_sdi::openEditorWindow(QWidget* widget, const QString& title) {
  if (widget == nullptr) return false;
  QMainWindow* holder = window_;
  // The first editor turns the main window itself into the holder: a 640 x 480 editor resizes it
  // to 640 x 480. While a central widget is set, even a closed one, further editors get a window
  // of their own with the main window as parent.
  if (window_->centralWidget() != nullptr) {
    holder = new CappEditorWindow(window_, editorWindowFlags(Qt::Window, widget, true));
  }
  // setCentralWidget makes the holder the editor's parent and owner.
  holder->setCentralWidget(widget);
  takeEditorLook(holder, widget, title);
  return openWindow(holder);
}

bool CappMainWindowPrivate_sdi::openEditorTool(QWidget* widget, const QString& title) {
  if (widget == nullptr) return false;
  // Without the forced minimise button, a tool whose editor has a limited maximum size gets
  // neither button.
  auto* holder = new CappEditorWindow(window_, editorWindowFlags(Qt::Tool, widget, false));
  holder->setCentralWidget(widget);
  takeEditorLook(holder, widget, title);
  return openWindow(holder);
}

// The editor is handed back parentless when the dialog ends, so it outlives the dialog.
bool CappMainWindowPrivate_sdi::execEditorDialog(QWidget* widget, const QString& title) {
  if (widget == nullptr) return false;
  CappEditorDialog dialog(window_);
  takeEditorLook(&dialog, widget, title);
  dialog.setEditor(widget);
  // exec runs its own event loop, so posted events and queued signals still reach the editor while
  // this call waits.
  dialog.exec();
  dialog.setEditor(nullptr);
  return true;
}

bool CappMainWindowPrivate_sdi::closeAll() {
  // The main editor is asked last, so a refusal elsewhere leaves it open.
  if (!closeOtherWindows(window_)) return false;
  QWidget* central = window_->centralWidget();
  return central == nullptr || central->close();
}

QWidget* CappMainWindowPrivate_sdi::activeEditor() {
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr) return nullptr;
  QWidget* parent = active->parentWidget();
  // Accepts a window without a parent, such as a main window, or a direct child of the main
  // window. A dialog opened from an editor window has that window as parent and gives null.
  return (parent == nullptr || parent == window_) ? active : nullptr;
}

CappMainWindowPrivate_mdi::CappMainWindowPrivate_mdi(QMainWindow* window)
    : CappMainWindowPrivate_sdi(window), area_(new QMdiArea) {
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Once the area is the central widget, the main window owns it.
CappMainWindowPrivate_mdi::~CappMainWindowPrivate_mdi() {
  if (area_->parent() == nullptr) delete area_;
}

bool CappMainWindowPrivate_mdi::setVisible(bool visible) {
  // The first show installs the area; later shows find it in place, and hiding leaves it there.
  if (visible && window_->centralWidget() != area_) window_->setCentralWidget(area_);
  return true;
}

bool CappMainWindowPrivate_mdi::openWindow(QWidget* widget) {
  if (widget == nullptr) return false;
  const Qt::WindowType type = widget->windowType();
  // Tools, dialogs and other special types stay floating windows; plain widgets and ordinary
  // windows go on into the area.
  if (type != Qt::Widget && type != Qt::Window)
    return CappMainWindowPrivate_sdi::openWindow(widget);
  const QSize minimum = widget->minimumSize();
  const QSize maximum = widget->maximumSize();
  Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (isUnlimited(maximum)) flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
  // Equal limits mean a fixed size, so the frame should not offer resizing.
  if (minimum == maximum) flags |= Qt::MSWindowsFixedSizeDialogHint;
  QMdiSubWindow* sub = area_->addSubWindow(widget, flags);
  const QMargins margins = sub->contentsMargins();
  // The limits and size describe the editor, so the sub-window needs its frame added. With margins
  // of 4 left, 4 right, 24 top and 4 bottom the frame is 8 x 28, and a 300 x 200 editor gets a 308
  // x 228 sub-window.
  const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
  if (!minimum.isNull()) sub->setMinimumSize(minimum + frame);
  if (!isUnlimited(maximum)) sub->setMaximumSize(maximum + frame);
  sub->resize(widget->size() + frame);
  sub->show();
  area_->setActiveSubWindow(sub);
  return true;
}

bool CappMainWindowPrivate_mdi::openEditorWindow(QWidget* widget, const QString& title) {
  if (widget == nullptr) return false;
  // The holder needs no parent, because addSubWindow gives it one; its Qt::Window type is what
  // lets openWindow put it into the area.
  auto* holder = new CappEditorWindow(nullptr, editorWindowFlags(Qt::Window, widget, false));
  holder->setCentralWidget(widget);
  takeEditorLook(holder, widget, title);
  return openWindow(holder);
}

bool CappMainWindowPrivate_mdi::closeAll() {
  if (!closeOtherWindows(window_)) return false;
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    // A sub-window asks its inner widget to close first, so the editor's refusal comes back here
    // as false.
    if (!sub->close()) return false;
  }
  return true;
}

QWidget* CappMainWindowPrivate_mdi::activeEditor() {
  // With the main window active the answer is the area's current sub-window, or null if there is
  // none; floating windows follow the base rule.
  if (QApplication::activeWindow() == window_) return area_->activeSubWindow();
  return CappMainWindowPrivate_sdi::activeEditor();
}

CappMainWindowPrivate_sys::CappMainWindowPrivate_sys(QMainWindow* window)
    : CappMainWindowPrivate_sdi(window) {
  window_->setWindowOpacity(0.0);
  window_->setFixedSize(1, 1);
}

bool CappMainWindowPrivate_sys::openEditorWindow(QWidget* widget, const QString& title) {
  if (widget == nullptr) return false;
  // The main window is not used as a holder even for the first editor, since taking the editor's
  // limits would undo its fixed 1 x 1 size.
  auto* holder = new CappEditorWindow(window_, editorWindowFlags(Qt::Window, widget, true));
  holder->setCentralWidget(widget);
  takeEditorLook(holder, widget, title);
  return openWindow(holder);
}

bool CappMainWindowPrivate_sys::closeAll() {
  // This arrangement puts no editor inside the main window, so the other top-level windows are all
  // there is to ask.
  return closeOtherWindows(window_);
}

}  // namespace Meridel
