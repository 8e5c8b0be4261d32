/*
 * Sends MIDI messages to one device with a latency added, and holds them back itself when the
 * device takes no time stamps. Both send methods go through submit, where scheduleLocked works out
 * the stamp and decides between sending and holding. Held messages leave through dispatchDue,
 * which has to be called regularly, or along with the next submit. The device, the held list and
 * the schedule share lock_, which stays held during the sends.
 */
#include "app/device/TimedMidiOutputQueue.h"

#include <QMutexLocker>

#include <algorithm>

#include "app/device/hostClock.h"

namespace {

uint64_t orNow(uint64_t time) {
  return time == 0 ? Meridel::getHostTimeMicroseconds() : time;
}

}  // namespace

// Messages already held stay in the queue and go to whichever device is set when they fall due.
void TimedMidiOutputQueue::setDevice(QSharedPointer<Meridel::CmidiOutDeviceIF> device) {
  QMutexLocker locker(&lock_);
  device_ = std::move(device);
}

void TimedMidiOutputQueue::clearDevice() {
  QMutexLocker locker(&lock_);
  device_.reset();
}

int TimedMidiOutputQueue::getLatencyMilliseconds() {
  QMutexLocker locker(&lock_);
  return static_cast<int>(latencyMicroseconds_ / 1000);
}

void TimedMidiOutputQueue::setLatencyMilliseconds(int milliseconds) {
  QMutexLocker locker(&lock_);
  latencyMicroseconds_ = static_cast<int64_t>(milliseconds) * 1000;
}

void TimedMidiOutputQueue::dispatchDue(uint64_t now) {
  QMutexLocker locker(&lock_);
  dispatchDueLocked(orNow(now));
}

void TimedMidiOutputQueue::dispatchDueLocked(uint64_t now) {
  // Looking at the front is enough, because scheduleLocked gives out stamps for held messages that
  // never decrease between flushes.
  while (!held_.empty() && held_.front()->isDue(now)) {
    // Without a device a due message is dropped, not kept for a later one.
    if (device_) held_.front()->sendTo(*device_);
    held_.pop_front();
  }
}

bool TimedMidiOutputQueue::scheduleLocked(uint64_t time, uint64_t& stamp) {
  // An immediate message with no latency leaves lastScheduled_ alone and does not wait for held
  // ones.
  if (time == 0 && latencyMicroseconds_ == 0) {
    stamp = 0;
    return true;
  }
  // Signed, because the latency may be negative: time 2000 with a latency of -5000 gives -3000,
  // which is raised to 0 below.
  const auto wanted = static_cast<int64_t>(orNow(time)) + latencyMicroseconds_;
  // Keeps the order of submission: after a stamp of 9000, a message wanted at 8000 also gets 9000.
  lastScheduled_ =
      std::max<uint64_t>(lastScheduled_, static_cast<uint64_t>(std::max<int64_t>(wanted, 0)));
  stamp = lastScheduled_;
  // Needs a device; submit checks for one before calling.
  return device_->isTimeStampSupported();
}

void TimedMidiOutputQueue::submit(
    uint64_t time, const std::function<void(uint64_t)>& sendNow,
    const std::function<std::unique_ptr<MidiMessageIF>(uint64_t)>& hold) {
  QMutexLocker locker(&lock_);
  const uint64_t now = Meridel::getHostTimeMicroseconds();
  dispatchDueLocked(now);
  uint64_t stamp = 0;
  if (device_) {
    if (scheduleLocked(time, stamp)) {
      sendNow(stamp);
    } else {
      held_.push_back(hold(stamp));
    }
  }
  // The message just held may be due already, for instance when its time has passed, and then goes
  // out without waiting for the next dispatchDue.
  dispatchDueLocked(now);
}

void TimedMidiOutputQueue::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                            uint64_t time) {
  submit(
      time, [&](uint64_t stamp) { device_->sendShortMessage(status, data1, data2, stamp); },
      [&](uint64_t stamp) {
        return std::make_unique<MidiShortMessage>(status, data1, data2, stamp);
      });
}

void TimedMidiOutputQueue::sendLongMessage(const uint8_t* data, int length, uint64_t time) {
  if (data == nullptr || length <= 0) return;
  submit(
      time, [&](uint64_t stamp) { device_->sendLongMessage(data, length, stamp); },
      [&](uint64_t stamp) { return std::make_unique<MidiLongMessage>(data, length, stamp); });
}

void TimedMidiOutputQueue::flush() {
  QMutexLocker locker(&lock_);
  // Otherwise new messages would wait for the latest time of those dropped here.
  lastScheduled_ = 0;
  if (device_) device_->flush();
  held_.clear();
}

bool TimedMidiOutputQueue::isTimeStampSupported() {
  QMutexLocker locker(&lock_);
  return device_ && device_->isTimeStampSupported();
}

int TimedMidiOutputQueue::heldCount() {
  QMutexLocker locker(&lock_);
  return static_cast<int>(held_.size());
}
