#pragma once

#include <QMutex>
#include <atomic>

#include "app/device/JoinableThread.h"
#include "app/playback/CMidiProcessor.h"
#include "app/playback/SequencerQueueEvent.h"
#include "app/playback/SetupChaseMngr.h"

// The preview producer: steps the engine on its own thread while fewer than six events
// wait (sleeping until the dispatcher takes one), so it stays only one step ahead of the
// dispatcher and a section or chord change is heard within a few steps. The engine's output comes
// back through the hooks and the MIDI accessor into the push operations, stamped with the current
// tick.
class CTrelvinMidiSequencer : public JoinableThread {
 public:
  CTrelvinMidiSequencer();
  ~CTrelvinMidiSequencer() override;

  // The caller checks that no preview runs.
  void start(u64 startTick);
  void stop();

  void pushShortMessage(u8 status, u8 data1, u8 data2, u64 time);
  void pushLongMessage(const u8* bytes, u32 size, u64 time);
  void pushTempo(u16 bpm);
  void pushMarker();
  void pushProgramChange(u8 channel, u8 program, u64 time);
  void pushDataEntry(u8 channel, u8 value, u64 time);

  void getBankProgram(u8 channel, u8& msb, u8& lsb, u8& program);
  void getRpn(u8 channel, u8& msb, u8& lsb, u8& value);
  void getNrpn(u8 channel, u8& msb, u8& lsb, u8& value);
  bool updateSetup(u8 status, u8 channel, u8 data1, u8 data2);
  u32 updateParameterChange(u8 high, u8 mid, u8 low, const u8* data, u32 length);
  bool updateTempo(u16 bpm);
  void resetSetupByTqOn();
  void clearQueue();

  // Tests: the dispatcher's clock (null: the host clock).
  void setClock(PreviewClock* clock) { processor_.setClock(clock); }

 protected:
  void work() override;

 private:
  void push(SequencerQueueEvent::Kind kind, std::vector<u8> bytes, u64 time);
  void pushShort(u8 status, u8 data1, u8 data2, u64 time);
  size_t queueLength();
  bool queuedSetupTriple(u8 channel, u8 first, u8 second, u8 msb, u8 lsb, u8 value, u64 time);

  std::atomic<int> running_{0};
  CMidiProcessor processor_;
  SequencerQueue queue_;
  QMutex queueMutex_;
  WakeSignal taken_;  // the dispatcher took an event: room to step again
  std::atomic<u64> currentTick_{0};
  u64 startTick_ = 0;
  std::atomic<bool> queuedThisStep_{false};
  SetupChaseMngr chase_;
  QMutex chaseMutex_;
};
