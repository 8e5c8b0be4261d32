#pragma once

#include <QSharedPointer>

#include "app/device/AudioSystem.h"
#include "app/device/audioOutIF.h"

namespace Meridel {

// Lists the output devices that can play 32-bit float at 44100 Hz and makes devices for them.
class CaudioOutDeviceManager_sys : public CaudioOutDeviceManagerIF {
 public:
  explicit CaudioOutDeviceManager_sys(QSharedPointer<AudioSystem> system)
      : system_(std::move(system)) {}

  bool getDeviceInfoList(QList<QSharedPointer<CaudioOutDeviceInfoIF>>& infos) override;
  QSharedPointer<CaudioOutDeviceIF> createDevice(
      const QSharedPointer<CaudioOutDeviceInfoIF>& info,
      const QWeakPointer<CaudioOutCallbackIF>& callback) override;

 private:
  QSharedPointer<AudioSystem> system_;
};

}  // namespace Meridel
