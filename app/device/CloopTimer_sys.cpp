/*
 * Repeats a callback with a single-shot timer that tick arms again after each callback returns,
 * until stop is called or the callback object is gone.
 */
#include "app/device/CloopTimer_sys.h"

#include <QTimer>

#include <algorithm>

namespace Meridel {

CloopTimer_sys::CloopTimer_sys(QWeakPointer<CloopTimerCallbackIF> callback)
    : callback_(std::move(callback)) {}

CloopTimer_sys::~CloopTimer_sys() = default;

bool CloopTimer_sys::start(uint64_t intervalMicroseconds) {
  std::lock_guard lock(lock_);
  if (running_) return false;
  if (!timer_) {
    // Created here and not in the constructor, because a QTimer belongs to the thread that creates
    // it.
    timer_ = std::make_unique<QTimer>();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
  }
  // Rounds to the nearest millisecond: 1500 gives 2, 1499 gives 1, and 499 gives 0.
  const uint64_t milliseconds = (intervalMicroseconds + 500) / 1000;
  intervalMilliseconds_ = static_cast<int>(std::min<uint64_t>(milliseconds, INT32_MAX));
  running_ = true;
  timer_->start(0);
  return true;
}

bool CloopTimer_sys::stop() {
  std::lock_guard lock(lock_);
  if (!running_) return false;
  running_ = false;
  timer_->stop();
  return true;
}

void CloopTimer_sys::tick() {
  auto callback = callback_.toStrongRef();
  if (callback.isNull()) {
    stop();
    return;
  }
  // Called without the lock, since the callback may call stop, which takes it.
  callback->onLoopTimer();
  std::lock_guard lock(lock_);
  if (running_) timer_->start(intervalMilliseconds_);
}

}  // namespace Meridel
