/*
 * Turns a part's RPN and NRPN controllers into parameter messages for the part or its drum kit.
 * Both number bytes must arrive before rpnState gets a selection bit, and data entry then acts on
 * the selected number. Taking a byte of one kind drops the selection of the other, so at most one
 * is live. A data MSB sends the value, a data LSB refines it for RPN 1 and 5, and increments
 * re-enter through the MSB path.
 */
#include "synth/tg/internal/rpn.h"

#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"

namespace {
constexpr int kRxRpn = 57, kRxNrpn = 58;
constexpr int kPrmBendRange = 167, kPrmFineMsb = 168, kPrmFineLsb = 169, kPrmCoarse = 170,
              kPrmModMsb = 171, kPrmModLsb = 172;
// MIDI data bytes end at 127, so 255 can stand for no data yet as well as for no drum parameter.
constexpr uint8_t kNoDataByte = 255;
}  // namespace

// Gaps such as 27 and 32 to 35 fall to 255, on which NrpnDsuCommand drops the message.
uint8_t RPN_C::DrumParameter(uint8_t msb) {
  switch (msb) {
    case 20:
      return 11;
    case 21:
      return 12;
    case 22:
      return 13;
    case 23:
      return 14;
    case 24:
      return 0;
    case 25:
      return 1;
    case 26:
      return 2;
    case 28:
      return 4;
    case 29:
      return 5;
    case 30:
      return 6;
    case 31:
      return 7;
    case 36:
      return 21;
    case 48:
      return 16;
    case 49:
      return 17;
    case 52:
      return 18;
    case 53:
      return 19;
    default:
      return kNoDataByte;
  }
}

void RPN_C::Init(PART_C* owner) {
  part = owner;
  RpnReset();
}

void RPN_C::RpnReset() {
  // The data bytes keep their values: with rpnState 0 data entry is ignored, and the next full
  // selection sets them to 255.
  nrpnMsb = nrpnLsb = rpnMsb = rpnLsb = 127;
  rpnState = 0;
}

// Asked at each message, so switching reception off also blocks data entry for a number already
// selected. False without a part.
bool RPN_C::ReceivesRpn() const {
  return part && part->GetPartPrm(kRxRpn) != 0;
}

bool RPN_C::ReceivesNrpn() const {
  return part && part->GetPartPrm(kRxNrpn) != 0;
}

void RPN_C::RcvMsg(uint8_t controller, uint8_t value) {
  switch (controller) {
    case 6:
      RcvDataMsb(value);
      break;
    case 38:
      RcvDataLsb(value);
      break;
    case 96:
      RcvDataIncDec(1);
      break;
    case 97:
      RcvDataIncDec(-1);
      break;
    case 98:
      RcvNrpnLsb(value);
      break;
    case 99:
      RcvNrpnMsb(value);
      break;
    case 100:
      RcvRpnLsb(value);
      break;
    case 101:
      RcvRpnMsb(value);
      break;
    case 127:
      RpnReset();
      break;
    default:
      break;
  }
}

void RPN_C::RcvNrpnByte(uint8_t value, bool msb) {
  if (!ReceivesNrpn()) return;
  rpnState &= static_cast<uint8_t>(~kRpnSel);
  (msb ? nrpnMsb : nrpnLsb) = value;
  const uint8_t other = msb ? kNrpnLsb : kNrpnMsb;
  // From a cleared state an MSB leaves 0x04; the LSB then finds that bit and adds 0x08.
  if (rpnState & other) {
    rpnState |= kNrpnSel;
    dataMsb = dataLsb = kNoDataByte;
  } else {
    rpnState |= msb ? kNrpnMsb : kNrpnLsb;
  }
}

void RPN_C::RcvNrpnMsb(uint8_t value) {
  RcvNrpnByte(value, true);
}
void RPN_C::RcvNrpnLsb(uint8_t value) {
  RcvNrpnByte(value, false);
}

// 127/127 is the null function; 127 paired with another byte selects nothing.
void RPN_C::RcvRpnByte(uint8_t value, bool msb) {
  if (!ReceivesRpn()) return;
  rpnState &= static_cast<uint8_t>(~kNrpnSel);
  const uint8_t own = msb ? kRpnMsb : kRpnLsb, other = msb ? kRpnLsb : kRpnMsb;
  uint8_t& byte = msb ? rpnMsb : rpnLsb;
  const uint8_t otherByte = msb ? rpnLsb : rpnMsb;
  // The first byte is only noted. From a cleared state, controller 101 then 100, both 0, take
  // rpnState to 0x40 and then 0xE0.
  if (!(rpnState & other)) {
    byte = value;
    rpnState |= own;
    return;
  }
  if (value == 127) {
    if (otherByte == 127) {
      RpnReset();
    } else {
      // One 127 ends the live selection but is remembered, so a 127 for the other byte completes
      // the null function.
      byte = 127;
      rpnState |= own;
      rpnState &= static_cast<uint8_t>(~kRpnSel);
    }
    return;
  }
  rpnState |= kRpnSel | own;
  dataMsb = dataLsb = kNoDataByte;
  byte = value;
}

