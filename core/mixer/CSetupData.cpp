/*
 * Remembers what has been sent on each MIDI channel and for the song, so that a caller can ask for
 * the sent value, the value in effect, or whether a new one needs sending. The update methods must
 * see messages in stream order: a bank select waits for the next program change, and data entry
 * goes to the parameter selected last. 255 marks a value as unset. With tqDefault the effective
 * getters and most change tests put the TQ-on value in its place, while tqReset decides whether a
 * reset fills the channel records with TQ-on values or leaves them unset.
 */
#include "core/mixer/CSetupData.h"

#include "core/model/midiBytes.h"

// Channel records, controllers, RPN/NRPN, programs, pitch bend and the life cycle of
// the set-up state. The TQ parameter blocks are in CSetupDataTq.cpp and the project
// XML in CSetupDataXml.cpp.

namespace {

using TrkField = u8 _my_ACC_TRK_DAT::*;

// The channel-record fields in field order; `getTrkData`/`setTrkData` index this.
constexpr std::array<TrkField, CSetupData::kTrkFields> kTrkFieldOf = {
    &_my_ACC_TRK_DAT::Vol,         &_my_ACC_TRK_DAT::Mod,          &_my_ACC_TRK_DAT::Pan,
    &_my_ACC_TRK_DAT::Exp,         &_my_ACC_TRK_DAT::Rev,          &_my_ACC_TRK_DAT::Cho,
    &_my_ACC_TRK_DAT::DSP,         &_my_ACC_TRK_DAT::Dry,          &_my_ACC_TRK_DAT::HrmContent,
    &_my_ACC_TRK_DAT::ReleaseTime, &_my_ACC_TRK_DAT::AttackTime,   &_my_ACC_TRK_DAT::Brightness,
    &_my_ACC_TRK_DAT::BankMSB,     &_my_ACC_TRK_DAT::BankLSB,      &_my_ACC_TRK_DAT::PrgChg,
    &_my_ACC_TRK_DAT::PBSense,     &_my_ACC_TRK_DAT::FineTuning,   &_my_ACC_TRK_DAT::CoarseTuning,
    &_my_ACC_TRK_DAT::VibratoRate, &_my_ACC_TRK_DAT::VibratoDepth, &_my_ACC_TRK_DAT::VibratoDelay,
    &_my_ACC_TRK_DAT::EGDecay,     &_my_ACC_TRK_DAT::PitchBend,    &_my_ACC_TRK_DAT::Pb_LSB,
    &_my_ACC_TRK_DAT::EQHi,        &_my_ACC_TRK_DAT::EQLo,         &_my_ACC_TRK_DAT::EQHiFreq,
    &_my_ACC_TRK_DAT::EQLoFreq,    &_my_ACC_TRK_DAT::ART1,         &_my_ACC_TRK_DAT::ART2,
    &_my_ACC_TRK_DAT::ART3,        &_my_ACC_TRK_DAT::CC16,         &_my_ACC_TRK_DAT::PMod,
    &_my_ACC_TRK_DAT::FMod,        &_my_ACC_TRK_DAT::AMod,         &_my_ACC_TRK_DAT::Dummy1,
    &_my_ACC_TRK_DAT::Dummy2,      &_my_ACC_TRK_DAT::Dummy3,       &_my_ACC_TRK_DAT::NrpnMsb,
    &_my_ACC_TRK_DAT::NrpnLsb,     &_my_ACC_TRK_DAT::RpnMsb,       &_my_ACC_TRK_DAT::RpnLsb};

// Values after TQ System On, in field order (channel 9's bank MSB is set apart).
constexpr std::array<u8, CSetupData::kTrkFields> kTrkTQon = {
    100, 0,  64, 127, 40, 0,  0,  127, 64, 64, 64, 64, 0, 0, 0, 2, 64, 64,  64,  64,  64,
    64,  64, 0,  64,  64, 54, 12, 0,   0,  0,  0,  10, 0, 0, 0, 0, 0,  127, 127, 127, 127};

// A channel record holding the given values in field order. Resets assign whole
// records built at compile time instead of writing 42 fields one by one.
constexpr _my_ACC_TRK_DAT recordOf(const std::array<u8, CSetupData::kTrkFields>& values) {
  _my_ACC_TRK_DAT rec{};
  // Value and field are matched by index alone, so both tables must keep the same order: values[0]
  // = 100 lands in Vol and values[15] = 2 in PBSense.
  for (int i = 0; i < CSetupData::kTrkFields; ++i) rec.*kTrkFieldOf[i] = values[i];
  return rec;
}

constexpr std::array<u8, CSetupData::kTrkFields> allUnset() {
  std::array<u8, CSetupData::kTrkFields> values{};
  values.fill(CSetupData::kUnset);
  return values;
}

constexpr _my_ACC_TRK_DAT kTQonRecord = recordOf(kTrkTQon);
constexpr _my_ACC_TRK_DAT kUnsetRecord = recordOf(allUnset());

// The channel-record field that a controller writes and answers, or null for the
// controllers the record does not keep as a plain field (bank select, data entry,
// the parameter selections and everything unrecorded).
TrkField ctrlField(u8 ctrl) {
  // The four parameter-selection controllers 98 to 101 have fields here too, which lets updateCtrl
  // store them and getSentValueCtrl read them back through one table. Callers must expect null.
  switch (ctrl) {
    case 1:
      return &_my_ACC_TRK_DAT::Mod;
    case 7:
      return &_my_ACC_TRK_DAT::Vol;
    case 10:
      return &_my_ACC_TRK_DAT::Pan;
    case 11:
      return &_my_ACC_TRK_DAT::Exp;
    case 16:
      return &_my_ACC_TRK_DAT::CC16;
    case 71:
      return &_my_ACC_TRK_DAT::HrmContent;
    case 72:
      return &_my_ACC_TRK_DAT::ReleaseTime;
    case 73:
      return &_my_ACC_TRK_DAT::AttackTime;
    case 74:
      return &_my_ACC_TRK_DAT::Brightness;
    case 75:
      return &_my_ACC_TRK_DAT::EGDecay;
    case 76:
      return &_my_ACC_TRK_DAT::VibratoRate;
    case 77:
      return &_my_ACC_TRK_DAT::VibratoDepth;
    case 78:
      return &_my_ACC_TRK_DAT::VibratoDelay;
    case 80:
      return &_my_ACC_TRK_DAT::ART1;
    case 81:
      return &_my_ACC_TRK_DAT::ART2;
    case 82:
      return &_my_ACC_TRK_DAT::ART3;
    case 91:
      return &_my_ACC_TRK_DAT::Rev;
    case 93:
      return &_my_ACC_TRK_DAT::Cho;
    case 94:
      return &_my_ACC_TRK_DAT::DSP;
    case 98:
      return &_my_ACC_TRK_DAT::NrpnLsb;
    case 99:
      return &_my_ACC_TRK_DAT::NrpnMsb;
    case 100:
      return &_my_ACC_TRK_DAT::RpnLsb;
    case 101:
      return &_my_ACC_TRK_DAT::RpnMsb;
    default:
      return nullptr;
  }
}

// The banks that select a drum kit on a program change.
bool isDrumBank(u8 msb) {
  return msb == 120 || msb == 126 || msb == 127 || msb == 54 || msb == 62;
}

u8 defaultBankMsb(u8 ch) {
  return ch == midi::kDrumChannel ? 127 : 0;
}

std::array<tPendingBank, CSetupData::kChannels> defaultPendingBanks() {
  std::array<tPendingBank, CSetupData::kChannels> banks{};
  // A program change that no bank select preceded therefore records bank 127/0 on the drum channel
  // and 0/0 elsewhere.
  for (u8 ch = 0; ch < CSetupData::kChannels; ++ch) banks[ch] = tPendingBank{defaultBankMsb(ch), 0};
  return banks;
}

// The shared rule of the change tests: a wanted value of 255 is nothing to send; a
// recorded value must differ; an unset one is compared with the TQ-on value.
bool changedAgainst(u8 recorded, u8 tqOn, u8 value) {
  // With a TQ-on value of 64, wanting 64 is no change while nothing is recorded, but it is one
  // after 100 has been recorded.
  if (value == CSetupData::kUnset) return false;
  if (recorded != CSetupData::kUnset) return recorded != value;
  return value != tqOn;
}

}  // namespace

