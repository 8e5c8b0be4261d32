/*
 * Abstract timer interfaces: a manager makes a timer tied to a callback, and the timer is started
 * with an interval in microseconds. The callback is passed weakly, so passing it does not keep it
 * alive.
 */
#pragma once

#include <QSharedPointer>
#include <QWeakPointer>

#include <cstdint>

namespace Meridel {

class CloopTimerCallbackIF {
 public:
  virtual ~CloopTimerCallbackIF() = default;
  virtual bool onLoopTimer() = 0;
};

class CloopTimerIF {
 public:
  virtual ~CloopTimerIF() = default;
  virtual bool start(uint64_t intervalMicroseconds) = 0;
  virtual bool stop() = 0;
};

class CloopTimerManagerIF {
 public:
  virtual ~CloopTimerManagerIF() = default;
  virtual QSharedPointer<CloopTimerIF> createTimer(
      const QWeakPointer<CloopTimerCallbackIF>& callback) = 0;
};

}  // namespace Meridel
