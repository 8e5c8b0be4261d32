#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QWeakPointer>

#include <vector>

#include "app/device/loopTimerIF.h"
#include "app/device/midiInIF.h"

class MidiDevice;

// Receiver of one MIDI input: stamps and filters each message and hands it to the device
// owner's application callbacks with its input number. Also follows a MIDI clock to
// report tempo and section messages as if the keyboard had sent them; nothing in the
// application drives that yet.
//
// Every delivery holds the callback's lock from start to end, so setMidiTimeStamp waits
// for a delivery in progress and the receivers behind it see one message at a time.
class DeviceCallback : public QObject,
                       public Meridel::CmidiInCallbackIF,
                       public Meridel::CloopTimerCallbackIF {
  Q_OBJECT

 public:
  DeviceCallback(QWeakPointer<MidiDevice> owner, uint8_t input);

  // Timing clock and active sensing are dropped here: they would flood the receivers.
  bool onShortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t microseconds) override;
  bool onLongMessage(const uint8_t* data, int length, uint64_t microseconds) override;
  bool onLoopTimer() override { return true; }

  // One clock tick (0: now); reports the tempo once the buffer spans its ticks.
  void onMidiClock(uint64_t microseconds);
  // Reports the section that follows `current` under the section type.
  void onSectionChange(int current);
  // Delivers F0 43 10 47 01 7D 01 address value F7 as if received, with time 0.
  void deliverPanelMessage(uint8_t address, int value);

 public slots:
  void setMidiTimeStamp(bool bEnabled);
  void setMidiClockNum(int iBufferSize);
  void setThresholdBPM(int iThresholdBPM);
  void resetTempo();
  void setSectionType(int iType);
  void sendSectionVolume(int iSection, int iVolume);

 signals:
  void signalShortMessage(uchar byStatus, uchar byData1, uchar byData2, qulonglong ullMicroseconds);
  void signalLongMessage(QByteArray qByteArray, qulonglong ullMicroseconds);
  void signalTempo(int iMicroseconds);
  void signalSection(int iCurSection, int iNxtSection);

 private:
  // The rest run with lock_ held.
  uint64_t stamp(uint64_t microseconds) const;
  void deliverLong(const uint8_t* data, int length, uint64_t microseconds);
  void deliverPanelMessageLocked(uint8_t address, int value);
  double clockInterval(uint64_t microseconds);
  void reportTempo(double microsecondsPerQuarter, uint64_t microseconds);

  QMutex lock_;
  QWeakPointer<MidiDevice> owner_;
  uint8_t input_;
  bool timeStamping_ = false;

  std::vector<int64_t> clockTimes_ = std::vector<int64_t>(24, 0);
  size_t clockIndex_ = 0;
  double clockFactor_ = 1.0;
  int thresholdBpm_ = 1;
  int sectionType_ = 0;
  int lastBpm_ = 0;
};
