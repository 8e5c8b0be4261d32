#include <algorithm>
#include <utility>

#include "core/mixer/CSetupData.h"
#include "core/model/inRange.h"

// TQ parameter changes of the set-up state: the system effects, the insertion
// effects, the multi-part parameters that land in the channel records, the drum
// setups and the Cantilo and score parts.

namespace {

using TrkField = u8 _my_ACC_TRK_DAT::*;

// Positions inside the effect blocks.
constexpr int kRevPrm1 = 2;
constexpr int kRevPrm10 = 11;
constexpr int kRevPrm11 = 14;
constexpr int kChoPrm1 = 2;
constexpr int kChoPrm10 = 11;
constexpr int kChoPrm11 = 15;
constexpr int kVarPrm1Msb = 2;
constexpr int kVarPrm10Lsb = 21;
constexpr int kVarConnect = 26;
constexpr int kVarPartCh = 27;
constexpr int kVarPrm11 = 33;
constexpr int kInsPrm1 = 2;
constexpr int kInsPrm10 = 11;
constexpr int kInsPart = 12;
constexpr int kInsPrm11 = 18;
constexpr int kInsPrm10L = 43;
constexpr int kLastPrmOf6 = 5;  // parameters 11-16 are six in a row

constexpr int kDrumRowDecay = 2;
constexpr int kDrumRowDecay2 = 20;

// The channel-record field that a multi-part parameter (address low byte) writes.
TrkField multiPartField(u8 low) {
  switch (low) {
    case 11:
      return &_my_ACC_TRK_DAT::Vol;
    case 14:
      return &_my_ACC_TRK_DAT::Pan;
    case 17:
      return &_my_ACC_TRK_DAT::Dry;
    case 18:
      return &_my_ACC_TRK_DAT::Cho;
    case 19:
      return &_my_ACC_TRK_DAT::Rev;
    case 20:
      return &_my_ACC_TRK_DAT::DSP;
    case 21:
      return &_my_ACC_TRK_DAT::VibratoRate;
    case 22:
      return &_my_ACC_TRK_DAT::VibratoDepth;
    case 23:
      return &_my_ACC_TRK_DAT::VibratoDelay;
    case 24:
      return &_my_ACC_TRK_DAT::Brightness;
    case 25:
      return &_my_ACC_TRK_DAT::HrmContent;
    case 26:
      return &_my_ACC_TRK_DAT::AttackTime;
    case 27:
      return &_my_ACC_TRK_DAT::EGDecay;
    case 28:
      return &_my_ACC_TRK_DAT::ReleaseTime;
    case 32:
      return &_my_ACC_TRK_DAT::PMod;
    case 33:
      return &_my_ACC_TRK_DAT::FMod;
    case 34:
      return &_my_ACC_TRK_DAT::AMod;
    case 35:
      return &_my_ACC_TRK_DAT::PBSense;
    case 114:
      return &_my_ACC_TRK_DAT::EQLo;
    case 115:
      return &_my_ACC_TRK_DAT::EQHi;
    case 118:
      return &_my_ACC_TRK_DAT::EQLoFreq;
    case 119:
      return &_my_ACC_TRK_DAT::EQHiFreq;
    default:
      return nullptr;
  }
}

// Multi-part parameters that mark the part in the effect-part block.
bool marksMulti(u8 low) {
  return low == 17 || low == 114 || low == 115 || low == 118 || low == 119;
}

// The row of the drum-instrument table for a parameter number inside a drum-setup
// address, or -1.
int drumRowOfPrmNo(u8 prmNo) {
  for (int row = 0; row < CSetupData::kDrumPrms; ++row) {
    if (CSetupData::_def_drumSetupNo[row].prmNo == prmNo) return row;
  }
  return -1;
}

bool isDrumSetupHigh(u8 high) {
  return inRange(high, tqHigh::kDrumSetup, tqHigh::kDrumSetup + 3);
}

// A MIDI data byte; anything above is a malformed message.
bool isDataByte(u8 b) {
  return b <= 127;
}

}  // namespace

