#pragma once

#include "synth/core/midiMsg.h"

// Effect-editor messages: accepted and without effect on the synthesizer.
class EditorExcData : public MidiMsg {
 public:
  void execute(MsgBuf* intake) override;
  void ExecuteEffectEditorCode();
  void SetBlkMsg(unsigned char* bytes, unsigned int length);
};
