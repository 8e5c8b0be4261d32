#pragma once

#include <QByteArray>
#include <QVariant>
#include <QWidget>

namespace Meridel {

// An editor view: it exchanges parameters and events with its document through the host
// widget it sits in, and asks that host for window position, moves, resizes and closing.
class CmyEditorBase : public QWidget {
  Q_OBJECT

 public:
  explicit CmyEditorBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Each answers whether the host handled the request.
  virtual bool getWindowPos(int& x, int& y);
  virtual bool moveWindow(int x, int y);
  virtual bool resizeEditor(int width, int height);
  virtual bool closeWindow();

  virtual bool sendParameter(int id, const QVariant& value);
  virtual bool postParameter(int id, const QVariant& value);
  virtual void receiveParameter(int id, const QVariant& value) = 0;
  virtual bool sendEvent(const char* eventName, int iArg1, int iArg2, const char* data,
                         int dataLength, float fArg);
  virtual bool postEvent(const char* eventName, int iArg1, int iArg2, const char* data,
                         int dataLength, float fArg);
  virtual void receiveEvent(const char* eventName, int iArg1, int iArg2, const char* data,
                            int dataLength, float fArg) = 0;

 signals:
  void onSendParameter(int id, QVariant value);
  void onPostParameter(int id, QVariant value);
  void onSendEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg, QByteArray qData);
  void onPostEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg, QByteArray qData);

 public slots:
  void onReceiveParameter(int id, QVariant value);
  void onReceiveEvent(QByteArray qEventName, int iArg1, int iArg2, float fArg, QByteArray qData);

 private:
  bool askHost(QEvent& request);
};

}  // namespace Meridel
