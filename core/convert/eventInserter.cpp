/*
 * Routes one event by its status, then by controller number, by the parameter number selected on
 * its channel, or by SysEx address. It goes out unchanged, as one controller, as a SysEx message
 * or as a group of three messages. The setup is only read here, so the bank and parameter numbers
 * it holds at the time of the call decide which selects are written. The paths that write end in
 * insertUnchanged, insertCc, insertTqMulti or insert3Msg, and these four set inserted only after
 * their last insertion. A dropped event returns kOk with inserted still false.
 */
#include "core/convert/eventInserter.h"

#include <array>
#include <memory>
#include <new>

#include "core/model/CEvntAccessor.h"
#include "core/model/inRange.h"
#include "core/model/midiBytes.h"

namespace {

// Lies outside the 0-127 range of a MIDI data byte, so it cannot be mistaken for a real bank or
// parameter number.
constexpr u8 kUnset = 255;
constexpr u8 kNrpnMsbTq = 1;

enum InsertStep : unsigned {
  kStepStatus = 1,
  kStepCc = 2,
  kStepProgram = 3,
  kStepSysex = 4,
  kStepUnchanged = 5,
};

// Turns an event (or a copy of it) into a channel message; SysEx data left
// behind would be written out with it.
void makeChannelMessage(CEvnt& evnt, u8 status, u8 d1, u8 d2) {
  evnt.setStatus(status);
  evnt.setMetaType(0);
  evnt.setPost(d1, d2, 0, 0);
  evnt.clearData();
}

// 255 cannot be sent as a data byte, so a missing bank number goes out as 0: unset MSB and LSB
// give controller 0 = 0 and controller 32 = 0 before the program.
u8 zeroIfUnset(u8 value) {
  return value == kUnset ? 0 : value;
}

}  // namespace

Result eventInserter::insertEvnt(const CSetupData& setup, const chConv& conv, CEvnt& evnt,
                                 CTrk& trk, bool& inserted) const {
  inserted = false;
  u8 status = 0;
  if (failed(evnt.getStatus(status))) return failStep(kStepStatus);
  Result r = kOk;
  switch (status) {
    case midi::kSysEx:
      r = insertEvntFromSysEx(setup, conv, evnt, trk, inserted);
      return failed(r) ? failStep(kStepSysex, r) : kOk;
    case midi::kProgramChange:
      r = insertEvntFromPrg(setup, evnt, trk, inserted);
      return failed(r) ? failStep(kStepProgram, r) : kOk;
    case midi::kControlChange:
      r = insertEvntFromCc(setup, conv, evnt, trk, inserted);
      return failed(r) ? failStep(kStepCc, r) : kOk;
    default:
      r = insertUnchanged(evnt, trk, inserted);
      return failed(r) ? failStep(kStepUnchanged, r) : kOk;
  }
}

Result eventInserter::insertEvntFromPrg(const CSetupData& setup, CEvnt& evnt, CTrk& trk,
                                        bool& inserted) const {
  enum Step : unsigned { kProgramMessages = 1 };
  inserted = false;
  u8 ch = 0, program = 0, unused = 0, msb = kUnset, lsb = kUnset;
  evnt.getCh(ch);
  evnt.getPost(program, unused, unused, unused);
  setup.getBankStatus(ch, msb, lsb);
  // The program is read from the event beforehand because insert3Msg overwrites the event's data
  // bytes.
  Result r =
      insert3Msg(evnt, kKindProgram, zeroIfUnset(msb), zeroIfUnset(lsb), program, trk, inserted);
  return failed(r) ? failStep(kProgramMessages, r) : kOk;
}

