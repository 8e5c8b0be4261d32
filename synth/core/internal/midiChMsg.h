#pragma once

#include "synth/core/midiMsg.h"

// Channel messages: one word each, the MIDI channel in byte 3.
class MidiChMsg : public MidiMsg {
 public:
  void execute(MsgBuf* intake) override;
};
