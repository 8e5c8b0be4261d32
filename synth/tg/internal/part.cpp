/*
 * Turns the messages sent to one part into stored parameter bytes, controller updates and key
 * events. RcvMessage sorts them by type; most types map an address to a parameter number, and
 * Apply hands that row of partXprTbl to prm::Receive, while the handlers further down serve as the
 * rows' init, get, receive and follow-up steps. The values live in block, which reads outside the
 * class reach through GetPartPrm. New notes go to curVkey alone, whereas key-offs, damping and
 * pedals also reach the other voice keys. Init must run first, because curVkey is null until then
 * and is used unchecked.
 */
#include "synth/tg/internal/part.h"

#include <algorithm>

#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"

using namespace part_prm;

namespace {
constexpr uint8_t kRxNote = 56, kRxPitchBend = 51, kRxChPressure = 52, kRxProgram = 53,
                  kRxControl = 54, kRxPolyPressure = 55, kRxModulation = 59, kRxSostenuto = 65,
                  kRxBank = 67;
// Bit 7 of sostenutoLatch is free for this mark because a hold value needs just bits 0-6.
constexpr uint8_t kLatched = 0x80;
constexpr uint8_t kHoldSostenutoMsb = 108;  // the bank whose hold reads through a curve
}  // namespace

// Null while the part has no group, so callers test the result before using it.
UTG_C* PART_C::Tg() const {
  return group ? group->tg : nullptr;
}

// Skips null pointers, since the three keys are unset until Init has run. nullKey is not visited,
// even when it is the current key.
template <typename F>
void PART_C::ForEachVkey(F f) {
  for (VKEY_C* key : {vkeyNormal, vkeyDrum, vkeyPiano})
    if (key) f(key);
}

void PART_C::Init(TQD_C* owner, uint8_t number, uint8_t index, uint8_t reset) {
  group = owner;
  indexInGroup = index;
  // Sounding notes are damped before their parameters change under them. A power-on reset skips
  // this, as the voice keys only get their PwrOn further down.
  if (!(reset & kUtgResetPowerOn)) ForEachVkey([](VKEY_C* k) { k->AllDmp(); });
  block[0] = number;
  block[1] = reset & 0x0F;
  stackCount = kNotCapturing;
  sostenutoLatch = 0;
  for (int n = 0; n < kParameterCount; ++n) InitPartPrm(n, reset);
  // SetPartPrm runs the receive handler alone, so the damping in AftRcvRxCh is not triggered here,
  // where curVkey may still be null.
  SetPartPrm(kRxChannel, index);
  const uint8_t kits = group ? group->drumCount : 0;
  // Mode 2 selects the first kit and mode 4 the third. RcvPartMode keeps mode 4 only if 4 - 2 is
  // below the kit count, hence the demand for at least 3 kits.
  if (index == 9 || (index == 25 && kits >= 3)) {
    SetPartPrm(kElementReserve, 0);
    SetPartPrm(kBankMsb, reset == kUtgResetGm2 ? 120 : 127);
    SetPartPrm(kBankLsb, 0);
    SetPartPrm(kProgram, 0);
    SetPartPrm(kPartMode, index == 9 ? 2 : 4);
  }
  afctdrv.Init();
  vkeyNormal = &normalKey;
  vkeyDrum = &drumKey;
  vkeyPiano = &pianoKey;
  // nullKey takes the events until another voice key is selected, so curVkey can be called without
  // a null test.
  curKind = 4;
  curVkey = &nullKey;
  ForEachVkey([&](VKEY_C* k) {
    if (reset & kUtgResetPowerOn) k->PwrOn(this);
    k->Init(this);
  });
  prg.Init(this, block[1]);
  rpn.Init(this);
  ctrlr.Init(this, reset);
}

void PART_C::InitPartPrm(int number, uint8_t reset) {
  if (number < 0 || number >= kParameterCount) return;
  const TAG_PART_PRM& p = partXprTbl[number];
  (this->*p.init)(p, reset);
}

uint8_t PART_C::GetPartPrm(int number) {
  if (number < 0 || number >= kParameterCount) return 0;
  const TAG_PART_PRM& p = partXprTbl[number];
  return (this->*p.get)(p);
}

