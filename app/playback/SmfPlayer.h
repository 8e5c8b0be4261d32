#pragma once

#include "app/playback/MidiMngr.h"
#include "core/model/result.h"

class CSmf;
class mixerEditorForSmf;

// The one song player of the process; null until SmfPlayer_create. These functions are the
// UI thread's way to it and, except SmfPlayer_destroy, expect it to exist.
extern MidiMngr* g_smfPlayer;

// Makes the player, then the MIDI device owner; answers the owner's result.
Result SmfPlayer_create(const CSmf* song, const mixerEditorForSmf* songMixer);
void SmfPlayer_destroy();
bool SmfPlayer_isRunning();
bool SmfPlayer_isLoop();
u32 SmfPlayer_currentPlay();
void SmfPlayer_play();
void SmfPlayer_stop();
void SmfPlayer_setPlayArea(s32 a, s32 b);
void SmfPlayer_getPlayArea(s32& begin, s32& end);
void SmfPlayer_setSongLength(s32 ticks);
s32 SmfPlayer_getSongLength();
void SmfPlayer_setChannelEnabled(int channel, bool enabled);
void SmfPlayer_setMixerValue(u8 channel, int kind, u8 value, u8 value2, u8 value3);
void SmfPlayer_cancelMixerChange();
void SmfPlayer_resendSetup();
void SmfPlayer_addStopListener(SmfStopListener listener);
void SmfPlayer_setPositionCallback(SmfPositionCallback callback);
