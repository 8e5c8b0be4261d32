#pragma once

#include <QObject>
#include <atomic>
#include <string>

#include "app/device/CrossThreadCalls.h"
#include "core/model/types.h"

// The application side of the engine hooks: what the main window answers and does for the
// engine. The defaults forward the engine's output to the MIDI accessor; the window adds
// its lamps, tempo display and section view by overriding. Hooks reach it only while it
// is installed, and do nothing (answer 0) otherwise.
class AppHookReceiver : public QObject {
  Q_OBJECT

 public:
  ~AppHookReceiver() override = default;

  // Engine output. A window that shows channel activity counts what these carry.
  virtual u64 sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2);
  virtual void recordSoundParameter(u8 status, u8 data1, u8 data2);
  virtual u64 sendLongMessage(u8 first, const u8* bytes, u32 length);
  virtual u64 sendShortMessage(u8 first, u8 high, u8 mid, u8 low, const u8* data, u32 length);
  virtual void onEngineTempo(u16 bpm);
  virtual void onEnginePlayPosition(u32 totalTick, u32 secondCount, u32 ticksPerBeat,
                                    u32 tickInMeasure, u32 ticksPerMeasure);
  virtual u32 checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                           u32* action, u32* value);
  virtual void trace(const std::string& text);

  // Questions, read without a lock at each message.
  virtual bool isTrackEnabled(u8 channel) = 0;
  virtual bool isStylePlayMode() = 0;
  virtual bool isStylePlaying() = 0;
  virtual bool hasStyleData() = 0;

  // What the engine's thread hands to this object's thread.
  CrossThreadCalls& engineCalls() { return engineCalls_; }

 signals:
  // Always delivered queued: their receivers run after the engine call has left the
  // wrapper's lock, so they may call the wrapper.
  void signalSetStyleSectionReserve(uchar current, uchar next);
  void signalStylePlay(uchar state);

 private:
  CrossThreadCalls engineCalls_;
};

// Installs (or, with null, removes) the receiver of every hook, once no engine call runs: never
// from inside one.
void setAppHookReceiver(AppHookReceiver* receiver);
AppHookReceiver* appHookReceiver();

// Beats per minute of an engine tempo in microseconds per quarter note; 120 for 0.
u16 bpmOfEngineTempo(u32 microsPerQuarter);
