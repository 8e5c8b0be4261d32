#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "app/device/JoinableThread.h"
#include "app/playback/ChannelNoteState.h"
#include "app/playback/MidiEventQueueForSmf.h"

class PreviewClock;

// Views told about what the song player sends: a note-on lights its channel's lamp, a program
// change reports the channel's new sound. Unset hooks do nothing.
using SongTrackLampHook = void (*)(u8 channel);
using SongSoundChangeHook = void (*)(u8 channel, u8 bankMsb, u8 bankLsb, u8 program);
void setSongViewHooks(SongTrackLampHook trackLamp, SongSoundChangeHook soundChange);

// Consumer of the song queue: sends each record to the MIDI device when its due time comes and
// counts sounding notes, so a stop turns off exactly what still sounds.
class CMidiProcessor2 : public JoinableThread {
 public:
  using Record = MidiEventQueueForSmf::Record;

  CMidiProcessor2();
  ~CMidiProcessor2() override;

  void addEvent(const Record& record) { queue_->push(record); }
  // Both are called under the producer's player lock.
  void startProcessing();
  void stopProcessing();
  void clearQueue() { queue_->clear(); }
  // Sends a short message with time stamp 0, counting notes as a dispatched one does.
  void sendNow(const Record& record);

  const std::shared_ptr<MidiEventQueueForSmf>& queue() const { return queue_; }
  // Tests put a virtual clock in place; set only while the thread is stopped.
  void setClock(PreviewClock* clock);
  PreviewClock& clock() const { return *clock_; }

 protected:
  void work() override;

 private:
  // Keeps the due test right when the clock or the due times wrap around 64 bits.
  struct DueComparison {
    u64 lastNow = 0;
    u64 lastDue = 0;
    int mode = 0;  // 0 plain comparison, 1 treat as due, 2 treat as not due
    bool active = false;
    bool isDue(u64 now, u64 due);
  };

  // False when nothing was sent; wakeAt then tells when the front record falls due.
  bool processDueEvent(DueComparison& comparison, u64& wakeAt);
  void endRun();
  void dispatch(const Record& record, u64 stamp);
  void releaseSoundingNotes();

  std::atomic<int> runFlag_{0};
  std::shared_ptr<MidiEventQueueForSmf> queue_;
  std::array<ChannelNoteState, 16> noteStates_{};
  int bankMsb_ = 0;
  int bankLsb_ = 0;
  PreviewClock* clock_;
};
