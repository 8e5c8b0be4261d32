#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <mutex>

#include "app/device/CmidiOutDevice_SoftSynth.h"
#include "app/device/audioOutIF.h"

// Process-wide owner of the built-in synthesizer device and of the audio output that plays
// it. The MIDI output manager hands out the one synthesizer device kept here.
class SoftSynthHolder {
 public:
  static SoftSynthHolder& getInstance();
  ~SoftSynthHolder();

  // Replaces the synthesizer device by one over these bytes; when they give no model the
  // holder keeps no device, so selecting the synthesizer fails visibly. Synthesizers that
  // the audio thread let go of are freed here and by a stop.
  bool loadSoftSynthWaveData(const QByteArray& waveData);
  // Loads the wave-data image of that name from the application's ":/voice/" resources;
  // false, with a warning naming the path, when it is missing or unreadable.
  bool loadSoftSynthWaveDataResource(const QString& name);
  QString waveDataPath();
  // Plays the synthesizer on the audio output of that name (the last one listed under it);
  // false when there is no synthesizer, no such device, or it does not start.
  bool startSoftSynthAudio(const QString& audioDeviceName);
  // Stops the audio output and resets the synthesizer; both stay for a later start.
  void stopSoftSynthAudio();
  // Whether an audio output plays the present synthesizer: false before the first start,
  // after a stop or a failed start, and once new wave data replaced the synthesizer.
  bool isSoftSynthAudioRunning();

  QSharedPointer<CmidiOutDevice_SoftSynth> getSynthDevice();
  QSharedPointer<Meridel::CaudioOutDeviceIF> getAudioDevice();

 private:
  SoftSynthHolder() = default;

  std::mutex lock_;  // guards the members, not the devices
  QSharedPointer<Meridel::CaudioOutDeviceIF> audioDevice_;
  QSharedPointer<CmidiOutDevice_SoftSynth> synthDevice_;
  QString waveDataPath_;
  bool audioRunning_ = false;
};
