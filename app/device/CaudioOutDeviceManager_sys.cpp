/*
 * Turns the audio system's device ids into a list of usable output devices and creates a device
 * from a list entry. Each id is queried for its properties and dropped when it cannot meet the
 * fixed format; the entries that pass carry their id. Creating a device reads that id back and
 * hands it over with the shared system.
 */
#include "app/device/CaudioOutDeviceManager_sys.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "app/device/CaudioOutDeviceInfo_sys.h"
#include "app/device/CaudioOutDevice_sys.h"

namespace Meridel {

namespace {

// Frame bounds arrive as doubles and may be unbounded; anything outside int becomes 0 or INT_MAX.
int framesAsInt(double frames) {
  // Written as a negation so that NaN, which fails every ordered comparison, also gives 0.
  if (!(frames > 0)) return 0;
  return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

}  // namespace

bool CaudioOutDeviceManager_sys::getDeviceInfoList(
    QList<QSharedPointer<CaudioOutDeviceInfoIF>>& infos) {
  std::vector<uint32_t> ids;
  if (!system_->deviceIds(ids)) return false;
  // Cleared only after the ids were read, so a failed query leaves the caller's list as it was.
  infos.clear();
  for (uint32_t id : ids) {
    AudioDeviceProperties properties;
    if (!system_->deviceProperties(id, properties)) continue;
    const bool offers44100 = std::find(properties.sampleRates.begin(), properties.sampleRates.end(),
                                       44100.0) != properties.sampleRates.end();
    // Channels add up over the buffers: {2, 2, 4} gives 8.
    const int channels =
        std::accumulate(properties.bufferChannels.begin(), properties.bufferChannels.end(), 0);
    const int minFrames = framesAsInt(properties.minFrames);
    const int maxFrames = framesAsInt(properties.maxFrames);
    if (!offers44100 || !properties.linearFloatPacked || properties.name.isEmpty() ||
        channels <= 0 || minFrames <= 0 || maxFrames <= 0) {
      continue;
    }
    infos.append(QSharedPointer<CaudioOutDeviceInfo_sys>::create(id, properties.name, channels,
                                                                 minFrames, maxFrames));
  }
  return true;
}

QSharedPointer<CaudioOutDeviceIF> CaudioOutDeviceManager_sys::createDevice(
    const QSharedPointer<CaudioOutDeviceInfoIF>& info,
    const QWeakPointer<CaudioOutCallbackIF>& callback) {
  // A null info or one of another class casts to null and gives no device.
  auto ours = info.dynamicCast<CaudioOutDeviceInfo_sys>();
  if (ours.isNull()) return {};
  return QSharedPointer<CaudioOutDevice_sys>::create(system_, ours->getDeviceId(), callback);
}

}  // namespace Meridel
