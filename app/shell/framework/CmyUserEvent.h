#pragma once

#include <QEvent>

namespace Meridel {

// Synchronous requests from an editor to the widget hosting it. The accepted flag carries
// the answer; a request starts unanswered, so a host that ignores it reports failure.
class CmyUserEvent : public QEvent {
 public:
  explicit CmyUserEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) { setAccepted(false); }
};

class CmyGetWindowPosEvent : public CmyUserEvent {
 public:
  static constexpr int kType = 1000;
  CmyGetWindowPosEvent() : CmyUserEvent(kType) {}
  int x = 0;
  int y = 0;
};

class CmyMoveWindowEvent : public CmyUserEvent {
 public:
  static constexpr int kType = 1001;
  CmyMoveWindowEvent(int x, int y) : CmyUserEvent(kType), x(x), y(y) {}
  int x;
  int y;
};

class CmyResizeEditorEvent : public CmyUserEvent {
 public:
  static constexpr int kType = 1002;
  CmyResizeEditorEvent(int width, int height) : CmyUserEvent(kType), width(width), height(height) {}
  int width;
  int height;
};

class CmyCloseWindowEvent : public CmyUserEvent {
 public:
  static constexpr int kType = 1003;
  CmyCloseWindowEvent() : CmyUserEvent(kType) {}
};

}  // namespace Meridel
