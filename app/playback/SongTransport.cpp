/*
 * Keeps a remembered position beside the song player and turns user commands into play areas for
 * it. Moves store the position, set an area with both ends there and restart the player only if it
 * was running. During playback the position hook updates the same word, and the stop hook reads it
 * to decide where the song rests. Snapping takes its meter from the facade's analysed song, so
 * g_playbackCore must be set before loading or snapping.
 */
#include "app/playback/SongTransport.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "app/device/MidiDevice.h"
#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/PlayerWindowIF.h"
#include "app/playback/SmfPlayer.h"
#include "core/analysis/SectionBeatAccessor.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CInfoSmf.h"

// Neither pointer is owned here: resetSongTransport clears them without deleting anything.
PlaybackCoreIF* g_playbackCore = nullptr;
PlayerWindowIF* g_playerWindow = nullptr;

namespace {

constexpr u8 kControlChange = 0xB0;
constexpr u8 kAllSoundOff = 120;
constexpr u8 kResetAllControllers = 123;

// The transport's own words; the producer thread's stop and position hooks share them.
struct TransportState {
  std::atomic<u8> playState{0};
  // In ticks; the bar steps start from here, not from the player's own position.
  std::atomic<s32> rememberedPosition{0};
  std::atomic<SmfEventCallback> eventCallback{nullptr};
  std::atomic<SmfStopBehaviour> stopBehaviour{kSmfStayWhereStopped};
};
TransportState g_transport;

void restartWhenRunning() {
  if (SmfPlayer_isRunning()) SmfPlayer_play();
}

// The position is stored before the restart, because a restarted player may soon report newer ones
// through forwardPosition.
void moveTo(s32 position) {
  g_transport.rememberedPosition = position;
  SmfPlayer_setPlayArea(position, position);
  restartWhenRunning();
}

// Stops for other reasons change nothing here. With an area of 1920 to 3840 stopped at 2500, a
// loop or kSmfBackToAreaBegin goes back to 1920, while staying without a loop makes the area 2500
// to 2500. Other behaviours reach neither branch.
void onStop(int reason) {
  // The listener outlives a destroyed player.
  if (reason != kSmfStopByApp || g_smfPlayer == nullptr) return;
  // Read once, so both tests below see the same value even if the UI thread changes it meanwhile.
  const SmfStopBehaviour behaviour = g_transport.stopBehaviour;
  if (behaviour == kSmfBackToAreaBegin ||
      (behaviour == kSmfStayWhereStopped && SmfPlayer_isLoop())) {
    s32 begin = 0, end = 0;
    SmfPlayer_getPlayArea(begin, end);
    g_transport.rememberedPosition = begin;
    // The local copy makes the null test and the call use the same pointer.
    if (SmfEventCallback callback = g_transport.eventCallback) {
      callback(SmfPlayer_currentPlay(), static_cast<u32>(begin));
    }
    g_transport.playState = 1;
  } else if (behaviour == kSmfStayWhereStopped) {
    const s32 position = g_transport.rememberedPosition;
    SmfPlayer_setPlayArea(position, position);
    g_transport.playState = 1;
  }
}

// The position is remembered even when no callback is set. LF_Smf_SetEventCallback is what
// installs this hook.
void forwardPosition(u32 play, u32 tick) {
  g_transport.rememberedPosition = static_cast<s32>(tick);
  if (SmfEventCallback callback = g_transport.eventCallback) callback(play, tick);
}

bool songMeter(u16& division, std::vector<tTS>& signatures) {
  const CInfoSmf* info = g_playbackCore != nullptr ? g_playbackCore->getInfoSmf() : nullptr;
  if (info == nullptr) return false;
  info->getTimeSignatures(signatures);
  division = info->master.division;
  return !signatures.empty();
}

bool sectionMeter(int section, u16& division, tTS& signature) {
  const CInfoSmf* info = g_playbackCore != nullptr ? g_playbackCore->getInfoSmf() : nullptr;
  mixerMngr* mixers = g_playbackCore != nullptr ? g_playbackCore->getMixerMngr() : nullptr;
  if (info == nullptr || mixers == nullptr) return false;
  division = info->master.division;
  signature = SectionBeatAccessor(mixers->fabSec, mixers->initialSetup).getSectionModeBeat(section);
  return true;
}

// Going through u32 stops sign extension: -1 becomes 4294967295 instead of filling all 64 bits.
u64 unsignedTick(s32 tick) {
  return static_cast<u64>(static_cast<u32>(tick));
}

}  // namespace

int LF_Smf_Load() {
  if (g_playbackCore == nullptr) return 1;
  g_playbackCore->setOriginMode(0);
  SmfPlayer_create(g_playbackCore->getSmfForPlay(), g_playbackCore->getMixerEditorForSmf());
  // Once only, though tests and a re-created window may load again.
  removeSmfStopListener(onStop);
  SmfPlayer_addStopListener(onStop);
  return 0;
}

int LF_Smf_SnapBarTime(s32& position, bool forward) {
  u16 division = 0;
  std::vector<tTS> signatures;
  if (!songMeter(division, signatures)) return 1;
  // The helper is told whether to go backward, hence the negated flag.
  position = static_cast<s32>(
      infoCommonDecorator::snapBarTime(division, signatures, unsignedTick(position), !forward));
  return 0;
}

int LF_Smf_SnapBarTimeNear(s32& position) {
  u16 division = 0;
  std::vector<tTS> signatures;
  if (!songMeter(division, signatures)) return 1;
  position = static_cast<s32>(
      infoCommonDecorator::snapBarTimeNear(division, signatures, unsignedTick(position)));
  return 0;
}

