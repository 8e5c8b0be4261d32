#pragma once

#include <QObject>
#include <QString>

// The message and visibility a popup of a separate window binds to. A message write always
// notifies, so the same text shown twice still reaches the popup; visibility only on change.
class DialogModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString message_ READ message WRITE setMessage NOTIFY messageChanged)
  Q_PROPERTY(bool visible_ READ visible WRITE setVisible NOTIFY visibleChanged)

 public:
  using QObject::QObject;

  QString message() const { return message_; }
  bool visible() const { return visible_; }
  void setMessage(const QString& message);
  void setVisible(bool visible);

 signals:
  void messageChanged();
  void visibleChanged();

 private:
  QString message_;
  bool visible_ = false;
};
