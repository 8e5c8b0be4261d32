/*
 * Keeps a part group's master settings as bytes, driven by a table with one record per parameter.
 * RcvMessage turns class and address into a record, and prm::Receive checks, stores and runs the
 * follow-up. Three tuning sources, TQ, GM and panel, share fineCents, so the last one received
 * wins; GM and panel also rewrite the TQ bytes to match. Coarse tuning is held apart in
 * coarseCents and added on reading.
 */
#include "synth/tg/internal/sysd.h"

#include <algorithm>

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/internal/utgTypes.h"

namespace {
using S = SYSD_C;
using SysPrm = TAG_SYS_PRM;

// Takes min before max, while the record stores max first. Reset kind 3 reuses the default of kind
// 0.
constexpr SysPrm rec(uint8_t member, void (S::*init)(const SysPrm&, uint8_t), uint8_t d0,
                     uint8_t d1, uint8_t d2, uint8_t min, uint8_t max,
                     int (S::*rcv)(const SysPrm&, uint8_t), void (S::*after)(const SysPrm&),
                     uint8_t (S::*get)(const SysPrm&) = &S::GetValueBasic) {
  return {init, get, &S::EprDummy, rcv, after, member, 255, {d0, d1, d2, d0}, max, min};
}
// The receive handler answers 1, so the follow-up never runs, and member 0 is a filler that no
// handler here uses.
constexpr SysPrm none(uint8_t (S::*get)(const SysPrm&)) {
  return {&S::EprDummyR, get, &S::EprDummy, &S::RcvValueDummy, &S::AftNone, 0, 255, {}, 0, 0};
}

constexpr uint8_t kNoClass = SYSD_C::kNoRecord;

constexpr std::array<std::array<uint8_t, 128>, 3> classTable() {
  std::array<std::array<uint8_t, 128>, 3> t{};
  // kNoRecord is 17, above the last record 15, so unmapped addresses fail the range check in
  // RcvMessage and GetMessage.
  for (auto& row : t) row.fill(kNoClass);
  for (uint8_t a = 0; a <= 6; ++a) t[0][a] = a;
  // Class 1 isn't in record order: addresses 0 and 1 are the tuning bytes and 6 is coarse tuning.
  // Records 14 and 15 are reached through class 3 alone.
  t[1][0] = 8;
  t[1][1] = 9;
  t[1][6] = 7;
  for (uint8_t a = 0; a <= 3; ++a) t[2][a] = static_cast<uint8_t>(10 + a);
  return t;
}
}  // namespace

// Row order is the record number, which class 3 uses as its address. Record 5 stores nothing, so
// from row 6 on the byte index is one behind: transpose is record 6 but byte 5.
const TAG_SYS_PRM SYSD_C::sysXprTbl[kRecordCount] = {
    rec(kTq0, &S::InitBasic, 0, 0, 0, 0, 0, &S::RcvBasic, &S::AftRcvTqTune),
    rec(kTq1, &S::InitBasic, 4, 4, 4, 0, 7, &S::RcvBasic, &S::AftRcvTqTune),
    rec(kTq2, &S::InitBasic, 0, 0, 0, 0, 15, &S::RcvBasic, &S::AftRcvTqTune),
    rec(kTq3, &S::InitBasic, 0, 0, 0, 0, 15, &S::RcvBasic, &S::AftRcvTqTune),
    rec(kVolume, &S::InitBasic, 127, 127, 127, 0, 127, &S::RcvWithChk, &S::AftRcvMstVol),
    none(&S::GetValueDmy),  // master attenuator: not stored
    rec(kTranspose, &S::InitBasic, 64, 64, 64, 40, 88, &S::RcvWithChk, &S::AftRcvMstTrns),
    rec(kCoarse, &S::InitBasic, 64, 64, 64, 0, 127, &S::RcvWithChk, &S::AftRcvCrsTune),
    rec(kGmMsb, &S::InitBasic, 0, 0, 0, 0, 127, &S::RcvBasic, &S::AftRcvGmTune),
    rec(kGmLsb, &S::InitBasic, 0, 0, 0, 0, 127, &S::RcvBasic, &S::AftRcvGmTune),
    rec(kPanel0, &S::InitAllRst, 0, 0, 0, 0, 0, &S::RcvBasic, &S::AftRcvPnlTune),
    rec(kPanel1, &S::InitAllRst, 4, 4, 4, 0, 7, &S::RcvBasic, &S::AftRcvPnlTune),
    rec(kPanel2, &S::InitAllRst, 0, 0, 0, 0, 15, &S::RcvBasic, &S::AftRcvPnlTune),
    rec(kPanel3, &S::InitAllRst, 0, 0, 0, 0, 15, &S::RcvBasic, &S::AftRcvPnlTune),
    none(&S::GetValueDmy),
    none(&S::GetResetKind),
};

const std::array<std::array<uint8_t, 128>, 3> SYSD_C::tSysdClassCnvtToPrmCode = classTable();

void SYSD_C::InitAllRst(const TAG_SYS_PRM& p, uint8_t reset) {
  if (reset & (kUtgResetAllParameters | kUtgResetPowerOn)) prm::InitBasic(bytes, p, reset);
}

