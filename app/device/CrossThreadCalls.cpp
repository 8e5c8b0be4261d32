#include "app/device/CrossThreadCalls.h"

#include <future>
#include <memory>

CrossThreadCalls::CrossThreadCalls(QObject* parent) : QObject(parent) {
  // Connected here, on the receiving thread: the posting thread hands over nothing but the
  // queued call itself.
  connect(this, &CrossThreadCalls::posted, this, &CrossThreadCalls::runNext, Qt::QueuedConnection);
}

void CrossThreadCalls::post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  emit posted();
}

void CrossThreadCalls::postAndWait(std::function<void()> call) {
  // A call dropped unrun drops the promise with it, which ends the wait as well.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  post([call = std::move(call), done] {
    call();
    done->set_value();
  });
  ran.wait();
}

void CrossThreadCalls::runNext() {
  std::function<void()> call;
  {
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  call();
}
