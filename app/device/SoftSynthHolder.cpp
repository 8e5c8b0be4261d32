/*
 * Keeps one synthesizer device and one audio output and swaps, starts and stops them. Loading
 * builds a device from wave data and puts it in place of the old one; starting creates an output
 * around the callback of the present device. lock_ is held for member access, while building,
 * starting and stopping devices run on local references outside it. Because of that, the state can
 * change during a start, and audioRunning_ is settled only at its end.
 */
#include "app/device/SoftSynthHolder.h"

#include <QFile>

#include "app/device/CdeviceFactory.h"
#include "app/device/SoftSynthRetirement.h"
#include "app/device/internal/deviceLog.h"

SoftSynthHolder& SoftSynthHolder::getInstance() {
  static SoftSynthHolder holder;
  return holder;
}

SoftSynthHolder::~SoftSynthHolder() {
  stopSoftSynthAudio();
}

bool SoftSynthHolder::loadSoftSynthWaveData(const QByteArray& waveData) {
  auto device = QSharedPointer<CmidiOutDevice_SoftSynth>::create(
      reinterpret_cast<const uint8_t*>(waveData.constData()), static_cast<int>(waveData.size()));
  // An unusable image becomes a null pointer here, so the swap below removes the previous
  // synthesizer as well.
  if (!device->isLoaded()) device.reset();
  const bool loaded = !device.isNull();
  {
    std::lock_guard lock(lock_);
    synthDevice_.swap(device);
    // A running audio output still renders the old device, which no sender reaches now.
    audioRunning_ = false;
  }
  // The old device goes outside the lock. A block still rendering it queues its parts when
  // it ends, for the next swap or stop to free.
  device.reset();
  SoftSynthRetirement::freeRetired();
  return loaded;
}

bool SoftSynthHolder::loadSoftSynthWaveDataResource(const QString& name) {
  const QString path = QStringLiteral(":/voice/") + name;
  {
    // Recorded before the file is opened, so waveDataPath names the last image asked for even when
    // loading it fails.
    std::lock_guard lock(lock_);
    waveDataPath_ = path;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qCDebug(deviceLog) << "Wave data" << path << "is missing: the built-in synthesizer cannot play";
    loadSoftSynthWaveData({});
    return false;
  }
  if (loadSoftSynthWaveData(file.readAll())) return true;
  qCDebug(deviceLog) << "Wave data" << path << "is not a usable image";
  return false;
}

QString SoftSynthHolder::waveDataPath() {
  std::lock_guard lock(lock_);
  return waveDataPath_;
}

bool SoftSynthHolder::startSoftSynthAudio(const QString& audioDeviceName) {
  auto synth = getSynthDevice();
  if (synth.isNull()) return false;
  auto manager = Meridel::CdeviceFactory::getInstance()->getAudioOutDeviceManager();
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  if (manager.isNull() || !manager->getDeviceInfoList(infos)) return false;
  QSharedPointer<Meridel::CaudioOutDeviceInfoIF> chosen;
  for (const auto& info : infos) {
    if (info->getName() == audioDeviceName) chosen = info;
  }
  if (chosen.isNull()) return false;
  auto audio = manager->createDevice(chosen, synth->getAudioCallback().toWeakRef());
  {
    // The new output replaces the old one even when it is null, so a failed creation leaves no
    // audio device behind.
    std::lock_guard lock(lock_);
    audioDevice_ = audio;
    audioRunning_ = false;
  }
  if (audio.isNull()) return false;
  auto processor = synth->getProcessor();
  const bool started =
      audio->start(0, 1, processor->getMaxBlockFrames(), processor->getSampleRate());
  std::lock_guard lock(lock_);
  // Another thread may have loaded new wave data while start ran without the lock. This output
  // then belongs to a replaced synthesizer and does not count as running, although the caller
  // still learns that it started.
  audioRunning_ = started && synthDevice_ == synth;
  return started;
}

void SoftSynthHolder::stopSoftSynthAudio() {
  {
    std::lock_guard lock(lock_);
    audioRunning_ = false;
  }
  // The audio stops before the synthesizer closes, so that close does not reset it in the middle
  // of a block. Both getters take lock_ themselves, so they must be called after the scope above
  // has released it.
  if (auto audio = getAudioDevice()) audio->stop();
  if (auto synth = getSynthDevice()) synth->close();
  // No block runs now: what the audio thread let go of is all queued.
  SoftSynthRetirement::freeRetired();
}

bool SoftSynthHolder::isSoftSynthAudioRunning() {
  std::lock_guard lock(lock_);
  return audioRunning_;
}

// The caller gets its own shared reference, which keeps the device alive through a swap on another
// thread.
QSharedPointer<CmidiOutDevice_SoftSynth> SoftSynthHolder::getSynthDevice() {
  std::lock_guard lock(lock_);
  return synthDevice_;
}

QSharedPointer<Meridel::CaudioOutDeviceIF> SoftSynthHolder::getAudioDevice() {
  std::lock_guard lock(lock_);
  return audioDevice_;
}
