/*
 * Keeps a tone generator's timers in a doubly linked list held by their owner and counts each one
 * down; Init must supply an owner before attaching has any effect.
 */
#include "synth/tg/internal/cTimer.h"

#include "synth/tg/utg.h"

namespace {
constexpr int32_t kAttached = 127;
}

void CTimer::Init(UTG_C* timerOwner) {
  owner = timerOwner;
  attached = 0;
  prev = next = nullptr;
}

void CTimer::Attach(Callback cb, void* user, uint8_t ticks) {
  AttachR(cb, user, ticks, 127);
}

void CTimer::AttachR(Callback cb, void* user, uint8_t ticks, uint8_t repeatFlag) {
  if (ticks == 0 || !owner) return;
  period = countdown = ticks;
  callback = cb;
  userData = user;
  repeat = repeatFlag;
  // A timer already in the list only gets new settings and a fresh countdown; linking it twice
  // would corrupt the list.
  if (attached != kAttached) {
    prev = owner->timerTail;
    next = nullptr;
    if (owner->timerTail)
      owner->timerTail->next = this;
    else
      owner->timerHead = this;
    owner->timerTail = this;
  }
  attached = kAttached;
}

void CTimer::Detach() {
  if (attached != kAttached) return;
  if (prev)
    prev->next = next;
  else
    owner->timerHead = next;
  if (next)
    next->prev = prev;
  else
    owner->timerTail = prev;
  attached = 0;
  prev = next = nullptr;
}

void CTimer::Periodic() {
  if (--countdown != 0) return;
  countdown = period;
  if (callback) callback(userData);
  // Tested after the callback, which may have changed repeat or detached the timer itself.
  if (repeat == 0 && attached == kAttached) Detach();
}
