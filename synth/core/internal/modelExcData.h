#pragma once

#include "synth/core/midiMsg.h"

// Model-specific messages (F0 43 73 01 ...): organ, natural-instrument and
// speaker-equaliser settings.
class ModelExcData : public MidiMsg {
 public:
  void execute(MsgBuf* intake) override;
  void ExecutePianelCode();
  void OrganExc();
  void NaturalExc();
  void SpEqExc();
};
