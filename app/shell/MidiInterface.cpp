/*
 * Gives the application plain functions over the MIDI devices, mostly forwarding to the port
 * mapper and the SmfPlayer calls, and adds an output flag and two application receivers. Incoming
 * messages pass through two routers, which serve the chord or transfer slot first and then the
 * application's receiver. The routers are installed by the two callback setters, so slots get no
 * messages through them before that. A failed device change closes all devices.
 */
#include "app/shell/MidiInterface.h"

#include <atomic>

#include "app/device/MidiDevice.h"
#include "app/device/transfer/FileTransfer.h"
#include "app/playback/chordBridge.h"
#include "app/shell/SmfPlayerDevices.h"

namespace {

constexpr size_t kChordSlot = 1;
constexpr size_t kTransferSlot = 2;

// Beside the port map: the output choice and the application's receivers, read by the
// routers on the receive thread.
struct InterfaceState {
  std::atomic<bool> outputSelected{false};
  // A null receiver means the message ends after the chord or transfer slot has been served.
  std::atomic<MidiPortMapper::ShortCallback> appShortCallback{nullptr};
  std::atomic<MidiPortMapper::LongCallback> appLongCallback{nullptr};
};
InterfaceState g_interface;

// A map position is a port slot and its value a device number, negative for none. In {0, -1, 3}
// slot 1 names no device and slot 2 names device 3; a slot past the end also names none.
bool slotNamesDevice(const MidiPortMapper::Map& map, size_t slot) {
  return map.size() > slot && map[slot] >= 0;
}

// After a failed change nothing stays half open: every device closes, the lists are read again.
void closeEverything() {
  // The local copy keeps the device object alive through both calls even if the global pointer is
  // cleared meanwhile.
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  if (owner.isNull()) return;
  owner->closeAllDevices();
  owner->initialize();
}

}  // namespace

int LF_Midi_GetDeviceCount(int flag) {
  return SmfPlayer_getMidiDeviceCount(flag);
}

int LF_Midi_GetDeviceName(int flag, int index, int size, char* buffer) {
  return SmfPlayer_getMidiDeviceName(flag, index, size, buffer);
}

int LF_Midi_FindDevice(int flag, const wchar_t* name) {
  return SmfPlayer_findMidiDevice(flag, name);
}

int LF_Midi_ResetInPortMap(int slotTotal) {
  return g_midiPortMapper.reset(slotTotal);
}

int LF_Midi_ResetDeviceResults() {
  return g_midiPortMapper.resetDeviceResults();
}

int LF_Midi_GetInPortSlotCount() {
  return g_midiPortMapper.slotCount();
}

int LF_Midi_SetInDevices(int count, int* devices) {
  const int answer = g_midiPortMapper.setPortDevices(count, devices);
  if (answer != 0) closeEverything();
  return answer;
}

int LF_Midi_GetInDevices(int count, int* devices) {
  return g_midiPortMapper.getPortDevices(count, devices);
}

// The 1 picks the output side. Device 2 with answer 0 sets the flag; a negative device clears it
// even when the call succeeds.
int LF_Midi_SetOutDevice(int device) {
  const int answer = SmfPlayer_openMidiDevice(1, device);
  // Only a device that really opened counts as selected.
  g_interface.outputSelected = device >= 0 && answer == 0;
  if (answer != 0) closeEverything();
  return answer;
}

int LF_Midi_RefreshDevices() {
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  if (owner.isNull()) return -1;
  const Result r = owner->refreshDeviceLists();
  // Done whether or not the refresh succeeded.
  g_midiPortMapper.setReopenAll();
  return static_cast<int>(static_cast<uint32_t>(r));
}

// Installs the router even for a null callback, so chord input works without an application
// receiver.
void LF_Midi_SetShortMessageCallback(MidiPortMapper::ShortCallback callback) {
  SmfPlayer_setMidiInShortMessageCallback(LF_Midi_RouteShortMessage);
  g_interface.appShortCallback = callback;
}

void LF_Midi_SetLongMessageCallback(MidiPortMapper::LongCallback callback) {
  SmfPlayer_setMidiInLongMessageCallback(LF_Midi_RouteLongMessage);
  g_interface.appLongCallback = callback;
}

bool LF_Midi_IsOutDeviceSet() {
  return g_interface.outputSelected;
}

bool LF_Midi_IsFileTransferDeviceSet() {
  // A transfer needs both directions: an input in its slot and a selected output.
  return slotNamesDevice(*g_midiPortMapper.current(), kTransferSlot) && g_interface.outputSelected;
}

bool LF_Midi_IsChordInDeviceSet() {
  return slotNamesDevice(*g_midiPortMapper.current(), kChordSlot);
}

// Not the plain opposite of LF_Midi_IsFileTransferDeviceSet: it ignores the output and also
// answers true when there is no device object.
bool LF_Midi_IsFileTransferInDeviceUnset() {
  return g_midiDevice.isNull() || !slotNamesDevice(*g_midiPortMapper.current(), kTransferSlot);
}

bool LF_Midi_IsOutDeviceClosed() {
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  // Asks the device object for its output and does not use the outputSelected flag.
  return owner.isNull() || owner->getOutputDevice().isNull();
}

bool LF_Midi_IsOutDeviceSoftSynth() {
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  // No device object gives false here but true in LF_Midi_IsOutDeviceClosed, so false alone does
  // not mean a usable output.
  if (owner.isNull()) return false;
  const auto output = owner->getOutputDevice();
  return !output.isNull() && output->isSoftSynth();
}

void LF_Midi_RouteShortMessage(int device, int status, int data1, int data2,
                               uint64_t microseconds) {
  // One snapshot serves the whole message, so a port change in between cannot make the two steps
  // see different maps.
  const std::shared_ptr<const MidiPortMapper::Map> map = g_midiPortMapper.current();
  if (map->size() > kChordSlot && (*map)[kChordSlot] == device) {
    LF_Chord_SendNote(static_cast<u8>(status), static_cast<u8>(data1), static_cast<u8>(data2),
                      microseconds);
  }
  // Loaded once, so the pointer tested is the pointer called even if another thread clears it.
  if (auto callback = g_interface.appShortCallback.load()) {
    MidiPortMapper::dispatchShortMessage(*map, callback, device, status, data1, data2,
                                         microseconds);
  }
}

void LF_Midi_RouteLongMessage(int device, const uint8_t* data, int length, uint64_t microseconds) {
  const std::shared_ptr<const MidiPortMapper::Map> map = g_midiPortMapper.current();
  // The length test must precede the casts below: -1 would become 4294967295 as unsigned.
  if (map->size() > kTransferSlot && (*map)[kTransferSlot] == device && data != nullptr &&
      length > 0) {
    FileTransfer_receiveLongMessage(data, static_cast<unsigned>(length));
    g_identityRequest.checkReply(data, static_cast<unsigned>(length));
  }
  if (auto callback = g_interface.appLongCallback.load()) {
    MidiPortMapper::dispatchLongMessage(*map, callback, device, data, length, microseconds);
  }
}

void resetMidiInterface() {
  g_midiPortMapper.reset(0);
  g_interface.outputSelected = false;
  // The receivers are cleared before the routers are removed, so a message still arriving in
  // between finds no receiver to call.
  g_interface.appShortCallback = nullptr;
  g_interface.appLongCallback = nullptr;
  SmfPlayer_setMidiInShortMessageCallback(nullptr);
  SmfPlayer_setMidiInLongMessageCallback(nullptr);
}
