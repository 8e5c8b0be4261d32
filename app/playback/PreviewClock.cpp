/*
 * Backs the playback threads' clock with host time, a real thread sleep and the wake signal's own
 * timed wait.
 */
#include "app/playback/PreviewClock.h"

#include <QThread>

#include "app/device/hostClock.h"
#include "app/playback/WakeSignal.h"

u64 PreviewClock::nowMicroseconds() {
  return Meridel::getHostTimeMicroseconds();
}

void PreviewClock::sleepMilliseconds(u32 milliseconds) {
  QThread::msleep(milliseconds);
}

void PreviewClock::waitUntil(u64 deadline, WakeSignal& wake) {
  wake.waitUntil(deadline);
}
