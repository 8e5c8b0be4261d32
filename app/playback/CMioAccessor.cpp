/*
 * Builds, sends and classifies MIDI events for the accessor. Outgoing messages go either into the
 * preview sequencer's queue or straight to the MIDI device, depending on external play mode and on
 * whether a style is playing. The sequencer also holds the set-up state that channel messages,
 * parameter changes and tempo pass through before anything is sent. The address classifiers form a
 * chain: classifyBytes() checks the arguments, isTqParameterChange() the frame, and a row function
 * the three address bytes and the mode. getResetMessageKind() runs the classifiers in turn and
 * reports the first match.
 */
#include "app/playback/CMioAccessor.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "app/device/MidiDevice.h"
#include "app/playback/appHooks.h"
#include "core/model/cc03Section.h"
#include "engine/acc/appHook.h"

namespace {

// Outside the 0 to 127 range of MIDI data bytes, so it cannot be mistaken for a real value.
constexpr u8 kUnset = 0xFF;

// Decides which fields of an event count: data and length when this is true, otherwise status,
// data1 and data2.
bool isLong(const MidiEvent& event) {
  return event.data != nullptr && event.length > 0;
}

bool oneOf(u8 v, std::initializer_list<u8> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Accepts every second value counted from lo. With 0x42 and 0x54, 0x44 passes and 0x43 does not.
bool evenIn(u8 v, u8 lo, u8 hi) {
  return v >= lo && v <= hi && (v - lo) % 2 == 0;
}

// True when messages must take their place in the queue beside the playing style; otherwise they
// can go to the device directly.
bool previewQueues() {
  return AppHook_IsExternalPlayMode() == 0 && AppHook_IsStylePlaying() != 0;
}

// Classifier rows: address high, mid, low and the caller's mode.
bool partChange(u8 high, u8 mid, u8 low, int mode) {
  // Under this high byte, mode 0 takes any address, mode 1 just low byte 0x60, and other modes
  // none.
  if (high == 0x0A) return mode == 0 || (mode == 1 && low == 0x60);
  if (high != 0x08) return false;
  if (mode == 0) return true;
  if (mode == 1) {
    return oneOf(low, {0x11, 0x20, 0x21, 0x22, 0x72, 0x73, 0x76, 0x77}) ||
           (low == 0x07 && mid != 8 && mid != 9);
  }
  // Any mode other than 0 and 1 ends here and accepts a single low byte.
  return low == 0x11;
}

// The mode is unused; the parameter is there to fit the function type that classifyTqAddress()
// takes.
bool partModeChange(u8 high, u8 mid, u8 low, int) {
  return high == 0x08 && low == 0x07 && mid != 8 && mid != 9;
}

// Mode 2 narrows the match to listed low bytes; any other mode accepts every address under high
// byte 0x02.
bool effect1Change(u8 high, u8, u8 low, int mode) {
  if (high != 0x02) return false;
  if (mode == 2) return evenIn(low, 0x42, 0x54) || (low >= 0x70 && low <= 0x75);
  return true;
}

bool effect2Change(u8 high, u8, u8 low, int mode) {
  if (high != 0x03) return false;
  if (mode == 0) return true;
  // Low byte 0x00 is the one address on which the nonzero modes differ: mode 1 takes it and the
  // others do not.
  if (low == 0x00) return mode == 1;
  return (low >= 0x02 && low <= 0x0C) || (low >= 0x20 && low <= 0x25) || evenIn(low, 0x30, 0x42);
}

bool drumChange(u8 high, u8, u8 low, int mode) {
  // Matches high bytes 0x30 to 0x3F by their upper half. Modes other than 0 and 1 then accept
  // nothing.
  if ((high & 0xF0) != 0x30) return false;
  if (mode == 0) return true;
  if (mode != 1) return false;
  return (low <= 0x02) || (low >= 0x04 && low <= 0x07) || (low >= 0x0B && low <= 0x0F) ||
         oneOf(low, {0x20, 0x21, 0x41, 0x52});
}

// A system-exclusive message: the head, the data, then F7.
std::vector<u8> framed(std::initializer_list<u8> head, const u8* data, u32 length) {
  // The closing F7 is added here, so callers must not include it in the data. A null data pointer
  // gives a message of head and F7, whatever the length says.
  std::vector<u8> message;
  message.reserve(head.size() + length + 1);
  for (u8 byte : head) message.push_back(byte);
  for (u32 i = 0; data != nullptr && i < length; ++i) message.push_back(data[i]);
  message.push_back(0xF7);
  return message;
}

// The length test stands before the byte tests, which read up to index 5 and the last byte. Byte 4
// is not tested, so frames that differ there are accepted alike.
bool instrumentFrame(const MidiEvent& event) {
  const u8* d = event.data;
  return isLong(event) && event.length >= 8 && d[0] == 0xF0 && d[1] == 0x43 && d[2] == 0x10 &&
         d[3] == 0x47 && d[5] == 0x7D && d[event.length - 1] == 0xF7;
}

// What every byte classifier does first: both arguments present, and a long event's
// bytes handed to the test; a short event matches nothing.
template <typename Match>
Result classifyBytes(const MidiEvent* event, bool* out, Match match) {
  if (event == nullptr || out == nullptr) return failStep(CMioAccessor::kFirstCheck);
  *out = false;
  // A positive length without data is an error, while an ordinary short event is a valid question
  // with the answer false.
  if (!isLong(*event)) return event->length > 0 ? failStep(CMioAccessor::kSecondCheck) : kOk;
  *out = match(event->data, event->length);
  return kOk;
}

}  // namespace

// The device must exist even when the message is only queued, so callers get the same failure in
// both play states.
Result CMioAccessor::routeSystemMessage(const std::vector<u8>& bytes, u64 time) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return failStep(kFirstCheck);
  if (previewQueues()) {
    sequencer_.pushLongMessage(bytes.data(), static_cast<u32>(bytes.size()), time);
  } else {
    device->sendLongMessage(bytes.data(), static_cast<int>(bytes.size()), time);
  }
  return kOk;
}

