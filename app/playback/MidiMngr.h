#pragma once

#include <QMutex>
#include <array>
#include <atomic>
#include <vector>

#include <QSharedPointer>

#include "app/device/JoinableThread.h"
#include "app/device/midiInIF.h"
#include "app/device/midiOutIF.h"
#include "app/playback/CMidiProcessor2.h"
#include "app/playback/TempoMap.h"
#include "core/mixer/CSetupDataAllShort.h"
#include "core/model/result.h"

class CEvnt;
class CSmf;
class mixerEditorForSmf;

// Stop reasons handed to the stop listeners.
enum SmfStopReason : int { kSmfStopByApp = 0, kSmfStopAtEnd = 1, kSmfStopForRestart = 2 };
// play: the number the reporting play started with (see MidiMngr::currentPlay).
using SmfPositionCallback = void (*)(u32 play, u32 tick);
using SmfStopListener = void (*)(int reason);
void setSmfPositionCallback(SmfPositionCallback callback);
void addSmfStopListener(SmfStopListener listener);
void removeSmfStopListener(SmfStopListener listener);
// No position callback and no stop listener, as at program start.
void resetSmfListeners();

// Producer of song playback: walks track 0 of the song from the play area's begin, keeps the
// consumer's queue a few records ahead and chases the set-up a mid-song start needs.
class MidiMngr : public JoinableThread {
 public:
  MidiMngr(const CSmf* song, const mixerEditorForSmf* songMixer);
  ~MidiMngr() override;

  virtual u64 currentTime();

  void setSongLength(s32 ticks) { songLength_ = ticks; }
  s32 getSongLength() const { return songLength_; }
  void setPlayArea(s32 a, s32 b);
  void getPlayArea(s32& begin, s32& end) const;
  void setChannelEnabled(int channel, bool enabled);
  // True while the play area spans ticks, so a pass restarts at its begin.
  bool isLoop() const { return loop_; }
  // The play whose position reports still tell where the song stands. Each start and each
  // move of the play area takes a new number, counted across every player of the process
  // (0: none yet): a report queued before a move carries an older one.
  u32 currentPlay() const { return play_; }

  void play();
  void stop(int reason);

  void addMidiEvent(u8 status, u8 data1, u8 data2, s64 tick);
  void addSysEx(const u8* data, u64 length);

  // Song-mixer edits while the song plays (UI thread); they share the chase lock with the
  // producer.
  void setMixerValue(u8 channel, int kind, u8 value, u8 value2, u8 value3);
  void cancelMixerChange();
  void resendSetup();

  // The device owner's lists as the device front end last copied them (UI thread only).
  struct DeviceLists {
    std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> inputs;
    std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> outputs;
  };
  DeviceLists& deviceLists() { return deviceLists_; }

  // Tests put a virtual clock in place for both threads; set only while nothing plays.
  void setClock(PreviewClock* clock) { mProcessor.setClock(clock); }
  CMidiProcessor2& processor() { return mProcessor; }
  const TempoMap& tempoMap() const { return tempoMap_; }

 protected:
  void work() override;

 private:
  void startPlayback();
  void runPass();
  void seekAndPrime();
  // Where a pass ends: the play area's end, or the song's.
  s64 passEnd() const;
  s64 pushQueue();
  // The position's events by kind; false ends the pushQueue call. skipped: nothing was done.
  bool pushChannelMessage(u8 status, u8 channel, u8 data1, u8 data2, bool& skipped);
  bool pushMetaEvent(const CEvnt& event);
  bool pushSysEx(const CEvnt& event);
  Result recordIntoSongState(const CEvnt& event);
  s64 pushQueueLocked();

  // Takes the chase lock itself: its pause must not hold up the mixer edits.
  void resetOutput();
  // Set-up chase: what a start at this position must send first. Callers hold chaseLock_.
  bool chaseChannelMessage(u8 status, u8 data1, u8 data2, bool& skipped);
  bool chaseSystemPart();
  Result addChaseEvent(bool withChannel, u8 channel);
  bool addChaseCtrl(u8 channel, u8 controller, u8 value);
  bool addChaseRpn(u8 channel, u8 msb, u8 lsb, u8 value);
  bool addChaseNrpn(u8 channel, u8 msb, u8 lsb, u8 value);
  bool addChaseParameterNumber(u8 channel, u8 msbController, u8 msb, u8 lsb, u8 value);
  bool addChasePro(u8 channel, u8 msb, u8 lsb, u8 program);
  bool chaseProgramOf(u8 channel);
  void chaseMixerControl(u8 channel, u8 controller, bool maskValue);
  Result chasePrograms();
  void chaseDrumSetups();
  void chasePartModes();
  void chaseSystem();
  void chaseMixerControls(u8 channel);
  void chaseChannelRest(u8 channel);
  void addTqParameter(u8 high, u8 mid, u8 low, bool twoBytes);
  bool addTqParameterIfChanged(u8 high, u8 mid, u8 low);
  bool passSongMixer(u8 channel, u8 status, u8 controller, int& value) const;
  void queueShort(u8 status, u8 data1, u8 data2) { addMidiEvent(status, data1, data2, 0); }

  void sendAllSoundOff();
  void waitMilliseconds(u32 milliseconds);
  // Asks the producer loop to end and wakes it from any wait.
  void endProducer();
  u64 queuePositionDue() const;

  const bool resetOutputAtStart_ = true;
  const CSmf* song_;
  CSetupDataAllShort sentState_{false};
  CSetupDataAllShort songState_{false};
  const mixerEditorForSmf* songMixer_;
  std::array<bool, 16> channelChased_{};
  bool programsChased_ = false;
  bool systemChased_ = false;
  std::atomic<int> running_{0};
  CMidiProcessor2 mProcessor;
  QMutex playerLock_;
  // The producer's chase and the UI thread's mixer edits both read and write the sent state.
  QMutex chaseLock_;
  std::atomic<s64> mCurrentTicks{0};
  s64 mOffseTicks = 0;
  s64 mEndTicks = -1;
  std::vector<const CEvnt*> events_;
  size_t cursor_ = 0;
  std::array<std::atomic<bool>, 16> channelEnabled_;
  std::atomic<s32> areaBegin_{0};
  std::atomic<s32> areaEnd_{-1};
  std::atomic<s32> areaLow_{0};
  std::atomic<s32> areaHigh_{0};
  std::atomic<s32> songLength_{0};
  std::atomic<bool> loop_{false};
  std::atomic<u64> startTime_{0};
  std::atomic<u32> play_{0};
  // The number this producer reports with, kept when a move takes a new one before the stop.
  u32 reportingPlay_ = 0;
  TempoMap tempoMap_;
  DeviceLists deviceLists_;
};