Result eventInserter::insertEvntFromCc(const CSetupData& setup, const chConv& conv, CEvnt& evnt,
                                       CTrk& trk, bool& inserted) const {
  enum Step : unsigned { kDataEntry = 1, kSoundController = 2, kOtherController = 3 };
  inserted = false;
  u8 controller = 0, value = 0, unused = 0;
  evnt.getPost(controller, value, unused, unused);
  Result r = kOk;
  switch (controller) {
    // A data entry value means nothing without the parameter number selected earlier on the
    // channel, so the setup has to be consulted.
    case 6:
      r = insertEvntFromDataEntry(setup, conv, evnt, trk, inserted);
      return failed(r) ? failStep(kDataEntry, r) : kOk;
    case 75:
    case 76:
    case 77:
    case 78: {
      // Sound controllers 75-78 travel as NRPN 1/100, 1/8, 1/9, 1/10.
      static constexpr std::array<u8, 4> kLsb = {100, 8, 9, 10};
      // The order of kLsb must follow the case labels: controller 77 takes index 2, hence NRPN
      // 1/9, and goes out as controllers 99 = 1, 98 = 9 and 6 = value.
      r = insert3Msg(evnt, kKindNrpn, kNrpnMsbTq, kLsb[controller - 75], value, trk, inserted);
      return failed(r) ? failStep(kSoundController, r) : kOk;
    }
    case 0:
    case 32:
    case 98:
    case 99:
    case 100:
    case 101:
      return kOk;
    default:
      r = insertUnchanged(evnt, trk, inserted);
      return failed(r) ? failStep(kOtherController, r) : kOk;
  }
}

Result eventInserter::insertEvntFromDataEntry(const CSetupData& setup, const chConv& conv,
                                              CEvnt& evnt, CTrk& trk, bool& inserted) const {
  enum Step : unsigned {
    kNrpnMessages = 1,
    kNrpnAsController = 2,
    kNrpnAsMultiPart = 3,
    kRpnMessages = 4
  };
  inserted = false;
  u8 ch = 0, unused = 0, value = 0;
  evnt.getCh(ch);
  evnt.getPost(unused, value, unused, unused);
  u8 nrpnMsb = kUnset, nrpnLsb = kUnset, rpnMsb = kUnset, rpnLsb = kUnset;
  setup.getNrpnStatus(ch, nrpnMsb, nrpnLsb);
  setup.getRpnStatus(ch, rpnMsb, rpnLsb);
  Result r = kOk;
  // The NRPN selection is tried first. An LSB without a case below leaves the switch and still
  // gets the RPN test.
  if (nrpnMsb == kNrpnMsbTq) {
    switch (nrpnLsb) {
      case 8:
      case 9:
      case 10:
      case 100:
        r = insert3Msg(evnt, kKindNrpn, kNrpnMsbTq, nrpnLsb, value, trk, inserted);
        return failed(r) ? failStep(kNrpnMessages, r) : kOk;
      // This and the next three cases need no select, as a single controller does the same job.
      // They are the controllers insertMultiPart uses for parameters 25, 28, 26 and 24.
      case 33:
        r = insertCc(evnt, 71, value, trk, inserted);
        return failed(r) ? failStep(kNrpnAsController, r) : kOk;
      case 102:
        r = insertCc(evnt, 72, value, trk, inserted);
        return failed(r) ? failStep(kNrpnAsController, r) : kOk;
      case 99:
        r = insertCc(evnt, 73, value, trk, inserted);
        return failed(r) ? failStep(kNrpnAsController, r) : kOk;
      case 32:
        r = insertCc(evnt, 74, value, trk, inserted);
        return failed(r) ? failStep(kNrpnAsController, r) : kOk;
      case 48:
      case 49:
      case 52:
      case 53:
        // NRPN 1/48, 1/49, 1/52, 1/53 are multi-part parameters 114, 115, 118, 119.
        r = insertTqMulti(conv, evnt, static_cast<u8>(nrpnLsb + 66), value, trk, inserted);
        return failed(r) ? failStep(kNrpnAsMultiPart, r) : kOk;
      default:
        break;
    }
  }
  // Covers pitch bend sensitivity (0/0), fine tuning (0/1) and coarse tuning (0/2). An unset
  // selection (255) or the null RPN 127/127 fails the test, and the value is dropped.
  if (rpnMsb == 0 && rpnLsb <= 2) {
    r = insert3Msg(evnt, kKindRpn, 0, rpnLsb, value, trk, inserted);
    return failed(r) ? failStep(kRpnMessages, r) : kOk;
  }
  return kOk;
}

