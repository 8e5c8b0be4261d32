#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>

class QQuickItem;
class QQuickWidget;

namespace qmltest {

// Answers the scene's popup of the object name with the button of the caption, as a user would:
// once a frame has been drawn with the popup showing and the button still stands where it was
// drawn. The popup's row places its buttons only in the frame after it shows, so a click at first
// sight lands where another button lies, or on none. `seen` looks at the popup just before the
// click. The answer is clicked from the event loop, the question's own loop included.
class QuestionAnswerer {
 public:
  QuestionAnswerer(QQuickWidget& scene, QString popup, QString caption,
                   std::function<void(QQuickItem* dialog)> seen = {});
  ~QuestionAnswerer();
  QuestionAnswerer(const QuestionAnswerer&) = delete;
  QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

  bool answered() const { return answered_; }

 private:
  QQuickItem* shownPopup() const;
  QQuickItem* shownButton() const;
  void noteDrawnPlace();
  void answerIfSettled();

  QQuickWidget& scene_;
  QByteArray popup_;
  QString caption_;
  std::function<void(QQuickItem*)> seen_;
  QMetaObject::Connection drawn_;
  QTimer poll_;
  // Where the button stood in the last frame drawn while the popup showed; empty before one.
  QRect drawnAt_;
  bool answered_ = false;
};

}  // namespace qmltest
