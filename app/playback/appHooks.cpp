// The host side of the engine's hooks: each forwards to the installed receiver, or does
// nothing (answers 0) while none is installed. They run inside engine calls, under the
// wrapper's lock, so nothing here may call the wrapper.

#include <cstdarg>
#include <cstdio>

#include "app/playback/AppHookReceiver.h"
#include "app/playback/appHooks.h"
#include "engine/acc/appHook.h"

// The fifth byte the engine hands over is dropped; the receiver gets the other four in order.
void AppHook_SendChannelMessage(u8 kind, u8 channel, u8 data1, u8 data2, u8) {
  if (AppHookReceiver* receiver = appHookReceiver())
    receiver->sendSoundParameter(kind, channel, data1, data2);
}

void AppHook_SendSongSysEx(u8 device, const u8* body, u32 length) {
  if (AppHookReceiver* receiver = appHookReceiver())
    receiver->sendLongMessage(device, body, length);
}

void AppHook_SendParameterChange(u8 device, u8 addressHigh, u8 addressMid, u8 addressLow,
                                 const u8* data, u32 count) {
  if (AppHookReceiver* receiver = appHookReceiver()) {
    receiver->sendShortMessage(device, addressHigh, addressMid, addressLow, data, count);
  }
}

// The engine counts microseconds per quarter note, so a larger number means a slower song; the
// receiver is told beats per minute.
void AppHook_SetTempo(u32 microsPerQuarter) {
  if (AppHookReceiver* receiver = appHookReceiver()) {
    receiver->onEngineTempo(bpmOfEngineTempo(microsPerQuarter));
  }
}

void AppHook_NotifyKeyEvent(u8 status, u8 note, u8 velocity) {
  if (AppHookReceiver* receiver = appHookReceiver())
    receiver->recordSoundParameter(status, note, velocity);
}

// Queued even on the receiver's own thread: a receiver that stops or changes the section
// would otherwise re-enter the wrapper it is called from and deadlock.
void AppHook_ReserveSection(u8 current, u8 next) {
  if (AppHookReceiver* receiver = appHookReceiver()) {
    // The lambda holds both bytes by value because it runs after this hook has returned.
    receiver->engineCalls().post(
        [receiver, current, next] { emit receiver->signalSetStyleSectionReserve(current, next); });
  }
}

void AppHook_NotifyPlayStop(u8 state) {
  if (AppHookReceiver* receiver = appHookReceiver()) {
    // Queued like the section change: a slot that answers a stop by calling the wrapper would
    // otherwise meet the lock this hook runs under.
    receiver->engineCalls().post([receiver, state] { emit receiver->signalStylePlay(state); });
  }
}

void AppHook_NotifyPlayPosition(u32 sectionTime, u32 beatTime, u32 beatLen, u32 measTime,
                                u32 measLen) {
  // A direct call, unlike the two queued hooks above, so the receiver's handler still runs under
  // the wrapper's lock and must not call back into it.
  if (AppHookReceiver* receiver = appHookReceiver()) {
    receiver->onEnginePlayPosition(sectionTime, beatTime, beatLen, measTime, measLen);
  }
}

void AppHook_PrintMessage(const char* format, ...) {
  AppHookReceiver* receiver = appHookReceiver();
  if (receiver == nullptr || format == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a longer message to 1023 characters and still sets the terminating zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  receiver->trace(text);
}

void AppHook_OnPlaySequence() {}
void AppHook_OnEventOutput() {}

u32 AppHook_IsExternalPlayMode() {
  AppHookReceiver* receiver = appHookReceiver();
  // The && binds tighter than the ?:, so without a receiver the answer is 0 and the mode is not
  // asked.
  return receiver != nullptr && receiver->isStylePlayMode() ? 1 : 0;
}

u32 AppHook_ResetEffectData() {
  return 0;
}

u32 AppHook_IsSendInitDataEnabled() {
  // Enabled as soon as a receiver is installed; nothing is asked of it.
  return appHookReceiver() != nullptr ? 1 : 0;
}

u32 AppHook_SetOtherCc() {
  return 0;
}

void AppHook_CheckEventForExtract(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                  u32* result, u32* value) {
  // Without a receiver neither result nor value is written, so the caller's own start values
  // stand.
  if (AppHookReceiver* receiver = appHookReceiver()) {
    receiver->checkEventForExtractForStyle(section, part, status, data, setupSend, result, value);
  }
}

u32 AppHook_IsStylePlaying() {
  AppHookReceiver* receiver = appHookReceiver();
  return receiver != nullptr && receiver->isStylePlaying() ? 1 : 0;
}

u32 AppHook_IsPartEnabled(u8 channel) {
  AppHookReceiver* receiver = appHookReceiver();
  // The range test comes before the call, so isTrackEnabled is asked about 8 to 15 alone: channel
  // 7 answers 0 at once, channel 8 depends on its switch.
  return receiver != nullptr && channel > 7 && channel < 16 && receiver->isTrackEnabled(channel)
             ? 1
             : 0;
}