// Stores through the receive handler only, with no follow-up handler. Messages use Apply instead.
void PART_C::SetPartPrm(int number, uint8_t value) {
  if (number < 0 || number >= kParameterCount) return;
  const TAG_PART_PRM& p = partXprTbl[number];
  (this->*p.receive)(p, value);
}

void PART_C::Apply(int number, uint8_t value) {
  if (number < 0 || number >= kParameterCount) return;
  prm::Receive(this, partXprTbl[number], value);
}

// The type is checked before it indexes ptGetPrmNum, and the address before it indexes a table of
// 128. Type 8 has the parameter number itself as its address. A table entry may also be
// kNoParameter, so callers test the result in every case.
uint8_t PART_C::ParameterOf(uint8_t type, uint8_t address) const {
  if (type == 8) return address < kParameterCount ? address : kNoParameter;
  if (type > 8 || address > 127 || !ptGetPrmNum[type]) return kNoParameter;
  return (*ptGetPrmNum[type])[address];
}

void PART_C::RcvMessage(uint8_t type, uint8_t a, uint8_t b, uint8_t c) {
  switch (type) {
    case 0: {
      const uint8_t status = a & 0xF0;
      // The low nibble is not checked as a channel here; it is converted to the tag that later
      // pairs a key-off with its key-on.
      const uint8_t tag = static_cast<uint8_t>(tCnv4bitTo8bit[a & 0x0F]);
      // A note-on with velocity 0 counts as a note-off. It passes 128, outside the 0-127 of a real
      // release velocity, so the two can be told apart.
      if (status == 0x80 || (status == 0x90 && c == 0)) {
        if (Switch(kRxNote)) CallKofFunc(b, tag, status == 0x80 ? c : 128);
      } else if (status == 0x90) {
        KEYC_KON_PRM event{b, c, tag};
        // While notes are captured (see DampWithNtStk) new ones are dropped, but note-offs still
        // pass and strike their note from the stack.
        if (Switch(kRxNote) && stackCount == kNotCapturing) curVkey->KeyOn(&event);
      } else if (status == 0xA0) {
        if (Switch(kRxPolyPressure)) ctrlr.RcvCtrlrValue(1, c, b);
      } else if (status == 0xC0) {
        if (Switch(kRxProgram)) prg.RcvMsg(2, b);
      } else if (status == 0xD0) {
        if (Switch(kRxChPressure)) {
          ctrlr.RcvCtrlrValue(2, b, 255);
          afctdrv.AfctPart(AFCT_CHANNEL_PRESSURE);
        }
      } else if (status == 0xE0) {
        // Joins two 7-bit halves, low one first, and centres them on zero: b = 0, c = 64 gives
        // 8192 - 8192 = 0, and the full range is -8192 to 8191.
        if (Switch(kRxPitchBend))
          ctrlr.RcvCtrlrValue(0, static_cast<int16_t>(((c & 0x7F) << 7 | (b & 0x7F)) - 8192), 0);
      }
      break;
    }
    case 1:
      CCRcvMsg(a, b);
      break;
    case 3:
      // Address 127 is handled by the RPN state and not by the parameter table; all other
      // addresses fall through to the common lookup.
      if (a == 127) {
        rpn.RcvMsg(127, b);
        break;
      }
      [[fallthrough]];
    case 2:
    case 4:
    case 5:
    case 8: {
      const uint8_t number = ParameterOf(type, a);
      if (number != kNoParameter) Apply(number, b);
      break;
    }
    case 6:
      // Here c is the index into the bytes block and b the value, the order
      // OperatePartPrmWithTypNt relies on.
      if (a == 0 && c < partMxprTbl[0].count)
        block[partMxprTbl[0].start + c] = std::min<uint8_t>(b, partMxprTbl[0].max);
      break;
    case 7:
      ChkSpCommand(a, b, c);
      break;
    default:
      break;
  }
}