CSetupData::CSetupData(bool flag)
    : isVarInsertion(true),
      ts{0, 4, 4},
      chord{0, 0x31, 127, 127, 127},
      ks{0, 0, 0},
      tempo{0, 500000},
      tqDefault(flag),
      tqReset(flag) {
  // The reset reads tqReset, so the flags have to be initialised before this call.
  resetForNewSmf();
}

// Member by member what the assignment copies, the rest as a new song has it:
// the same state as resetting and assigning, without writing it all twice.
CSetupData::CSetupData(const CSetupData& other)
    : trkData(other.trkData),
      effectRevPrm(other.effectRevPrm),
      effectChoPrm(other.effectChoPrm),
      effectDspPrm(other.effectDspPrm),
      effectInsPrm(other.effectInsPrm),
      drumInst(other.drumInst),
      partMode(other.partMode),
      effectPart{.varPart = other.effectPart.varPart, .insPart = other.effectPart.insPart},
      cantiloPart(other.cantiloPart),
      scorePart(other.scorePart),
      pendingBank(defaultPendingBanks()),
      isVarInsertion(true),
      ts(other.ts),
      chord(other.chord),
      ks(other.ks),
      tempo(other.tempo),
      tqDefault(false),
      tqReset(true) {}

CSetupData& CSetupData::operator=(const CSetupData& other) {
  // The reset below would wipe the source too.
  if (this == &other) return *this;
  // The reset also returns pendingBank and effectPart.multi to their defaults, which are not
  // copied from the source. isVarInsertion, tqDefault and tqReset keep the values this object
  // already had.
  resetForNewSmf();
  trkData = other.trkData;
  effectRevPrm = other.effectRevPrm;
  effectChoPrm = other.effectChoPrm;
  effectDspPrm = other.effectDspPrm;
  effectInsPrm = other.effectInsPrm;
  drumInst = other.drumInst;
  partMode = other.partMode;
  effectPart.varPart = other.effectPart.varPart;
  effectPart.insPart = other.effectPart.insPart;
  cantiloPart = other.cantiloPart;
  scorePart = other.scorePart;
  ts = other.ts;
  chord = other.chord;
  ks = other.ks;
  tempo = other.tempo;
  return *this;
}

