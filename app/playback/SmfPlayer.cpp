/*
 * Owns the single MidiMngr and forwards plain function calls to it, so callers need no player
 * object of their own. Creation must come before the forwarding calls, which use the pointer
 * without a null test.
 */
#include "app/playback/SmfPlayer.h"

#include "app/device/MidiDevice.h"

MidiMngr* g_smfPlayer = nullptr;

// The result speaks for the device owner only; g_smfPlayer is already set when that step fails.
Result SmfPlayer_create(const CSmf* song, const mixerEditorForSmf* songMixer) {
  // A second create replaces the first player instead of leaking it.
  SmfPlayer_destroy();
  g_smfPlayer = new MidiMngr(song, songMixer);
  return MidiDevice::createInstance();
}

void SmfPlayer_destroy() {
  delete g_smfPlayer;
  g_smfPlayer = nullptr;
}

bool SmfPlayer_isRunning() {
  return g_smfPlayer->isRunning();
}

bool SmfPlayer_isLoop() {
  return g_smfPlayer->isLoop();
}

u32 SmfPlayer_currentPlay() {
  return g_smfPlayer->currentPlay();
}

void SmfPlayer_play() {
  g_smfPlayer->play();
}

// The reason passed here lets stop listeners tell a requested stop from other stops.
void SmfPlayer_stop() {
  g_smfPlayer->stop(kSmfStopByApp);
}

void SmfPlayer_setPlayArea(s32 a, s32 b) {
  g_smfPlayer->setPlayArea(a, b);
}

void SmfPlayer_getPlayArea(s32& begin, s32& end) {
  g_smfPlayer->getPlayArea(begin, end);
}

void SmfPlayer_setSongLength(s32 ticks) {
  g_smfPlayer->setSongLength(ticks);
}

s32 SmfPlayer_getSongLength() {
  return g_smfPlayer->getSongLength();
}

void SmfPlayer_setChannelEnabled(int channel, bool enabled) {
  g_smfPlayer->setChannelEnabled(channel, enabled);
}

void SmfPlayer_setMixerValue(u8 channel, int kind, u8 value, u8 value2, u8 value3) {
  g_smfPlayer->setMixerValue(channel, kind, value, value2, value3);
}

void SmfPlayer_cancelMixerChange() {
  g_smfPlayer->cancelMixerChange();
}

void SmfPlayer_resendSetup() {
  g_smfPlayer->resendSetup();
}

// Registration does not go through g_smfPlayer, so a listener is not tied to one player's
// lifetime.
void SmfPlayer_addStopListener(SmfStopListener listener) {
  addSmfStopListener(listener);
}

void SmfPlayer_setPositionCallback(SmfPositionCallback callback) {
  setSmfPositionCallback(callback);
}
