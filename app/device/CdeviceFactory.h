#pragma once

#include <QSharedPointer>

#include <functional>

#include "app/device/AudioSystem.h"
#include "app/device/MidiSystem.h"
#include "app/device/audioOutIF.h"
#include "app/device/iSTGProcessorIF.h"
#include "app/device/loopTimerIF.h"
#include "app/device/midiInIF.h"
#include "app/device/midiOutIF.h"

namespace Meridel {

// Hands out the one manager of each device kind. The MIDI and audio systems under them
// are chosen at first use: the ALSA sequencer (or no MIDI at all when it cannot open) and
// ALSA PCM; SF_AUDIO_OUTPUT=null renders to nowhere in real time, any other value names a
// WAV file to render to, for machines without a sound card.
class CdeviceFactory {
 public:
  static QSharedPointer<CdeviceFactory> getInstance();

  // Puts other systems in place of the chosen ones (tests, tools). Only before any manager
  // was made; false afterwards, and nothing changes.
  static bool useSystems(QSharedPointer<MidiSystem> midi, QSharedPointer<AudioSystem> audio);
  // Makes later processors with maker in place of the synthesizer (tests); an empty maker
  // restores the synthesizer.
  static void useSTGProcessors(std::function<QSharedPointer<iSTGProcessorIF>()> maker);

  QSharedPointer<CaudioOutDeviceManagerIF> getAudioOutDeviceManager();
  QSharedPointer<CmidiInDeviceManagerIF> getMidiInDeviceManager();
  QSharedPointer<CmidiOutDeviceManagerIF> getMidiOutDeviceManager();
  QSharedPointer<CloopTimerManagerIF> getLoopTimerManager();
  // A new tone-generator processor on every call: the synthesizer unless a test replaced it.
  QSharedPointer<iSTGProcessorIF> createSTGProcessor();
};

}  // namespace Meridel