CSetupData::~CSetupData() = default;

void CSetupData::resetForNewSmf() {
  ts = tTS{0, 4, 4};
  chord = tChord{0, 0x31, 127, 127, 127};
  ks = tKS{0, 0, 0};
  // 500000 microseconds per quarter note is 120 beats per minute.
  tempo = tTempo{0, 500000};
  resetByTQon();
}

void CSetupData::resetByTQon() {
  for (u8 ch = 0; ch < kChannels; ++ch) {
    // The flag chooses between known and unknown: TQ-on values count as already sent, whereas an
    // unset record answers 255 until a message arrives. Song-level values are not touched by this
    // method.
    if (tqReset) {
      setTrkToTQon(ch);
    } else {
      trkData[ch] = kUnsetRecord;
    }
  }
  effectRevPrm.fill(kUnset);
  effectChoPrm.fill(kUnset);
  effectDspPrm.fill(kUnset);
  for (tInsPrm& ins : effectInsPrm) ins.fill(kUnset);
  drumInst.clearAll();
  partMode.fill(0);
  // Mode 2 ties the drum channel to drum set-up 0; the set-up index is the mode less 2 throughout
  // this class.
  partMode[midi::kDrumChannel] = 2;
  effectPart.varPart = kUnset;
  effectPart.insPart.clear();
  effectPart.multi.fill(false);
  cantiloPart = kUnset;
  scorePart.fill(kUnset);
  pendingBank = defaultPendingBanks();
}