// Turns an event into plain bytes and refuses the kinds that have their own handling, each with
// its own code. The list is cleared first, so a refusal leaves it empty.
Result CMioAccessor::getEventBytes(const MidiEvent* event, std::vector<u8>* bytes) {
  if (bytes != nullptr) bytes->clear();
  if (event == nullptr || bytes == nullptr) return failStep(kFirstCheck);
  if (isLong(*event)) {
    bool partMode = false;
    // A failed check is treated like a match: the event is refused when it cannot be classified.
    if (isPartModeChange(event, &partMode, 0) != kOk || partMode) return failStep(kPartModeEvent);
    const u8* d = event->data;
    if (event->length >= 7 && d[0] == 0xF0 && d[1] == 0x43 && d[2] == 0x10 && d[3] == 0x47 &&
        d[5] == 0x7D) {
      return failStep(kInstrumentEvent);
    }
    bytes->assign(d, d + event->length);
    return kOk;
  }
  if (event->status < 0x80) return failStep(kSecondCheck);
  if (event->status >= 0xF0) return failStep(kSystemEvent);
  if ((event->status & 0xF0) == 0xB0 && event->data1 == 3) return failStep(kSectionEvent);
  bytes->push_back(event->status);
  bytes->push_back(event->data1);
  const u8 kind = event->status & 0xF0;
  // Program change and channel pressure carry one data byte. C2 05 gives two bytes, while 92 3C 64
  // gives three.
  if (kind != 0xC0 && kind != 0xD0) bytes->push_back(event->data2);
  return kOk;
}

// Goes straight to the device in every play mode, stamped with the event's own time. It neither
// enters the queue nor updates the sequencer's set-up state.
Result CMioAccessor::sendEvent(int, const MidiEvent* event) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull() || event == nullptr) return failStep(kFirstCheck);
  if (isLong(*event)) {
    device->sendLongMessage(event->data, event->length, event->microseconds);
  } else {
    device->sendShortMessage(event->status, event->data1, event->data2, event->microseconds);
  }
  return kOk;
}

// Status 0xFC is the MIDI Stop message. The output may be null, and on a match it is set to 0.
bool CMioAccessor::isStopMessage(const MidiEvent* event, u64* out) {
  if (event == nullptr || isLong(*event) || event->status != 0xFC) return false;
  if (out != nullptr) *out = 0;
  return true;
}

// Matches controller 3 on any channel; getEventBytes() refuses the same events.
bool CMioAccessor::isSectionControl(const MidiEvent* event) {
  return event != nullptr && !isLong(*event) && (event->status & 0xF0) == 0xB0 && event->data1 == 3;
}

