#include "app/shell/waitUntil.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

bool waitUntil(const std::function<bool()>& done, int deadlineMilliseconds) {
  constexpr int kPollMilliseconds = 1;
  QMutex mutex;
  // Nothing signals it: each wait is a 1 ms pause that a spurious wake only shortens.
  QWaitCondition pause;
  const QDeadlineTimer deadline(deadlineMilliseconds);
  QMutexLocker locker(&mutex);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    pause.wait(&mutex, kPollMilliseconds);
  }
  return true;
}
