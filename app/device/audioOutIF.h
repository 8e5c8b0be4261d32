#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include <cstdint>

namespace Meridel {

// Renderer pulled by an audio output device once per cycle, on the device's I/O thread.
class CaudioOutCallbackIF {
 public:
  virtual ~CaudioOutCallbackIF() = default;
  // Announces the largest block render will be asked for; true when buffers had to grow.
  virtual bool setMaxFrames(int frames) = 0;
  // Fills up to frames samples of each channel; answers the frames produced.
  virtual int render(int16_t* left, int16_t* right, int frames) = 0;
};

class CaudioOutDeviceIF {
 public:
  virtual ~CaudioOutDeviceIF() = default;
  virtual bool start(int leftChannel, int rightChannel, int bufferFrames, double sampleRate) = 0;
  virtual bool stop() = 0;
};

class CaudioOutDeviceInfoIF {
 public:
  virtual ~CaudioOutDeviceInfoIF() = default;
  virtual bool isAvailable() = 0;
  virtual QString getName() = 0;
  virtual int getChannelCount() = 0;
  virtual int getMinBufferFrames() = 0;
  virtual int getMaxBufferFrames() = 0;
};

class CaudioOutDeviceManagerIF {
 public:
  virtual ~CaudioOutDeviceManagerIF() = default;
  // Rebuilt on every call; false leaves infos unchanged.
  virtual bool getDeviceInfoList(QList<QSharedPointer<CaudioOutDeviceInfoIF>>& infos) = 0;
  virtual QSharedPointer<CaudioOutDeviceIF> createDevice(
      const QSharedPointer<CaudioOutDeviceInfoIF>& info,
      const QWeakPointer<CaudioOutCallbackIF>& callback) = 0;
};

}  // namespace Meridel
