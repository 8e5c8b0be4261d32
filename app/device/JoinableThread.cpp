/*
 * run() counts a finished work(), and join() reads that count after a successful wait.
 */
#include "app/device/JoinableThread.h"

bool JoinableThread::join(QDeadlineTimer deadline) {
  if (!wait(deadline)) return false;
  runsEnded_.load(std::memory_order_acquire);
  return true;
}

void JoinableThread::run() {
  work();
  runsEnded_.fetch_add(1, std::memory_order_release);
}
