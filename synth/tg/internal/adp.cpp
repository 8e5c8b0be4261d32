/*
 * Keeps the audio-input part's parameters in a small byte array and handles each change through a
 * table of records. RcvMessage turns a message type and address into a record number, and Operate
 * passes that record and the value to prm::Receive; the record's after action then tells the
 * owner's effect resources. Several record numbers share one byte, so a controller and an address
 * can change the same value. Init sets the owner, and without one values are still stored but
 * nobody is told.
 */
#include "synth/tg/internal/adp.h"

#include <algorithm>
#include <array>

#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"

const AD_PART_SETTING tAdpSetting = {0};

namespace {
using A = ADP_C;
using R = TAG_ADP_PRM;
using Init = void (A::*)(const R&, uint8_t);
using Rcv = int (A::*)(const R&, uint8_t);
using Aft = void (A::*)(const R&);

// Stored value of each record: the alias numbers of volume, pan and the sends
// share the byte of the direct number.
constexpr uint8_t kStore[kAdpRecordCount] = {0,  1,  2,  3,  4, 5, 6,  7,  8,  9,  10, 11, 12,
                                             2,  3,  4,  6,  5, 7, 13, 14, 15, 16, 17, 18, 19,
                                             20, 21, 22, 23, 2, 3, 24, 5,  6,  7,  25, 26};

// Holds just the columns that differ between records; makeTable fills in the others.
struct Row {
  Init init;
  uint8_t value, min, max;
  Rcv rcv;
  Aft after;
};

// Row order must match ADP_MEMBER and kStore, since makeTable joins them by index. Alias rows use
// InitNone, so the shared byte is initialised through its direct record alone. Limits can differ
// between aliases: record 3 takes pan from 1, record 31 from 0.
constexpr Row kRows[kAdpRecordCount] = {
    {&A::InitPwrOn, 17, 0, 255, &A::RcvBasic, &A::AftNone},
    {&A::InitPwrOn, 0, 0, 255, &A::RcvBasic, &A::AftNone},
    {&A::InitTell, 0, 0, 127, &A::RcvWithChk, &A::AftRcvVol},
    {&A::InitTell, 64, 1, 127, &A::RcvWithChk, &A::AftRcvPan},
    {&A::InitTell, 127, 0, 127, &A::RcvWithChk, &A::CallNewDry},
    {&A::InitTell, 0, 0, 127, &A::RcvWithChk, &A::CallNewRev},
    {&A::InitTell, 0, 0, 127, &A::RcvWithChk, &A::CallNewCho},
    {&A::InitTell, 0, 0, 127, &A::RcvWithChk, &A::CallNewVar},
    {&A::InitBasic, 0, 0, 1, &A::RcvBasic, &A::AftNone},
    {&A::InitBasic, 0, 0, 127, &A::RcvBasic, &A::AftNone},
    {&A::InitBasic, 0, 0, 127, &A::RcvBasic, &A::AftNone},
    {&A::InitBasic, 0, 0, 127, &A::RcvBasic, &A::AftNone},
    {&A::InitBasic, 127, 0, 223, &A::RcvBasic, &A::AftRcvRxCh},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::AftRcvVol},
    {&A::InitNone, 64, 1, 127, &A::RcvWithChk, &A::AftRcvPan},
    {&A::InitNone, 127, 0, 127, &A::RcvWithChk, &A::CallNewDry},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::CallNewCho},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::CallNewRev},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::CallNewVar},
    {&A::InitBasic, 0, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 1, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 1, 0, 1, &A::RcvBasic, &A::CallMute},
    {&A::InitBasic, 1, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 1, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 1, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 0, 0, 1, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 16, 0, 95, &A::RcvWithChk, &A::AftNone},
    {&A::InitBasic, 17, 0, 95, &A::RcvWithChk, &A::AftNone},
    {&A::InitTell, 0, 0, 127, &A::RcvBasic, &A::CallMS},
    {&A::InitTell, 0, 0, 127, &A::RcvBasic, &A::CallNewIndiv},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::AftRcvVol},
    {&A::InitNone, 64, 0, 127, &A::RcvWithChk, &A::AftRcvPan},
    {&A::InitNone, 127, 0, 127, &A::RcvWithChk, &A::AftRcvVol},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::CallNewRev},
    {&A::InitNone, 0, 0, 127, &A::RcvWithChk, &A::CallNewCho},
    {&A::InitNone, 0, 0, 127, &A::RcvCcVarSend, &A::CallNewVar},
    {&A::InitNone, 0, 0, 255, &A::RcvBasic, &A::AftRcvVol},
    {&A::InitNone, 255, 0, 255, &A::RcvBasic, &A::AftNone},
};

