/*
 * Steps the accompaniment engine on a worker thread and hands its output to processor_ through a
 * shared queue. Whatever the push calls queue goes through push(), which stamps it with the
 * current tick and wakes the processor; taken_ signals the other way, that there is room again.
 * queueMutex_ guards the queue and chaseMutex_ the recorded channel setup, and the two are never
 * held together. start() and stop() frame one run.
 */
#include "app/playback/CTrelvinMidiSequencer.h"

#include <QMutexLocker>

#include "app/playback/Quenta4AcmpWrapper.h"

namespace {

constexpr size_t kAccompanimentQueueAhead = 6;

}  // namespace

CTrelvinMidiSequencer::CTrelvinMidiSequencer() {
  chase_.resetByTQon();
}

CTrelvinMidiSequencer::~CTrelvinMidiSequencer() {
  if (isRunning()) stop();
}

void CTrelvinMidiSequencer::start(u64 startTick) {
  processor_.setTempo(gQuenta4AcmpWrapper.getPresetTempo());
  processor_.setDivision(gQuenta4AcmpWrapper.getPresetTimeBase());
  processor_.setQueue(&queue_, &queueMutex_, &taken_);
  processor_.start();
  startTick_ = startTick;
  // Set before the thread starts, because work() leaves its loop as soon as it reads anything but
  // 1.
  running_ = 1;
  QThread::start(QThread::InheritPriority);
}

void CTrelvinMidiSequencer::stop() {
  // The order matters: the flag falls first, so a worker woken by the notify sees it and leaves
  // its loop, and join() can return. The processor stops only after that, since the worker still
  // sends its closing note-offs, and the queue is emptied last.
  running_ = 0;
  taken_.notify();
  join();
  processor_.stop();
  {
    QMutexLocker locker(&queueMutex_);
    queue_.clear();
  }
  startTick_ = 0;
}

void CTrelvinMidiSequencer::work() {
  currentTick_ = startTick_;
  pushMarker();
  while (running_ == 1) {
    // The limit is tested between steps, not per event: with five waiting, a step that queues four
    // leaves nine, and the worker then sleeps until only five remain.
    if (queueLength() >= kAccompanimentQueueAhead) {
      processor_.clock().waitUntil(WakeSignal::kNever, taken_);
      continue;
    }
    queuedThisStep_ = false;
    const u32 ticks = gQuenta4AcmpWrapper.playSequence();
    // A silent step still queues one event. Without it the queue would not grow, and the loop
    // would run through silent steps without ever sleeping.
    if (!queuedThisStep_) pushMarker();
    // Advanced after the step, so events carry the tick at which their step began: from tick 0, a
    // step of 40 ticks stamps its events 0 and the next step's 40.
    currentTick_ += ticks;
  }
  // The style channels' sounding keys end through the normal output road.
  for (u8 channel = 8; channel <= 15; ++channel) gQuenta4AcmpWrapper.noteOffOutCh(channel);
  currentTick_ = 0;
}

size_t CTrelvinMidiSequencer::queueLength() {
  QMutexLocker locker(&queueMutex_);
  return queue_.size();
}

void CTrelvinMidiSequencer::push(SequencerQueueEvent::Kind kind, std::vector<u8> bytes, u64 time) {
  SequencerQueueEvent event{kind, currentTick_.load(), std::move(bytes), time};
  {
    QMutexLocker locker(&queueMutex_);
    queue_.push_back(std::move(event));
    queuedThisStep_ = true;
  }
  // Notified after the lock is released, so the woken processor need not wait for this thread to
  // let go of the queue.
  processor_.notifyQueued();
}

void CTrelvinMidiSequencer::pushShort(u8 status, u8 data1, u8 data2, u64 time) {
  push(SequencerQueueEvent::Short, {status, data1, data2}, time);
}

void CTrelvinMidiSequencer::pushShortMessage(u8 status, u8 data1, u8 data2, u64 time) {
  pushShort(status, data1, data2, time);
}

void CTrelvinMidiSequencer::pushLongMessage(const u8* bytes, u32 size, u64 time) {
  if (bytes == nullptr) return;
  push(SequencerQueueEvent::Long, std::vector<u8>(bytes, bytes + size), time);
}

