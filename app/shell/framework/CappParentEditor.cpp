/*
 * Stands between a document and one editor. Signals from the document are emitted again as this
 * host's own, to which an editor built as its child connects, and the editor's signals run through
 * the slots back to the document. Window requests take another path: they arrive as custom events,
 * and the handlers write the result into the event, with the accepted flag telling the editor
 * whether it worked.
 */
#include "app/shell/framework/CappParentEditor.h"

#include <QCloseEvent>

#include "app/shell/framework/CappDocumentBase.h"
#include "app/shell/framework/CmyUserEvent.h"
#include "app/shell/framework/appWindows.h"

namespace Meridel {

CappParentEditor::CappParentEditor(CappDocumentBase* document, QWidget* parent,
                                   Qt::WindowFlags flags)
    : QWidget(parent, flags) {
  // Without a document nothing is relayed, but window requests are still answered.
  if (document == nullptr) return;
  connect(document, &CappDocumentBase::onSendParameterToEditor, this,
          &CappParentEditor::onReceiveParameter);
  connect(document, &CappDocumentBase::onSendEventToEditor, this,
          &CappParentEditor::onReceiveEvent);
  // Sent and posted events end in the same signal, so the editor cannot tell them apart. The queue
  // delays posted ones, so an event sent later can overtake one posted earlier.
  connect(document, &CappDocumentBase::onPostEventToEditor, this, &CappParentEditor::onReceiveEvent,
          Qt::QueuedConnection);
  connect(this, &CappParentEditor::onSendParameterToDocument, document,
          &CappDocumentBase::onReceiveParameterFromEditor);
  connect(this, &CappParentEditor::onSendEventToDocument, document,
          &CappDocumentBase::onReceiveEventFromEditor);
  connect(this, &CappParentEditor::onViewAttached, document, &CappDocumentBase::onViewAttached);
  connect(this, &CappParentEditor::onViewRemoved, document, &CappDocumentBase::onViewRemoved);
}

void CappParentEditor::setEditor(QWidget* editor) {
  // Emitted while editor_ still holds the old view. The old editor is neither deleted nor
  // reparented here.
  if (editor_ != nullptr) emit onViewRemoved(editor_);
  editor_ = editor;
  if (editor_ == nullptr) return;
  setWindowTitle(editor_->windowTitle());
  // A window that later wraps this host reads title and sizes from it, so the host has to carry
  // the editor's values.
  setMinimumSize(editor_->minimumSize());
  setMaximumSize(editor_->maximumSize());
  resize(editor_->size());
  emit onViewAttached(editor_);
}

void CappParentEditor::onSendParameter(int id, QVariant value) {
  emit onSendParameterToDocument(id, value);
}

void CappParentEditor::onSendEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                                   QByteArray qData) {
  emit onSendEventToDocument(qEventName, iArg1, iArg2, fArg, qData);
}

void CappParentEditor::customEvent(QEvent* event) {
  // The type number is all that tells the request classes apart, so each cast relies on kType
  // belonging to a single class.
  switch (static_cast<int>(event->type())) {
    case CmyGetWindowPosEvent::kType:
      onGetWindowPosEvent(static_cast<CmyGetWindowPosEvent*>(event));
      return;
    case CmyMoveWindowEvent::kType:
      onMoveWindowEvent(static_cast<CmyMoveWindowEvent*>(event));
      return;
    case CmyResizeEditorEvent::kType:
      onResizeEditorEvent(static_cast<CmyResizeEditorEvent*>(event));
      return;
    case CmyCloseWindowEvent::kType:
      onCloseWindowEvent(static_cast<CmyCloseWindowEvent*>(event));
      return;
    default:
      QWidget::customEvent(event);
  }
}

void CappParentEditor::onGetWindowPosEvent(CmyGetWindowPosEvent* event) {
  // Cleared first, so that leaving early without a window reports failure.
  event->setAccepted(false);
  QWidget* window = nearestWindow(this);
  if (window == nullptr) return;
  event->x = window->x();
  event->y = window->y();
  event->accept();
}

void CappParentEditor::onMoveWindowEvent(CmyMoveWindowEvent* event) {
  event->setAccepted(false);
  QWidget* window = nearestWindow(this);
  if (window == nullptr) return;
  // Uses the same coordinates as the position handler, so a position read there can be passed back
  // unchanged.
  window->move(event->x, event->y);
  event->accept();
}

// The window grows or shrinks by what the editor asks beyond this host's current size, so
// frames and margins around the host are kept.
void CappParentEditor::onResizeEditorEvent(CmyResizeEditorEvent* event) {
  event->setAccepted(false);
  QWidget* window = nearestWindow(this);
  if (window == nullptr) return;
  // With a 420 x 340 window around a 400 x 300 host, a request for 500 x 350 gives 420 + 500 - 400
  // = 520 by 340 + 350 - 300 = 390.
  window->resize(window->width() + event->width - width(),
                 window->height() + event->height - height());
  event->accept();
}

void CappParentEditor::onCloseWindowEvent(CmyCloseWindowEvent* event) {
  event->setAccepted(false);
  QWidget* window = nearestWindow(this);
  if (window == nullptr) return;
  // Closing travels down from the window and can reach the editor through closeEvent, so the
  // editor may refuse its own request.
  event->setAccepted(window->close());
}

void CappParentEditor::closeEvent(QCloseEvent* event) {
  // With no editor the event keeps Qt's default, which is accepted.
  if (editor_ != nullptr) event->setAccepted(editor_->close());
}

}  // namespace Meridel
