/*
 * Turns calls on a document into signals, and the slots that hosts call into virtual calls on the
 * subclass. Requests to show a widget go to the main window given as parent, while parameters and
 * events go to whichever hosts have connected themselves. On the way out plain buffers are packed
 * into Qt types, and on the way in they are unpacked again.
 */
#include "app/shell/framework/CappDocumentBase.h"

#include "app/shell/framework/CappMainWindowBase.h"
#include "app/shell/framework/appWindows.h"

namespace Meridel {

CappDocumentBase::CappDocumentBase(QObject* parent) : QObject(parent) {
  auto* window = qobject_cast<CappMainWindowBase*>(parent);
  // With any other parent the four window signals stay unconnected here, and the open functions
  // merely look up where the widget already is.
  if (window == nullptr) return;
  connect(this, &CappDocumentBase::doOpenWindow, window, &CappMainWindowBase::doOpenWindow);
  connect(this, &CappDocumentBase::doOpenEditorWindow, window,
          &CappMainWindowBase::doOpenEditorWindow);
  connect(this, &CappDocumentBase::doOpenEditorTool, window, &CappMainWindowBase::doOpenEditorTool);
  connect(this, &CappDocumentBase::doExecEditorDialog, window,
          &CappMainWindowBase::doExecEditorDialog);
}

QWidget* CappDocumentBase::openWindow(QWidget* widget) {
  emit doOpenWindow(widget);
  // Within one thread the signal is a direct call, so the widget has been placed before this
  // lookup runs.
  return nearestWindow(widget);
}

QWidget* CappDocumentBase::openEditorWindow(QWidget* widget, const QString& title) {
  emit doOpenEditorWindow(widget, title);
  return nearestWindow(widget);
}

QWidget* CappDocumentBase::openEditorTool(QWidget* widget, const QString& title) {
  emit doOpenEditorTool(widget, title);
  return nearestWindow(widget);
}

void CappDocumentBase::execEditorDialog(QWidget* widget, const QString& title) {
  // In one thread this returns after the dialog has ended, because the connected slot runs it
  // modally.
  emit doExecEditorDialog(widget, title);
}

bool CappDocumentBase::sendParameterToEditor(int id, const QVariant& value) {
  emit onSendParameterToEditor(id, value);
  // True says that the signal was emitted, not that an editor took the value.
  return true;
}

bool CappDocumentBase::sendEventToEditor(const char* eventName, int iArg1, int iArg2,
                                         const char* data, int dataLength, float fArg) {
  // Note the order: fArg is last in the call but comes before the data in the signal.
  emit onSendEventToEditor(QByteArray(eventName), iArg1, iArg2, fArg, QByteArray(data, dataLength));
  return true;
}

bool CappDocumentBase::postEventToEditor(const char* eventName, int iArg1, int iArg2,
                                         const char* data, int dataLength, float fArg) {
  // The byte arrays copy name and data, which matters here because hosts connect this signal
  // queued and read it after the caller's buffers may be gone.
  emit onPostEventToEditor(QByteArray(eventName), iArg1, iArg2, fArg, QByteArray(data, dataLength));
  return true;
}

void CappDocumentBase::onReceiveParameterFromEditor(int id, QVariant value) {
  receiveParameterFromEditor(id, value);
}

// constData of an empty array is an empty string, never null.
void CappDocumentBase::onReceiveEventFromEditor(QByteArray qEventName, int iArg1, int iArg2,
                                                float fArg, QByteArray qData) {
  receiveEventFromEditor(qEventName.constData(), iArg1, iArg2, qData.constData(),
                         static_cast<int>(qData.size()), fArg);
}

void CappDocumentBase::onViewAttached(QWidget* view) {
  viewAttached(view);
}

void CappDocumentBase::onViewRemoved(QWidget* view) {
  viewRemoved(view);
}

}  // namespace Meridel