int LF_Smf_SnapBarLength(int section, s32& result, s32 start, s32 destination, bool direction,
                         s32 bars) {
  u16 division = 0;
  tTS signature;
  if (!sectionMeter(section, division, signature)) return 1;
  // The helper takes the destination before the start, the reverse of this function's own order.
  result = static_cast<s32>(
      infoCommonDecorator::snapBarLength(division, signature, unsignedTick(destination),
                                         unsignedTick(start), !direction, unsignedTick(bars)));
  return 0;
}

int LF_Smf_SnapBarLengthNear(int section, s32& result, s32 start, s32 destination, s32 bars) {
  u16 division = 0;
  tTS signature;
  if (!sectionMeter(section, division, signature)) return 1;
  result = static_cast<s32>(infoCommonDecorator::snapBarLengthNear(
      division, signature, unsignedTick(destination), unsignedTick(start), unsignedTick(bars)));
  return 0;
}

int LF_Smf_SetSongLength(s32 ticks) {
  SmfPlayer_setSongLength(ticks);
  return 0;
}

int LF_Smf_GetSongLength(s32& ticks) {
  ticks = SmfPlayer_getSongLength();
  return 0;
}

// A running song is not restarted, but playState returns to 0 either way.
int LF_Smf_Play() {
  if (g_playerWindow != nullptr) g_playerWindow->stopStylePreviewIfRunning();
  g_transport.playState = 0;
  if (!SmfPlayer_isRunning()) SmfPlayer_play();
  return 0;
}

int LF_Smf_Stop() {
  // Shutdown and transfer paths may stop before a player was made.
  if (g_smfPlayer != nullptr) SmfPlayer_stop();
  return 0;
}

int LF_Smf_GetPlayState() {
  return g_transport.playState;
}

int LF_Smf_SetPlayPosition(s32 position) {
  moveTo(position);
  return 0;
}

int LF_Smf_SetPlayArea(s32 begin, s32 end) {
  // The ends may come in either order: 3840 and 1920 remember 1920. The comparison is unsigned, so
  // a negative end counts as very large.
  g_transport.rememberedPosition =
      static_cast<s32>(std::min(static_cast<u32>(begin), static_cast<u32>(end)));
  SmfPlayer_setPlayArea(begin, end);
  restartWhenRunning();
  return 0;
}

int LF_Smf_GetPlayArea(s32& begin) {
  s32 end = 0;
  SmfPlayer_getPlayArea(begin, end);
  return 0;
}

// moveTo gives the area equal ends, so 1920 to 3840 becomes 1920 to 1920.
int LF_Smf_SeekToAreaStart() {
  s32 begin = 0, end = 0;
  SmfPlayer_getPlayArea(begin, end);
  moveTo(begin);
  return 0;
}

int LF_Smf_SeekToTop(s32& position) {
  position = 0;
  moveTo(0);
  return 0;
}

int LF_Smf_NextBar(s32& position) {
  // The extra tick leaves a bar line the position already stands on. With bars of 1920 ticks, 1920
  // becomes 1921 and snaps to 3840. A line exactly at the song length is still accepted.
  position = g_transport.rememberedPosition + 1;
  LF_Smf_SnapBarTime(position, true);
  if (static_cast<u32>(position) > static_cast<u32>(SmfPlayer_getSongLength())) return 1;
  moveTo(position);
  return 0;
}

int LF_Smf_PrevBar(s32& position) {
  s32 bar = g_transport.rememberedPosition;
  LF_Smf_SnapBarTime(bar, false);
  // The first snap finds the current bar's start; one tick less and a second snap reach the bar
  // before. With bars of 1920 ticks, 2500 goes to 1920, then 1919, then 0. At 0 there is no
  // earlier bar, so the step is skipped.
  if (bar > 0) {
    bar -= 1;
    LF_Smf_SnapBarTime(bar, false);
  }
  position = bar;
  moveTo(bar);
  return 0;
}

int LF_Smf_AddStopListener(SmfStopListener listener) {
  SmfPlayer_addStopListener(listener);
  return 0;
}

int LF_Smf_SetEventCallback(SmfEventCallback callback) {
  g_transport.eventCallback = callback;
  SmfPlayer_setPositionCallback(forwardPosition);
  return 0;
}

bool LF_Smf_IsCurrentPlay(u32 play) {
  return g_smfPlayer != nullptr && play == SmfPlayer_currentPlay();
}

int LF_Smf_SetPlaySetting(int behaviour) {
  g_transport.stopBehaviour = static_cast<SmfStopBehaviour>(behaviour);
  return 0;
}

int LF_Smf_GetPlaySetting(int& behaviour) {
  behaviour = g_transport.stopBehaviour;
  return 0;
}

int LF_Midi_Panic() {
  // Straight to the device: the preview's set-up filter would drop controllers 120 and up.
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  // The local shared pointer keeps the device alive through the loop, even if g_midiDevice is
  // replaced meanwhile.
  if (device.isNull()) return 0;
  for (u8 channel = 0; channel < 16; ++channel) {
    const u8 status = static_cast<u8>(kControlChange | channel);
    device->sendShortMessage(status, kAllSoundOff, 0, 0);
    device->sendShortMessage(status, kResetAllControllers, 0, 0);
  }
  return 0;
}

// The player and the installed hooks stay; with the callback cleared, forwardPosition only updates
// the remembered position.
void resetSongTransport() {
  g_transport.playState = 0;
  g_transport.rememberedPosition = 0;
  g_transport.eventCallback = nullptr;
  g_transport.stopBehaviour = kSmfStayWhereStopped;
  g_playbackCore = nullptr;
  g_playerWindow = nullptr;
}
