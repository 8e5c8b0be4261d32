#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

// Calls handed from any thread to the thread this object lives on, run there one per event in
// the order they were posted; calls still waiting when it goes are dropped. Qt's own queue
// would carry them as well, but behind locks that ThreadSanitizer cannot see in a Qt built
// without it: this queue's lock shows it that a call's data was written before the call runs.
class CrossThreadCalls : public QObject {
  Q_OBJECT

 public:
  // Lives on the thread that makes it, or that of `parent`.
  explicit CrossThreadCalls(QObject* parent = nullptr);

  // Runs later, also when posted from this object's own thread.
  void post(std::function<void()> call);
  // Returns once the call has run, or was dropped; never from this object's own thread, whose
  // events it would wait for.
  void postAndWait(std::function<void()> call);

 signals:
  void posted();

 private:
  void runNext();

  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};