// The stored byte that answers an address, or null for an address that is not kept.
// Bank and program of a part answer the bank in force, not the pending bank select.
const u8* CSetupData::tqPrmField(u8 high, u8 mid, u8 low) const {
  if (high == tqHigh::kEffect && mid == 1) {
    if (inRange(low, 0, 13)) return &effectRevPrm[low];
    if (inRange(low, 16, 21)) return &effectRevPrm[low - 2];
    if (inRange(low, 32, 46)) return &effectChoPrm[low - 32];
    if (inRange(low, 48, 53)) return &effectChoPrm[low - 33];
    if (inRange(low, 64, 96)) return &effectDspPrm[low - 64];
    if (inRange(low, 112, 117)) return &effectDspPrm[low - 79];
    return nullptr;
  }
  if (high == tqHigh::kInsertion && mid < kInsBlocks) {
    const tInsPrm& ins = effectInsPrm[mid];
    if (inRange(low, 0, 17)) return &ins[low];
    if (inRange(low, 32, 37)) return &ins[low - 14];
    if (inRange(low, 48, 67)) return &ins[low - 24];
    return nullptr;
  }
  if (high == tqHigh::kCantilo && mid == 0 && low == 20) return &cantiloPart;
  if (high == tqHigh::kMultiPart) {
    const u8 part = mid & 0x0F;
    const _my_ACC_TRK_DAT& trk = trkData[part];
    switch (low) {
      case 1:
        return &trk.BankMSB;
      case 2:
        return &trk.BankLSB;
      case 3:
        return &trk.PrgChg;
      case 7:
        return &partMode[part];
      default: {
        const TrkField field = multiPartField(low);
        return field ? &(trk.*field) : nullptr;
      }
    }
  }
  if (isDrumSetupHigh(high) && mid < kNotes) {
    const int row = drumRowOfPrmNo(low);
    if (row >= 0) return &drumInst[high - tqHigh::kDrumSetup][row][mid];
  }
  return nullptr;
}

u8* CSetupData::tqPrmField(u8 high, u8 mid, u8 low) {
  // The caller writes through the pointer: a drum setup gets its own storage
  // first, or the lookup would point into the shared table of unset values.
  if (isDrumSetupHigh(high)) drumInst.writable(high - tqHigh::kDrumSetup);
  return const_cast<u8*>(std::as_const(*this).tqPrmField(high, mid, low));
}

u8 CSetupData::getTqPrm(u8 high, u8 mid, u8 low) const {
  const u8* field = tqPrmField(high, mid, low);
  return field ? *field : kUnset;
}

bool CSetupData::is1BytePrm(u8 high, u8 mid, u8 low) const {
  if (high == tqHigh::kMultiPart) {
    return low == 1 || low == 2 || low == 3 || low == 7 || multiPartField(low) != nullptr;
  }
  if (high == tqHigh::kInsertion) {
    return mid <= 63 && (inRange(low, 2, 17) || inRange(low, 32, 37));
  }
  if (high == tqHigh::kEffect) {
    return mid == 1 && (inRange(low, 2, 13) || inRange(low, 16, 21) || inRange(low, 34, 46) ||
                        inRange(low, 48, 53) || inRange(low, 86, 96) || inRange(low, 112, 117));
  }
  return isDrumSetupHigh(high) && drumRowOfPrmNo(low) >= 0;
}

bool CSetupData::is2BytePrm(u8 high, u8 mid, u8 low) const {
  if (high == tqHigh::kInsertion) {
    return mid <= 63 && (low == 0 || (inRange(low, 48, 66) && low % 2 == 0));
  }
  if (high == tqHigh::kEffect) {
    return mid == 1 && (low == 0 || low == 32 || (inRange(low, 64, 84) && low % 2 == 0));
  }
  return false;
}

bool CSetupData::isChangedTqPrm(u8 high, u8 mid, u8 low, u8 data1, u8 data2) const {
  if (!tqDefault) return true;
  const u8 first = getTqPrm(high, mid, low);
  if (is1BytePrm(high, mid, low)) return first == kUnset || first != data1;
  if (is2BytePrm(high, mid, low)) {
    const u8 second = getTqPrm(high, mid, static_cast<u8>(low + 1));
    return first != data1 || second != data2 || first == kUnset || second == kUnset;
  }
  // No TQ-on default and no stored value: always worth sending.
  return true;
}

void CSetupData::updateTqMulti1(tTqPrm1 prm) {
  // A byte above 127 is no part of a valid message: it would index past the
  // state or come back out as an invalid data byte.
  if (!isDataByte(prm.high) || !isDataByte(prm.mid) || !isDataByte(prm.low) ||
      !isDataByte(prm.data)) {
    return;
  }
  if (prm.high == tqHigh::kSystem && prm.mid == 0 && prm.low == 126) {
    resetByTQon();
    return;
  }
  if (prm.high == tqHigh::kCantilo && prm.mid == 0 && prm.low == 20) {
    cantiloPart = prm.data;
    return;
  }
  if (!is1BytePrm(prm.high, prm.mid, prm.low)) return;
  if (prm.high == tqHigh::kMultiPart) {
    const u8 part = prm.mid & 0x0F;
    switch (prm.low) {
      case 1:
        pendingBank[part].msb = prm.data;
        return;
      case 2:
        pendingBank[part].lsb = prm.data;
        return;
      case 3:
        // The part mode and drum tables are left alone here, unlike a program change.
        trkData[part].BankMSB = pendingBank[part].msb;
        trkData[part].BankLSB = pendingBank[part].lsb;
        trkData[part].PrgChg = prm.data;
        return;
      default:
        if (marksMulti(prm.low)) effectPart.multi[part] = true;
        break;
    }
  } else if (prm.high == tqHigh::kEffect) {
    if (prm.low == 90) {
      updateVarConnect(prm.data);
      return;
    }
    if (prm.low == 91 && effectDspPrm[kVarConnect] == 0) effectPart.varPart = prm.data;
  } else if (prm.high == tqHigh::kInsertion && prm.low == kInsPart) {
    effectPart.insPart.push_back(static_cast<u16>(prm.mid | (prm.data << 8)));
  }
  if (u8* field = tqPrmField(prm.high, prm.mid, prm.low)) *field = prm.data;
}

