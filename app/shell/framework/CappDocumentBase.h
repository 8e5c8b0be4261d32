/*
 * Declares both directions of document traffic: functions that end in signals, and slots that end
 * in the pure virtual functions a subclass supplies. The window signals are connected to the main
 * window by the document itself, the parameter and event signals by each host that is given the
 * document. Signals carry their arguments by value, so a queued delivery has its own copies.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace Meridel {

// A document that talks to its editors only through parameter and event signals, and asks
// its main window (the parent) to show them.
class CappDocumentBase : public QObject {
  Q_OBJECT

 public:
  explicit CappDocumentBase(QObject* parent);

  // Each answers the window that holds the widget afterwards.
  QWidget* openWindow(QWidget* widget);
  QWidget* openEditorWindow(QWidget* widget, const QString& title);
  QWidget* openEditorTool(QWidget* widget, const QString& title);
  void execEditorDialog(QWidget* widget, const QString& title);

  virtual bool sendParameterToEditor(int id, const QVariant& value);
  // The data may contain zero bytes, since dataLength sets the size; a negative length makes
  // QByteArray read up to the terminator.
  virtual bool sendEventToEditor(const char* eventName, int iArg1, int iArg2, const char* data,
                                 int dataLength, float fArg);
  // Same arguments as sendEventToEditor, but hosts hand the event on from the event loop, after
  // this call has returned.
  virtual bool postEventToEditor(const char* eventName, int iArg1, int iArg2, const char* data,
                                 int dataLength, float fArg);
  virtual void receiveParameterFromEditor(int id, const QVariant& value) = 0;
  // Both pointers belong to arrays that live until this call returns, so copy whatever has to be
  // kept.
  virtual void receiveEventFromEditor(const char* eventName, int iArg1, int iArg2, const char* data,
                                      int dataLength, float fArg) = 0;
  // The view is the editor inside the host, not the host itself.
  virtual void viewAttached(QWidget* view) = 0;
  virtual void viewRemoved(QWidget* view) = 0;

 signals:
  void doOpenWindow(QWidget* widget);
  void doOpenEditorWindow(QWidget* widget, QString title);
  void doOpenEditorTool(QWidget* widget, QString title);
  void doExecEditorDialog(QWidget* widget, QString title);
  void onSendParameterToEditor(int id, QVariant value);
  void onSendEventToEditor(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                           QByteArray qData);
  void onPostEventToEditor(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                           QByteArray qData);

 public slots:
  void onReceiveParameterFromEditor(int id, QVariant value);
  void onReceiveEventFromEditor(QByteArray qEventName, int iArg1, int iArg2, float fArg,
                                QByteArray qData);
  void onViewAttached(QWidget* view);
  void onViewRemoved(QWidget* view);
};

}  // namespace Meridel
