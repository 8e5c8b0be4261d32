// join() is the one wait of the application's threads: what it answers, and that what the
// thread wrote is there once it has answered (under the ThreadSanitizer stage, also to it).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/device/JoinableThread.h"

namespace {

class HeldThread : public JoinableThread {
 public:
  std::atomic<bool> released{false};
  int written = 0;

 protected:
  void work() override {
    while (!released.load()) std::this_thread::yield();
    written = 42;
  }
};

TEST(JoinableThread, AnswersWhetherTheThreadEndedBeforeTheDeadline) {
  HeldThread thread;
  EXPECT_TRUE(thread.join(QDeadlineTimer(0))) << "a thread never started has nothing to wait for";
  thread.start();
  EXPECT_FALSE(thread.join(QDeadlineTimer(20)));
  thread.released = true;
  ASSERT_TRUE(thread.join(QDeadlineTimer(30000)));
  EXPECT_EQ(thread.written, 42);
  EXPECT_TRUE(thread.join(QDeadlineTimer(0)));
}

}  // namespace
