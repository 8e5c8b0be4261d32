#pragma once

#include "app/playback/AppHookReceiver.h"
#include "app/playback/ChannelActivityMap.h"

class MainWindow;

// The main window's side of the engine hooks, a member of the window because a QObject
// cannot be its second base. Runs on whatever thread calls the engine: it reads the window's
// atomics only and leaves view updates to the window, which queues them.
class MainWindowHooks : public AppHookReceiver {
  Q_OBJECT

 public:
  explicit MainWindowHooks(MainWindow* window) : window_(window) {}

  ChannelActivityMap& channelActivity() { return channelActivity_; }

  u64 sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2) override;
  void recordSoundParameter(u8 status, u8 data1, u8 data2) override;
  void onEngineTempo(u16 bpm) override;
  void onEnginePlayPosition(u32 totalTick, u32 secondCount, u32 ticksPerBeat, u32 tickInMeasure,
                            u32 ticksPerMeasure) override;
  u32 checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                   u32* action, u32* value) override;

  bool isTrackEnabled(u8 channel) override;
  bool isStylePlayMode() override;
  bool isStylePlaying() override;
  bool hasStyleData() override;
  // Set by the window once an image is loaded into the engine, cleared when none is.
  void setStyleLoaded(bool loaded) { styleLoaded_ = loaded; }

 private:
  void countChannelActivity(u8 status, u8 data1, u8 data2);

  MainWindow* window_;
  ChannelActivityMap channelActivity_;
  std::atomic<bool> styleLoaded_{false};
};
