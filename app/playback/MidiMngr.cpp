/*
 * Plays track 0 of a song on a thread of its own. play() copies the play area, startPlayback()
 * builds the tempo map and starts the thread, and work() runs one pass or, for a looping area,
 * pass after pass. A pass resets the output and then moves from event time to event time while
 * pushQueue() fills the consumer's queue. running_ ends the loops, chaseLock_ guards the sent and
 * song states, and stop() silences the output before it tells the listeners.
 */
#include "app/playback/MidiMngr.h"

#include <QMutexLocker>
#include <algorithm>
#include <mutex>

#include "app/playback/PreviewClock.h"
#include "app/playback/debugPrint.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

// Checked before a position is queued, not within it: with 5 records waiting, a chord of ten notes
// makes 15.
constexpr size_t kSongQueueAhead = 6;
constexpr u64 kPositionReportMicroseconds = 100000;
constexpr int kStopPollLimit = 3001;

// Who hears of the players' positions and stops, and the count of plays. Kept apart from any
// one player, since listeners registered once outlive a player that is destroyed and made again.
struct PlayerListeners {
  std::atomic<SmfPositionCallback> position{nullptr};
  std::atomic<u32> lastPlay{0};
  std::mutex stopLock;
  std::vector<SmfStopListener> stop;
};
PlayerListeners& listeners() {
  static PlayerListeners instance;
  return instance;
}

void notifyStopListeners(int reason) {
  // The listeners run on a copy, outside stopLock, so one may add or remove listeners without a
  // deadlock.
  std::vector<SmfStopListener> copy;
  {
    std::lock_guard lock(listeners().stopLock);
    copy = listeners().stop;
  }
  for (SmfStopListener listener : copy) listener(reason);
}

}  // namespace

void setSmfPositionCallback(SmfPositionCallback callback) {
  listeners().position = callback;
}

void addSmfStopListener(SmfStopListener listener) {
  if (listener == nullptr) return;
  std::lock_guard lock(listeners().stopLock);
  listeners().stop.push_back(listener);
}