// Types 0 and 7 have no stored value and answer 255; an address without a parameter answers 0.
uint8_t PART_C::GetMessage(uint8_t type, uint8_t address, uint8_t index) {
  if (type == 0 || type == 7) return 255;
  if (type == 6) return address == 0 ? GetPartPrmNt(index) : 0;
  const uint8_t number = ParameterOf(type, address);
  return number == kNoParameter ? 0 : GetPartPrm(number);
}

// A type without a table gives the address back unchanged, not kNoParameter.
uint8_t PART_C::GetPartMember(uint8_t type, uint8_t address) {
  if (type > 8 || !ptGetPrmNum[type]) return address;
  return ParameterOf(type, address);
}

uint8_t PART_C::GetPartPrmWithTyp(uint8_t type, uint8_t address) {
  const uint8_t number = ParameterOf(type, address);
  return number == kNoParameter ? 0 : GetPartPrm(number);
}

void PART_C::OperatePartPrmWithTyp(uint8_t type, uint8_t address, uint8_t value) {
  const uint8_t number = ParameterOf(type, address);
  if (number != kNoParameter) Apply(number, value);
}

uint8_t PART_C::GetPartPrmWithTypNt(uint8_t index) {
  return GetPartPrmNt(index);
}

void PART_C::OperatePartPrmWithTypNt(uint8_t index, uint8_t value) {
  RcvMessage(6, 0, value, index);
}

void PART_C::InitPartPrmNt(uint8_t index, uint8_t reset) {
  // The low nibble picks one of four defaults; any reset kind above 3 leaves the byte as it was.
  const uint8_t kind = reset & 0x0F;
  if (index < partMxprTbl[0].count && kind <= 3)
    block[partMxprTbl[0].start + index] = partMxprTbl[0].defaults[kind];
}

uint8_t PART_C::GetPartPrmNt(uint8_t index) {
  return index < partMxprTbl[0].count ? block[partMxprTbl[0].start + index] : 0;
}

void PART_C::SetPartPrmNt(uint8_t index, uint8_t value) {
  if (index < partMxprTbl[0].count)
    block[partMxprTbl[0].start + index] = std::min<uint8_t>(value, partMxprTbl[0].max);
}

void PART_C::CCRcvMsg(uint8_t controller, uint8_t value) {
  // The upper limit also protects the 128-entry table lookup in the default case.
  if (!Switch(kRxControl) || controller > 127) return;
  // An assignable controller still performs its own function afterwards.
  if (controller == GetPartPrm(kAc1Number)) ctrlr.RcvCtrlrValue(4, value, 0);
  // Tested independently of the first, so one controller number assigned to both feeds sources 4
  // and 5.
  if (controller == GetPartPrm(kAc2Number)) ctrlr.RcvCtrlrValue(5, value, 0);
  switch (controller) {
    case 0:
    case 32:
      if (Switch(kRxBank)) prg.RcvMsg(controller == 0 ? 0 : 1, value);
      return;
    case 1:
      if (Switch(kRxModulation)) ctrlr.RcvCtrlrValue(3, value, 0);
      return;
    case 6:
    case 38:
    case 96:
    case 97:
    case 98:
    case 99:
    case 100:
    case 101:
      rpn.RcvMsg(controller, value);
      return;
    case 66:
      if (Switch(kRxSostenuto)) RcvSost(value);
      return;
    case 84:
      curVkey->PrtmCtrl(value);
      return;
    // Damps every voice key at once, whereas 123 to 125 below send key-offs to the active ones.
    // Both act only on value 0.
    case 120:
      if (value == 0) ForEachVkey([](VKEY_C* k) { k->AllDmp(); });
      return;
    case 121:
      if (value == 0) AllCtrlReset();
      return;
    case 123:
    case 124:
    case 125:
      if (value == 0) CallAllKofFunc();
      return;
    case 126:
      if (value <= 16) Apply(kMonoPoly, 0);
      return;
    case 127:
      if (value == 0) Apply(kMonoPoly, 1);
      return;
    default: {
      const uint8_t number = tConvertIf2PtMemCc[controller];
      if (number != kNoParameter) Apply(number, value);
    }
  }
}

