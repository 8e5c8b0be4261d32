/*
 * Offers new loop timers through the manager interface and keeps no state of its own.
 */
#pragma once

#include "app/device/loopTimerIF.h"

namespace Meridel {

class CloopTimerManager_sys : public CloopTimerManagerIF {
 public:
  QSharedPointer<CloopTimerIF> createTimer(
      const QWeakPointer<CloopTimerCallbackIF>& callback) override;
};

}  // namespace Meridel
