#pragma once

#include <cstdint>

#include "app/device/IdentityMessage.h"
#include "app/shell/MidiPortMapper.h"

// The MIDI interface of the application: device lists, the input port slots, the output
// device and the routers that carry input to the chord detector, the transfer receiver, the
// identity check and the application. Device flag 0 means inputs, 1 the output.
// Slot 1 is the chord input, slot 2 the transfer and identity input.

int LF_Midi_GetDeviceCount(int flag);
// Zero-padded UTF-8, always terminated; 1 with an empty name for a bad index.
int LF_Midi_GetDeviceName(int flag, int index, int size, char* buffer);
int LF_Midi_FindDevice(int flag, const wchar_t* name);
int LF_Midi_ResetInPortMap(int slotTotal);
int LF_Midi_ResetDeviceResults();
int LF_Midi_GetInPortSlotCount();
// `devices` comes back with one result per slot (0, 1 close failed, 2 make failed, 3 open
// failed, -2 no input device at all). On failure every device is closed and the lists read
// again.
int LF_Midi_SetInDevices(int count, int* devices);
int LF_Midi_GetInDevices(int count, int* devices);
// 0, or 4 close failed, 5 make failed, 6 open failed (then every device is closed).
int LF_Midi_SetOutDevice(int device);
// The owner's result, -1 without an owner; afterwards no device is open.
int LF_Midi_RefreshDevices();
void LF_Midi_SetShortMessageCallback(MidiPortMapper::ShortCallback callback);
void LF_Midi_SetLongMessageCallback(MidiPortMapper::LongCallback callback);
bool LF_Midi_IsOutDeviceSet();
bool LF_Midi_IsFileTransferDeviceSet();
bool LF_Midi_IsChordInDeviceSet();
bool LF_Midi_IsFileTransferInDeviceUnset();
bool LF_Midi_IsOutDeviceClosed();
bool LF_Midi_IsOutDeviceSoftSynth();

// No slots, no output chosen, no receivers: the interface as at program start.
void resetMidiInterface();

// The device owner's input callbacks (receive thread).
void LF_Midi_RouteShortMessage(int device, int status, int data1, int data2, uint64_t microseconds);
void LF_Midi_RouteLongMessage(int device, const uint8_t* data, int length, uint64_t microseconds);