// A sostenuto press during a held pedal forces hold to 127 and remembers the old value. With hold
// read as 100, the latch becomes 100, then 228 with bit 7 set. A hold of 0 arriving now only
// changes the latch to 128, and the sostenuto release applies that 0. If hold is below 64 at the
// press, nothing is latched and the keys just get the sostenuto value.
void PART_C::RcvSost(uint8_t value) {
  if (value >= 64 && !(sostenutoLatch & kLatched)) {
    const uint8_t hold = GetPartPrm(kHold);
    if (hold >= 64) {
      sostenutoLatch = hold & 0x7F;  // bit 7 still clear: the hold accepts the next value
      Apply(kHold, 127);
      sostenutoLatch |= kLatched;
    }
  } else if (value < 64 && (sostenutoLatch & kLatched)) {
    // Bit 7 must be cleared before Apply, or RcvSus would put the value back into the latch and
    // leave hold at 127.
    sostenutoLatch &= static_cast<uint8_t>(~kLatched);
    Apply(kHold, sostenutoLatch);
    sostenutoLatch = 0;
  }
  curVkey->Sost(value);
  ForEachVkey([&](VKEY_C* k) {
    if (k != curVkey && k->VceKeyHasNote()) k->Sost(value);
  });
}

void PART_C::AllCtrlReset() {
  for (uint8_t source : {0, 2}) ctrlr.RcvCtrlrValue(source, 0, 0);
  ctrlr.RcvCtrlrValue(1, 0, 1);
  for (uint8_t source : {3, 4, 5}) ctrlr.RcvCtrlrValue(source, 0, 0);
  Apply(kExpression, 127);
  // Cleared before hold is set to 0; with the latch still set, RcvSus would divert the 0 and the
  // pedal would stay down.
  sostenutoLatch = 0;
  Apply(kHold, 0);
  Apply(kPortamentoSwitch, 0);
  curVkey->Sost(0);
  Apply(kSoftPedal, 0);
  // 0x80 lies outside the 0-127 that controller 84 can deliver.
  curVkey->PrtmCtrl(0x80);
  rpn.RcvMsg(127, 0);
}

void PART_C::ChkSpCommand(uint8_t command, uint8_t sub, uint8_t value) {
  // Sub-commands 17 and 18 form a pair: the first captures and damps the sounding notes, the
  // second restarts them and lets note-ons through again.
  if (command == 120 && sub == 17) DampWithNtStk();
  if (command == 120 && sub == 18) ReKeyOn();
  if (command == 99) pianoKey.RcvPrm(sub, value);
}

// Modes 0 and 1 look the note up in the voice data by the requested bank; higher modes use the
// group's kit. The result is null without a group or kit.
EACH_SETUP* PART_C::GetSetup(uint8_t note) {
  const uint8_t mode = GetPartPrm(kPartMode);
  if (mode <= 1) {
    UTG_C* tg = Tg();
    return tg ? tg->vd.GetDrumSetup(prg.reqMsb, prg.reqLsb, GetPartPrm(kProgram), note) : nullptr;
  }
  DRUMS_C* kit = group ? group->KitOfMode(mode) : nullptr;
  return kit ? kit->GetEachSetup(note) : nullptr;
}

INT_SETUP* PART_C::GetIntSetup(uint8_t note) {
  if (!group) return nullptr;
  const uint8_t mode = GetPartPrm(kPartMode);
  // Modes below 2 have no kit of their own and use the group's extra one.
  DRUMS_C* kit = mode >= 2 ? group->KitOfMode(mode) : group->ExtraKit();
  return kit ? kit->GetIntSetup(note) : nullptr;
}

void PART_C::CallAllDamp() {
  ForEachVkey([](VKEY_C* k) { k->AllDmp(); });
}

void PART_C::CallAllKofFunc() {
  ForEachVkey([](VKEY_C* k) {
    if (k->flags & VKEY_C::kActive) k->AllKof();
  });
}

