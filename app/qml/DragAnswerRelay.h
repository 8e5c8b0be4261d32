#pragma once

#include <QObject>

class QEvent;

// Hands a drag's entry into the scene and every move over it on to the scene, then once more as
// a move at the same place, and answers the source with what the scene answered the second
// time. Qt Quick drops a drop area's answer to the drag's entry into it, so the source would
// read the action it proposed (a move, for a file manager's Shift drag) until the next pointer
// move, and a source told "move" may remove the files before they are read. Installed as an
// event filter on the widget that hosts the scene.
class DragAnswerRelay : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool relaying_ = false;
};