void CSetupData::setTrkToTQon(u8 ch) {
  trkData[ch] = kTQonRecord;
  // The shared record holds bank MSB 0 for every channel, so the drum channel's 127 has to be
  // written afterwards.
  trkData[ch].BankMSB = defaultBankMsb(ch);
}

void CSetupData::setTrkData(_my_ACC_TRK_DAT& rec, int index, u8 value) {
  if (index < 0 || index >= kTrkFields) return;
  rec.*kTrkFieldOf[index] = value;
}

u8 CSetupData::getTrkData(const _my_ACC_TRK_DAT& rec, int index) {
  if (index < 0 || index >= kTrkFields) return kUnset;
  return rec.*kTrkFieldOf[index];
}

// --- Channel messages ---

void CSetupData::updateCtrl(tCtrlEvnt evnt) {
  if (evnt.ch >= kChannels) return;
  _my_ACC_TRK_DAT& trk = trkData[evnt.ch];
  switch (evnt.ctrl) {
    case 0:
      // A bank select changes no sound by itself, so it is only held here. Controller 0 with 127,
      // controller 32 with 0 and then program 5 record the bank 127/0 at the program change.
      pendingBank[evnt.ch].msb = evnt.value;
      return;
    case 32:
      pendingBank[evnt.ch].lsb = evnt.value;
      return;
    case 6:
      updateDataMsb(evnt.ch, evnt.value);
      return;
    case 94:
      // A variation connected as insertion effect takes no send level.
      if (!isVarInsertion) trk.DSP = evnt.value;
      return;
    case 98:
    case 99:
      trk.*ctrlField(evnt.ctrl) = evnt.value;
      // NRPN and RPN share the data-entry controller. Setting the other pair to 127, which means
      // no parameter, keeps a later data entry from reaching the parameter selected before; the
      // RPN case below mirrors this.
      trk.RpnMsb = 127;
      trk.RpnLsb = 127;
      return;
    case 100:
    case 101:
      trk.*ctrlField(evnt.ctrl) = evnt.value;
      trk.NrpnMsb = 127;
      trk.NrpnLsb = 127;
      return;
    default:
      if (TrkField field = ctrlField(evnt.ctrl)) trk.*field = evnt.value;
      return;
  }
}

void CSetupData::updateDataMsb(u8 ch, u8 value) {
  if (ch >= kChannels) return;
  _my_ACC_TRK_DAT& trk = trkData[ch];
  // A selected RPN is tried first. One not listed here falls through, but its selection has set
  // NrpnMsb to 127, so the range test after the switch ends the method.
  if (trk.RpnMsb == 0) {
    switch (trk.RpnLsb) {
      case 0:
        trk.PBSense = value;
        // The bend must be sent again after a sensitivity change.
        trk.PitchBend = kUnset;
        return;
      case 1:
        trk.FineTuning = value;
        return;
      case 2:
        trk.CoarseTuning = value;
        return;
      case 5:
        return;
      default:
        break;
    }
  }
  // This also stops on 127, no parameter selected, and on 255, no selection recorded yet.
  if (trk.NrpnMsb > 53) return;
  for (const tDrumPrmNo& row : _def_drumSetupNo) {
    if (row.nrpnMsb == trk.NrpnMsb) {
      // A matching MSB ends the search even when the LSB is 127 and nothing is stored, so such a
      // message never reaches the sound parameters below.
      if (trk.NrpnLsb <= 126) updateDrumInstNRPN(ch, value);
      return;
    }
  }
  if (trk.NrpnMsb != 1) return;
  // Several of these fields are shared with plain controllers, and the last writer wins: NRPN 1/32
  // and controller 74 both set Brightness.
  switch (trk.NrpnLsb) {
    case 8:
      trk.VibratoRate = value;
      break;
    case 9:
      trk.VibratoDepth = value;
      break;
    case 10:
      trk.VibratoDelay = value;
      break;
    case 32:
      trk.Brightness = value;
      break;
    case 33:
      trk.HrmContent = value;
      break;
    case 48:
      trk.EQLo = value;
      break;
    case 49:
      trk.EQHi = value;
      break;
    case 52:
      trk.EQLoFreq = value;
      break;
    case 53:
      trk.EQHiFreq = value;
      break;
    case 99:
      trk.AttackTime = value;
      break;
    case 100:
      trk.EGDecay = value;
      break;
    case 102:
      trk.ReleaseTime = value;
      break;
    default:
      break;
  }
}

