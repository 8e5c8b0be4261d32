/*
 * Keeps a per-thread chain of budgets in which a draw charges the innermost alone.
 */
#include "core/model/readBudget.h"

namespace {

thread_local ReadBudget* current = nullptr;

}  // namespace

ReadBudget::ReadBudget(u64 bytes) : left_(bytes), previous_(current) {
  current = this;
}

ReadBudget::~ReadBudget() {
  // Budgets must be destroyed newest first, or this brings back a dead one.
  current = previous_;
}

bool ReadBudget::draw(u64 bytes) {
  if (current == nullptr) return true;
  if (bytes > current->left_) return false;
  current->left_ -= bytes;
  return true;
}

bool ReadBudget::drawItems(u64 count, u64 size) {
  if (size != 0 && count > ~u64{0} / size) return current == nullptr;
  return draw(count * size);
}
