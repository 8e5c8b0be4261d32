#pragma once

#include <QPointer>
#include <atomic>

#include "app/device/CrossThreadCalls.h"
#include "app/device/JoinableThread.h"

// Watches a waiting popup: every 100 ms it asks the UI thread for the root's "dialogState"
// and ends once that is 0 (or the root is gone). The UI thread answers from the local event
// loop it runs meanwhile; the thread's finished signal ends that loop.
class DialogProcessThread : public JoinableThread {
 public:
  static constexpr unsigned long kPollMilliseconds = 100;

  explicit DialogProcessThread(QObject* dialogRoot);
  // Stops polling and waits for the thread, answering a poll that waits on the UI thread
  // meanwhile. UI thread only.
  ~DialogProcessThread() override;
  DialogProcessThread(const DialogProcessThread&) = delete;
  DialogProcessThread& operator=(const DialogProcessThread&) = delete;

 protected:
  void work() override;

 private:
  // Read and written on the UI thread only (inside the blocking poll).
  QPointer<QObject> dialogRoot_;
  std::atomic<bool> keepWaiting_{true};
  // Made on the UI thread with this object: the polls run there.
  CrossThreadCalls uiCalls_;
};
