/*
 * Each outgoing message is compared with state_ first and recorded second, and a true answer tells
 * the caller to send it. Channel messages branch by status; controllers and programs have their
 * own judges, because data entry depends on the selected parameter and a program on its bank.
 * Parameter changes are first classed by address, which fixes the data length they must have. The
 * getters read the same state back, including selections whose controllers were recorded but not
 * passed on.
 */
#include "app/playback/SetupChaseMngr.h"

#include <algorithm>
#include <array>

namespace {

// Controllers whose value is state worth comparing; the rest are recorded only.
constexpr std::array<u8, 16> kChasedControllers = {1,  7,  10, 11, 16, 71, 72, 73,
                                                   74, 75, 80, 81, 82, 91, 93, 94};

bool chased(u8 controller) {
  return std::find(kChasedControllers.begin(), kChasedControllers.end(), controller) !=
         kChasedControllers.end();
}

// The number of data bytes filterParameterChange demands; an address classed as kNone is never
// passed.
enum class Width { kNone, kOne, kTwo };

bool in(u8 v, u8 lo, u8 hi) {
  return v >= lo && v <= hi;
}
// Even is counted from lo, not from zero: in 0x42 to 0x54, 0x44 passes at offset 2 and 0x43 fails
// at offset 1.
bool evenIn(u8 v, u8 lo, u8 hi) {
  return in(v, lo, hi) && (v - lo) % 2 == 0;
}

// The width a recogniser expects at an address, in the order the blocks are tried.
Width parameterWidth(u8 high, u8 mid, u8 low) {
  if (high == 0x02 && mid == 0x01) {
    if (in(low, 0x56, 0x5B) || in(low, 0x70, 0x75)) return Width::kOne;  // variation
    if (evenIn(low, 0x42, 0x54) || low == 0x40) return Width::kTwo;
    if (in(low, 0x02, 0x0D) || in(low, 0x10, 0x15)) return Width::kOne;  // reverb
    if (low == 0x00) return Width::kTwo;
    if (in(low, 0x22, 0x2E) || in(low, 0x30, 0x35)) return Width::kOne;  // chorus
    if (low == 0x20) return Width::kTwo;
    return Width::kNone;
  }
  if (high == 0x03 && mid <= 63) {  // insertion block
    if (low == 0x00 || evenIn(low, 0x30, 0x42)) return Width::kTwo;
    if (in(low, 0x02, 0x0C) || in(low, 0x20, 0x25)) return Width::kOne;
    return Width::kNone;
  }
  if (high == 0x08 && mid <= 15) {  // multi part
    constexpr std::array<u8, 9> kLows = {0x07, 0x11, 0x20, 0x21, 0x22, 0x72, 0x73, 0x76, 0x77};
    return std::find(kLows.begin(), kLows.end(), low) != kLows.end() ? Width::kOne : Width::kNone;
  }
  if ((high & 0xF0) == 0x30 && mid <= 127) {  // drum set-up
    if (in(low, 0x00, 0x0F) || low == 0x20 || low == 0x21 || low == 0x24 || low == 0x25 ||
        low == 0x50) {
      return Width::kOne;
    }
  }
  return Width::kNone;
}

}  // namespace

SetupChaseMngr::SetupChaseMngr() : state_(true) {
  state_.resetByTQon();
}

void SetupChaseMngr::resetByTQon() {
  state_.resetByTQon();
}

bool SetupChaseMngr::filterChannelMessage(u8 status, u8 channel, u8 data1, u8 data2) {
  if (channel > 15) return false;
  switch (status) {
    case 0x80:
    case 0x90:
      return true;
    case 0xA0:
    case 0xD0:
      return false;
    case 0xB0:
      return filterController(channel, data1, data2);
    case 0xC0:
      return filterProgram(channel, data1);
    case 0xE0: {
      // data1 holds the low seven bits: 0 and 64 give 0 + 64 * 128 = 8192, the middle of the bend
      // range.
      const u16 value = static_cast<u16>(data1 + data2 * 128);
      if (!state_.isChangedPb(channel, value)) return false;
      state_.updatePb({channel, value});
      return true;
    }
    default:
      return false;
  }
}