void CSetupData::updateDataLsb(u8 /*ch*/, u8 /*value*/) {
  // The state keeps 7-bit parameters only; a data-entry LSB changes none of them.
}

void CSetupData::selectDrumSetupForBank(u8 ch, bool drumBank) {
  // A melodic bank only takes the channel out of drum mode and leaves the drum set-ups alone. A
  // drum bank clears the set-up it selects, so edits made for the earlier kit do not carry over.
  // The drum channel uses set-up 0, and the other channels share set-up 1. The caller must have
  // checked the channel.
  if (!drumBank) {
    partMode[ch] = 0;
    return;
  }
  const u8 mode = ch == midi::kDrumChannel ? 2 : 3;
  partMode[ch] = mode;
  drumInst.clear(mode - 2);
}

void CSetupData::updatePro(u8 ch, u8 program) {
  if (ch >= kChannels) return;
  _my_ACC_TRK_DAT& trk = trkData[ch];
  trk.BankMSB = pendingBank[ch].msb;
  trk.BankLSB = pendingBank[ch].lsb;
  trk.PrgChg = program;
  selectDrumSetupForBank(ch, isDrumBank(pendingBank[ch].msb));
}

void CSetupData::updatePro3(tProNoEvnt evnt) {
  if (evnt.ch >= kChannels) return;
  _my_ACC_TRK_DAT& trk = trkData[evnt.ch];
  // The bank is stored as pending too, so a later plain program change without a bank select stays
  // in it.
  pendingBank[evnt.ch] = tPendingBank{evnt.msb, evnt.lsb};
  trk.BankMSB = evnt.msb;
  trk.BankLSB = evnt.lsb;
  trk.PrgChg = evnt.pro;
  // Only the preset drum bank counts here, unlike a plain program change.
  selectDrumSetupForBank(evnt.ch, evnt.msb == 127);
}

void CSetupData::updatePb(tPbEvnt evnt) {
  if (evnt.ch >= kChannels) return;
  // The 14-bit bend is split into two 7-bit halves: the centre 8192 becomes 64 and 0, which
  // getSentValuePb joins again.
  trkData[evnt.ch].PitchBend = static_cast<u8>((evnt.value >> 7) & 0x7F);
  trkData[evnt.ch].Pb_LSB = static_cast<u8>(evnt.value & 0x7F);
}

void CSetupData::resetSetupLastAsPbSense(int ch) {
  if (ch < 0 || ch >= kChannels) return;
  // Unsetting the upper half is enough, because getSentValuePb reports no bend when either half is
  // unset; the next bend then counts as changed.
  trkData[ch].PitchBend = kUnset;
}

Result CSetupData::resetSetupLastOfDrumInst(u8 ch) {
  enum Step : unsigned { kChannelOutOfRange = 1 };
  if (ch >= kChannels) return failStep(kChannelOutOfRange);
  const u8 mode = partMode[ch];
  // Modes 2 to 5 map to drum set-ups 0 to 3. A channel in another mode has nothing to clear, which
  // still counts as success.
  if (mode >= 2 && mode <= 5) {
    drumInst.clear(mode - 2);
  }
  return kOk;
}

// --- Song-level values ---

void CSetupData::updateTS(u8 numerator, u8 denominator) {
  ts.numerator = numerator;
  ts.denominator = denominator;
}

void CSetupData::updateChord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  chord.root = root;
  chord.type = type;
  chord.bassRoot = bassRoot;
  chord.bassType = bassType;
}

void CSetupData::updateKS(u8 key, u8 mode) {
  ks.key = key;
  ks.mode = mode;
}

