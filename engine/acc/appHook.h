#pragma once

// Hooks through which the engine reports to the application. The engine library
// only declares them: the playback layer of the application defines them (tests
// supply a recording double). They are called inside engine calls, under the
// caller's engine lock.

#include "core/model/types.h"

// Asks whether a volume or program event of a part is to be kept, dropped or replaced.
// result: 1 drop, 2 or 3 use *value, anything else keep.
void AppHook_CheckEventForExtract(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                  u32* result, u32* value);
// Non-zero while incoming MIDI events drive the engine.
u32 AppHook_IsExternalPlayMode();
u32 AppHook_IsSendInitDataEnabled();
void AppHook_NotifyKeyEvent(u8 status, u8 note, u8 velocity);
void AppHook_NotifyPlayPosition(u32 sectionTime, u32 beatTime, u32 beatLen, u32 measTime,
                                u32 measLen);
void AppHook_NotifyPlayStop(u8 state);
void AppHook_OnEventOutput();
void AppHook_OnPlaySequence();
// printf-style; the text is cut to 1023 characters.
void AppHook_PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppHook_ReserveSection(u8 current, u8 next);
u32 AppHook_ResetEffectData();
void AppHook_SendChannelMessage(u8 kind, u8 channel, u8 data1, u8 data2, u8 extra);
void AppHook_SendParameterChange(u8 device, u8 addressHigh, u8 addressMid, u8 addressLow,
                                 const u8* data, u32 count);
void AppHook_SendSongSysEx(u8 device, const u8* body, u32 length);
u32 AppHook_SetOtherCc();
void AppHook_SetTempo(u32 microsPerQuarter);