bool CMioAccessor::isNoteOn(const MidiEvent* event) {
  return event != nullptr && !isLong(*event) && (event->status & 0xF0) == 0x90 && event->data1 != 0;
}

// The upper bound keeps out system messages, which have no channel.
bool CMioAccessor::isChannelMessage(const MidiEvent* event) {
  return event != nullptr && !isLong(*event) && event->status >= 0x80 && event->status <= 0xEF;
}

// Both values are zeroed once the frame fits, and kind and subKind are filled before the finer
// checks. A false answer can therefore leave those two set, while a wrong frame leaves all four
// untouched.
bool CMioAccessor::parseInstrumentMessage(const MidiEvent* event, u8* kind, u8* subKind, u32* value,
                                          u64* wideValue) {
  if (event == nullptr || kind == nullptr || subKind == nullptr || value == nullptr ||
      wideValue == nullptr || !instrumentFrame(*event)) {
    return false;
  }
  *value = 0;
  *wideValue = 0;
  const u8* d = event->data;
  const int n = event->length;
  *kind = d[6];
  *subKind = d[7];
  if (*kind == 0x7F) return *subKind == 0x10 && n == 11;
  if (*kind != 0x01) return false;
  const u8 sub = *subKind;
  // Length 10 puts the single data byte at index 8, right before the closing F7.
  if ((sub == 0x00 || (sub >= 0x05 && sub <= 0x1E) || sub == 0x30) && n == 10) {
    *value = d[8];
    return true;
  }
  if (oneOf(sub, {0x32, 0x3C, 0x46}) && n == 19) {
    // One bit from byte 8 and seven bits from each of the nine bytes that follow make exactly 64.
    // Byte 8 ends up as the top bit, so 1 followed by zeros is 2 to the power of 63.
    u64 wide = d[8] & 1;
    for (int i = 9; i <= 17; ++i) wide = (wide << 7) | (d[i] & 0x7F);
    *wideValue = wide;
    return true;
  }
  // This kind is recognised by length alone; both values stay 0.
  return sub == 0x50 && n == 13;
}

bool CMioAccessor::parseInstrumentValueMessage(const MidiEvent* event, u32* out) {
  if (event == nullptr || out == nullptr || !isLong(*event) || event->length != 9) return false;
  const u8* d = event->data;
  // Index 8 can be read because the line above accepts a length of exactly 9.
  if (d[0] != 0xF0 || d[1] != 0x43 || d[2] != 0x7E || d[3] != 0x01 || d[8] != 0xF7) return false;
  *out = (static_cast<u32>(d[4]) << 21) + (static_cast<u32>(d[5]) << 14) +
         (static_cast<u32>(d[6]) << 7) + d[7];
  return true;
}

// Null arguments answer kSecondCheck here and another kind of event kFirstCheck, so do not read
// these codes as in the neighbouring methods.
Result CMioAccessor::getSectionControlValue(const MidiEvent* event, u8* out) {
  if (event == nullptr || out == nullptr) return failStep(kSecondCheck);
  if (!isSectionControl(event)) return failStep(kFirstCheck);
  *out = event->data2;
  return kOk;
}

// In external play mode nothing starts, yet the answer is kOk. A sequencer that is already running
// keeps going and the new start tick is ignored.
Result CMioAccessor::startSequencer(u64 startTick) {
  if (AppHook_IsExternalPlayMode() == 0 && !sequencer_.isRunning()) sequencer_.start(startTick);
  return kOk;
}

// External play mode leaves the sequencer as it is, so one that is still running is not stopped
// then.
Result CMioAccessor::stopSequencer() {
  if (AppHook_IsExternalPlayMode() == 0 && sequencer_.isRunning()) sequencer_.stop();
  return kOk;
}

bool CMioAccessor::isSequencerRunning() {
  return sequencer_.isRunning();
}

// Queues the tempo whether or not a style is playing, and without the updateTempo() call that
// setTempo() makes first.
Result CMioAccessor::queueRecordTempo(u16 tempo) {
  if (AppHook_IsExternalPlayMode() == 0) sequencer_.pushTempo(tempo);
  return kOk;
}

// F0 and F7 are put around the bytes here, so the caller passes just the inside of the message.
Result CMioAccessor::sendSysExBlock(int, u64 time, const u8* bytes, u32 length) {
  return routeSystemMessage(framed({0xF0}, bytes, length), time);
}