void CSetupData::updateTempo(u64 microsecondsPerQuarter) {
  // A tempo event of three zero bytes means nothing playable; every reader of the
  // tempo divides by it.
  if (microsecondsPerQuarter == 0) return;
  tempo.tempo = microsecondsPerQuarter;
}

// --- Sent and effective values ---

u8 CSetupData::getSentValueCtrl(u8 ch, u8 ctrl) const {
  if (ch >= kChannels) return kUnset;
  const _my_ACC_TRK_DAT& trk = trkData[ch];
  switch (ctrl) {
    case 0:
      // Bank selects are answered from the pending bank, so they show what was sent even before a
      // program change; getBankStatus gives the bank recorded with the program.
      return pendingBank[ch].msb;
    case 32:
      return pendingBank[ch].lsb;
    case 6:
      // Data entry has no value of its own, so the selected parameter is looked up. Either half at
      // 127 means that kind is not selected.
      if (trk.NrpnMsb != 127 && trk.NrpnLsb != 127) {
        return getSentValueNrpn(ch, trk.NrpnMsb, trk.NrpnLsb);
      }
      if (trk.RpnMsb != 127 && trk.RpnLsb != 127) {
        return getSentValueRpn(ch, trk.RpnMsb, trk.RpnLsb);
      }
      return kUnset;
    default: {
      const TrkField field = ctrlField(ctrl);
      return field ? trk.*field : kUnset;
    }
  }
}

u8 CSetupData::getEffectiveValueCtrl(u8 ch, u8 ctrl) const {
  const u8 sent = getSentValueCtrl(ch, ctrl);
  // A channel whose volume is unset answers 100 with tqDefault and 255 without it.
  if (sent == kUnset && tqDefault) return getTQonCcVal(ch, ctrl);
  return sent;
}

u8 CSetupData::getTQonCcVal(u8 ch, u8 ctrl) const {
  if (ch >= kChannels) return 0;
  const _my_ACC_TRK_DAT& trk = trkData[ch];
  switch (ctrl) {
    case 0:
      return defaultBankMsb(ch);
    case 7:
      return 100;
    case 10:
      return 64;
    case 11:
      return 127;
    case 91:
      return 40;
    case 98:
    case 99:
    case 100:
    case 101:
      return 127;
    case 6:
      // The limit of 126 rules out both 127, no selection, and 255, an unset record.
      if (trk.RpnMsb <= 126 && trk.RpnLsb <= 126) return getTQonRpnVal(ch, trk.RpnMsb, trk.RpnLsb);
      if (trk.NrpnMsb <= 126 && trk.NrpnLsb <= 126) {
        return getTQonNrpnVal(ch, trk.NrpnMsb, trk.NrpnLsb);
      }
      return 0;
    default:
      return (ctrl >= 71 && ctrl <= 78) ? 64 : 0;
  }
}

u8 CSetupData::getTQonRpnVal(u8 ch, u8 msb, u8 lsb) const {
  if (ch >= kChannels || msb != 0) return kUnset;
  switch (lsb) {
    case 0:
      return 2;
    case 1:
    case 2:
      return 64;
    default:
      return kUnset;
  }
}

u8 CSetupData::getTQonNrpnVal(u8 ch, u8 msb, u8 lsb) const {
  if (ch >= kChannels || msb != 1) return kUnset;
  // These values repeat those of kTrkTQon, such as 12 for EQLoFreq and 54 for EQHiFreq, so a
  // change there must be made here as well.
  switch (lsb) {
    case 8:
    case 9:
    case 10:
    case 32:
    case 33:
    case 48:
    case 49:
    case 99:
    case 100:
    case 102:
      return 64;
    case 52:
      return 12;
    case 53:
      return 54;
    default:
      return kUnset;
  }
}

u8 CSetupData::getSentValueRpn(u8 ch, u8 msb, u8 lsb) const {
  if (ch >= kChannels || msb != 0) return kUnset;
  switch (lsb) {
    case 0:
      return trkData[ch].PBSense;
    case 1:
      return trkData[ch].FineTuning;
    case 2:
      return trkData[ch].CoarseTuning;
    default:
      return kUnset;
  }
}