Result eventInserter::insertEvntFromSysEx(const CSetupData& setup, const chConv& conv, CEvnt& evnt,
                                          CTrk& trk, bool& inserted) const {
  inserted = false;
  u64 size = 0;
  evnt.getSize(size);
  // Eight bytes is the length insertTqMulti builds, from 0x43 to 0xF7 without a leading 0xF0. The
  // upper bound also matches the nine-byte buffer below, so the whole message fits.
  if (size != 8 && size != 9) return kOk;
  if (!CEvntAccessor(evnt).isTqParameterChange()) return kOk;
  enum Step : unsigned { kSysExData = 1, kEffectParameter = 2, kMultiPartParameter = 3 };
  std::array<u8, 9> data{};
  u64 n = 0;
  if (failed(evnt.getData(data.data(), data.size(), n))) return failStep(kSysExData);
  // The three address bytes follow the 0x43, 0x10, 0x4C style of header. In a nine-byte message
  // only the first value byte is looked at here.
  const u8 high = data[3], mid = data[4], low = data[5], value = data[6];
  Result r = kOk;
  switch (high) {
    case 2:
      if (mid == 1 && (inRange(low, 66, 85) || inRange(low, 112, 117))) {
        r = insertUnchanged(evnt, trk, inserted);
        return failed(r) ? failStep(kEffectParameter, r) : kOk;
      }
      return kOk;
    case 3:
      // The matched number only decides whether the message is kept; the message itself goes out
      // with its own mid byte.
      if (conv.isValidInsNo(conv.getMatchAsFrom(mid)) &&
          (inRange(low, 2, 11) || inRange(low, 32, 37) || inRange(low, 48, 67))) {
        r = insertUnchanged(evnt, trk, inserted);
        return failed(r) ? failStep(kEffectParameter, r) : kOk;
      }
      return kOk;
    case 8: {
      // The low four bits of the part byte are taken as the channel, so both 0x02 and 0x12 give
      // channel 2.
      const u8 ch = mid & 0x0F;
      if (!conv.isAssigned(ch)) return kOk;
      // Has to come before insertMultiPart, which looks up the bank by the event's channel and
      // builds its messages on that same channel.
      evnt.setCh(ch);
      r = insertMultiPart(setup, evnt, low, value, trk, inserted);
      return failed(r) ? failStep(kMultiPartParameter, r) : kOk;
    }
    default:
      return kOk;
  }
}

// One multi-part parameter, already moved to its part's channel.
Result eventInserter::insertMultiPart(const CSetupData& setup, CEvnt& evnt, u8 low, u8 value,
                                      CTrk& trk, bool& inserted) const {
  u8 ch = 0;
  evnt.getCh(ch);
  // Cases that only pick a controller break and share the insertCc call at the end. The others
  // return by themselves, so kUnset never reaches that call.
  u8 cc = kUnset;
  switch (low) {
    // A program set by SysEx becomes a normal program change, preceded by the bank the setup holds
    // for this channel.
    case 3: {
      u8 msb = kUnset, lsb = kUnset;
      setup.getBankStatus(ch, msb, lsb);
      return insert3Msg(evnt, kKindProgram, zeroIfUnset(msb), zeroIfUnset(lsb), value, trk,
                        inserted);
    }
    case 11:
      cc = 7;
      break;
    case 14:
      cc = 10;
      break;
    case 18:
      cc = 93;
      break;
    case 19:
      cc = 91;
      break;
    case 20:
      cc = 94;
      break;
    case 24:
      cc = 74;
      break;
    case 25:
      cc = 71;
      break;
    case 26:
      cc = 73;
      break;
    case 28:
      cc = 72;
      break;
    // Subtracting 13 turns 21, 22 and 23 into NRPN LSB 8, 9 and 10, the same numbers
    // insertEvntFromCc gives controllers 76 to 78.
    case 21:
    case 22:
    case 23:
      return insert3Msg(evnt, kKindNrpn, kNrpnMsbTq, static_cast<u8>(low - 13), value, trk,
                        inserted);
    case 27:
      return insert3Msg(evnt, kKindNrpn, kNrpnMsbTq, 100, value, trk, inserted);
    case 35:
      return insert3Msg(evnt, kKindRpn, 0, 0, value, trk, inserted);
    case 17:
    case 114:
    case 115:
    case 118:
    case 119:
      return insertUnchanged(evnt, trk, inserted);
    default:
      return kOk;
  }
  return insertCc(evnt, cc, value, trk, inserted);
}