Result CMioAccessor::sendTqParameterChange(int, u64 time, u8 high, u8 mid, u8 low, const u8* data,
                                           u32 length) {
  // The set-up state is updated before the device is looked at, so it takes the change even when
  // nothing can be sent. Only the lowest bit of the answer decides whether to go on.
  const bool pass = (sequencer_.updateParameterChange(high, mid, low, data, length) & 1) != 0;
  if (!pass || g_midiDevice.isNull()) return failStep(kFirstCheck);
  return routeSystemMessage(framed({0xF0, 0x43, 0x10, 0x4C, high, mid, low}, data, length), time);
}

// The status comes without its channel, since it is compared with values such as 0x90 and merged
// with the channel near the end. After the set-up update a message may be dropped with kOk, so
// success does not mean that something was sent.
Result CMioAccessor::sendChannelMessage(u8 status, u8 channel, u64 time, u8 data1, u8 data2) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return failStep(kFirstCheck);
  if (!sequencer_.updateSetup(status, channel, data1, data2)) return kOk;
  // Stops note-ons of a disabled part but lets note-offs through, so a note begun before the part
  // was switched off can still end.
  if (status == 0x90 && data2 > 0 && AppHook_IsPartEnabled(channel) == 0) return kOk;
  const bool external = AppHook_IsExternalPlayMode() != 0;
  const bool playing = AppHook_IsStylePlaying() != 0;
  const u8 ch = channel & 0x0F;
  // While a style plays, the change is queued. Otherwise the bank and program are read back from
  // the set-up state and sent together.
  if (!external && status == 0xC0) {
    if (playing) {
      sequencer_.pushProgramChange(channel, data1, time);
      return kOk;
    }
    u8 msb = kUnset;
    u8 lsb = kUnset;
    u8 program = kUnset;
    sequencer_.getBankProgram(channel, msb, lsb, program);
    if (msb != kUnset && lsb != kUnset && program != kUnset) {
      // Both bank bytes go before the program change, because a receiver applies the selected bank
      // when the program change arrives. If one of the three values is unset, none is sent.
      device->sendShortMessage(static_cast<u8>(0xB0 | ch), 0, msb, time);
      device->sendShortMessage(static_cast<u8>(0xB0 | ch), 32, lsb, time);
      device->sendShortMessage(static_cast<u8>(0xC0 | ch), program, 0, time);
    }
    return kOk;
  }
  if (!external && status == 0xB0 && data1 == 6) {
    if (playing) {
      sequencer_.pushDataEntry(channel, data2, time);
      return kOk;
    }
    u8 msb = kUnset;
    u8 lsb = kUnset;
    u8 value = kUnset;
    sequencer_.getRpn(channel, msb, lsb, value);
    u8 first = 101;
    // A parameter number byte of 127 means that no parameter is selected, and kUnset is above 126
    // too, so one test covers both. The NRPN is tried only when there is no usable RPN.
    if (msb > 126 || lsb > 126 || value == kUnset) {
      sequencer_.getNrpn(channel, msb, lsb, value);
      first = 99;
    }
    if (msb <= 126 && lsb <= 126 && value != kUnset) {
      // Controllers 101 and 100 select an RPN, 99 and 98 an NRPN, and the data entry must follow
      // the selection. RPN 0, 0 with value 12 goes out as 101 = 0, 100 = 0, 6 = 12.
      device->sendShortMessage(static_cast<u8>(0xB0 | ch), first, msb, time);
      device->sendShortMessage(static_cast<u8>(0xB0 | ch), static_cast<u8>(first - 1), lsb, time);
      device->sendShortMessage(static_cast<u8>(0xB0 | ch), 6, value, time);
    }
    return kOk;
  }
  const u8 whole = static_cast<u8>(status | ch);
  // Outside external mode notes are queued even when no style is playing, while other messages are
  // queued only during play.
  if (!external && (status == 0x90 || status == 0x80 || playing)) {
    sequencer_.pushShortMessage(whole, data1, data2, time);
  } else {
    device->sendShortMessage(whole, data1, data2, time);
  }
  return kOk;
}