u8 CSetupData::getEffectiveValueRpn(u8 ch, u8 msb, u8 lsb) const {
  const u8 sent = getSentValueRpn(ch, msb, lsb);
  if (sent == kUnset && tqDefault) return getTQonRpnVal(ch, msb, lsb);
  return sent;
}

u8 CSetupData::getSentValueNrpn(u8 ch, u8 msb, u8 lsb) const {
  if (ch >= kChannels || msb != 1) return kUnset;
  switch (lsb) {
    case 8:
      return trkData[ch].VibratoRate;
    case 9:
      return trkData[ch].VibratoDepth;
    case 10:
      return trkData[ch].VibratoDelay;
    case 100:
      return trkData[ch].EGDecay;
    default:
      return kUnset;
  }
}

u8 CSetupData::getEffectiveValueNrpn(u8 ch, u8 msb, u8 lsb) const {
  const u8 sent = getSentValueNrpn(ch, msb, lsb);
  if (sent == kUnset && tqDefault) return getTQonNrpnVal(ch, msb, lsb);
  return sent;
}

void CSetupData::getRpnStatus(u8 ch, u8& msb, u8& lsb) const {
  // 127/127 means that no parameter is selected; 255 stands for an unset record or a channel out
  // of range.
  msb = ch < kChannels ? trkData[ch].RpnMsb : kUnset;
  lsb = ch < kChannels ? trkData[ch].RpnLsb : kUnset;
}

void CSetupData::getNrpnStatus(u8 ch, u8& msb, u8& lsb) const {
  msb = ch < kChannels ? trkData[ch].NrpnMsb : kUnset;
  lsb = ch < kChannels ? trkData[ch].NrpnLsb : kUnset;
}

void CSetupData::getBankStatus(u8 ch, u8& msb, u8& lsb) const {
  msb = ch < kChannels ? trkData[ch].BankMSB : kUnset;
  lsb = ch < kChannels ? trkData[ch].BankLSB : kUnset;
}

bool CSetupData::isEffectiveRpn(u8 ch, u8 msb, u8 lsb) const {
  return ch < kChannels && trkData[ch].RpnMsb == msb && trkData[ch].RpnLsb == lsb;
}

bool CSetupData::isEffectiveNrpn(u8 ch, u8 msb, u8 lsb) const {
  return ch < kChannels && trkData[ch].NrpnMsb == msb && trkData[ch].NrpnLsb == lsb;
}

u32 CSetupData::getSentValuePro(u8 ch) const {
  if (ch >= kChannels) return 0;
  const _my_ACC_TRK_DAT& trk = trkData[ch];
  // The bank MSB is in the lowest byte, then the LSB, then the program: bank 127/0 with program 5
  // gives 0x05007F. An unset record reads 0xFFFFFF.
  return u32{trk.BankMSB} | (u32{trk.BankLSB} << 8) | (u32{trk.PrgChg} << 16);
}

u32 CSetupData::getEffectiveValuePro(u8 ch) const {
  if (ch >= kChannels) return 0;
  const _my_ACC_TRK_DAT& trk = trkData[ch];
  u8 msb = trk.BankMSB;
  u8 lsb = trk.BankLSB;
  u8 program = trk.PrgChg;
  // Each part is filled in separately, so a recorded bank survives a missing program. A fully
  // unset drum channel gives 0x00007F.
  if (tqDefault) {
    if (msb == kUnset) msb = defaultBankMsb(ch);
    if (lsb == kUnset) lsb = 0;
    if (program == kUnset) program = 0;
  }
  return u32{msb} | (u32{lsb} << 8) | (u32{program} << 16);
}

u16 CSetupData::getSentValuePb(u8 ch) const {
  if (ch >= kChannels) return 0xFFFF;
  const _my_ACC_TRK_DAT& trk = trkData[ch];
  // A real bend ends at 16383, so 0xFFFF cannot be mistaken for one.
  if (trk.PitchBend == kUnset || trk.Pb_LSB == kUnset) return 0xFFFF;
  return static_cast<u16>(trk.PitchBend * 128 + trk.Pb_LSB);
}

