/*
 * Connects the device managers to the MIDI and audio systems below them. The systems and the
 * processor maker sit in one process-wide record behind a mutex; the managers are function-local
 * statics, made on first request and then shared by all callers. Making a MIDI or audio manager
 * fixes its system, so replacements must be set before the first of these is requested.
 */
#include "app/device/CdeviceFactory.h"

#include <cstdlib>
#include <mutex>

#include "app/device/CaudioOutDeviceManager_sys.h"
#include "app/device/CloopTimerManager_sys.h"
#include "app/device/CmidiInDeviceManager_sys.h"
#include "app/device/CmidiOutDeviceManager_sys.h"
#include "app/device/iSTGProcessor_sys.h"
#include "app/device/internal/AlsaAudioSystem.h"
#include "app/device/internal/AlsaMidiSystem.h"
#include "app/device/internal/FileAudioSystem.h"
#include "app/device/internal/NoneMidiSystem.h"

namespace Meridel {

namespace {

struct Systems {
  std::mutex lock;
  // Set by the first request for either system and never cleared; from then on useSystems refuses
  // both, even one not yet chosen.
  bool inUse = false;
  QSharedPointer<MidiSystem> midi;
  QSharedPointer<AudioSystem> audio;
  std::function<QSharedPointer<iSTGProcessorIF>()> processorMaker;
};

Systems& systems() {
  static Systems instance;
  return instance;
}

QSharedPointer<MidiSystem> chosenMidiSystem() {
  Systems& s = systems();
  std::lock_guard lock(s.lock);
  s.inUse = true;
  if (s.midi.isNull()) {
    s.midi = AlsaMidiSystem::open();
    // The fallback is stored like a real system, so a sequencer that did not open is not tried
    // again.
    if (s.midi.isNull()) s.midi = QSharedPointer<NoneMidiSystem>::create();
  }
  return s.midi;
}

QSharedPointer<AudioSystem> chosenAudioSystem() {
  Systems& s = systems();
  std::lock_guard lock(s.lock);
  s.inUse = true;
  if (s.audio.isNull()) {
    const char* output = std::getenv("SF_AUDIO_OUTPUT");
    // A variable that is set but empty counts as unset.
    if (output != nullptr && output[0] != '\0') {
      s.audio = QSharedPointer<FileAudioSystem>::create(QString::fromLocal8Bit(output));
    } else {
      s.audio = QSharedPointer<AlsaAudioSystem>::create();
    }
  }
  return s.audio;
}

}  // namespace

QSharedPointer<CdeviceFactory> CdeviceFactory::getInstance() {
  static const QSharedPointer<CdeviceFactory> factory(new CdeviceFactory);
  return factory;
}

bool CdeviceFactory::useSystems(QSharedPointer<MidiSystem> midi,
                                QSharedPointer<AudioSystem> audio) {
  Systems& s = systems();
  std::lock_guard lock(s.lock);
  if (s.inUse) return false;
  // A null pointer here leaves that system to be chosen at first use.
  s.midi = std::move(midi);
  s.audio = std::move(audio);
  return true;
}

void CdeviceFactory::useSTGProcessors(std::function<QSharedPointer<iSTGProcessorIF>()> maker) {
  Systems& s = systems();
  std::lock_guard lock(s.lock);
  s.processorMaker = std::move(maker);
}

QSharedPointer<CaudioOutDeviceManagerIF> CdeviceFactory::getAudioOutDeviceManager() {
  // Initialization of a local static runs once even when several threads arrive together, so they
  // all get the same manager.
  static const QSharedPointer<CaudioOutDeviceManagerIF> manager(
      new CaudioOutDeviceManager_sys(chosenAudioSystem()));
  return manager;
}

QSharedPointer<CmidiInDeviceManagerIF> CdeviceFactory::getMidiInDeviceManager() {
  static const QSharedPointer<CmidiInDeviceManagerIF> manager(
      new CmidiInDeviceManager_sys(chosenMidiSystem()));
  return manager;
}

QSharedPointer<CmidiOutDeviceManagerIF> CdeviceFactory::getMidiOutDeviceManager() {
  static const QSharedPointer<CmidiOutDeviceManagerIF> manager(
      new CmidiOutDeviceManager_sys(chosenMidiSystem()));
  return manager;
}

// Needs neither system, so asking for it does not rule out a later useSystems.
QSharedPointer<CloopTimerManagerIF> CdeviceFactory::getLoopTimerManager() {
  static const QSharedPointer<CloopTimerManagerIF> manager(new CloopTimerManager_sys);
  return manager;
}

QSharedPointer<iSTGProcessorIF> CdeviceFactory::createSTGProcessor() {
  std::function<QSharedPointer<iSTGProcessorIF>()> maker;
  {
    Systems& s = systems();
    std::lock_guard lock(s.lock);
    // Copied under the lock and called after its release, so a maker may itself call
    // useSTGProcessors without deadlock.
    maker = s.processorMaker;
  }
  if (maker) return maker();
  return QSharedPointer<iSTGProcessorIF>(new iSTGProcessor_sys);
}

}  // namespace Meridel
