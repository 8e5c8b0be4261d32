#pragma once

#include <QSharedPointer>

#include "app/device/SoftSynthCallBack.h"
#include "app/device/iSTGProcessorIF.h"
#include "app/device/midiOutIF.h"

// The built-in synthesizer as a MIDI output: every message goes straight into the tone
// generator, whatever its time stamp. Its sound leaves through the audio callback.
// The processor and the callback are shared through SoftSynthRetirement, since the audio
// thread may hold the last reference to them.
class CmidiOutDevice_SoftSynth : public Meridel::CmidiOutDeviceIF {
 public:
  // Makes its processor through the device factory and loads the wave data (copied).
  CmidiOutDevice_SoftSynth(const uint8_t* waveData, int length);
  CmidiOutDevice_SoftSynth(QSharedPointer<iSTGProcessorIF> processor, const uint8_t* waveData,
                           int length);
  ~CmidiOutDevice_SoftSynth() override;

  // False when the wave data gave no model: the device then stays silent.
  bool isLoaded() const { return loaded_; }

  bool open() override { return true; }
  bool close() override;
  bool isTimeStampSupported() override { return false; }
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                        uint64_t microseconds) override;
  bool sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) override;
  bool flush() override;
  bool isSoftSynth() override { return true; }

  QSharedPointer<SoftSynthCallBack> getAudioCallback() const { return callback_; }
  QSharedPointer<iSTGProcessorIF> getProcessor() const { return processor_; }

 private:
  QSharedPointer<iSTGProcessorIF> processor_;
  QSharedPointer<SoftSynthCallBack> callback_;
  bool loaded_ = false;
};