u16 CSetupData::getEffectiveValuePb(u8 ch) const {
  const u16 sent = getSentValuePb(ch);
  if (sent == 0xFFFF && tqDefault && ch < kChannels) return 8192;
  return sent;
}

bool CSetupData::isDrumKit(u8 ch) const {
  // This judges the recorded bank, so a bank select still waiting for its program change does not
  // count, and an unset bank is no drum kit.
  return ch < kChannels && isDrumBank(trkData[ch].BankMSB);
}

bool CSetupData::isNonZeroVolume(u8 ch) const {
  // An unset volume without tqDefault reads 255 and so counts as non-zero.
  return getEffectiveValueCtrl(ch, 7) != 0;
}

bool CSetupData::isCantiloPart(u8 ch) const {
  // An unset cantiloPart is 255 and matches none of the real channels.
  return ch == cantiloPart;
}

bool CSetupData::isScorePart(u8 ch) const {
  return ch == scorePart[0] || ch == scorePart[1] || ch == scorePart[2];
}

// --- Change tests ---

bool CSetupData::isChangedCtrl(u8 ch, u8 ctrl, u8 value) const {
  // Without TQ-on defaults an unset value cannot be compared with anything, so every value is
  // reported as changed, even 255.
  if (!tqDefault) return true;
  if (value == kUnset) return false;
  return changedAgainst(getSentValueCtrl(ch, ctrl), getTQonCcVal(ch, ctrl), value);
}

bool CSetupData::isChangedRpn(u8 ch, u8 msb, u8 lsb, u8 value) const {
  if (!tqDefault) return true;
  return changedAgainst(getSentValueRpn(ch, msb, lsb), getTQonRpnVal(ch, msb, lsb), value);
}

bool CSetupData::isChangedNrpn(u8 ch, u8 msb, u8 lsb, u8 value) const {
  if (!tqDefault) return true;
  return changedAgainst(getSentValueNrpn(ch, msb, lsb), getTQonNrpnVal(ch, msb, lsb), value);
}

bool CSetupData::isChangedPro(u8 ch, u8 program) const {
  // The pending banks cannot be indexed for such a channel; an unset bank makes the other overload
  // use its defaults.
  if (ch >= kChannels) return isChangedPro(ch, kUnset, kUnset, program);
  return isChangedPro(ch, pendingBank[ch].msb, pendingBank[ch].lsb, program);
}

bool CSetupData::isChangedPro(u8 ch, u8 msb, u8 lsb, u8 program) const {
  if (!tqDefault) return true;
  // A channel outside the record counts as bank 0/0, program 0, default MSB 0.
  const bool inRange = ch < kChannels;
  const u8 defaultMsb = inRange ? defaultBankMsb(ch) : 0;
  const u8 recordedMsb = inRange ? trkData[ch].BankMSB : 0;
  const u8 recordedLsb = inRange ? trkData[ch].BankLSB : 0;
  const u8 recordedProgram = inRange ? trkData[ch].PrgChg : 0;
  const u8 wantedMsb = msb == kUnset ? defaultMsb : msb;
  const u8 wantedLsb = lsb == kUnset ? 0 : lsb;
  // With no program recorded the channel is taken to be in its TQ-on state. On the drum channel
  // bank 127/0 with program 0 is then no change, while program 1 is one.
  if (recordedProgram == kUnset) {
    return !(wantedMsb == defaultMsb && wantedLsb == 0 && program == 0);
  }
  return !(wantedMsb == recordedMsb && wantedLsb == recordedLsb && program == recordedProgram);
}

bool CSetupData::isChangedPb(u8 ch, u16 value) const {
  const u16 recorded = getSentValuePb(ch);
  // Unlike the other change tests this one ignores tqDefault. An unset bend is not taken as
  // centred, so even 8192 is reported as changed; that gets the bend sent again after a new
  // sensitivity has cleared it.
  if (recorded != 0xFFFF) return recorded != value;
  return value != 0xFFFF;
}
