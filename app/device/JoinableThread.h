#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>

// A thread whose end its waiter can see, also under ThreadSanitizer. Qt's threads are detached
// and report their end through Qt's own locks, which a Qt built without the sanitizer hides
// from it: join() pairs a release at the end of the work with an acquire once the wait is over,
// so what the thread wrote is seen as written before join() returned. Wait with join(), never
// with QThread::wait(), which gives the sanitizer nothing.
class JoinableThread : public QThread {
 public:
  using QThread::QThread;

  // True once the thread has ended (or was never started) before the deadline.
  bool join(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

 protected:
  // The thread's body.
  virtual void work() = 0;

 private:
  void run() final;

  std::atomic<unsigned> runsEnded_{0};
};
