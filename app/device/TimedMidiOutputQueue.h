#pragma once

#include <QMutex>
#include <QSharedPointer>

#include <deque>
#include <functional>
#include <memory>

#include "app/device/MidiMessage.h"
#include "app/device/midiOutIF.h"

// Keeps time-stamped messages for an output that plays everything at once, and sends each
// when a later call finds it due. Scheduled times never go backwards, so messages leave in
// the order they came. Outputs that schedule by themselves get every message at once.
class TimedMidiOutputQueue {
 public:
  void setDevice(QSharedPointer<Meridel::CmidiOutDeviceIF> device);
  void clearDevice();
  int getLatencyMilliseconds();
  void setLatencyMilliseconds(int milliseconds);

  // Sends the held messages due at now (0: the host clock), oldest first.
  void dispatchDue(uint64_t now = 0);
  // Time 0 means now.
  void sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t time);
  void sendLongMessage(const uint8_t* data, int length, uint64_t time);
  // Forgets every held message and what the device holds.
  void flush();
  bool isTimeStampSupported();
  int heldCount();

 private:
  // One message: sent at once through sendNow, or kept as hold makes it, by its stamp.
  void submit(uint64_t time, const std::function<void(uint64_t)>& sendNow,
              const std::function<std::unique_ptr<MidiMessageIF>(uint64_t)>& hold);
  // Both with lock_ held. scheduleLocked needs a device; it gives the message's stamp and
  // answers true when the device takes it at once, false when it is held until then.
  void dispatchDueLocked(uint64_t now);
  bool scheduleLocked(uint64_t time, uint64_t& stamp);

  QMutex lock_;
  QSharedPointer<Meridel::CmidiOutDeviceIF> device_;
  std::deque<std::unique_ptr<MidiMessageIF>> held_;
  int64_t latencyMicroseconds_ = 0;
  uint64_t lastScheduled_ = 0;
};
