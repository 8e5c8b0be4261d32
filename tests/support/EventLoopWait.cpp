#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace testsupport {

namespace {

// Short against the waits' deadlines and the periods the suites' conditions depend on.
constexpr int kTickMs = 5;

}  // namespace

bool runEventsUntil(const std::function<bool()>& done, const std::function<bool()>& giveUp) {
  QTimer tick;
  tick.start(kTickMs);
  while (!done()) {
    if (giveUp()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  return runEventsUntil(done, [&deadline] { return deadline.hasExpired(); });
}

bool runApplicationUntilQuit(std::chrono::milliseconds limit) {
  bool stuck = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&stuck] {
    stuck = true;
    QCoreApplication::quit();
  });
  guard.start(limit);
  QCoreApplication::exec();
  // The last window's close posts a quit of its own, which a loop ended by an exit leaves
  // queued: a later case's events would end the application's loops with it, and every wait
  // after that at once.
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
  return !stuck;
}

}  // namespace testsupport
