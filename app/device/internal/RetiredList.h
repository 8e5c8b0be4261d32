#pragma once

#include <atomic>

// Objects let go by a thread that must not free them, the audio thread: any thread pushes
// one, and a thread that may free takes the whole list and deletes it. Each item carries its
// own link (nextRetired), so a push neither allocates nor locks.
// The list frees nothing when it is destroyed: its owner empties it, so a list with static
// storage still takes pushes while the process ends.
template <typename Item>
class RetiredList {
 public:
  // The only other writer of the head takes the whole list, so an item pushed here cannot
  // come back while the push is in flight.
  void push(Item* item) {
    Item* head = head_.load(std::memory_order_relaxed);
    do {
      item->nextRetired = head;
    } while (!head_.compare_exchange_weak(head, item, std::memory_order_release,
                                          std::memory_order_relaxed));
  }

  // Never on the audio thread.
  void freeAll() {
    Item* item = head_.exchange(nullptr, std::memory_order_acquire);
    while (item != nullptr) {
      Item* next = item->nextRetired;
      delete item;
      item = next;
    }
  }

 private:
  std::atomic<Item*> head_{nullptr};
};