void RPN_C::RcvRpnMsb(uint8_t value) {
  RcvRpnByte(value, true);
}
void RPN_C::RcvRpnLsb(uint8_t value) {
  RcvRpnByte(value, false);
}

void RPN_C::RcvDataMsb(uint8_t v) {
  if (!part) return;
  if ((rpnState & kRpnSel) && ReceivesRpn() && rpnMsb == 0) {
    dataLsb = 0;
    dataMsb = v;
    // A new MSB starts from LSB 0, so for RPN 5 and 1 the part's stored LSB is cleared before the
    // MSB is sent.
    if (rpnLsb == 5) {
      part->RcvMessage(8, kPrmModLsb, 0, 0);
      part->RcvMessage(3, 5, v, 0);
    } else if (rpnLsb == 1) {
      part->RcvMessage(8, kPrmFineLsb, 0, 0);
      part->RcvMessage(3, 1, v, 0);
    } else {
      part->RcvMessage(3, rpnLsb, v, 0);
    }
  }
  if ((rpnState & kNrpnSel) && ReceivesNrpn()) {
    dataLsb = 0;
    dataMsb = v;
    if (nrpnMsb == 1)
      part->RcvMessage(2, nrpnLsb, v, 0);
    else
      NrpnDsuCommand();
  }
}

// The MSB goes to the number in rpnLsb, so lsbParameter must belong to it: kPrmFineLsb for 1,
// kPrmModLsb for 5.
void RPN_C::Reapply(uint8_t lsbParameter) {
  part->RcvMessage(8, lsbParameter, dataLsb == kNoDataByte ? 0 : dataLsb, 0);
  part->RcvMessage(3, rpnLsb, dataMsb, 0);
}

void RPN_C::RcvDataLsb(uint8_t v) {
  if (!part || !(rpnState & kRpnSel) || !ReceivesRpn() || rpnMsb != 0) return;
  if (rpnLsb != 1 && rpnLsb != 5) return;
  dataLsb = v;
  // An LSB ahead of its MSB is only held, and the MSB that follows sets it back to 0.
  if (dataMsb == kNoDataByte) return;
  Reapply(rpnLsb == 1 ? kPrmFineLsb : kPrmModLsb);
}

void RPN_C::FineTuneCommand() {
  if (part && dataMsb != kNoDataByte) Reapply(kPrmFineLsb);
}

void RPN_C::ModDptCommand() {
  if (part && dataMsb != kNoDataByte) Reapply(kPrmModLsb);
}

void RPN_C::RcvDataIncDec(int8_t delta) {
  if (!part || !(rpnState & kRpnSel) || !ReceivesRpn() || rpnMsb != 0) return;
  int parameter;
  switch (rpnLsb) {
    case 0:
      parameter = kPrmBendRange;
      break;
    case 1:
      parameter = kPrmFineMsb;
      break;
    case 2:
      parameter = kPrmCoarse;
      break;
    case 5:
      parameter = kPrmModMsb;
      break;
    default:
      return;
  }
  // Steps from the part's current value, not from the last data byte: 64 with delta 1 arrives as
  // data MSB 65.
  ChgMsbForIncDec(part->GetPartPrm(parameter), delta);
}

void RPN_C::ChgMsbForIncDec(uint8_t value, int8_t delta) {
  const int v = value + delta;
  if (v >= 0 && v <= 127) RcvDataMsb(static_cast<uint8_t>(v));
}

// Steps the pair with a carry: 64/127 plus 1 gives 65/0, and 64/0 minus 1 gives 63/127. Nothing is
// sent to the part.
void RPN_C::ChgMsbLsbForIncDec(uint8_t msb, uint8_t lsb, int8_t delta) {
  int m = msb, l = lsb + delta;
  if (l > 127) {
    if (m < 127) ++m;
    l = 0;
  } else if (l < 0) {
    if (m > 0) --m;
    l = 127;
  }
  dataMsb = static_cast<uint8_t>(m);
  dataLsb = static_cast<uint8_t>(l);
}

// The NRPN LSB picks the note and the MSB the parameter: NRPN 26/38 with data 100 writes 100 to
// parameter 2 of note 38.
void RPN_C::NrpnDsuCommand() {
  if (!part || !part->group) return;
  const uint8_t mode = part->GetPartPrm(part_prm::kPartMode);
  if (mode < 2) return;
  DRUMS_C* kit = part->group->KitOfMode(mode);
  INT_SETUP* setup = kit ? kit->GetIntSetup(nrpnLsb) : nullptr;
  const uint8_t parameter = DrumParameter(nrpnMsb);
  if (!setup || parameter == kNoDataByte) return;
  setup->RcvMessage(parameter, dataMsb);
  // MSB 23 sets two parameters: 14 through DrumParameter, and 15 here.
  if (nrpnMsb == 23) setup->RcvMessage(15, dataMsb);
}
