/*
 * Makes a new, stopped timer on each call, bound to the given callback.
 */
#include "app/device/CloopTimerManager_sys.h"

#include "app/device/CloopTimer_sys.h"

namespace Meridel {

QSharedPointer<CloopTimerIF> CloopTimerManager_sys::createTimer(
    const QWeakPointer<CloopTimerCallbackIF>& callback) {
  return QSharedPointer<CloopTimer_sys>::create(callback);
}

}  // namespace Meridel
