/*
 * Holds the one installed receiver and the default behaviour of its hooks. Output hooks pass their
 * arguments on to the MIDI accessor, and those with a result return what it answers. The
 * recording, play position and trace hooks do nothing unless overridden.
 */
#include "app/playback/AppHookReceiver.h"

#include <QMutexLocker>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"

namespace {

// Atomic because appHookReceiver reads it without taking the wrapper's lock.
std::atomic<AppHookReceiver*> installed{nullptr};

}  // namespace

void setAppHookReceiver(AppHookReceiver* receiver) {
  // Hooks run inside engine calls, under the wrapper's lock: an engine call still running
  // finishes with the receiver it started with, and none reaches it once this returns.
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  installed = receiver;
}

AppHookReceiver* appHookReceiver() {
  return installed.load();
}

u16 bpmOfEngineTempo(u32 microsPerQuarter) {
  if (microsPerQuarter == 0) return 120;
  // Adding 0.5 before the truncating cast rounds to the nearest beat: 700000 microseconds give
  // 85.71, hence 86.
  return static_cast<u16>(static_cast<int>(60000000.0 / microsPerQuarter + 0.5));
}

u64 AppHookReceiver::sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2) {
  return gMidiAccessor.sendChannelMessage(status, channel, 0, data1, data2);
}

void AppHookReceiver::recordSoundParameter(u8, u8, u8) {}

u64 AppHookReceiver::sendLongMessage(u8 first, const u8* bytes, u32 length) {
  return gMidiAccessor.sendSysExBlock(first, 0, bytes, length);
}

u64 AppHookReceiver::sendShortMessage(u8 first, u8 high, u8 mid, u8 low, const u8* data,
                                      u32 length) {
  return gMidiAccessor.sendTqParameterChange(first, 0, high, mid, low, data, length);
}

void AppHookReceiver::onEngineTempo(u16 bpm) {
  gMidiAccessor.setTempo(0, bpm);
}

void AppHookReceiver::onEnginePlayPosition(u32, u32, u32, u32, u32) {}

// The default answers 0 and leaves both output values unwritten.
u32 AppHookReceiver::checkEventForExtractForStyle(u8, u8, u8, u8, u8, u32*, u32*) {
  return 0;
}

void AppHookReceiver::trace(const std::string&) {}
