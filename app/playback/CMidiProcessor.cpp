/*
 * Plays the preview queue on its own thread. work() takes events one at a time under the queue's
 * mutex, turns tick distances into microseconds and sleeps until each is due before sending it.
 * setQueue() must come before start(), since work() returns at once without a queue and its mutex.
 */
#include "app/playback/CMidiProcessor.h"

#include <QMutexLocker>

#include "app/device/MidiDevice.h"

// The thread uses this object's members, so it has to end before they are destroyed.
CMidiProcessor::~CMidiProcessor() {
  if (isRunning()) stop();
}

void CMidiProcessor::setTempo(s16 bpm) {
  if (bpm == 0) return;
  tempo_ = bpm;
  updateMicrosecondsPerTick();
}

void CMidiProcessor::setDivision(s16 ticks) {
  if (ticks == 0) return;
  division_ = ticks;
  updateMicrosecondsPerTick();
}

// Microseconds per minute divided by ticks per minute: 120 beats of 1920 ticks give 60000000 /
// 230400, about 260.4.
void CMidiProcessor::updateMicrosecondsPerTick() {
  const double product = static_cast<double>(tempo_) * division_;
  microsecondsPerTick_ = product != 0 ? 60000000.0 / product : 0.0;
}

// The pointers are borrowed and read without a lock, so set them while the thread is stopped and
// keep their targets alive for the whole run.
void CMidiProcessor::setQueue(SequencerQueue* queue, QMutex* mutex, WakeSignal* taken) {
  queue_ = queue;
  queueMutex_ = mutex;
  taken_ = taken;
}

void CMidiProcessor::setClock(PreviewClock* clock) {
  clock_ = clock != nullptr ? clock : &hostClock_;
}

void CMidiProcessor::start() {
  running_ = 1;
  QThread::start(QThread::InheritPriority);
}

void CMidiProcessor::stop() {
  // Cleared before the wake, so the woken thread finds 0 instead of going back to sleep.
  running_ = 0;
  queued_.notify();
  join();
}

bool CMidiProcessor::takeFront(SequencerQueueEvent& event) {
  {
    QMutexLocker locker(queueMutex_);
    if (queue_->empty()) return false;
    event = std::move(queue_->front());
    queue_->pop_front();
  }
  // Notified after the lock is released, so a waiting producer can take the mutex at once.
  if (taken_ != nullptr) taken_->notify();
  return true;
}

void CMidiProcessor::work() {
  // This copy keeps the device alive for the run; a device put in its place is picked up at the
  // next start.
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull() || queue_ == nullptr || queueMutex_ == nullptr) return;
  lastTick_ = 0;
  const u64 start = clock_->nowMicroseconds();
  u64 scheduled = 0;
  SequencerQueueEvent event;
  for (;;) {
    if (!takeFront(event)) {
      if (running_ != 1) break;
      clock_->waitUntil(WakeSignal::kNever, queued_);
      continue;
    }
    if (event.tick != lastTick_) {
      // Ticks must not go down within a run, because the subtraction is unsigned. At the default
      // tempo, 480 ticks add 125000 microseconds, a sleep of 125 ms if no time has passed yet. A
      // late event is sent without a sleep.
      const u64 delta = event.tick - lastTick_;
      scheduled += static_cast<u64>(static_cast<double>(delta) * microsecondsPerTick_ + 0.5);
      lastTick_ = event.tick;
      const u64 elapsed = clock_->nowMicroseconds() - start;
      if (scheduled > elapsed)
        clock_->sleepMilliseconds(static_cast<u32>((scheduled - elapsed) / 1000));
    }
    switch (event.kind) {
      case SequencerQueueEvent::Short:
        if (event.bytes.size() == 3) {
          device->sendShortMessage(event.bytes[0], event.bytes[1], event.bytes[2], event.time);
        }
        break;
      case SequencerQueueEvent::Long:
        device->sendLongMessage(event.bytes.data(), static_cast<int>(event.bytes.size()),
                                event.time);
        break;
      case SequencerQueueEvent::Tempo:
        if (event.bytes.size() == 2) {
          // The low byte comes first: 0x2C, 0x01 is 300. The new tempo counts for later tick
          // distances, since time already scheduled stays as it was.
          const auto bpm = static_cast<s16>(event.bytes[0] | (event.bytes[1] << 8));
          setTempo(bpm);
        }
        break;
      default:
        break;
    }
  }
  lastTick_ = 0;
}
