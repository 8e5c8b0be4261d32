// The set-up chase of the song producer: the messages that bring the output to the song's
// state at the queue position, sent only where they differ from what was queued since the
// last reset.
#include <QMutexLocker>
#include <iterator>

#include "app/playback/MidiMngr.h"
#include "core/mixer/mixerEditorForSmf.h"

namespace {

// The middle of the 14-bit range: 0x40 * 128 + 0x00, the two data bytes resetOutput() queues.
constexpr u16 kPitchBendCentre = 8192;
constexpr u16 kPitchBendUnset = 0xFFFF;
constexpr u8 kTqOn[] = {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
constexpr u32 kResetPauseMilliseconds = 50;
// Counted from 0, so MIDI channel 10.
constexpr u8 kDrumChannel = 9;
// The order counts: setMixerValue() takes its kinds 1 to 5 as positions here, so kind 1 is
// controller 7 and kind 5 is 94.
constexpr u8 kMixerControllers[] = {7, 10, 91, 93, 94};
constexpr u8 kChasedNrpnLsbs[] = {0x08, 0x09, 0x0A, 0x20, 0x21, 0x30, 0x31, 0x34, 0x35, 0x63, 0x66};
constexpr u8 kDrumParameters[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x20, 0x21, 0x24, 0x25, 0x50};
constexpr u8 kPartParameters[] = {0x11, 0x73, 0x72, 0x77, 0x76, 0x20, 0x21, 0x22};

// Effect blocks: the type (two bytes) comes first; a low address with the two-byte flag set
// sends its following byte too.
struct TqItem {
  u8 low;
  bool twoBytes;
  bool marker = false;
};
constexpr TqItem kVariation[] = {
    {0x40, true, true}, {0x5A, false, true}, {0x5B, false}, {0x56, false}, {0x57, false},
    {0x58, false},      {0x59, false},       {0x42, true},  {0x44, true},  {0x46, true},
    {0x48, true},       {0x4A, true},        {0x4C, true},  {0x4E, true},  {0x50, true},
    {0x52, true},       {0x54, true},        {0x70, false}, {0x71, false}, {0x72, false},
    {0x73, false},      {0x74, false},       {0x75, false}};
constexpr TqItem kInsertion[] = {
    {0x00, true, true}, {0x0C, false}, {0x02, false}, {0x03, false}, {0x04, false}, {0x05, false},
    {0x06, false},      {0x07, false}, {0x08, false}, {0x09, false}, {0x0A, false}, {0x0B, false},
    {0x20, false},      {0x21, false}, {0x22, false}, {0x23, false}, {0x24, false}, {0x25, false},
    {0x30, true},       {0x32, true},  {0x34, true},  {0x36, true},  {0x38, true},  {0x3A, true},
    {0x3C, true},       {0x3E, true},  {0x40, true},  {0x42, true}};
constexpr TqItem kReverb[] = {{0x00, true, true}, {0x0C, false}, {0x0D, false}, {0x02, false},
                              {0x03, false},      {0x04, false}, {0x05, false}, {0x06, false},
                              {0x07, false},      {0x08, false}, {0x09, false}, {0x0A, false},
                              {0x0B, false},      {0x10, false}, {0x11, false}, {0x12, false},
                              {0x13, false},      {0x14, false}, {0x15, false}};
constexpr TqItem kChorus[] = {{0x20, true, true}, {0x2C, false}, {0x2D, false}, {0x2E, false},
                              {0x22, false},      {0x23, false}, {0x24, false}, {0x25, false},
                              {0x26, false},      {0x27, false}, {0x28, false}, {0x29, false},
                              {0x2A, false},      {0x2B, false}, {0x30, false}, {0x31, false},
                              {0x32, false},      {0x33, false}, {0x34, false}, {0x35, false}};

// Bank select (0, 32) and parameter numbers (98 to 101) do nothing by themselves. They go out
// together with the program change or data entry they belong to.
bool isSelectOnlyController(u8 controller) {
  return controller == 0 || controller == 32 || (controller >= 98 && controller <= 101);
}

}  // namespace

// False means that the song mixer holds the message back. value is passed by reference and may
// come back changed, so callers go by what it holds after the call.
bool MidiMngr::passSongMixer(u8 channel, u8 status, u8 controller, int& value) const {
  if (songMixer_ == nullptr) return true;
  int action = 0;
  songMixer_->checkEventForExtract(channel, status, controller, true, action, value);
  return action != 1;
}

// Must be called without chaseLock_ held: it takes the lock itself, twice, and a plain QMutex is
// not recursive.
void MidiMngr::resetOutput() {
  {
    QMutexLocker lock(&chaseLock_);
    for (u8 c = 0; c < 16; ++c) {
      if (sentState_.getSentValuePb(c) != kPitchBendCentre) {
        queueShort(static_cast<u8>(0xE0 | c), 0x00, 0x40);
        sentState_.updatePb({c, kPitchBendCentre});
      }
      songState_.updatePb({c, kPitchBendCentre});
    }
    addSysEx(kTqOn, sizeof kTqOn);
  }
  // Gives the device time to finish its reset before the song's first messages.
  waitMilliseconds(kResetPauseMilliseconds);
  QMutexLocker lock(&chaseLock_);
  // The walk from the first event fills the song state anew, so what the last pass left is cleared
  // first.
  songState_.updateMasterVolume(CSetupData::kUnset);
  songState_.resetForNewSmf();
}

// For notes the chase runs first, so that they sound with the right program and controllers; for
// the other kinds it runs after the message. Controllers, programs, pressure and bend are recorded
// in the song state before anything is queued. skipped is set when a controller or program needed
// no message.
bool MidiMngr::chaseChannelMessage(u8 status, u8 data1, u8 data2, bool& skipped) {
  const u8 kind = status & 0xF0, c = status & 0x0F;
  // programsChased_ needs no test here: it is cleared only together with all channel flags, and
  // set before any of them.
  const auto chase = [&] {
    if (systemChased_ && channelChased_[c]) return true;
    return !failed(addChaseEvent(true, c));
  };
  bool queued = true;
  switch (kind) {
    case 0x80:
    case 0x90:
      if (!chase()) return false;
      queueShort(status, data1, data2);
      return true;
    case 0xA0:
      queueShort(status, data1, data2);
      return chase();
    case 0xB0:
      songState_.updateCtrl({c, data1, data2});
      queued = false;
      // Data entry means nothing without the parameter chosen before it, so number and value are
      // sent as a group. 127 is the null number and chooses none; registered parameters are tried
      // first, and with neither kind chosen nothing is queued.
      if (data1 == 6) {
        const u8 rpnMsb = songState_.getEffectiveValueCtrl(c, 101);
        const u8 rpnLsb = songState_.getEffectiveValueCtrl(c, 100);
        const u8 nrpnMsb = songState_.getEffectiveValueCtrl(c, 99);
        const u8 nrpnLsb = songState_.getEffectiveValueCtrl(c, 98);
        if (rpnMsb <= 126 && rpnLsb <= 126) {
          queued = addChaseRpn(c, rpnMsb, rpnLsb, data2);
        } else if (nrpnMsb <= 126 && nrpnLsb <= 126) {
          queued = addChaseNrpn(c, nrpnMsb, nrpnLsb, data2);
        }
      } else if (!isSelectOnlyController(data1)) {
        int value = data2;
        if (passSongMixer(c, 0xB0, data1, value) && value != CSetupData::kUnset) {
          queued = addChaseCtrl(c, data1, static_cast<u8>(value & 0x7F));
        }
      }
      break;
    case 0xC0:
      songState_.updatePro(c, data1);
      queued = chaseProgramOf(c);
      break;
    case 0xD0:
      songState_.updateAftr(c, data1);
      if (data1 != CSetupData::kUnset && sentState_.getSentValueAftr(c) != data1) {
        queueShort(status, data1 & 0x7F, data1);
        sentState_.updateAftr(c, data1);
      }
      break;
    case 0xE0: {
      // The low seven bits come first: data bytes 16 and 78 give 78 * 128 + 16 = 10000, which is
      // split the same way when queued.
      const u16 value = static_cast<u16>(data2 * 128 + data1);
      songState_.updatePb({c, value});
      if (sentState_.isChangedPb(c, value)) {
        queueShort(status, value & 0x7F, (value >> 7) & 0x7F);
        sentState_.updatePb({c, value});
      }
      break;
    }
    default:
      return true;
  }
  // A value queued above is in both states by now, so the chase does not send it a second time.
  if (!chase()) return false;
  skipped = !queued;
  return true;
}

bool MidiMngr::chaseSystemPart() {
  return !failed(addChaseEvent(false, 0));
}

// Sends each part of the set-up once per pass, in a fixed order: part modes, programs with drum
// set-ups, system and effects, then the one channel. After a mixer edit systemChased_ stays set,
// so only programs with drum set-ups and the channel are compared again. A failure leaves
// programsChased_ false, and the next event that chases tries again.
Result MidiMngr::addChaseEvent(bool withChannel, u8 channel) {
  enum Step : unsigned { kPrograms = 1 };
  if (!systemChased_) chasePartModes();
  if (!systemChased_ || !programsChased_) {
    if (const Result r = chasePrograms(); failed(r)) return failStep(kPrograms, r);
    programsChased_ = true;
    if (!systemChased_) {
      chaseSystem();
      systemChased_ = true;
    }
  }
  if (withChannel && channel < 16 && !channelChased_[channel]) {
    chaseMixerControls(channel);
    chaseChannelRest(channel);
    channelChased_[channel] = true;
  }
  return kOk;
}

// The comparisons below are against the sent value itself: the sent state is built without
// TQ defaults, and its change tests then answer "changed" for every value.
bool MidiMngr::addChaseCtrl(u8 channel, u8 controller, u8 value) {
  if (controller >= 128 || value >= 128) return false;
  // Portamento control (84) and the channel mode messages (120 and up) act at once instead of
  // setting a lasting value, so they are sent each time and not recorded.
  if (controller >= 120 || controller == 84) {
    queueShort(static_cast<u8>(0xB0 | channel), controller, value);
    return true;
  }
  if (sentState_.getSentValueCtrl(channel, controller) == value) return false;
  queueShort(static_cast<u8>(0xB0 | channel), controller, value);
  sentState_.updateCtrl({channel, controller, value});
  return true;
}

bool MidiMngr::addChaseRpn(u8 channel, u8 msb, u8 lsb, u8 value) {
  if (sentState_.getSentValueRpn(channel, msb, lsb) == value) return false;
  return addChaseParameterNumber(channel, 101, msb, lsb, value);
}

bool MidiMngr::addChaseNrpn(u8 channel, u8 msb, u8 lsb, u8 value) {
  if (sentState_.getSentValueNrpn(channel, msb, lsb) == value) return false;
  return addChaseParameterNumber(channel, 99, msb, lsb, value);
}

// Parameter number (controllers msbController and the one below it), then its data entry.
bool MidiMngr::addChaseParameterNumber(u8 channel, u8 msbController, u8 msb, u8 lsb, u8 value) {
  if (msb > 126 || lsb > 126 || value == CSetupData::kUnset) return false;
  const u8 status = static_cast<u8>(0xB0 | channel);
  const u8 lsbController = static_cast<u8>(msbController - 1);
  // Registered parameter 0/0 with value 12 on channel 0 queues B0 65 00, B0 64 00 and B0 06 0C.
  queueShort(status, msbController, msb);
  queueShort(status, lsbController, lsb);
  queueShort(status, 6, value);
  // Recorded in the order sent: updateDataMsb() is given no number, so the two must be in place
  // before it.
  sentState_.updateCtrl({channel, msbController, msb});
  sentState_.updateCtrl({channel, lsbController, lsb});
  sentState_.updateDataMsb(channel, value);
  return true;
}

bool MidiMngr::addChasePro(u8 channel, u8 msb, u8 lsb, u8 program) {
  if (program == CSetupData::kUnset) return false;
  // Banks beyond 127 cannot go out: the drum channel falls back to its kit bank. A song
  // without bank select still gets its program change, without one.
  const auto outgoing = [&](u8 bank, u8 wide) -> u8 {
    return bank == CSetupData::kUnset ? CSetupData::kUnset : (bank >= 128 ? wide : bank);
  };
  const u8 sentMsb = outgoing(msb, 0);
  const u8 sentLsb = outgoing(lsb, channel == kDrumChannel ? 127 : 0);
  // Packed as the states hold it, bank MSB lowest: MSB 1, LSB 3 and program 5 make 0x050301. The
  // banks are those after the limit, as updatePro3() records them below, so a replaced bank is not
  // sent again.
  const u32 wanted = sentMsb | (u32{sentLsb} << 8) | (u32{program} << 16);
  if (sentState_.getSentValuePro(channel) == wanted) return false;
  const u8 status = static_cast<u8>(0xB0 | channel);
  // A bank select only takes effect with the next program change, so the banks go first.
  if (sentMsb != CSetupData::kUnset) queueShort(status, 0, sentMsb);
  if (sentLsb != CSetupData::kUnset) queueShort(status, 32, sentLsb);
  queueShort(static_cast<u8>(0xC0 | channel), program, 0);
  sentState_.updatePro3({channel, sentMsb, sentLsb, program});
  return true;
}

bool MidiMngr::chaseProgramOf(u8 channel) {
  const u32 effective = songState_.getEffectiveValuePro(channel);
  // The mixer call takes the bytes in the opposite order, with the bank MSB on top: 0x050301
  // becomes 0x010305.
  int value = static_cast<int>(((effective & 0xFF) << 16) | (effective & 0xFF00) |
                               ((effective >> 16) & 0xFF));
  if (!passSongMixer(channel, 0xC0, 0, value)) return false;
  return addChasePro(channel, static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                     static_cast<u8>(value));
}

Result MidiMngr::chasePrograms() {
  enum Step : unsigned { kDrumSetup = 2 };
  for (u8 c = 0; c < 16; ++c) {
    chaseProgramOf(c);
    if (const Result r = sentState_.resetSetupLastOfDrumInst(c); failed(r))
      return failStep(kDrumSetup, r);
  }
  chaseDrumSetups();
  return kOk;
}

bool MidiMngr::addTqParameterIfChanged(u8 high, u8 mid, u8 low) {
  const u8 value = songState_.getTqPrm(high, mid, low);
  if (value == CSetupData::kUnset || sentState_.getTqPrm(high, mid, low) == value) return false;
  addTqParameter(high, mid, low, false);
  return true;
}

// The caller makes sure that the values are set; there is no test here. Address 08 02 07 with
// value 1 goes out as F0 43 10 4C 08 02 07 01 F7, the F0 coming from addSysEx(). With twoBytes the
// value at low + 1 follows the first.
void MidiMngr::addTqParameter(u8 high, u8 mid, u8 low, bool twoBytes) {
  const u8 first = songState_.getTqPrm(high, mid, low);
  const u8 second = twoBytes ? songState_.getTqPrm(high, mid, static_cast<u8>(low + 1)) : 0;
  std::vector<u8> data{0x43, 0x10, 0x4C, high, mid, low, first};
  if (twoBytes) data.push_back(second);
  data.push_back(0xF7);
  addSysEx(data.data(), data.size());
  if (twoBytes) {
    sentState_.updateTqMulti2({high, mid, low, first, second});
  } else {
    sentState_.updateTqMulti1({high, mid, low, first});
  }
}

void MidiMngr::chaseDrumSetups() {
  for (u8 setup = 0; setup < 4; ++setup) {
    for (u8 note = 0; note < 128; ++note) {
      for (u8 parameter : kDrumParameters) {
        addTqParameterIfChanged(static_cast<u8>(0x30 + setup), note, parameter);
      }
    }
  }
}

void MidiMngr::chasePartModes() {
  for (u8 part = 0; part < 16; ++part) addTqParameterIfChanged(0x08, part, 0x07);
}

void MidiMngr::chaseSystem() {
  const u8 masterVolume = songState_.getEffectiveValueMasterVolume();
  if (masterVolume != CSetupData::kUnset) {
    // Master volume is a 14-bit value, low byte first. Only the upper seven bits are kept, so the
    // lower byte goes as 0. It is not compared with the sent state.
    const u8 message[] = {0x7F, 0x7F, 0x04, 0x01, 0x00, masterVolume, 0xF7};
    addSysEx(message, sizeof message);
  }
  // Effect values go out whenever the song set them; a marked item resets its sent marker after.
  const auto block = [&](u8 high, u8 mid, const TqItem* items, size_t count, auto resetMarker) {
    for (size_t i = 0; i < count; ++i) {
      const TqItem item = items[i];
      const u8 first = songState_.getTqPrm(high, mid, item.low);
      const u8 second =
          item.twoBytes ? songState_.getTqPrm(high, mid, static_cast<u8>(item.low + 1)) : 0;
      // A one-byte item has 0 as second and passes. A two-byte item needs both halves, or the
      // unset mark would end up in the message.
      if (first == CSetupData::kUnset || second == CSetupData::kUnset) continue;
      addTqParameter(high, mid, item.low, item.twoBytes);
      if (item.marker) resetMarker(item.low);
    }
  };
  block(0x02, 0x01, kVariation, std::size(kVariation), [&](u8 low) {
    if (low == 0x40) {
      sentState_.resetSetupLastAsVarType();
    } else {
      sentState_.resetSetupLastAsVarConnect();
    }
  });
  for (u8 insertion = 0; insertion < 64; ++insertion) {
    block(0x03, insertion, kInsertion, std::size(kInsertion),
          [&](u8) { sentState_.resetSetupLastAsInsType(insertion); });
  }
  block(0x02, 0x01, kReverb, std::size(kReverb), [&](u8) { sentState_.resetSetupLastAsRevType(); });
  block(0x02, 0x01, kChorus, std::size(kChorus), [&](u8) { sentState_.resetSetupLastAsChoType(); });
  for (u8 part = 0; part < 16; ++part) {
    for (u8 parameter : kPartParameters) addTqParameterIfChanged(0x08, part, parameter);
  }
}

// The value is tested twice for unset: the song may have none, and the mixer may take it away.
// With maskValue 200 goes out as 72; without it addChaseCtrl() refuses 128 and above.
void MidiMngr::chaseMixerControl(u8 channel, u8 controller, bool maskValue) {
  int value = songState_.getEffectiveValueCtrl(channel, controller);
  if (value == CSetupData::kUnset) return;
  if (!passSongMixer(channel, 0xB0, controller, value) || value == CSetupData::kUnset) return;
  addChaseCtrl(channel, controller, static_cast<u8>(maskValue ? value & 0x7F : value));
}

void MidiMngr::chaseMixerControls(u8 channel) {
  for (u8 controller : kMixerControllers) chaseMixerControl(channel, controller, false);
}

void MidiMngr::chaseChannelRest(u8 channel) {
  for (u8 controller = 1; controller <= 119; ++controller) {
    // Bank select 32 goes with the program, as does 0, which the loop leaves out by starting at 1;
    // 6, 38 and 98 to 101 belong to parameter numbers; 84 is not a lasting value.
    if (controller == 6 || controller == 32 || controller == 38 || controller == 84 ||
        (controller >= 98 && controller <= 101)) {
      continue;
    }
    chaseMixerControl(channel, controller, true);
  }
  for (u8 lsb = 0; lsb <= 2; ++lsb) {
    const u8 value = songState_.getEffectiveValueRpn(channel, 0, lsb);
    // addChaseRpn() makes the same test, but the reset below must run only when something was
    // sent.
    if (value == CSetupData::kUnset || sentState_.getSentValueRpn(channel, 0, lsb) == value)
      continue;
    addChaseRpn(channel, 0, lsb, value);
    sentState_.resetSetupLastAsPbSense(channel);
  }
  for (u8 lsb : kChasedNrpnLsbs) {
    const u8 value = songState_.getEffectiveValueNrpn(channel, 1, lsb);
    if (value == CSetupData::kUnset || sentState_.getSentValueNrpn(channel, 1, lsb) == value)
      continue;
    addChaseNrpn(channel, 1, lsb, value);
  }
  const u8 pressure = songState_.getEffectiveValueAftr(channel);
  if (pressure != CSetupData::kUnset && sentState_.getSentValueAftr(channel) != pressure) {
    queueShort(static_cast<u8>(0xD0 | channel), pressure & 0x7F, pressure);
    sentState_.updateAftr(channel, pressure);
  }
  // The bend range is parameter 0/0 above, so it is in place before the bend itself.
  const u16 bend = songState_.getEffectiveValuePb(channel);
  if (bend != kPitchBendUnset && sentState_.isChangedPb(channel, bend)) {
    queueShort(static_cast<u8>(0xE0 | channel), bend & 0x7F, (bend >> 7) & 0x7F);
    sentState_.updatePb({channel, bend});
  }
}

// Edits go behind the records already queued, due at the producer's position. Kind 3 with value 40
// on channel 2 queues B2 5B 28; kind 0 takes bank MSB, bank LSB and program. The sent state is
// changed, not the song's.
void MidiMngr::setMixerValue(u8 channel, int kind, u8 value, u8 value2, u8 value3) {
  if (!isRunning() || running_ != 1 || channel >= 16) return;
  QMutexLocker lock(&chaseLock_);
  if (kind >= 1 && kind <= 5) {
    const u8 controller = kMixerControllers[kind - 1];
    if (value < 128 && sentState_.getSentValueCtrl(channel, controller) != value) {
      queueShort(static_cast<u8>(0xB0 | channel), controller, value);
      sentState_.updateCtrl({channel, controller, value});
    }
  } else if (kind == 0 && value != CSetupData::kUnset && value2 != CSetupData::kUnset &&
             value3 != CSetupData::kUnset) {
    addChasePro(channel, value, value2, value3);
  }
  // Makes the next event of each channel compare programs and controllers again, through the song
  // mixer, even if the edit above sent nothing.
  channelChased_.fill(false);
  programsChased_ = false;
}

// Queues nothing itself; what differs is sent by the chase that a channel's next event sets off.
void MidiMngr::cancelMixerChange() {
  QMutexLocker lock(&chaseLock_);
  channelChased_.fill(false);
  programsChased_ = false;
}

// Unlike cancelMixerChange() this queues the differences at once, for all 16 channels, without
// waiting for an event, and leaves the chase flags as they are.
void MidiMngr::resendSetup() {
  QMutexLocker lock(&chaseLock_);
  for (u8 c = 0; c < 16; ++c) {
    const u32 effective = songState_.getEffectiveValuePro(c);
    const u8 program = (effective >> 16) & 0xFF;
    if (program != CSetupData::kUnset && sentState_.getSentValuePro(c) != effective) {
      chaseProgramOf(c);
    }
    for (u8 controller : kMixerControllers) {
      int value = songState_.getEffectiveValueCtrl(c, controller);
      if (value == CSetupData::kUnset || sentState_.getSentValueCtrl(c, controller) == value)
        continue;
      if (!passSongMixer(c, 0xB0, controller, value) || value >= 128) continue;
      // Compared again, since the mixer may have changed the value after the first test.
      if (sentState_.getSentValueCtrl(c, controller) == value) continue;
      queueShort(static_cast<u8>(0xB0 | c), controller, static_cast<u8>(value));
      sentState_.updateCtrl({c, controller, static_cast<u8>(value)});
    }
  }
}
