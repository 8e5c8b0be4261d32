#pragma once

#include "app/device/midiOutIF.h"

// The built-in synthesizer's entry in the MIDI output list.
class CmidiOutDeviceInfo_SoftSynth : public Meridel::CmidiOutDeviceInfoIF {
 public:
  bool isAvailable() override { return true; }
  QString getName() override { return QStringLiteral("Tavirel Synth"); }
  bool isSoftSynth() override { return true; }
};
