#include "app/playback/PreviewClock.h"

#include <QThread>

#include "app/device/hostClock.h"

u64 PreviewClock::nowMicroseconds() {
  return Meridel::getHostTimeMicroseconds();
}

void PreviewClock::sleepMilliseconds(u32 milliseconds) {
  QThread::msleep(milliseconds);
}

void PreviewClock::idle() {
  QThread::msleep(1);
}