void CTrelvinMidiSequencer::pushTempo(u16 bpm) {
  // Low byte first: 300 is 0x012C and travels as 0x2C, 0x01.
  push(SequencerQueueEvent::Tempo, {static_cast<u8>(bpm), static_cast<u8>(bpm >> 8)}, 0);
}

void CTrelvinMidiSequencer::pushMarker() {
  push(SequencerQueueEvent::Marker, {}, 0);
}

void CTrelvinMidiSequencer::pushProgramChange(u8 channel, u8 program, u64 time) {
  u8 msb = CSetupData::kUnset;
  u8 lsb = CSetupData::kUnset;
  u8 recorded = CSetupData::kUnset;
  getBankProgram(channel, msb, lsb, recorded);
  // Without a complete recorded bank nothing is sent, not even the program. Otherwise both bank
  // selects precede the program change, because a MIDI bank select takes effect with the next
  // program change. The recorded program is read but not used.
  if (msb == CSetupData::kUnset || lsb == CSetupData::kUnset || program == CSetupData::kUnset)
    return;
  const u8 status = static_cast<u8>(0xB0 | (channel & 0x0F));
  pushShort(status, 0, msb, time);
  pushShort(status, 32, lsb, time);
  pushShort(static_cast<u8>(0xC0 | (channel & 0x0F)), program, 0, time);
}

bool CTrelvinMidiSequencer::queuedSetupTriple(u8 channel, u8 first, u8 second, u8 msb, u8 lsb,
                                              u8 value, u64 time) {
  // 127 is refused as a parameter number because MIDI uses 127/127 for "no parameter selected".
  // The false result lets pushDataEntry() try its other pair.
  if (msb > 126 || lsb > 126 || value == CSetupData::kUnset) return false;
  const u8 status = static_cast<u8>(0xB0 | (channel & 0x0F));
  pushShort(status, first, msb, time);
  pushShort(status, second, lsb, time);
  pushShort(status, 6, value, time);
  return true;
}

void CTrelvinMidiSequencer::pushDataEntry(u8 channel, u8 value, u64 time) {
  u8 msb = CSetupData::kUnset;
  u8 lsb = CSetupData::kUnset;
  u8 recorded = CSetupData::kUnset;
  getRpn(channel, msb, lsb, recorded);
  // The registered parameter wins; the non-registered pair is tried only when this one is
  // unusable, and if both are, the value is dropped.
  if (queuedSetupTriple(channel, 101, 100, msb, lsb, value, time)) return;
  getNrpn(channel, msb, lsb, recorded);
  queuedSetupTriple(channel, 99, 98, msb, lsb, value, time);
}

void CTrelvinMidiSequencer::getBankProgram(u8 channel, u8& msb, u8& lsb, u8& program) {
  QMutexLocker locker(&chaseMutex_);
  chase_.getEffectiveProgram(channel, msb, lsb, program);
}

void CTrelvinMidiSequencer::getRpn(u8 channel, u8& msb, u8& lsb, u8& value) {
  QMutexLocker locker(&chaseMutex_);
  chase_.getRpn(channel, msb, lsb, value);
}

void CTrelvinMidiSequencer::getNrpn(u8 channel, u8& msb, u8& lsb, u8& value) {
  QMutexLocker locker(&chaseMutex_);
  chase_.getNrpn(channel, msb, lsb, value);
}

bool CTrelvinMidiSequencer::updateSetup(u8 status, u8 channel, u8 data1, u8 data2) {
  QMutexLocker locker(&chaseMutex_);
  return chase_.filterChannelMessage(status, channel, data1, data2);
}

u32 CTrelvinMidiSequencer::updateParameterChange(u8 high, u8 mid, u8 low, const u8* data,
                                                 u32 length) {
  QMutexLocker locker(&chaseMutex_);
  return chase_.filterParameterChange(high, mid, low, data, length) ? 1 : 0;
}

bool CTrelvinMidiSequencer::updateTempo(u16 bpm) {
  QMutexLocker locker(&chaseMutex_);
  return chase_.updateTempo(bpm);
}

void CTrelvinMidiSequencer::resetSetupByTqOn() {
  QMutexLocker locker(&chaseMutex_);
  chase_.resetByTQon();
}

void CTrelvinMidiSequencer::clearQueue() {
  {
    QMutexLocker locker(&queueMutex_);
    queue_.clear();
  }
  // A worker asleep on a full queue must be woken here, as an emptied queue leaves the dispatcher
  // no event to take.
  taken_.notify();
}
