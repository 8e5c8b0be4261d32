#pragma once

#include <QWeakPointer>

#include <memory>
#include <mutex>

#include "app/device/loopTimerIF.h"

class QTimer;

namespace Meridel {

// A periodic tick on the event loop of the thread that starts it. Each period counts from
// the end of the previous callback, so late ticks never pile up. Start, stop and
// destruction belong to that thread; the callback may stop the timer.
class CloopTimer_sys : public CloopTimerIF {
 public:
  explicit CloopTimer_sys(QWeakPointer<CloopTimerCallbackIF> callback);
  ~CloopTimer_sys() override;

  // The first tick comes at once; false when already running (the interval stays).
  bool start(uint64_t intervalMicroseconds) override;
  bool stop() override;

 private:
  void tick();

  std::mutex lock_;  // orders start, stop and the re-arming after a tick
  std::unique_ptr<QTimer> timer_;
  bool running_ = false;
  int intervalMilliseconds_ = 0;
  QWeakPointer<CloopTimerCallbackIF> callback_;
};

}  // namespace Meridel