void CSetupData::updateVarConnect(u8 data) {
  effectDspPrm[kVarConnect] = data;
  if (data == 0) effectPart.varPart = effectDspPrm[kVarPartCh];
  isVarInsertion = data == 0;
  // After a change to system connection every send level must be sent again.
  resetSetupLastAsVarConnect();
}

void CSetupData::updateTqMulti2(tTqPrm2 prm) {
  if (!isDataByte(prm.high) || !isDataByte(prm.mid) || !isDataByte(prm.low) ||
      !isDataByte(prm.msb) || !isDataByte(prm.lsb)) {
    return;
  }
  if (!is2BytePrm(prm.high, prm.mid, prm.low)) return;
  u8* first = tqPrmField(prm.high, prm.mid, prm.low);
  u8* second = tqPrmField(prm.high, prm.mid, static_cast<u8>(prm.low + 1));
  if (first == nullptr || second == nullptr) return;
  *first = prm.msb;
  *second = prm.lsb;
  // A new effect type makes its old parameters meaningless.
  if (prm.high == tqHigh::kEffect) {
    if (prm.low == 0) setRevUnset();
    if (prm.low == 32) setChoUnset();
    if (prm.low == 64) setVarUnset();
  } else if (prm.low == 0) {
    resetSetupLastAsInsType(prm.mid);
  }
}

void CSetupData::setRevUnset() {
  std::fill(&effectRevPrm[kRevPrm1], &effectRevPrm[kRevPrm10] + 1, kUnset);
  std::fill(&effectRevPrm[kRevPrm11], &effectRevPrm[kRevPrm11 + kLastPrmOf6] + 1, kUnset);
}

void CSetupData::setChoUnset() {
  std::fill(&effectChoPrm[kChoPrm1], &effectChoPrm[kChoPrm10] + 1, kUnset);
  std::fill(&effectChoPrm[kChoPrm11], &effectChoPrm[kChoPrm11 + kLastPrmOf6] + 1, kUnset);
}

void CSetupData::setVarUnset() {
  std::fill(&effectDspPrm[kVarPrm1Msb], &effectDspPrm[kVarPrm10Lsb] + 1, kUnset);
  std::fill(&effectDspPrm[kVarPrm11], &effectDspPrm[kVarPrm11 + kLastPrmOf6] + 1, kUnset);
}

void CSetupData::resetSetupLastAsRevType() {
  setRevUnset();
}

void CSetupData::resetSetupLastAsChoType() {
  setChoUnset();
}

void CSetupData::resetSetupLastAsVarType() {
  setVarUnset();
}

void CSetupData::resetSetupLastAsInsType(int insNo) {
  if (insNo < 0 || insNo >= kInsBlocks) return;
  tInsPrm& ins = effectInsPrm[insNo];
  std::fill(&ins[kInsPrm1], &ins[kInsPrm10] + 1, kUnset);
  std::fill(&ins[kInsPrm11], &ins[kInsPrm10L] + 1, kUnset);
}

void CSetupData::resetSetupLastAsVarConnect() {
  for (u8 ch = 0; ch < kChannels; ++ch) updateCtrl(tCtrlEvnt{ch, 94, kUnset});
}

void CSetupData::updateDrumInstNRPN(u8 ch, u8 value) {
  if (ch >= kChannels) return;
  const int setup = partMode[ch] - 2;
  if (!inRange(setup, 0, kDrumSetups - 1)) return;
  const u8 note = trkData[ch].NrpnLsb;
  // The selection byte is stored as received; only a note number indexes the table.
  if (note >= kNotes) return;
  for (int row = 0; row < kDrumPrms; ++row) {
    if (_def_drumSetupNo[row].nrpnMsb != trkData[ch].NrpnMsb) continue;
    drumInst[setup][row][note] = value;
    // The NRPN sets both decay stages at once.
    if (row == kDrumRowDecay) drumInst[setup][kDrumRowDecay2][note] = value;
    return;
  }
}

void CSetupData::updateCantiloPrm(u8 prmNo, u8 value) {
  switch (prmNo) {
    case 6:
      scorePart[0] = value;
      break;
    case 7:
      scorePart[1] = value;
      break;
    case 15:
      scorePart[2] = value;
      break;
    default:
      break;
  }
}
