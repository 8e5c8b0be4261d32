#pragma once

// One allowance of memory for everything a single open sizes from its input, so
// that a small crafted file cannot make the records take gigabytes: per-record
// bounds alone still let many records multiply them. Readers draw from the
// budget of their thread before they grow a list a number from the file sizes.

#include "core/model/types.h"

class ReadBudget {
 public:
  // Several times what the writers produce for a long real song (every section
  // keeps its own copy of the track records, distribution maps included).
  static constexpr u64 kOpenBytes = u64{512} << 20;

  // Becomes this thread's budget until it is destroyed; budgets nest.
  explicit ReadBudget(u64 bytes = kOpenBytes);
  ~ReadBudget();
  ReadBudget(const ReadBudget&) = delete;
  ReadBudget& operator=(const ReadBudget&) = delete;

  // Takes bytes from this thread's budget; false, taking nothing, when it has not
  // that much left. With no budget in force it grants everything (the per-record
  // bounds still hold), so callers outside an open behave as before.
  static bool draw(u64 bytes);
  // draw(count * size) without the product overflowing.
  static bool drawItems(u64 count, u64 size);

  u64 remaining() const { return left_; }

 private:
  u64 left_;
  ReadBudget* previous_;
};
