/*
 * Keeps the player's copies of the MIDI input and output lists and answers device calls from them.
 * Counting, finding and opening first copy the lists afresh from the device owner, while reading a
 * name uses the copies as they stand. Opening and closing go on to the owner, and its failures
 * come back as small step codes.
 */
#include "app/shell/SmfPlayerDevices.h"

#include <QString>
#include <cstring>

#include "app/playback/SmfPlayer.h"

namespace {

// The player keeps the copies; before it exists (device tests, early set-up) these do.
MidiMngr::DeviceLists& lists() {
  static MidiMngr::DeviceLists beforePlayer;
  return g_smfPlayer != nullptr ? g_smfPlayer->deviceLists() : beforePlayer;
}

// Without an owner both copies are emptied, so a count gives 0 and a search -1 instead of devices
// that have gone.
MidiMngr::DeviceLists& refreshedLists() {
  MidiMngr::DeviceLists& copies = lists();
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  if (owner.isNull()) {
    copies = {};
  } else {
    copies.inputs = owner->getInputInfos();
    copies.outputs = owner->getOutputInfos();
  }
  return copies;
}

template <class Infos>
bool nameAt(const Infos& infos, int index, QString& name) {
  // The sign is tested before the cast, which would turn -1 into a huge index. A null entry counts
  // as not found but keeps its place in the list.
  if (index < 0 || static_cast<size_t>(index) >= infos.size() || infos[index].isNull()) {
    return false;
  }
  name = infos[static_cast<size_t>(index)]->getName();
  return true;
}

// Largest prefix of `bytes` that fits in `room` and does not end inside a UTF-8 sequence.
size_t utf8PrefixLength(const QByteArray& bytes, size_t room) {
  size_t length = std::min(room, static_cast<size_t>(bytes.size()));
  // When everything fits there is no byte after the cut to look at, so the loop below must not
  // run.
  if (length == static_cast<size_t>(bytes.size())) return length;
  // Looks at the first byte left out: a continuation byte means the cut splits a character. For C3
  // A9 with room 1, byte 1 is A9, so the length drops to 0.
  while (length > 0 &&
         (static_cast<unsigned char>(bytes[static_cast<int>(length)]) & 0xC0) == 0x80) {
    --length;
  }
  return length;
}

}  // namespace

void SmfPlayer_setMidiInShortMessageCallback(MidiDevice::ShortMessageCallback callback) {
  MidiDevice::setShortMessageCallback(callback);
}

void SmfPlayer_setMidiInLongMessageCallback(MidiDevice::LongMessageCallback callback) {
  MidiDevice::setLongMessageCallback(callback);
}

int SmfPlayer_getMidiDeviceCount(int kind) {
  const MidiMngr::DeviceLists& copies = refreshedLists();
  return static_cast<int>(kind == 0 ? copies.inputs.size() : copies.outputs.size());
}

int SmfPlayer_getMidiDeviceName(int kind, int index, int length, char* buffer) {
  if (buffer == nullptr || length <= 0) return 1;
  // Zeroing first gives the empty name on failure and the terminator on success, as the copy fills
  // at most length - 1 bytes.
  std::memset(buffer, 0, static_cast<size_t>(length));
  // Not refreshed here, so an index from a preceding count still means the same entry.
  const MidiMngr::DeviceLists& copies = lists();
  QString name;
  const bool found =
      kind == 0 ? nameAt(copies.inputs, index, name) : nameAt(copies.outputs, index, name);
  if (!found) return 1;
  const QByteArray utf8 = name.toUtf8();
  std::memcpy(buffer, utf8.constData(), utf8PrefixLength(utf8, static_cast<size_t>(length) - 1));
  return 0;
}

int SmfPlayer_findMidiDevice(int kind, const wchar_t* name) {
  if (name == nullptr) return -1;
  const QString wanted = QString::fromWCharArray(name);
  const MidiMngr::DeviceLists& copies = refreshedLists();
  const int count = static_cast<int>(kind == 0 ? copies.inputs.size() : copies.outputs.size());
  for (int i = 0; i < count; ++i) {
    QString entry;
    const bool found =
        kind == 0 ? nameAt(copies.inputs, i, entry) : nameAt(copies.outputs, i, entry);
    if (found && entry == wanted) return i;
  }
  return -1;
}

int SmfPlayer_openMidiDevice(int kind, int index) {
  const MidiMngr::DeviceLists& copies = refreshedLists();
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  if (kind == 0) {
    if (owner.isNull()) return 3;
    // An index outside the list skips the select and still goes to the open, cut to its low byte:
    // -1 arrives as 255.
    if (index >= 0 && static_cast<size_t>(index) < copies.inputs.size() &&
        failed(owner->selectMidiInDevice(index))) {
      return 2;
    }
    return failed(owner->openMidiInDevice(index & 0xFF)) ? 3 : 0;
  }
  // The current output is closed before the new index is looked at, so a failed select or open
  // leaves none open. A missing owner also gives 4.
  if (owner.isNull() || failed(owner->closeMidiOutDevice())) return 4;
  if (index == -1) return 0;
  if (index >= 0 && static_cast<size_t>(index) < copies.outputs.size() &&
      failed(owner->selectMidiOutDevice(index))) {
    return 5;
  }
  return failed(owner->openMidiOutDevice()) ? 6 : 0;
}

int SmfPlayer_closeMidiDevice(int kind, int n) {
  const QSharedPointer<MidiDevice> owner = g_midiDevice;
  if (kind == 0) return owner.isNull() || failed(owner->closeMidiInDevice(n)) ? 1 : 0;
  return owner.isNull() || failed(owner->closeMidiOutDevice()) ? 4 : 0;
}
