/*
 * Counts the channel messages that pass through for the activity map, hands tempo and play
 * position on to the window, and answers the engine's questions from the window's state, the
 * core's style rules and a loaded flag.
 */
#include "app/shell/MainWindowHooks.h"

#include <vector>

#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"

u64 MainWindowHooks::sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2) {
  // The map takes a full status byte, so the channel is merged in: 0xB0 on channel 3 is counted as
  // 0xB3. The base still gets the two apart. recordSoundParameter is handed the byte already
  // merged.
  countChannelActivity(static_cast<u8>(status | channel), data1, data2);
  return AppHookReceiver::sendSoundParameter(status, channel, data1, data2);
}

void MainWindowHooks::recordSoundParameter(u8 status, u8 data1, u8 data2) {
  countChannelActivity(status, data1, data2);
}

void MainWindowHooks::countChannelActivity(u8 status, u8 data1, u8 data2) {
  channelActivity_.addMessage(std::vector<u8>{status, data1, data2});
}

void MainWindowHooks::onEngineTempo(u16 bpm) {
  AppHookReceiver::onEngineTempo(bpm);
  window_->onEngineTempo(bpm);
}

void MainWindowHooks::onEnginePlayPosition(u32 totalTick, u32, u32 ticksPerBeat, u32 tickInMeasure,
                                           u32) {
  // The window takes the tick in the measure before the ticks per beat, the reverse of the order
  // received here.
  window_->onEnginePlayPosition(totalTick, tickInMeasure, ticksPerBeat);
}

u32 MainWindowHooks::checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data,
                                                  u8 setupSend, u32* action, u32* value) {
  // Both are in-out: the engine reads them back only for the verdicts that set them.
  int actionOut = action != nullptr ? static_cast<int>(*action) : 0;
  int valueOut = value != nullptr ? static_cast<int>(*value) : 0;
  const bool keep = gTavirelCore.checkEventForExtractForStyle(section, part, status, data,
                                                              setupSend != 0, actionOut, valueOut);
  // Either pointer may be null; the rules then start from 0 and that result is dropped.
  if (action != nullptr) *action = static_cast<u32>(actionOut);
  if (value != nullptr) *value = static_cast<u32>(valueOut);
  return keep ? 1 : 0;
}

bool MainWindowHooks::isTrackEnabled(u8 channel) {
  return window_->isTrackEnabled(channel);
}

bool MainWindowHooks::isStylePlayMode() {
  return window_->playMode() == MainWindow::kPlayModeExternal;
}

bool MainWindowHooks::isStylePlaying() {
  return window_->isSectionPlayRunning();
}

bool MainWindowHooks::hasStyleData() {
  return styleLoaded_.load();
}