void removeSmfStopListener(SmfStopListener listener) {
  std::lock_guard lock(listeners().stopLock);
  auto& list = listeners().stop;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void resetSmfListeners() {
  listeners().position = nullptr;
  std::lock_guard lock(listeners().stopLock);
  listeners().stop.clear();
}

MidiMngr::MidiMngr(const CSmf* song, const mixerEditorForSmf* songMixer)
    : song_(song), songMixer_(songMixer) {
  for (auto& enabled : channelEnabled_) enabled = true;
}

MidiMngr::~MidiMngr() {
  endProducer();
  join();
  QMutexLocker lock(&playerLock_);
  mProcessor.stopProcessing();
}

u64 MidiMngr::currentTime() {
  return mProcessor.clock().nowMicroseconds();
}

void MidiMngr::waitMilliseconds(u32 milliseconds) {
  mProcessor.clock().sleepMilliseconds(milliseconds);
}

void MidiMngr::endProducer() {
  // Cleared before the wake, so that the woken producer finds its loop condition false.
  running_ = 0;
  mProcessor.queue()->producerWake().notify();
}

void MidiMngr::setPlayArea(s32 a, s32 b) {
  // The ends may come in either order: 960 and 480 give a loop from 480 to 960. Equal ends mean
  // play from there to the song's end, with areaEnd_ -1 and no loop. A pass already running keeps
  // the bounds play() copied.
  const s32 low = std::min(a, b), high = std::max(a, b);
  areaLow_ = low;
  areaHigh_ = high;
  areaBegin_ = low;
  areaEnd_ = low == high ? -1 : high;
  loop_ = low != high;
  play_ = ++listeners().lastPlay;
}

void MidiMngr::getPlayArea(s32& begin, s32& end) const {
  begin = areaBegin_;
  end = areaEnd_;
}

void MidiMngr::setChannelEnabled(int channel, bool enabled) {
  // Wraps a number outside 0 to 15, so -1 becomes 15 and 17 becomes 1.
  channelEnabled_[static_cast<size_t>(((channel % 16) + 16) % 16)] = enabled;
}

void MidiMngr::play() {
  if (isRunning() || mProcessor.isRunning()) stop(kSmfStopForRestart);
  const s32 begin = areaBegin_, end = areaEnd_;
  if (end != -1 && begin >= end) return;
  mOffseTicks = begin;
  mEndTicks = end;
  startPlayback();
}

void MidiMngr::startPlayback() {
  if (songLength_ == 0 || song_ == nullptr) return;
  tempoMap_.build(*song_);
  play_ = ++listeners().lastPlay;
  reportingPlay_ = play_;
  running_ = 1;
  start();
}

void MidiMngr::stop(int reason) {
  endProducer();
  // At the song's end work() calls this on the producer thread itself, which would otherwise wait
  // for itself forever.
  if (QThread::currentThread() != this) join();
  {
    QMutexLocker lock(&playerLock_);
    mProcessor.stopProcessing();
  }
  for (int waits = 0; mProcessor.isRunning(); ++waits) {
    if (waits == kStopPollLimit) {
      debugPrint("Sleep Limit Error");
      mProcessor.stopProcessing();
      break;
    }
    waitMilliseconds(1);
  }
  // Comes after the wait for the consumer, as a note it sent later would go on sounding.
  sendAllSoundOff();
  notifyStopListeners(reason);
}

void MidiMngr::sendAllSoundOff() {
  for (u8 channel = 0; channel < 16; ++channel) {
    const u8 status = static_cast<u8>(0xB0 | channel);
    mProcessor.sendNow({MidiEventQueueForSmf::kShort, 0, {status, 0x78, 0x00}, 0});
    mProcessor.sendNow({MidiEventQueueForSmf::kShort, 0, {status, 0x7B, 0x00}, 0});
  }
}

void MidiMngr::work() {
  // Read once: moving the play area during playback does not change whether this playback loops.
  const bool loop = loop_;
  runPass();
  while (loop && running_ == 1) {
    {
      QMutexLocker lock(&playerLock_);
      mProcessor.startProcessing();
    }
    runPass();
  }
  // Still set when the passes ran out by themselves. When stop() on another thread cleared it,
  // that call notifies the listeners.
  if (running_ != 0) stop(kSmfStopAtEnd);
  mCurrentTicks = 0;
}

void MidiMngr::runPass() {
  {
    QMutexLocker lock(&chaseLock_);
    channelChased_.fill(false);
    programsChased_ = false;
    systemChased_ = false;
  }
  {
    QMutexLocker lock(&playerLock_);
    // A stop may have come before this point; the consumer must then not be started again.
    if (running_ != 1) return;
    mProcessor.startProcessing();
  }
  seekAndPrime();
  u64 nextReport = startTime_;
  while (running_ == 1) {
    const u64 now = currentTime();
    if (now >= nextReport) {
      if (SmfPositionCallback callback = listeners().position) {
        // A producer woken late reads a time past the end: the pass stands at its end until
        // the next pass or the stop.
        const u64 tick = tempoMap_.tickAt(now, startTime_, static_cast<u64>(mOffseTicks));
        callback(reportingPlay_, static_cast<u32>(std::min(tick, static_cast<u64>(passEnd()))));
      }
      // Steps from the planned time and not from now, so reports do not drift: one made 30 ms late
      // is still followed 70 ms later.
      nextReport += kPositionReportMicroseconds;
    }
    // A full queue: sleep until the consumer takes a record or the next report is due.
    if (mProcessor.queue()->size() >= kSongQueueAhead) {
      mProcessor.clock().waitUntil(nextReport, mProcessor.queue()->producerWake());
      continue;
    }
    const s64 delta = pushQueueLocked();
    const s64 end = passEnd();
    const u64 after = currentTime();
    if (tempoMap_.tickAt(after, startTime_, static_cast<u64>(mOffseTicks)) >=
        static_cast<u64>(end)) {
      break;
    }
    if (delta != 0) {
      mCurrentTicks += delta;
      continue;
    }
    // Nothing left to queue before the end: sleep until the end's time or the next report.
    // The end's time is rounded down, so one found early waits a millisecond more.
    const u64 endDue = startTime_ + tempoMap_.microsecondsBetween(static_cast<u64>(end),
                                                                  static_cast<u64>(mOffseTicks));
    mProcessor.clock().waitUntil(std::min(nextReport, std::max(endDue, after + 1000)),
                                 mProcessor.queue()->producerWake());
  }
}

s64 MidiMngr::passEnd() const {
  return mEndTicks != -1 ? mEndTicks : songLength_.load();
}

void MidiMngr::seekAndPrime() {
  events_.clear();
  if (const CTrk* track = song_->getTrk(0)) {
    events_.assign(track->getEvntList().begin(), track->getEvntList().end());
  }
  cursor_ = 0;
  mCurrentTicks = 0;
  // Before startTime_ is taken, so that the pause in the reset does not make the song's first
  // events late.
  if (resetOutputAtStart_) resetOutput();
  startTime_ = currentTime();
  const s64 first = pushQueueLocked();
  debugPrint("pushQueue(seek1) deltaTicks=%lld", static_cast<long long>(first));
  // With no later event the second walk would queue the position's events once more.
  if (first == 0) return;
  // Walks again from the first event, one event time further on. With a begin of 480 and events at
  // 0, 480, 960 and 1440, the first walk records 0 and queues 480; the second records 0 and 480,
  // queues 960 and leaves the cursor at 1440.
  cursor_ = 0;
  mCurrentTicks += first;
  const s64 second = pushQueueLocked();
  debugPrint("pushQueue(seek2) %lld", static_cast<long long>(second));
  mCurrentTicks += second;
}

s64 MidiMngr::pushQueueLocked() {
  QMutexLocker lock(&chaseLock_);
  return pushQueue();
}

u64 MidiMngr::queuePositionDue() const {
  return startTime_ + tempoMap_.microsecondsBetween(static_cast<u64>(mOffseTicks + mCurrentTicks),
                                                    static_cast<u64>(mOffseTicks));
}

// The last argument is not used: the record gets the producer's position, counted from the pass's
// begin, also when a mixer edit on the UI thread queues it.
void MidiMngr::addMidiEvent(u8 status, u8 data1, u8 data2, s64) {
  mProcessor.addEvent(
      {MidiEventQueueForSmf::kShort, mCurrentTicks, {status, data1, data2}, queuePositionDue()});
}

// Takes the data without its leading 0xF0. The sent state is updated here too, so the caller must
// hold chaseLock_.
void MidiMngr::addSysEx(const u8* data, u64 length) {
  std::vector<u8> bytes{midi::kSysEx};
  bytes.insert(bytes.end(), data, data + length);
  mProcessor.addEvent({MidiEventQueueForSmf::kLong, mCurrentTicks, bytes, queuePositionDue()});
  CEvnt event;
  event.setStatus(midi::kSysEx);
  event.setData(data, length);
  infoCommonDecorator::updateChaseEvntForPlay(event, sentState_);
}

Result MidiMngr::recordIntoSongState(const CEvnt& event) {
  if (songMixer_ != nullptr) {
    return infoCommonDecorator::updateChaseEvntForPlay(event, *songMixer_, false, songState_);
  }
  return infoCommonDecorator::updateChaseEvntForPlay(event, songState_);
}

// Needs the events in time order. Earlier ones only update the song state, those at the position
// are queued, and the first later one ends the walk with its distance, at least 1. So 0 means that
// nothing is left to queue or a step failed.
s64 MidiMngr::pushQueue() {
  const s64 pos = mOffseTicks + mCurrentTicks;
  for (; cursor_ < events_.size(); ++cursor_) {
    const CEvnt* event = events_[cursor_];
    if (event == nullptr) continue;
    u64 time = 0;
    u8 status = 0, channel = 0, data1 = 0, data2 = 0, unused = 0;
    event->getTime(time);
    event->getStatus(status);
    event->getCh(channel);
    event->getPost(data1, data2, unused, unused);
    // An open end, -1, becomes the largest u64 here, so it cuts off nothing.
    if (time > static_cast<u64>(mEndTicks)) return 0;
    if (channel > 15) return 0;
    if (time > static_cast<u64>(pos)) return static_cast<s64>(time) - pos;
    if (time < static_cast<u64>(pos)) {
      if (mEndTicks != -1 && mEndTicks <= pos) return 0;
      if (failed(recordIntoSongState(*event))) return 0;
    } else if (status >= 0x80 && status <= 0xE0) {
      bool skipped = false;
      if (!pushChannelMessage(status, channel, data1, data2, skipped)) return 0;
      if (skipped) continue;
    } else if (status == midi::kMeta) {
      if (!pushMetaEvent(*event)) return 0;
    } else if (status == midi::kSysEx) {
      u64 size = 0;
      event->getSize(size);
      if (size == 0) continue;
      if (!pushSysEx(*event)) return 0;
    }
    if (songState_.tempo.tempo != sentState_.tempo.tempo) {
      sentState_.updateTempo(songState_.tempo.tempo);
    }
  }
  return 0;
}

bool MidiMngr::pushChannelMessage(u8 status, u8 channel, u8 data1, u8 data2, bool& skipped) {
  // A note starting exactly at the area's end would sound past it. Note-offs and note-ons with
  // velocity 0 still pass, so notes held on a channel being switched off are released.
  if (status == midi::kNoteOn && data2 > 0 &&
      (!channelEnabled_[channel] || mOffseTicks + mCurrentTicks == mEndTicks)) {
    skipped = true;
    return true;
  }
  return chaseChannelMessage(static_cast<u8>(status | channel), data1, data2, skipped);
}

bool MidiMngr::pushMetaEvent(const CEvnt& event) {
  u8 type = 0;
  event.getMetaType(type);
  if (type == midi::kMetaTempo) {
    u64 size = 0;
    event.getSize(size);
    // A malformed tempo is left out; the rest of the song still plays.
    if (size != 3) return true;
  }
  return !failed(recordIntoSongState(event));
}

bool MidiMngr::pushSysEx(const CEvnt& event) {
  u64 size = 0;
  event.getSize(size);
  std::vector<u8> data(size);
  if (failed(event.getData(data.data(), size, size))) return false;
  // Queued and recorded in both states before the chase, whose comparisons then already count it.
  addSysEx(data.data(), size);
  if (failed(recordIntoSongState(event))) return false;
  if (!systemChased_ && !chaseSystemPart()) return false;
  return true;
}