constexpr std::array<R, kAdpRecordCount> makeTable() {
  std::array<R, kAdpRecordCount> t{};
  for (int i = 0; i < kAdpRecordCount; ++i) {
    const Row& r = kRows[i];
    // The four default slots get the same value, so it makes no difference which of them a reset
    // picks.
    t[i] = {r.init,  &A::GetValue, &A::ChkAlways, r.rcv,
            r.after, kStore[i],    255,           {r.value, r.value, r.value, r.value},
            r.max,   r.min};
  }
  return t;
}

constexpr std::array<uint8_t, 128> makeMap(std::initializer_list<std::pair<int, int>> pairs) {
  std::array<uint8_t, 128> m{};
  // Unlisted addresses get 39, which is past the last record, 37: Operate then drops the value and
  // GetMessage answers 0.
  for (uint8_t& v : m) v = kAdpNone;
  for (const auto& [address, record] : pairs) m[address] = static_cast<uint8_t>(record);
  return m;
}

// Extended addresses 0, 16 and 128; 255 for the others.
uint8_t extendedRecord(uint8_t address) {
  if (address == 0x00) return kAdpMonoStereo;
  if (address == 0x10) return kAdpIndiv;
  if (address == 0x80) return kAdpInputLevel;
  return 255;
}
}  // namespace

const std::array<TAG_ADP_PRM, kAdpRecordCount> ADP_C::tAdpPrm = makeTable();
const std::array<uint8_t, 128> ADP_C::tConvertIf2AdpMemPart =
    makeMap({{0x00, 8},  {0x01, 9},  {0x02, 10}, {0x03, 11}, {0x04, 12}, {0x0B, 13}, {0x0E, 14},
             {0x11, 15}, {0x12, 16}, {0x13, 17}, {0x14, 18}, {0x32, 19}, {0x33, 20}, {0x35, 21},
             {0x39, 22}, {0x3A, 23}, {0x3B, 24}, {0x40, 25}, {0x59, 26}, {0x60, 27}});
const std::array<uint8_t, 128> ADP_C::tConvertIf2AdpMemCc =
    makeMap({{7, 30}, {10, 31}, {11, 32}, {91, 33}, {93, 34}, {94, 35}});

void ADP_C::Init(UTG_C* tg, uint8_t number, const AD_PART_SETTING* adSetting) {
  // Records 0 and 1 are written directly because the loop below passes reset 0, for which
  // InitPwrOn does nothing.
  bytes[kStore[kAdpPartNumber]] = number;
  bytes[kStore[kAdpReset]] = 0;
  owner = tg;
  setting = adSetting;
  assignValue[0] = assignValue[1] = 0;
  // The part number becomes an index counted from 17, so part 17 is index 0.
  if (owner) owner->tgr.ChgPart(static_cast<uint8_t>(number - 17), 1, this);
  // Expression and input level must be set before the loop: initialising the volume record runs
  // AftRcvVol, which reads both, and the loop stops at record 29 without reaching them.
  bytes[kStore[kAdpExpression]] = 127;
  bytes[kStore[kAdpInputLevel]] = 0;
  for (int i = 0; i <= kAdpIndiv; ++i) InitPartPrm(i, 0);
}

void ADP_C::InitPwrOn(const TAG_ADP_PRM& p, uint8_t reset) {
  // Needs bit 7 in the reset code, so other resets leave the part number and the reset byte as
  // they are.
  if (reset & 0x80) prm::InitBasic(bytes, p, reset);
}

// Volume, pan, sends, mono/stereo and individual output tell the effect resources
// at once, through the same action a received value takes.
void ADP_C::InitTell(const TAG_ADP_PRM& p, uint8_t reset) {
  // The byte is stored first because the after action reads it back or lets the resources read it.
  prm::InitBasic(bytes, p, reset);
  (this->*p.after)(p);
}

// While the variation is an insertion the send is taken as received but not stored.
int ADP_C::RcvCcVarSend(const TAG_ADP_PRM& p, uint8_t v) {
  // Without an owner the value follows the ordinary checked rule.
  if (owner && owner->tgr.GetVarSysIns() == 0) return 0;
  return prm::RcvWithChk(bytes, p, v);
}

