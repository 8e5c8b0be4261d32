#pragma once

#include <QEnableSharedFromThis>
#include <QSharedPointer>

#include <atomic>
#include <mutex>
#include <vector>

#include "app/device/midiInIF.h"
#include "app/device/midiOutIF.h"
#include "core/model/result.h"

class DeviceCallback;

// The one owner of the application's MIDI ports. Every send of the application ends here
// and every received message leaves through the two application callbacks. Devices are
// chosen by their position in the lists of the last refresh; the built-in synthesizer is
// the last output.
//
// One mutex orders sends against select, open, close and refresh, so a send never reaches
// a device that another thread is replacing. Input is delivered without it: a receive
// thread that sends from inside a delivery cannot deadlock against the UI thread.
class MidiDevice : public QEnableSharedFromThis<MidiDevice> {
 public:
  using ShortMessageCallback = void (*)(int device, int status, int data1, int data2,
                                        uint64_t microseconds);
  using LongMessageCallback = void (*)(int device, const uint8_t* data, int length,
                                       uint64_t microseconds);

  // Makes and starts the instance in g_midiDevice once; it stays there even when starting fails.
  static Result createInstance();
  virtual ~MidiDevice();

  Result initialize();
  Result refreshDeviceLists();
  Result closeAllDevices();
  Result selectMidiInDevice(int n);
  Result openMidiInDevice(int n);
  Result closeMidiInDevice(int n);
  Result selectMidiOutDevice(int n);
  Result openMidiOutDevice();
  Result closeMidiOutDevice();

  // Without an output device the message is dropped; time 0 sends at once.
  void sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t microseconds);
  void sendLongMessage(const uint8_t* data, int length, uint64_t microseconds);

  // Copies as of the last refresh, and the output device in use (null when none).
  std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> getInputInfos();
  std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> getOutputInfos();
  QSharedPointer<Meridel::CmidiOutDeviceIF> getOutputDevice();

  static void setShortMessageCallback(ShortMessageCallback callback);
  static void setLongMessageCallback(LongMessageCallback callback);
  // Receive thread: hand one message of input `device` to the application callback, if any.
  static void deliverShortMessage(int device, uint8_t status, uint8_t data1, uint8_t data2,
                                  uint64_t microseconds);
  static void deliverLongMessage(int device, const uint8_t* data, int length,
                                 uint64_t microseconds);

 private:
  MidiDevice() = default;

  // Both run with lock_ held.
  Result refreshLocked();
  void releaseInput(size_t n);

  std::mutex lock_;
  QSharedPointer<Meridel::CmidiInDeviceManagerIF> inManager_;
  QSharedPointer<Meridel::CmidiOutDeviceManagerIF> outManager_;
  std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> inInfos_;
  std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> outInfos_;
  std::vector<QSharedPointer<Meridel::CmidiInDeviceIF>> inDevices_;
  QSharedPointer<Meridel::CmidiOutDeviceIF> outDevice_;
  std::vector<QSharedPointer<DeviceCallback>> callbacks_;
  int inputCount_ = 0;

  static std::atomic<ShortMessageCallback> shortCallback_;
  static std::atomic<LongMessageCallback> longCallback_;
};

// Null until MidiDevice::createInstance; users copy it into a local reference per call.
extern QSharedPointer<MidiDevice> g_midiDevice;
