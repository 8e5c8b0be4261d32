#include "core/convert/progress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, int>> seen;
void record(int step, int total) {
  seen.emplace_back(step, total);
}

// Without a callback the count stands still; a registered one sees 0, 1, 2 ...
// against the fixed total, and the count is never clamped.
TEST(progress, CountsOnlyWhileACallbackListens) {
  seen.clear();
  setProgressCB(nullptr);
  initProgress();
  updateProgress();
  updateProgress();
  setProgressCB(record);
  for (int i = 0; i < 47; ++i) updateProgress();
  setProgressCB(nullptr);
  ASSERT_EQ(seen.size(), 47u);
  EXPECT_EQ(seen.front(), std::make_pair(0, kProgressTotal));
  EXPECT_EQ(seen.back(), std::make_pair(46, kProgressTotal));
}

}  // namespace
