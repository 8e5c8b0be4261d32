#include "app/qml/DialogProcessThread.h"

#include <QDebug>
#include <QVariant>

#include "app/qml/internal/qmlLog.h"

DialogProcessThread::DialogProcessThread(QObject* dialogRoot) : dialogRoot_(dialogRoot) {}

DialogProcessThread::~DialogProcessThread() {
  keepWaiting_ = false;
  join();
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
