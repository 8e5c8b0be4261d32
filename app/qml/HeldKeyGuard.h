#pragma once

#include <QObject>
#include <QPointer>

class QEvent;

// Keeps a held key on the control that had the keyboard when it went down: a popup or editor
// that closes on a key press hands the keyboard back at once, and the key's repeats then closed
// the editor behind it too, or answered the question that a held Return had just brought up.
// Tab's repeats walk on, as moving the keyboard is their job. Installed as an event filter on
// the widget that hosts the scene.
class HeldKeyGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int key_ = 0;
  QPointer<QObject> pressedOn_;
};
