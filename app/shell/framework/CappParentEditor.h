#pragma once

#include <QByteArray>
#include <QVariant>
#include <QWidget>

namespace Meridel {

class CappDocumentBase;
class CmyGetWindowPosEvent;
class CmyMoveWindowEvent;
class CmyResizeEditorEvent;
class CmyCloseWindowEvent;

// Hosts one editor for a document: relays parameters and events both ways, and answers
// the editor's window requests on behalf of the window it sits in.
class CappParentEditor : public QWidget {
  Q_OBJECT

 public:
  CappParentEditor(CappDocumentBase* document, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = {});

  // Takes over the editor's title and sizes; null only removes the current one.
  virtual void setEditor(QWidget* editor);
  QWidget* editor() const { return editor_; }

 signals:
  void onReceiveParameter(int id, QVariant value);
  void onReceiveEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg, QByteArray qData);
  void onSendParameterToDocument(int id, QVariant value);
  void onSendEventToDocument(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                             QByteArray qData);
  void onViewAttached(QWidget* view);
  void onViewRemoved(QWidget* view);

 public slots:
  void onSendParameter(int id, QVariant value);
  void onSendEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg, QByteArray qData);

 protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  virtual void onGetWindowPosEvent(CmyGetWindowPosEvent* event);
  virtual void onMoveWindowEvent(CmyMoveWindowEvent* event);
  virtual void onResizeEditorEvent(CmyResizeEditorEvent* event);
  virtual void onCloseWindowEvent(CmyCloseWindowEvent* event);

 private:
  QWidget* editor_ = nullptr;
};

}  // namespace Meridel
