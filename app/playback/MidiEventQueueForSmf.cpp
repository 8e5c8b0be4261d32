/*
 * Passes song records on in push order, with no limit of its own on their number.
 */
#include "app/playback/MidiEventQueueForSmf.h"

#include <QMutexLocker>

void MidiEventQueueForSmf::push(Record record) {
  {
    QMutexLocker lock(&mutex_);
    records_.push_back(std::move(record));
  }
  consumerWake_.notify();
}

// Needs a non-empty queue: pop_front() on an empty deque is undefined.
void MidiEventQueueForSmf::popLocked() {
  records_.pop_front();
  producerWake_.notify();
}

size_t MidiEventQueueForSmf::size() {
  QMutexLocker lock(&mutex_);
  return records_.size();
}

void MidiEventQueueForSmf::clear() {
  {
    QMutexLocker lock(&mutex_);
    records_.clear();
  }
  producerWake_.notify();
}