// The off goes to each active voice key, not just curVkey, so a note begun before the current key
// changed still ends. It is also removed from a running capture, so that ReKeyOn does not restart
// a released note.
void PART_C::CallKofFunc(uint8_t note, uint8_t tag, uint8_t velocity) {
  KEYC_KON_PRM event{note, velocity, tag};
  ForEachVkey([&](VKEY_C* k) {
    if (k->flags & VKEY_C::kActive) k->KeyOff(&event);
  });
  RmvStkNt(note, tag);
}

void PART_C::RmvStkNt(uint8_t note, uint8_t tag) {
  if (stackCount == kNotCapturing) return;
  for (uint32_t i = 0; i < stackCount && i < 128; ++i)
    if (stack[i].note == note && (tag == KEYC_KON_PRM::kAnyTag || stack[i].tag == tag)) {
      // The entry is blanked with 255 and not closed up, which leaves stackCount and the other
      // entries valid; ReKeyOn skips it.
      stack[i].note = 255;
    }
}

void PART_C::DampWithNtStk() {
  // The notes must be read before the damping ends them. Even a count of 0 starts a capture, since
  // only 255 means none, so note-ons stay blocked until ReKeyOn.
  stackCount = static_cast<uint32_t>(std::clamp(curVkey->GetNote(stack), 0, 128));
  CallAllDamp();
}

void PART_C::ReKeyOn() {
  if (stackCount == kNotCapturing) return;
  // Restarts the notes on whichever voice key is current now, which may differ from the one they
  // were captured from. KeyOn is called directly, past the capture test in RcvMessage.
  for (uint32_t i = 0; i < stackCount && i < 128; ++i)
    if (stack[i].note != 255) curVkey->KeyOn(&stack[i]);
  stackCount = kNotCapturing;
}

void PART_C::InitBasic(const TAG_PART_PRM& p, uint8_t reset) {
  prm::InitBasic(block, p, reset);
}

void PART_C::InitPwrOn(const TAG_PART_PRM& p, uint8_t reset) {
  // Other resets leave the value as it stands.
  if (reset & kUtgResetPowerOn) prm::InitBasic(block, p, reset);
}

// Bank 108 reads its hold through a curve: off below 56, full above 80.
uint8_t PART_C::GetSus(const TAG_PART_PRM& p) {
  const uint8_t h = block[p.member];
  if (GetPartPrm(kBankMsb) != kHoldSostenutoMsb) return h;
  // Two slopes meet around the middle: 56 gives 68 * 1 / 13 = 5, 68 gives 68, 69 gives 127 - 708 /
  // 13 = 73 and 80 gives 127 - 4 = 123. The on threshold of 64 is thus first reached at a stored
  // 68.
  if (h < 56) return 0;
  if (h <= 68) return static_cast<uint8_t>((68 * (h - 55)) / 13);
  if (h <= 80) return static_cast<uint8_t>(127 - ((81 - h) * 59) / 13);
  return 127;
}

uint8_t PART_C::GetBendSens(const TAG_PART_PRM& p) {
  const uint8_t stored = block[p.member];
  // Stored with an offset of 64; anything below that reads as 0.
  return stored < 64 ? 0 : static_cast<uint8_t>(stored - 64);
}

// The element reserves of a group may not reach 32 together (an 8-bit sum).
int PART_C::RcvEle(const TAG_PART_PRM& p, uint8_t v) {
  // The new value is stored first so that the sum includes it, and is put back if refused. With 28
  // reserved by the other parts, 3 is accepted (31) and 4 is refused (32). The result 1 means not
  // taken.
  const uint8_t old = block[p.member];
  block[p.member] = prm::Clamp(p, v);
  uint8_t sum = 0;
  if (group)
    for (uint8_t j = 0; j < group->partCount; ++j)
      if (PART_C* part = group->parts[j]) sum = static_cast<uint8_t>(sum + part->block[p.member]);
  if (sum >= 32) {
    block[p.member] = old;
    return 1;
  }
  return 0;
}

int PART_C::RcvAssMode(const TAG_PART_PRM& p, uint8_t v) {
  // Assign mode 2 is refused while the part mode is 0.
  if (v == 2 && GetPartPrm(kPartMode) == 0) return 1;
  return prm::RcvBasic(block, p, v);
}

