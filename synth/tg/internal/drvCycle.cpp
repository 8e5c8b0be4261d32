/*
 * Walks a linked list of channel callbacks a few at a time, so that one period of 2 ms slices
 * covers up to 32 links. Each slice resumes where the one before stopped, and the last takes what
 * remains of the 32 and rewinds to the head. The links belong to the callers and must outlive
 * their place in the list.
 */
#include "synth/tg/internal/drvCycle.h"

void DRV_CYCLE::Init(unsigned char periodMs) {
  slices = static_cast<uint8_t>((periodMs / 2) & 0x7F);
  slice = 0;
  // This is 32 / slices, rounded: 10 ms gives 5 slices of (64 + 5) / 10 = 6, and the last slice
  // takes the remaining 8.
  perSlice = slices ? static_cast<uint16_t>((320 / slices + 5) / 10) : 0;
  served = 0;
  current = first = last = nullptr;
}

void DRV_CYCLE::AddCycleLink(TAG_DRV_CYCLE_CH* link, DRV_CH_C* ch, void (*callback)(DRV_CH_C*)) {
  if (!link) return;
  *link = {ch, nullptr, callback};
  if (last)
    last->next = link;
  else
    first = link;
  last = link;
}

// The current link is dropped, so the callbacks pause until the period restarts.
void DRV_CYCLE::DelCycleLink(TAG_DRV_CYCLE_CH* link) {
  TAG_DRV_CYCLE_CH* previous = nullptr;
  for (TAG_DRV_CYCLE_CH* l = first; l; previous = l, l = l->next) {
    if (l != link) continue;
    if (previous)
      previous->next = l->next;
    else
      first = l->next;
    if (last == l) last = previous;
    l->next = nullptr;
    l->callback = nullptr;
    current = nullptr;
    return;
  }
}

int DRV_CYCLE::CallCycleFunc(unsigned short n) {
  unsigned short ran = 0;
  while (ran < n && current) {
    TAG_DRV_CYCLE_CH* link = current;
    // Advancing before the call lets a callback remove its own link.
    current = current->next;
    if (link->callback) link->callback(link->ch);
    ++ran;
  }
  return n != 0 && ran == n ? 1 : 0;
}

void DRV_CYCLE::CycleControl2ms() {
  if (slices == 0) return;
  const bool lastSlice = slice + 1 >= slices;
  const uint16_t rest = served < kChannels ? static_cast<uint16_t>(kChannels - served) : 0;
  const uint16_t n = lastSlice ? rest : perSlice;
  CallCycleFunc(n);
  if (!lastSlice) {
    served = static_cast<uint16_t>(served + n);
    ++slice;
  } else {
    slice = 0;
    served = 0;
    current = first;
  }
}

void DRV_CYCLE::Periodic() {
  for (uint8_t i = 0; i < slices; ++i) CycleControl2ms();
}
