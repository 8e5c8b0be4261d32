#include "app/qml/DialogProcessThread.h"

#include <QDebug>
#include <QVariant>

DialogProcessThread::DialogProcessThread(QObject* dialogRoot) : dialogRoot_(dialogRoot) {}

DialogProcessThread::~DialogProcessThread() {
  keepWaiting_ = false;
  wait();
}

void DialogProcessThread::run() {
  while (keepWaiting_) {
    QThread::msleep(kPollMilliseconds);
    if (!keepWaiting_) break;
    int state = 0;
    // This object lives on the UI thread, which owns the root: the lambda runs there.
    QMetaObject::invokeMethod(
        this,
        [this, &state] {
          state = dialogRoot_ != nullptr ? dialogRoot_->property("dialogState").toInt() : 0;
        },
        Qt::BlockingQueuedConnection);
    if (state == 0) break;
  }
  qDebug() << "QML Dialog finished.";
}