// A kit past the group's kits becomes its last kit.
int PART_C::RcvPartMode(const TAG_PART_PRM& p, uint8_t v) {
  const uint8_t kits = group ? group->drumCount : 0;
  // With two kits, modes 2 and 3 are kept and 4 or more becomes 3. With no kits, anything from 2
  // up becomes 1.
  block[p.member] = v < 2 || v - 2 < kits ? v : static_cast<uint8_t>(kits + 1);
  return 0;
}

int PART_C::RcvRxNote(const TAG_PART_PRM& p, uint8_t v) {
  prm::RcvBasic(block, p, v);
  // Note-offs pass the same receive switch, so notes left sounding here could no longer be ended
  // by them.
  if (block[p.member] == 0) curVkey->AllDmp();
  return 0;
}

// While sostenuto holds the pedal latched, a hold value only replaces the one that
// the latch gives back on release.
int PART_C::RcvSus(const TAG_PART_PRM& p, uint8_t v) {
  if (sostenutoLatch & kLatched) {
    sostenutoLatch = static_cast<uint8_t>(v | kLatched);
    return 1;
  }
  return prm::RcvWithChk(block, p, v);
}

int PART_C::RcvPrtmSw(const TAG_PART_PRM& p, uint8_t v) {
  // Reduced to 0 or 1, so readers test for nonzero and not for 64.
  block[p.member] = v >= 64 ? 1 : 0;
  return 0;
}

int PART_C::RcvCcVarSend(const TAG_PART_PRM& p, uint8_t v) {
  UTG_C* tg = Tg();
  // The value is dropped, though 0 is returned, while GetVarSysIns gives 0. Without a tone
  // generator it is stored.
  if (tg && tg->tgr.GetVarSysIns() == 0) return 0;
  return prm::RcvWithChk(block, p, v);
}

int PART_C::RcvBendSens(const TAG_PART_PRM& p, uint8_t v) {
  // Offset by 64 and capped at 88: 2 is stored as 66 and reads back as 2, while 30 is stored as 88
  // and reads back as 24.
  block[p.member] = static_cast<uint8_t>(std::clamp(v + 64, 40, 88));
  return 0;
}

void PART_C::CalcMWSens(const TAG_PART_PRM&) {
  // Scales the 14-bit range to one byte: MSB 1, LSB 0 gives 128 * 100 / 640 = 20, and 127 is
  // reached from 813 up. The byte is written straight into the block, so source 3 has to be
  // re-evaluated by hand.
  const int range = GetPartPrm(kModRangeMsb) * 128 + GetPartPrm(kModRangeLsb);
  block[partXprTbl[kMwLfoPitch].member] = static_cast<uint8_t>(std::min(127, range * 100 / 640));
  ReEvaluate(3);
}

void PART_C::CallNewPan(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgPan(this);
}
void PART_C::CallNewDry(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgDry(this);
}
void PART_C::CallNewRev(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgRev(this);
}
void PART_C::CallNewCho(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgCho(this);
}
void PART_C::CallNewVar(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgVar(this);
}
void PART_C::CallNewIndiv(const TAG_PART_PRM&) {
  if (UTG_C* tg = Tg()) tg->tgr.ChgIndiv(this);
}

void PART_C::AftRcvRxCh(const TAG_PART_PRM&) {
  // Note-offs for the sounding notes would still arrive on the former channel, so they are damped
  // before the group is told.
  curVkey->AllDmp();
  if (group) group->RcvGrpRxCh(1);
}

void PART_C::AftRcvMnPrty(const TAG_PART_PRM&) {
  // Only the change to mono (0) damps; going to poly leaves the notes sounding.
  if (GetPartPrm(kMonoPoly) == 0) curVkey->AllDmp();
}

void PART_C::AftRcvSus(const TAG_PART_PRM&) {
  // The current key is told even when silent; the others only if they still have notes that the
  // pedal can hold or release.
  curVkey->Hold();
  ForEachVkey([&](VKEY_C* k) {
    if (k != curVkey && k->VceKeyHasNote()) k->Hold();
  });
  afctdrv.AfctPart(AFCT_AEG_SUSTAIN);
}