// The nibbles form a number in tenths of a cent, centred on 1024: 4, 3, 2 gives 1074, so 50 / 10 =
// 5 cents. Within the record ranges the result runs from -102 to 102.
int16_t SYSD_C::NibbleCents(uint8_t n1, uint8_t n2, uint8_t n3) {
  return static_cast<int16_t>((n1 * 256 + n2 * 16 + n3 - 1024) / 10);
}

void SYSD_C::PartsRecompute(uint8_t kind) {
  if (!group) return;
  for (uint8_t j = 0; j < group->partCount; ++j)
    if (PART_C* part = group->parts[j]) part->ctrlr.RcvPartValue(kind);
}

void SYSD_C::Init(TQD_C* owner, uint8_t, uint8_t reset) {
  group = owner;
  resetKind = reset & 0x0F;
  if (resetKind == 3) {
    std::fill(bytes, bytes + kPanel0, 0);
  } else {
    // Records 10 to 13, the panel tuning, are left out because the flags below decide their fate.
    for (int r = 0; r <= 9; ++r) {
      const TAG_SYS_PRM& p = sysXprTbl[r];
      (this->*p.init)(p, resetKind);
    }
  }
  if (!(reset & (kUtgResetAllParameters | kUtgResetPowerOn))) {
    // Ordinary resets keep the panel tuning and make it the master tuning again.
    coarseCents = 0;
    // Runs after the records' defaults, so the panel values replace the centred TQ bytes. The
    // handler ignores the record it is given.
    AftRcvPnlTune(sysXprTbl[kPanel1]);
  } else {
    static constexpr uint8_t kCentre[4] = {0, 4, 0, 0};
    for (int n = 0; n < 4; ++n) bytes[kPanel0 + n] = resetKind == 3 ? 0 : kCentre[n];
    fineCents = coarseCents = 0;
  }
  // Per-key tuning is cleared by each kind of reset.
  std::fill(std::begin(keyTune), std::end(keyTune), 0);
}

void SYSD_C::RcvMessage(uint8_t cls, uint8_t address, uint8_t value) {
  if (cls > 3 || address > 127) return;
  const uint8_t record = cls == 3 ? address : tSysdClassCnvtToPrmCode[cls][address];
  if (record >= kRecordCount) return;
  prm::Receive(this, sysXprTbl[record], value);
}

int SYSD_C::GetMessage(uint8_t cls, uint8_t address) {
  if (cls > 3 || address > 127) return 0;
  // Answered ahead of the table because the sum can be negative or large, and the record getters
  // return a uint8_t.
  if (cls == 3 && address == 14) return fineCents + coarseCents;
  const uint8_t record = cls == 3 ? address : tSysdClassCnvtToPrmCode[cls][address];
  if (record >= kRecordCount) return 0;
  const TAG_SYS_PRM& p = sysXprTbl[record];
  return (this->*p.get)(p);
}

// Stores the value without making the parts recompute.
void SYSD_C::RcvEachKeyTune(uint8_t key, int8_t value) {
  if (key < 128) keyTune[key] = value;
}

void SYSD_C::AftRcvTqTune(const TAG_SYS_PRM&) {
  fineCents = NibbleCents(bytes[kTq1], bytes[kTq2], bytes[kTq3]);
  PartsRecompute(2);
}

void SYSD_C::AftRcvPnlTune(const TAG_SYS_PRM&) {
  // fineCents must be set before the parts recompute their pitch.
  fineCents = NibbleCents(bytes[kPanel1], bytes[kPanel2], bytes[kPanel3]);
  PartsRecompute(2);
  bytes[kTq0] = 0;
  // Copies the panel tuning into the TQ bytes, so reading those gives the tuning in force.
  bytes[kTq1] = std::min<uint8_t>(7, bytes[kPanel1]);
  bytes[kTq2] = std::min<uint8_t>(15, bytes[kPanel2]);
  bytes[kTq3] = std::min<uint8_t>(15, bytes[kPanel3]);
}

void SYSD_C::AftRcvGmTune(const TAG_SYS_PRM&) {
  // A 14-bit value centred on 8192 and spanning about 100 cents each way: MSB 96, LSB 0 gives
  // 12288, which is 50 cents.
  const int g = bytes[kGmMsb] * 128 + bytes[kGmLsb];
  fineCents = static_cast<int16_t>((g - 8192) * 100 / 8192);
  PartsRecompute(2);
  bytes[kTq0] = 0;
  // The nibbles are the top 11 bits of g, so 12288 leaves 6, 0, 0. fineCents comes from g itself,
  // not from them.
  bytes[kTq1] = static_cast<uint8_t>(std::min(7, (g >> 11) & 15));
  bytes[kTq2] = static_cast<uint8_t>((g >> 7) & 15);
  bytes[kTq3] = static_cast<uint8_t>((g >> 3) & 15);
}

// Coarse values past an octave fold back by an octave: 77 is +1 semitone.
void SYSD_C::AftRcvCrsTune(const TAG_SYS_PRM&) {
  // The fold is applied once: 52 stays at -12 semitones, while 51 becomes -1.
  int d = bytes[kCoarse] - 64;
  if (d > 12) d -= 12;
  if (d < -12) d += 12;
  coarseCents = static_cast<int16_t>(d * 100);
  PartsRecompute(2);
}

void SYSD_C::AftRcvMstVol(const TAG_SYS_PRM&) {
  PartsRecompute(0);
}
