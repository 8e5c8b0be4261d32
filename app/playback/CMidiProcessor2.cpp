/*
 * Sends the song queue's records to the MIDI device from a dedicated thread. work() asks
 * processDueEvent() for the front record, which goes through dispatch() when due; otherwise the
 * thread waits for the due time or the queue's wake signal. dispatch() also keeps the note states
 * and calls the view hooks. When runFlag_ drops, the thread empties the queue and turns off the
 * notes still marked as sounding.
 */
#include "app/playback/CMidiProcessor2.h"

#include <QMutexLocker>

#include "app/device/MidiDevice.h"
#include "app/playback/PreviewClock.h"
#include "core/model/midiBytes.h"

namespace {

// The song views' hooks, called from the consumer thread.
struct SongViewHooks {
  std::atomic<SongTrackLampHook> trackLamp{nullptr};
  std::atomic<SongSoundChangeHook> soundChange{nullptr};
};
SongViewHooks g_viewHooks;

// Made on first use and shared by the processors that have no clock of their own.
PreviewClock& hostClock() {
  static PreviewClock clock;
  return clock;
}

}  // namespace

// The two hooks are stored one after the other, not as a pair. The consumer may already have
// loaded an old hook, so that function must stay callable for a moment after this returns.
void setSongViewHooks(SongTrackLampHook trackLamp, SongSoundChangeHook soundChange) {
  g_viewHooks.trackLamp = trackLamp;
  g_viewHooks.soundChange = soundChange;
}

CMidiProcessor2::CMidiProcessor2()
    : queue_(std::make_shared<MidiEventQueueForSmf>()), clock_(&hostClock()) {}

// Joins here because the thread still uses the queue and the note states.
CMidiProcessor2::~CMidiProcessor2() {
  endRun();
  join();
}

// The flag drops before the wake, so a sleeping consumer sees the end of the run when it looks
// again.
void CMidiProcessor2::endRun() {
  runFlag_ = 0;
  queue_->consumerWake().notify();
}

void CMidiProcessor2::setClock(PreviewClock* clock) {
  clock_ = clock != nullptr ? clock : &hostClock();
}

// A run that is still active is ended first, and it empties the queue on its way out. Records
// pushed before this call therefore survive only when no thread was running.
void CMidiProcessor2::startProcessing() {
  if (isRunning()) {
    if (runFlag_ == 0) clearQueue();
    endRun();
    join();
    while (isRunning()) clock_->sleepMilliseconds(1);
  }
  runFlag_ = 1;
  start(QThread::TimeCriticalPriority);
}

void CMidiProcessor2::stopProcessing() {
  // With no run active there may be no thread left to empty the queue, so it is done here.
  if (runFlag_ == 0) clearQueue();
  endRun();
  join();
}

// Sleeps until the front record is due, a record arrives or the run ends; never polls.
void CMidiProcessor2::work() {
  // Forgets notes from before this run, so its end does not turn them off.
  for (ChannelNoteState& state : noteStates_) state.reset();
  DueComparison comparison;
  while (runFlag_ == 1) {
    u64 wakeAt = WakeSignal::kNever;
    // After a record is sent the loop looks again without waiting, so records due together go out
    // back to back.
    if (!processDueEvent(comparison, wakeAt)) clock_->waitUntil(wakeAt, queue_->consumerWake());
  }
  clearQueue();
  // Comes after the loop, when this thread has no more queued note-ons to send.
  releaseSoundingNotes();
}

