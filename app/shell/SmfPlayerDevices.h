#pragma once

#include <cstdint>

#include "app/device/MidiDevice.h"

// The song player's front end to the MIDI device owner: device lists, names, open and close,
// and the owner's input callbacks. Kind 0 means the inputs, any other kind the outputs.
// UI thread only.

void SmfPlayer_setMidiInShortMessageCallback(MidiDevice::ShortMessageCallback callback);
void SmfPlayer_setMidiInLongMessageCallback(MidiDevice::LongMessageCallback callback);

// Copies both lists of the owner's last refresh, then counts the chosen one.
int SmfPlayer_getMidiDeviceCount(int kind);
// The name as UTF-8 in `length` bytes, zero-padded and always terminated, cut before a
// character that would not fit. 1 with an empty name for an index outside the list.
int SmfPlayer_getMidiDeviceName(int kind, int index, int length, char* buffer);
// The first device of that name, or -1.
int SmfPlayer_findMidiDevice(int kind, const wchar_t* name);
// Input: 2 select failed, 3 open failed. Output: 4 close failed, 5 select failed, 6 open
// failed; index -1 only closes the output.
int SmfPlayer_openMidiDevice(int kind, int index);
// 1 when closing input n failed, 4 when closing the output failed.
int SmfPlayer_closeMidiDevice(int kind, int n);
