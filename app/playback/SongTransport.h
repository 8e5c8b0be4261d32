#pragma once

#include "app/playback/MidiMngr.h"
#include "core/model/types.h"

// The application's song transport over the one song player: play and stop, a remembered
// position, play areas, bar steps and snapping. UI thread, except that the stop behaviour and
// the position forwarder also run on the producer thread; the shared words are atomics.
// Every function answers 0 unless its comment says otherwise.

// play: the number of the play the position belongs to (see LF_Smf_IsCurrentPlay).
using SmfEventCallback = void (*)(u32 play, u32 tick);

// Makes the player over the facade's playable song and installs the stop behaviour.
int LF_Smf_Load();
// Snapping needs the analysed song's time signatures: 1 without any (position unchanged).
int LF_Smf_SnapBarTime(s32& position, bool forward);
int LF_Smf_SnapBarTimeNear(s32& position);
// Lengths in whole bars of the section's own meter, counted from start.
int LF_Smf_SnapBarLength(int section, s32& result, s32 start, s32 destination, bool direction,
                         s32 bars);
int LF_Smf_SnapBarLengthNear(int section, s32& result, s32 start, s32 destination, s32 bars);
int LF_Smf_SetSongLength(s32 ticks);
int LF_Smf_GetSongLength(s32& ticks);
int LF_Smf_Play();
int LF_Smf_Stop();
// 0 after a play, 1 once a stop by the application was handled.
int LF_Smf_GetPlayState();
// Position and area changes restart a running player there.
int LF_Smf_SetPlayPosition(s32 position);
int LF_Smf_SetPlayArea(s32 begin, s32 end);
int LF_Smf_GetPlayArea(s32& begin);
int LF_Smf_SeekToAreaStart();
int LF_Smf_SeekToTop(s32& position);
// 1 when the next bar line lies beyond the song (only `position` moved).
int LF_Smf_NextBar(s32& position);
int LF_Smf_PrevBar(s32& position);
int LF_Smf_AddStopListener(SmfStopListener listener);
int LF_Smf_SetEventCallback(SmfEventCallback callback);
// False once a move or a new play came after the play started: a position it reported no
// longer tells where the song stands.
bool LF_Smf_IsCurrentPlay(u32 play);
// After a stop by the application: stay there (a loop returns to its begin), return to the
// area begin, or leave the position alone (also what any other value does).
enum SmfStopBehaviour : int {
  kSmfStayWhereStopped = 0,
  kSmfBackToAreaBegin = 1,
  kSmfLeavePosition = 2,
};
int LF_Smf_SetPlaySetting(int behaviour);
int LF_Smf_GetPlaySetting(int& behaviour);
// All sound off and reset controllers on every channel, straight to the MIDI output.
int LF_Midi_Panic();
// The transport's state as at program start, without a facade or a main window.
void resetSongTransport();
