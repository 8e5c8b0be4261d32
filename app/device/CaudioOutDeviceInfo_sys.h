/*
 * Holds what was known of an audio output device when it was listed, and answers the info
 * interface from those copies. The numeric id is not part of the interface methods overridden
 * here, so the device manager casts down to this class to get it.
 */
#pragma once

#include "app/device/audioOutIF.h"

namespace Meridel {

// One audio output device that can play 32-bit float at 44100 Hz, as listed.
class CaudioOutDeviceInfo_sys : public CaudioOutDeviceInfoIF {
 public:
  CaudioOutDeviceInfo_sys(uint32_t deviceId, QString name, int channels, int minFrames,
                          int maxFrames)
      : deviceId_(deviceId),
        name_(std::move(name)),
        channels_(channels),
        minFrames_(minFrames),
        maxFrames_(maxFrames) {}

  // Constant: the system is not asked again after listing.
  bool isAvailable() override { return true; }
  QString getName() override { return name_; }
  int getChannelCount() override { return channels_; }
  int getMinBufferFrames() override { return minFrames_; }
  int getMaxBufferFrames() override { return maxFrames_; }
  uint32_t getDeviceId() const { return deviceId_; }

 private:
  uint32_t deviceId_;
  QString name_;
  int channels_;
  int minFrames_;
  int maxFrames_;
};

}  // namespace Meridel