void ADP_C::AftRcvVol(const TAG_ADP_PRM&) {
  // Expression and volume are multiplied and shifted back by 8 bits, and the product is held to
  // 255 before it indexes tCnvSquareDB.
  const int gain =
      (tCnv127To256[bytes[kStore[kAdpExpression]]] * tCnv127To256[bytes[kStore[kAdpVolume]]]) >> 8;
  // Input level 255 adds nothing here and leaves the table value alone; input level 0 adds 255,
  // which is already the ceiling of the stored byte.
  const int att = (255 - bytes[kStore[kAdpInputLevel]]) +
                  tCnvSquareDB[static_cast<size_t>(std::min(255, gain))];
  bytes[kStore[kAdpAttenuation]] = static_cast<uint8_t>(std::min(255, att));
  // Comes after the attenuation is stored, so the resources find the new value.
  if (owner) owner->tgr.ChgVol(this);
}
void ADP_C::AftRcvPan(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgPan(this);
}
void ADP_C::CallNewDry(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgDry(this);
}
void ADP_C::CallNewRev(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgRev(this);
}
void ADP_C::CallNewCho(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgCho(this);
}
void ADP_C::CallNewVar(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgVar(this);
}
void ADP_C::CallMute(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.Mute(this, bytes[kStore[kAdpMute]]);
}
void ADP_C::CallMS(const TAG_ADP_PRM&) {
  if (owner)
    owner->tgr.ChgStMn(static_cast<uint8_t>(bytes[kStore[kAdpPartNumber]] - 17), 1,
                       bytes[kStore[kAdpMonoStereo]]);
}
void ADP_C::CallNewIndiv(const TAG_ADP_PRM&) {
  if (owner) owner->tgr.ChgIndiv(this);
}
void ADP_C::AftRcvRxCh(const TAG_ADP_PRM&) {
  if (!owner) return;
  for (TQD_C& group : owner->groups) group.RcvGrpRxCh(2);
}

void ADP_C::Operate(uint8_t record, uint8_t value) {
  // Also catches the "no record" results, 39 from the maps and 255 from extendedRecord.
  if (record >= kAdpRecordCount) return;
  prm::Receive(this, tAdpPrm[record], value);
}

void ADP_C::OperateAdPartPrmWithXPARA(uint8_t record, uint8_t value) {
  Operate(record, value);
}

void ADP_C::RcvMessage(uint8_t type, uint8_t address, uint8_t value) {
  switch (type) {
    case 0:
      // A program change has no address of its own; its number goes to record 11, and just while
      // kAdpPcRx is nonzero.
      if (bytes[kStore[kAdpPcRx]]) Operate(kAdpInput3, value);
      return;
    case 1:
      if (address >= 128) return;
      // The assignable controllers are compared before the map lookup and do not replace it. With
      // kAdpAssign1 at 16, controller 16 only fills assignValue[0], as the map has no record for
      // it; with it at 7, the same message also sets the volume. If both assignments are equal,
      // both slots take the value.
      if (address == bytes[kStore[kAdpAssign1]]) assignValue[0] = value;
      if (address == bytes[kStore[kAdpAssign2]]) assignValue[1] = value;
      Operate(tConvertIf2AdpMemCc[address], value);
      return;
    case 2:
      if (address < 128) Operate(tConvertIf2AdpMemPart[address], value);
      return;
    case 3:
      Operate(extendedRecord(address), value);
      return;
    case 4:
      // The address is the record number itself, so alias records can be reached this way too.
      Operate(address, value);
      return;
    default:
      return;
  }
}

uint8_t ADP_C::GetMessage(uint8_t type, uint8_t address) {
  uint8_t record;
  switch (type) {
    case 1:
      record = address < 128 ? tConvertIf2AdpMemCc[address] : uint8_t{kAdpNone};
      break;
    case 2:
      record = address < 128 ? tConvertIf2AdpMemPart[address] : uint8_t{kAdpNone};
      break;
    case 3:
      record = extendedRecord(address);
      // Without this test an unknown extended address would answer 0 like an unmapped controller,
      // instead of 255.
      if (record == 255) return 255;
      break;
    case 4:
      record = address;
      break;
    default:
      return 255;
  }
  // An alias reads the shared byte: controller 7 gives record 30, whose member is byte 2, the
  // volume.
  return record < kAdpRecordCount ? GetValue(tAdpPrm[record]) : 0;
}

void ADP_C::InitPartPrm(int number, uint8_t reset) {
  if (number < 0 || number >= kAdpRecordCount) return;
  (this->*tAdpPrm[number].init)(tAdpPrm[number], reset);
}

uint8_t ADP_C::GetPartPrm(int number) {
  return number >= 0 && number < kAdpRecordCount ? GetValue(tAdpPrm[number]) : 0;
}

// Calls the receive handler directly, so the after action does not run. A volume written this way
// leaves the attenuation byte unchanged until AftRcvVol next runs.
void ADP_C::SetPartPrm(int number, uint8_t value) {
  if (number < 0 || number >= kAdpRecordCount) return;
  (this->*tAdpPrm[number].receive)(tAdpPrm[number], value);
}