// The verdict comes before updateCtrl, since a value already stored could no longer show as
// changed. Controllers outside the three cases, such as 0 or 120, are recorded but answer false.
bool SetupChaseMngr::filterController(u8 channel, u8 controller, u8 value) {
  bool pass = false;
  if (chased(controller)) {
    pass = state_.isChangedCtrl(channel, controller, value);
  } else if (controller == 6) {
    pass = filterDataEntry(channel, value);
  } else if (controller == 84) {
    pass = true;
  }
  state_.updateCtrl({channel, controller, value});
  return pass;
}

// Data entry is judged against the first selected parameter the preview tracks.
bool SetupChaseMngr::filterDataEntry(u8 channel, u8 value) const {
  // The first match decides, so RPN 0/0 to 0/2 go before the NRPNs below. With none of them
  // selected the value is held back, though filterController still records it.
  for (u8 lsb : {0, 1, 2}) {
    if (state_.isEffectiveRpn(channel, 0, lsb)) return state_.isChangedRpn(channel, 0, lsb, value);
  }
  for (u8 lsb : {8, 9, 10, 100}) {
    if (state_.isEffectiveNrpn(channel, 1, lsb))
      return state_.isChangedNrpn(channel, 1, lsb, value);
  }
  return false;
}

bool SetupChaseMngr::filterProgram(u8 channel, u8 program) {
  if (state_.isChangedPro(channel, program)) {
    state_.updatePro(channel, program);
    return true;
  }
  // The first rhythm part re-sends drum kit 0 even when it looks unchanged.
  if (channel != 8 || program != 0) return false;
  u8 msb = CSetupData::kUnset;
  u8 lsb = CSetupData::kUnset;
  state_.getBankStatus(channel, msb, lsb);
  return msb == 0 && lsb == 0;
}

// A message passes only if its length equals the width of its address and no byte is kUnset, so
// the marker for an empty value is not stored as a real one. A rejected or unchanged message
// leaves state_ untouched.
bool SetupChaseMngr::filterParameterChange(u8 high, u8 mid, u8 low, const u8* data, u32 length) {
  const Width width = parameterWidth(high, mid, low);
  if (width == Width::kNone || data == nullptr) return false;
  if (width == Width::kOne) {
    if (length != 1) return false;
    const bool changed =
        data[0] != CSetupData::kUnset && state_.isChangedTqPrm(high, mid, low, data[0], 0);
    if (changed) state_.updateTqMulti1({high, mid, low, data[0]});
    return changed;
  }
  if (length != 2 || data[0] == CSetupData::kUnset) return false;
  const bool changed =
      data[1] != CSetupData::kUnset && state_.isChangedTqPrm(high, mid, low, data[0], data[1]);
  if (changed) state_.updateTqMulti2({high, mid, low, data[0], data[1]});
  return changed;
}

bool SetupChaseMngr::updateTempo(u16 bpm) {
  if (state_.tempo.tempo == bpm) return false;
  state_.updateTempo(bpm);
  return true;
}

void SetupChaseMngr::getEffectiveProgram(u8 channel, u8& msb, u8& lsb, u8& program) const {
  // Three bytes are packed with the bank MSB lowest: 0x0A0500 gives msb 0x00, lsb 0x05 and program
  // 0x0A.
  const u32 value = state_.getEffectiveValuePro(channel);
  msb = static_cast<u8>(value);
  lsb = static_cast<u8>(value >> 8);
  program = static_cast<u8>(value >> 16);
}

void SetupChaseMngr::getRpn(u8 channel, u8& msb, u8& lsb, u8& data) const {
  state_.getRpnStatus(channel, msb, lsb);
  // Without a complete selection a data entry value has no parameter to belong to, so kUnset is
  // answered. Otherwise it is the channel's controller 6 value, the same one getNrpn reads.
  data = (msb == CSetupData::kUnset || lsb == CSetupData::kUnset)
             ? CSetupData::kUnset
             : state_.getEffectiveValueCtrl(channel, 6);
}

void SetupChaseMngr::getNrpn(u8 channel, u8& msb, u8& lsb, u8& data) const {
  state_.getNrpnStatus(channel, msb, lsb);
  data = (msb == CSetupData::kUnset || lsb == CSetupData::kUnset)
             ? CSetupData::kUnset
             : state_.getEffectiveValueCtrl(channel, 6);
}