// Clock and due time are compared directly until they lie about half the 64-bit range apart, which
// means one has wrapped. With now at 5 and due just below the maximum, the clock has wrapped and
// the record is due; the other way round, it is still far ahead. From then on, a backward step by
// just one of the two switches the mode, and a step by the second one returns to plain comparison.
bool CMidiProcessor2::DueComparison::isDue(u64 now, u64 due) {
  if (active) {
    const bool clockBack = lastNow > now;
    const bool dueBack = lastDue > due;
    if (clockBack != dueBack) mode = mode == 0 ? (dueBack ? 2 : 1) : 0;
    lastNow = now;
    lastDue = due;
  } else {
    lastNow = now;
    lastDue = due;
    const u64 distance = now > due ? now - due : due - now;
    if (distance >= 0x7FFFFFFFFFFFFFFFULL) {
      mode = now < due ? 1 : 2;
      active = true;
    }
  }
  if (mode == 1) return true;
  if (mode == 2) return false;
  return now >= due;
}

bool CMidiProcessor2::processDueEvent(DueComparison& comparison, u64& wakeAt) {
  QMutexLocker lock(&queue_->mutex());
  const Record* front = queue_->frontLocked();
  const u64 due = front != nullptr ? front->due : 0;
  const u64 now = clock_->nowMicroseconds();
  const bool isDue = comparison.isDue(now, due);
  if (front == nullptr) return false;
  if (!isDue) {
    // A record held back across a wrap of the clock is looked at again each millisecond.
    wakeAt = due > now ? due : now + 1000;
    return false;
  }
  // The record is still in the queue while it is sent, so the pop must come after. The queue's
  // mutex is held meanwhile, so a view hook called from here must not wait for anything that needs
  // the queue.
  dispatch(*front, front->due);
  queue_->popLocked();
  return true;
}

void CMidiProcessor2::sendNow(const Record& record) {
  if (record.kind == MidiEventQueueForSmf::kShort) dispatch(record, 0);
}

void CMidiProcessor2::dispatch(const Record& record, u64 stamp) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return;
  if (record.kind == MidiEventQueueForSmf::kLong) {
    device->sendLongMessage(record.bytes.data(), static_cast<int>(record.bytes.size()), stamp);
    return;
  }
  // Three bytes are required even for a program change, which uses two; a shorter record is
  // dropped.
  if (record.kind != MidiEventQueueForSmf::kShort || record.bytes.size() < 3) return;
  const u8 status = record.bytes[0], data1 = record.bytes[1], data2 = record.bytes[2];
  device->sendShortMessage(status, data1, data2, stamp);
  const u8 channel = status & 0x0F;
  switch (status & 0xF0) {
    case midi::kNoteOn:
      // In MIDI a note-on with velocity 0 is a note-off, so it must not light the lamp.
      if (data2 > 0) {
        noteStates_[channel].noteOn(data1);
        if (SongTrackLampHook hook = g_viewHooks.trackLamp) hook(channel);
      } else {
        noteStates_[channel].noteOff(data1);
      }
      break;
    case midi::kNoteOff:
      noteStates_[channel].noteOff(data1);
      break;
    case midi::kControlChange:
      // One bank register for all channels: it only feeds the sound report below.
      if (data1 == 0) bankMsb_ = data2;
      if (data1 == 32) bankLsb_ = data2;
      break;
    case midi::kProgramChange:
      // Loaded once into a local, so the pointer that was tested is the one called even if the
      // hooks change meanwhile.
      if (SongSoundChangeHook hook = g_viewHooks.soundChange) {
        hook(channel, static_cast<u8>(bankMsb_ & 0xFF), static_cast<u8>(bankLsb_ & 0xFF), data1);
      }
      break;
    default:
      break;
  }
}

void CMidiProcessor2::releaseSoundingNotes() {
  for (u8 channel = 0; channel < 16; ++channel) {
    for (u8 key = 0; key < 128; ++key) {
      if (!noteStates_[channel].isSounding(key)) continue;
      // Sent through sendNow() so the note state is updated too. Key 38 on channel index 9 gives
      // 0x89, 38, 0.
      sendNow({MidiEventQueueForSmf::kShort,
               0,
               {static_cast<u8>(midi::kNoteOff | channel), key, 0},
               0});
    }
  }
}
