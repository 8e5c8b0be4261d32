/*
 * Checks that integer settings set in quick succession reach the store as one batch holding the
 * latest value of each key. A recording store stands in for the real one and keeps one map per
 * batch, so the tests can compare both the number of writes and their contents.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "app/shell/DeferredIntWrites.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// Records each write as the keys and values it held.
class WriteLog : public IntSettingsIF {
 public:
  bool getInt(const QString&, int*) override { return false; }
  // Goes through setInts so that a single write is also logged, as a batch of one.
  bool setInt(const QString& key, int value) override { return setInts({{key, value}}); }
  bool setInts(const std::vector<IntEntry>& entries) override {
    std::map<std::string, int> write;
    for (const IntEntry& entry : entries) write[entry.key.toStdString()] = entry.value;
    writes.push_back(write);
    return true;
  }
  std::vector<std::map<std::string, int>> writes;
};

class DeferredIntWritesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  [[nodiscard]] bool written(std::size_t count) {
    // Runs the event loop while waiting and returns early once count is reached; extra writes pass
    // too, so callers compare the contents.
    return QTest::qWaitFor([&] { return log_.writes.size() >= count; }, 10000);
  }
  WriteLog log_;
};

// A window's drag used to write its x and its y apart at every step: 100 steps, 200 writes.
TEST_F(DeferredIntWritesTest, ABurstGoesInOneWriteOnceItPauses) {
  DeferredIntWrites writes(log_, 50);
  for (int step = 1; step <= 100; ++step) {
    writes.set("x", step);
    writes.set("y", 2 * step);
  }
  writes.set("width", 640);
  EXPECT_TRUE(log_.writes.empty());
  ASSERT_TRUE(written(1));
  EXPECT_EQ(log_.writes,
            (std::vector<std::map<std::string, int>>{{{"x", 100}, {"y", 200}, {"width", 640}}}));

  // The next burst writes only what it changed.
  writes.set("x", 7);
  ASSERT_TRUE(written(2));
  EXPECT_EQ(log_.writes.back(), (std::map<std::string, int>{{"x", 7}}));
}

TEST_F(DeferredIntWritesTest, AFlushAndTheEndWriteWhatWaitsAtOnce) {
  {
    // A delay this long keeps the pause from causing either write: x must come from flush, y from
    // the destructor at the block's end.
    DeferredIntWrites writes(log_, 60000);
    writes.set("x", 1);
    writes.flush();
    EXPECT_EQ(log_.writes.size(), 1u);
    writes.flush();
    EXPECT_EQ(log_.writes.size(), 1u) << "nothing waits";
    writes.set("y", 2);
  }
  EXPECT_EQ(log_.writes, (std::vector<std::map<std::string, int>>{{{"x", 1}}, {{"y", 2}}}));
}

}  // namespace
