/*
 * Stands in for the application side of the engine's hooks. Most hooks append their arguments to a
 * list or raise a counter in one shared Recorder, and a few return an answer that a test has
 * placed there beforehand. Tests therefore set answers first, run the engine, and then read the
 * lists.
 */
#include "tests/engine/acc/appHookDouble.h"

#include <cstdarg>
#include <cstdio>

#include "engine/acc/appHook.h"

namespace hookdouble {

// The local static is built on first use, so a hook may be called at any time without depending on
// the initialisation order of globals.
Recorder& recorder() {
  static Recorder instance;
  return instance;
}

void reset() {
  // Replaces the preset answers as well as the recorded calls, so a test must set extractResult,
  // extractValue or externalPlayMode after the reset, not before it.
  recorder() = Recorder{};
}

}  // namespace hookdouble

using hookdouble::recorder;

void AppHook_CheckEventForExtract(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                  u32* result, u32* value) {
  // The value is logged before it may be replaced below, so the record shows what the engine
  // passed in.
  recorder().extractChecks.push_back({section, part, status, data, setupSend, *value});
  *result = recorder().extractResult;
  if (*result == 2 || *result == 3) *value = recorder().extractValue;
}
u32 AppHook_IsExternalPlayMode() {
  return recorder().externalPlayMode;
}
u32 AppHook_IsSendInitDataEnabled() {
  return 1;
}
void AppHook_NotifyKeyEvent(u8, u8, u8) {
  ++recorder().keyEventCount;
}

void AppHook_NotifyPlayPosition(u32 sectionTime, u32 beatTime, u32 beatLen, u32 measTime,
                                u32 measLen) {
  recorder().positions.push_back({sectionTime, beatTime, beatLen, measTime, measLen});
}

void AppHook_NotifyPlayStop(u8 state) {
  recorder().playStops.push_back(state);
}
void AppHook_OnEventOutput() {
  ++recorder().onEventOutputCount;
}
void AppHook_OnPlaySequence() {
  ++recorder().onPlaySequenceCount;
}

void AppHook_PrintMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Text beyond 1023 characters is cut off, and the result stays terminated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  recorder().messages.emplace_back(text);
}

void AppHook_ReserveSection(u8 current, u8 next) {
  recorder().reservations.push_back({current, next});
}
u32 AppHook_ResetEffectData() {
  return 0;
}

void AppHook_SendChannelMessage(u8 kind, u8 channel, u8 data1, u8 data2, u8 extra) {
  recorder().channelMessages.push_back({kind, channel, data1, data2, extra});
}

void AppHook_SendParameterChange(u8 /*device*/, u8 high, u8 mid, u8 low, const u8* data,
                                 u32 count) {
  // The bytes are copied, so the record stays valid when the caller reuses its buffer.
  recorder().parameterChanges.push_back({high, mid, low, std::vector<u8>(data, data + count)});
}

void AppHook_SendSongSysEx(u8 /*device*/, const u8* body, u32 length) {
  recorder().songSysEx.emplace_back(body, body + length);
}

u32 AppHook_SetOtherCc() {
  return 0;
}
void AppHook_SetTempo(u32 microsPerQuarter) {
  recorder().tempos.push_back(microsPerQuarter);
}