// The universal GM System On message; 0x7F in the third byte addresses all devices.
Result CMioAccessor::sendGmSystemOn(u64 time) {
  return routeSystemMessage({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, time);
}

Result CMioAccessor::sendTqSystemOn(u64 time) {
  return routeSystemMessage({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, time);
}

Result CMioAccessor::setTempo(int, s16 bpm) {
  // The stored tempo is updated before the device check. A false answer and a missing device give
  // the same code, so the caller cannot tell them apart.
  const bool changed = sequencer_.updateTempo(static_cast<u16>(bpm));
  if (!changed || g_midiDevice.isNull()) return failStep(kFirstCheck);
  if (previewQueues()) sequencer_.pushTempo(static_cast<u16>(bpm));
  return kOk;
}

// The value is split into two 7-bit halves, high half first: 300 becomes 0x02, 0x2C. Bits above
// the lowest 14 are dropped.
Result CMioAccessor::sendInstrumentValue(u64 time, u16 value) {
  return routeSystemMessage(
      {0xF0, 0x43, 0x10, 0x7F, 0x0A, 0x00, 0x00, 0x70, static_cast<u8>((value >> 7) & 0x7F),
       static_cast<u8>(value & 0x7F), 0xF7},
      time);
}

// Skips the set-up update, the part switch and the queue, so the sequencer's stored state does not
// learn of this message.
Result CMioAccessor::sendChannelMessageDirect(u8 status, u8 channel, u64 time, u8 data1, u8 data2) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return failStep(kFirstCheck);
  device->sendShortMessage(static_cast<u8>(status | (channel & 0x0F)), data1, data2, time);
  return kOk;
}

Result CMioAccessor::sendInstrumentCommand(int command, u32 value, u64 time) {
  std::vector<u8> message;
  const auto frame = [&message](u8 subKind, u8 data) {
    message = {0xF0, 0x43, 0x10, 0x47, 0x01, 0x7D, 0x01, subKind, data, 0xF7};
  };
  switch (command) {
    case 0:
      // A switch takes 0 or 1; anything else is refused before a message is built.
      if (value > 1) return failStep(kSwitchValue, failStep(kFirstCheck));
      frame(0x00, static_cast<u8>(value));
      break;
    case 1:
    case 2:
      frame(command == 1 ? 0x05 : 0x06, static_cast<u8>(value & 0x7F));
      break;
    case 3:
    case 4: {
      const u8 code = convFromSectionToCc03(value);
      // 255 marks a section without a code. The step number tells which of the two commands was
      // refused.
      if (code == 255) return failStep(command == 3 ? kFirstSectionValue : kSecondSectionValue);
      frame(command == 3 ? 0x05 : 0x06, code);
      break;
    }
    case 5:
      // Carries 23 bits in four bytes, two in the first and seven in each of the rest. 300 gives
      // 0, 0, 0x02, 0x2C.
      message = {0xF0,
                 0x43,
                 0x10,
                 0x47,
                 0x04,
                 0x7D,
                 0x01,
                 0x01,
                 static_cast<u8>((value >> 21) & 3),
                 static_cast<u8>((value >> 14) & 0x7F),
                 static_cast<u8>((value >> 7) & 0x7F),
                 static_cast<u8>(value & 0x7F),
                 0xF7};
      break;
    case 6:
      return convFromSectionToCc03(value >> 8) == 255 ? failStep(kShiftedSectionValue) : kOk;
    case 10:
      message = {0xF0, 0x43, 0x10, 0x47, 0x00, 0x7D, 0x01, 0x2F, 0xF7};
      break;
    // An unknown command is not an error: it answers kOk and sends nothing.
    default:
      return kOk;
  }
  // Looked up after the value checks, so a bad value is reported even without a device. The
  // message goes to the device directly, also while a style plays.
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (device.isNull()) return failStep(kFirstCheck);
  device->sendLongMessage(message.data(), static_cast<int>(message.size()), time);
  return kOk;
}

Result CMioAccessor::isGmSystemOn(const MidiEvent* event, bool* out) {
  return classifyBytes(event, out, [](const u8* d, int n) {
    // Byte 2 is the device number and is left untested, so messages to any device match.
    return n == 6 && d[0] == 0xF0 && d[1] == 0x7E && d[3] == 0x09 && d[4] == 0x01 && d[5] == 0xF7;
  });
}

Result CMioAccessor::isTqSystemOn(const MidiEvent* event, bool* out) {
  return classifyBytes(event, out, [](const u8* d, int n) {
    // The low half of byte 2 is masked out, so 0x10 to 0x1F are all accepted.
    return n == 9 && d[0] == 0xF0 && d[1] == 0x43 && (d[2] & 0xF0) == 0x10 && d[3] == 0x4C &&
           d[4] == 0x00 && d[5] == 0x00 && d[6] == 0x7E && d[7] == 0x00 && d[8] == 0xF7;
  });
}

Result CMioAccessor::isTqParameterChange(const MidiEvent* event, bool* out) {
  return classifyBytes(event, out, [](const u8* d, int n) {
    // More than eight bytes means a three-byte address and at least one data byte before F7.
    // classifyTqAddress() relies on this when it reads bytes 4 to 6.
    return n > 8 && d[0] == 0xF0 && d[1] == 0x43 && (d[2] & 0xF0) == 0x10 && d[3] == 0x4C &&
           d[n - 1] == 0xF7;
  });
}

// Shared by the address classifiers, which differ only in the accept function. A failed first
// check keeps its code and any other failure becomes kSecondCheck. The address is read only after
// the frame matched, so a short event without data is never dereferenced.
Result CMioAccessor::classifyTqAddress(const MidiEvent* event, bool* out,
                                       bool (*accept)(u8, u8, u8, int), int mode) {
  bool tq = false;
  const Result r = isTqParameterChange(event, &tq);
  if (r == failStep(kFirstCheck)) return failStep(kFirstCheck);
  if (r != kOk) return failStep(kSecondCheck);
  *out = tq && accept(event->data[4], event->data[5], event->data[6], mode);
  return kOk;
}

Result CMioAccessor::isTqPartChange(const MidiEvent* event, bool* out, int mode) {
  return classifyTqAddress(event, out, partChange, mode);
}

Result CMioAccessor::isPartModeChange(const MidiEvent* event, bool* out, int mode) {
  return classifyTqAddress(event, out, partModeChange, mode);
}

Result CMioAccessor::isTqEffect1Change(const MidiEvent* event, bool* out, int mode) {
  return classifyTqAddress(event, out, effect1Change, mode);
}

Result CMioAccessor::isTqEffect2Change(const MidiEvent* event, bool* out, int mode) {
  return classifyTqAddress(event, out, effect2Change, mode);
}

Result CMioAccessor::isTqDrumChange(const MidiEvent* event, bool* out, int mode) {
  return classifyTqAddress(event, out, drumChange, mode);
}

Result CMioAccessor::isInstrumentModeMessage(const MidiEvent* event, bool* out, int mode) {
  return classifyBytes(event, out, [mode](const u8* d, int n) {
    // Modes other than 1 match nothing. The length test comes first, so index 10 exists when it is
    // read.
    return mode == 1 && n == 11 && d[0] == 0xF0 && d[1] == 0x43 && d[2] == 0x73 && d[3] == 0x01 &&
           d[4] == 0x52 && d[5] == 0x33 && d[10] == 0xF7 && oneOf(d[7], {0x60, 0x61, 0x62});
  });
}

// Bit 0x8000 marks a long event and one lower bit names the match: TQ System On gives 0x8002, a
// long event without a match 0x8000, and a short event 0.
Result CMioAccessor::getResetMessageKind(const MidiEvent* event, u16* kind, int mode) {
  if (event == nullptr || kind == nullptr) return failStep(kFirstCheck);
  *kind = isLong(*event) ? 0x8000 : 0;
  using Test = std::function<Result(bool*)>;
  const std::pair<u16, Test> tests[] = {
      {1, [&](bool* hit) { return isGmSystemOn(event, hit); }},
      {2, [&](bool* hit) { return isTqSystemOn(event, hit); }},
      {4, [&](bool* hit) { return isTqEffect1Change(event, hit, mode); }},
      {8, [&](bool* hit) { return isTqEffect2Change(event, hit, mode); }},
      {16, [&](bool* hit) { return isTqPartChange(event, hit, mode); }},
      {32, [&](bool* hit) { return isTqDrumChange(event, hit, mode); }},
      {64, [&](bool* hit) { return isInstrumentModeMessage(event, hit, mode); }},
  };
  // Stops at the first hit, so at most one of the lower bits is set. A test that fails ends the
  // search with an error, and the kind then holds no match bit.
  for (const auto& [bit, test] : tests) {
    bool hit = false;
    if (test(&hit) != kOk) return failStep(kFirstCheck);
    if (hit) {
      *kind = static_cast<u16>(*kind | bit);
      break;
    }
  }
  return kOk;
}

Result CMioAccessor::resetSetupByTqOn() {
  sequencer_.resetSetupByTqOn();
  return kOk;
}
