#pragma once

#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <vector>

namespace Meridel {

// A MIDI output. Time stamps are host-clock microseconds; 0 sends at once.
class CmidiOutDeviceIF {
 public:
  virtual ~CmidiOutDeviceIF() = default;
  virtual bool open() = 0;
  virtual bool close() = 0;
  // True when the device itself holds a stamped message back until its time.
  virtual bool isTimeStampSupported() = 0;
  virtual bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                uint64_t microseconds) = 0;
  virtual bool sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) = 0;
  // Forgets messages handed over with a future time stamp.
  virtual bool flush() = 0;
  virtual bool isSoftSynth() = 0;
};

class CmidiOutDeviceInfoIF {
 public:
  virtual ~CmidiOutDeviceInfoIF() = default;
  virtual bool isAvailable() = 0;
  virtual QString getName() = 0;
  virtual bool isSoftSynth() = 0;
};

class CmidiOutDeviceManagerIF {
 public:
  virtual ~CmidiOutDeviceManagerIF() = default;
  // Rebuilt on every call: destinations, this process's virtual sources, the built-in synthesizer.
  virtual bool getDeviceInfoList(std::vector<QSharedPointer<CmidiOutDeviceInfoIF>>& infos) = 0;
  virtual QSharedPointer<CmidiOutDeviceInfoIF> createVirtualDevice(const QString& name) = 0;
  virtual QSharedPointer<CmidiOutDeviceIF> createDevice(
      const QSharedPointer<CmidiOutDeviceInfoIF>& info) = 0;
};

}  // namespace Meridel