// Writes two selects and then the value. For example kKindNrpn with 1, 8 and 70 gives controllers
// 99 = 1, 98 = 8 and 6 = 70.
Result eventInserter::insert3Msg(CEvnt& evnt, u8 kind, u8 first, u8 second, u8 value, CTrk& trk,
                                 bool& inserted) const {
  inserted = false;
  u8 status = midi::kControlChange, firstCc = 0, secondCc = 0;
  switch (kind) {
    case kKindProgram:
      status = midi::kProgramChange;
      firstCc = 0;
      secondCc = 32;
      break;
    case kKindNrpn:
      firstCc = 99;
      secondCc = 98;
      break;
    case kKindRpn:
      firstCc = 101;
      secondCc = 100;
      break;
    default:
      return failStep(kUnknownKind);
  }
  std::unique_ptr<CEvnt> firstMsg(new (std::nothrow) CEvnt(evnt));
  std::unique_ptr<CEvnt> secondMsg(new (std::nothrow) CEvnt(evnt));
  // Checked before the event is rewritten or anything is inserted, so a failure here leaves both
  // the event and the track as they were.
  if (!firstMsg || !secondMsg) return failStep(kNoCopies);
  makeChannelMessage(*firstMsg, midi::kControlChange, firstCc, first);
  makeChannelMessage(*secondMsg, midi::kControlChange, secondCc, second);
  // A program change holds its value in the first data byte; a data entry needs controller number
  // 6 there and holds the value in the second.
  if (status == midi::kProgramChange) {
    makeChannelMessage(evnt, midi::kProgramChange, value, 0);
  } else {
    makeChannelMessage(evnt, midi::kControlChange, 6, value);
  }
  // The selects must precede the value, since a receiver applies a value or program to whatever
  // was selected last.
  Result r = trk.insertOwned(std::move(firstMsg));
  if (failed(r)) return failStep(kInsertFirst, r);
  r = trk.insertOwned(std::move(secondMsg));
  if (failed(r)) return failStep(kInsertSecond, r);
  // inserted speaks for this event, not for the two copies: if this call fails it stays false
  // although both selects are already in the track.
  r = trk.insertEvnt(&evnt);
  if (failed(r)) return failStep(kInsertValue, r);
  inserted = true;
  return kOk;
}

Result eventInserter::insertCc(CEvnt& evnt, u8 controller, u8 value, CTrk& trk,
                               bool& inserted) const {
  enum Step : unsigned { kInsertController = 1 };
  inserted = false;
  makeChannelMessage(evnt, midi::kControlChange, controller, value);
  Result r = trk.insertEvnt(&evnt);
  if (failed(r)) return failStep(kInsertController, r);
  inserted = true;
  return kOk;
}

Result eventInserter::insertTqMulti(const chConv& conv, CEvnt& evnt, u8 parameter, u8 value,
                                    CTrk& trk, bool& inserted) const {
  enum Step : unsigned { kMultiPartData = 1, kInsertMultiPart = 2 };
  inserted = false;
  u8 ch = 0, part = chConv::kNoPart;
  evnt.getCh(ch);
  // The part found serves only as a condition. The message is addressed with ch, in the byte that
  // insertEvntFromSysEx reads as mid.
  if (!conv.isAssigned(ch) || !conv.getValidAsgnForCh(ch, part) || part >= chConv::kNoPart) {
    return kOk;
  }
  // No leading 0xF0, because the event's status stands for it. For NRPN 1/48 the parameter byte is
  // 48 + 66 = 114.
  const std::array<u8, 8> data = {0x43, 0x10, 0x4C, 0x08, ch, parameter, value, 0xF7};
  evnt.setStatus(midi::kSysEx);
  evnt.setMetaType(0);
  evnt.setPost(0, 0, 0, 0);
  if (failed(evnt.setData(data.data(), data.size()))) return failStep(kMultiPartData);
  Result r = trk.insertEvnt(&evnt);
  if (failed(r)) return failStep(kInsertMultiPart, r);
  inserted = true;
  return kOk;
}

Result eventInserter::insertUnchanged(CEvnt& evnt, CTrk& trk, bool& inserted) const {
  enum Step : unsigned { kInsertEvent = 1 };
  inserted = false;
  // Writes the event as it stands, including a channel that insertEvntFromSysEx may have just set.
  Result r = trk.insertEvnt(&evnt);
  if (failed(r)) return failStep(kInsertEvent, r);
  inserted = true;
  return kOk;
}
