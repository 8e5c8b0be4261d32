/*
 * Runs the base class's intake, tests byte 3 for 0x47 and changes nothing further.
 */
#include "synth/core/internal/editorExcData.h"

void EditorExcData::execute(MsgBuf* intake) {
  InzCommon(intake);
  if (at(3) != 0x47) return;
  ExecuteEffectEditorCode();
}

void EditorExcData::ExecuteEffectEditorCode() {}

void EditorExcData::SetBlkMsg(unsigned char*, unsigned int) {}
