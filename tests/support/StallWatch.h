#pragma once

#include <chrono>
#include <utility>

namespace testsupport {

// A deadline for work that may be starved on a loaded machine: it runs out only after a
// stretch in which the work's signs (any comparable snapshot of what it has done so far)
// stood still, however long the work takes as a whole.
template <typename Signs>
class StallWatch {
 public:
  StallWatch(Signs signs, std::chrono::milliseconds limit)
      : signs_(std::move(signs)), limit_(limit), last_(signs_()), lastMove_(Clock::now()) {}

  // False once the signs have not changed for the whole limit.
  bool moving() {
    auto now = signs_();
    if (now != last_) {
      last_ = std::move(now);
      lastMove_ = Clock::now();
    }
    return Clock::now() - lastMove_ < limit_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Signs signs_;
  std::chrono::milliseconds limit_;
  decltype(std::declval<Signs&>()()) last_;
  Clock::time_point lastMove_;
};

}  // namespace testsupport
