// The accompaniment engine's application hooks, inert. Core tests hand exported
// images to the engine's loader only to see them accepted; nothing plays.

#include "engine/acc/appHook.h"

void AppHook_CheckEventForExtract(u8, u8, u8, u8, u8, u32* result, u32*) {
  if (result != nullptr) *result = 0;
}
u32 AppHook_IsExternalPlayMode() {
  return 0;
}
u32 AppHook_IsSendInitDataEnabled() {
  return 0;
}
void AppHook_NotifyKeyEvent(u8, u8, u8) {}
void AppHook_NotifyPlayPosition(u32, u32, u32, u32, u32) {}
void AppHook_NotifyPlayStop(u8) {}
void AppHook_OnEventOutput() {}
void AppHook_OnPlaySequence() {}
void AppHook_PrintMessage(const char*, ...) {}
void AppHook_ReserveSection(u8, u8) {}
u32 AppHook_ResetEffectData() {
  return 0;
}
void AppHook_SendChannelMessage(u8, u8, u8, u8, u8) {}
void AppHook_SendParameterChange(u8, u8, u8, u8, const u8*, u32) {}
void AppHook_SendSongSysEx(u8, const u8*, u32) {}
u32 AppHook_SetOtherCc() {
  return 0;
}
void AppHook_SetTempo(u32) {}
