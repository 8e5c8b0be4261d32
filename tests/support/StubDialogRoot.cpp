/*
 * Records popup requests and answers alerts and connection dialogs by setting dialogResult and
 * dialogState from a zero-delay timer. Update notifications are only counted and get no answer.
 */
#include "tests/support/StubDialogRoot.h"

#include <QTimer>
#include <utility>

namespace testsupport {

StubDialogRoot::StubDialogRoot(QString answer) : answer_(std::move(answer)) {}

void StubDialogRoot::openAlertDialog(const QVariant& alertLevel, const QVariant& title,
                                     const QVariant& message, const QVariant& defaultButtonId,
                                     const QVariant& buttonList) {
  alerts_.push_back({alertLevel, title.toString(), message.toString(), defaultButtonId.toInt(),
                     buttonList.toStringList()});
  answerLater();
}

void StubDialogRoot::openMidiDeviceConnetionDialog(const QVariant&, const QVariant& stage) {
  connectionStages_.push_back(stage.toInt());
  answerLater();
}

void StubDialogRoot::openUpdateNotificationDialog() {
  ++updateNotifications_;
}

void StubDialogRoot::answerLater() {
  // Emptiness is checked now, but the timer reads answer_ when it fires, so a setAnswer in between
  // changes the reply. With this as its context, the timer call is dropped if the object dies
  // first.
  if (answer_.isEmpty()) return;
  // The caller marks the popup open only after this returns; the answer comes from its loop.
  QTimer::singleShot(0, this, [this] {
    dialogResult_ = answer_;
    dialogState_ = 0;
  });
}

}  // namespace testsupport
