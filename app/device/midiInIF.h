#pragma once

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include <cstdint>
#include <vector>

namespace Meridel {

// Receiver of parsed MIDI input, called on the MIDI receive thread. Time 0 means unknown.
class CmidiInCallbackIF {
 public:
  virtual ~CmidiInCallbackIF() = default;
  virtual bool onShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                              uint64_t microseconds) = 0;
  virtual bool onLongMessage(const uint8_t* data, int length, uint64_t microseconds) = 0;
};

class CmidiInDeviceIF {
 public:
  virtual ~CmidiInDeviceIF() = default;
  virtual bool open() = 0;
  virtual bool close() = 0;
};

class CmidiInDeviceInfoIF {
 public:
  virtual ~CmidiInDeviceInfoIF() = default;
  virtual bool isAvailable() = 0;
  virtual QString getName() = 0;
};

class CmidiInDeviceManagerIF {
 public:
  virtual ~CmidiInDeviceManagerIF() = default;
  // Rebuilt on every call: sources first, then this process's virtual destinations.
  virtual bool getDeviceInfoList(std::vector<QSharedPointer<CmidiInDeviceInfoIF>>& infos) = 0;
  virtual QSharedPointer<CmidiInDeviceInfoIF> createVirtualDevice(const QString& name) = 0;
  virtual QSharedPointer<CmidiInDeviceIF> createDevice(
      const QSharedPointer<CmidiInDeviceInfoIF>& info,
      const QWeakPointer<CmidiInCallbackIF>& callback) = 0;
};

}  // namespace Meridel
