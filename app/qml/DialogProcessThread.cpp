#include "app/qml/DialogProcessThread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

#include "app/qml/internal/qmlLog.h"

namespace {

// How often the destructor looks for a poll to answer while it waits for the thread's end.
constexpr int kAnswerStepMilliseconds = 5;

}  // namespace

DialogProcessThread::DialogProcessThread(QObject* dialogRoot) : dialogRoot_(dialogRoot) {}

// The wait's loop may have ended with a poll unanswered (the application's exit ends every loop
// of the thread at once): joining without answering it would wait for ever on a thread that
// waits here. Its call is run here instead, as the loop would have run it.
DialogProcessThread::~DialogProcessThread() {
  keepWaiting_ = false;
  while (!join(QDeadlineTimer(kAnswerStepMilliseconds))) {
    QCoreApplication::sendPostedEvents(&uiCalls_, QEvent::MetaCall);
  }
}

void DialogProcessThread::work() {
  while (keepWaiting_) {
    QThread::msleep(kPollMilliseconds);
    if (!keepWaiting_) break;
    int state = 0;
    uiCalls_.postAndWait([this, &state] {
      state = dialogRoot_ != nullptr ? dialogRoot_->property("dialogState").toInt() : 0;
    });
    if (state == 0) break;
  }
  qCDebug(qmlLog) << "QML Dialog finished.";
}
