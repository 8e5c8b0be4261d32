/*
 * Connects an editor to the host it is built in and offers plain calls on top of that link.
 * Parameters and events leave as signals, sent ones handled at once and posted ones from the event
 * loop. Window requests are events sent straight to the current parent, which answers before the
 * call returns. The signal links are made in the constructor, so the host must be the parent from
 * the start; a later change of parent does not create them.
 */
#include "app/shell/framework/CmyEditorBase.h"

#include <QCoreApplication>

#include "app/shell/framework/CappParentEditor.h"
#include "app/shell/framework/CmyUserEvent.h"

namespace Meridel {

CmyEditorBase::CmyEditorBase(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  // Queued connections store copies of their arguments and need these types known to Qt's
  // meta-type system.
  qRegisterMetaType<QVariant>();
  qRegisterMetaType<QByteArray>();
  auto* host = qobject_cast<CappParentEditor*>(parent);
  // Such an editor still works as a widget, but its signals have no receiver from here.
  if (host == nullptr) return;
  connect(host, &CappParentEditor::onReceiveParameter, this, &CmyEditorBase::onReceiveParameter);
  connect(host, &CappParentEditor::onReceiveEvent, this, &CmyEditorBase::onReceiveEvent);
  // Direct delivery means that, in one thread, the document has handled the value when
  // sendParameter returns.
  connect(this, &CmyEditorBase::onSendParameter, host, &CappParentEditor::onSendParameter,
          Qt::DirectConnection);
  connect(this, &CmyEditorBase::onSendEvent, host, &CappParentEditor::onSendEvent,
          Qt::DirectConnection);
  // Posting uses the same host slots as sending; just the moment of delivery differs.
  connect(this, &CmyEditorBase::onPostParameter, host, &CappParentEditor::onSendParameter,
          Qt::QueuedConnection);
  connect(this, &CmyEditorBase::onPostEvent, host, &CappParentEditor::onSendEvent,
          Qt::QueuedConnection);
}

bool CmyEditorBase::askHost(QEvent& request) {
  if (parent() == nullptr) return false;
  // The class qualifier is needed because this class has a sendEvent of its own. The call is
  // synchronous, so a request on the caller's stack lives long enough.
  QCoreApplication::sendEvent(parent(), &request);
  return request.isAccepted();
}

bool CmyEditorBase::getWindowPos(int& x, int& y) {
  CmyGetWindowPosEvent request;
  const bool answered = askHost(request);
  // Copied even when the request failed, in which case they are whatever the event was left with;
  // check the result before using them.
  x = request.x;
  y = request.y;
  return answered;
}

bool CmyEditorBase::moveWindow(int x, int y) {
  CmyMoveWindowEvent request(x, y);
  return askHost(request);
}

// The sizes are those wanted for the host; the host works out the window size around them.
bool CmyEditorBase::resizeEditor(int width, int height) {
  CmyResizeEditorEvent request(width, height);
  return askHost(request);
}

bool CmyEditorBase::closeWindow() {
  CmyCloseWindowEvent request;
  // False also when the window refused to close. The editor can be asked to close while this call
  // is still running.
  return askHost(request);
}

bool CmyEditorBase::sendParameter(int id, const QVariant& value) {
  emit onSendParameter(id, value);
  // The result true means emitted, whether or not a host is connected.
  return true;
}

bool CmyEditorBase::postParameter(int id, const QVariant& value) {
  emit onPostParameter(id, value);
  return true;
}

bool CmyEditorBase::sendEvent(const char* eventName, int iArg1, int iArg2, const char* data,
                              int dataLength, float fArg) {
  emit onSendEvent(QByteArray(eventName), iArg1, iArg2, fArg, QByteArray(data, dataLength));
  return true;
}

bool CmyEditorBase::postEvent(const char* eventName, int iArg1, int iArg2, const char* data,
                              int dataLength, float fArg) {
  // The copies made here outlive the caller's buffers until the event loop delivers them.
  emit onPostEvent(QByteArray(eventName), iArg1, iArg2, fArg, QByteArray(data, dataLength));
  return true;
}

void CmyEditorBase::onReceiveParameter(int id, QVariant value) {
  receiveParameter(id, value);
}

void CmyEditorBase::onReceiveEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                                   QByteArray qData) {
  // The pointers hold until receiveEvent returns. Data sent as null arrives as an empty string
  // with length 0.
  receiveEvent(qEventName.constData(), iArg1, iArg2, qData.constData(),
               static_cast<int>(qData.size()), fArg);
}

}  // namespace Meridel
