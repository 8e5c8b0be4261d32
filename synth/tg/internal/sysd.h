#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/tagPrm.h"

class TQD_C;
class SYSD_C;
using TAG_SYS_PRM = TAG_PRM<SYSD_C>;

// A part group's system parameters: master tunings, volume and transpose, and the
// per-key tuning. A tuning or master-volume change makes every part of the group
// recompute its pitch or volume.
class SYSD_C {
 public:
  static constexpr int kRecordCount = 16;
  static constexpr uint8_t kNoRecord = 17;

  void Init(TQD_C* group, uint8_t groupNumber, uint8_t reset);
  // Classes: 0 TQ system, 1 GM universal, 2 panel tuning, 3 direct by record number.
  void RcvMessage(uint8_t cls, uint8_t address, uint8_t value);
  // The record's value; class 3 address 14 is the group's master pitch in cents.
  int GetMessage(uint8_t cls, uint8_t address);
  void RcvEachKeyTune(uint8_t key, int8_t value);

  // Table handlers.
  void InitBasic(const TAG_SYS_PRM& p, uint8_t reset) { prm::InitBasic(bytes, p, reset); }
  void InitAllRst(const TAG_SYS_PRM& p, uint8_t reset);
  void EprDummyR(const TAG_SYS_PRM&, uint8_t) {}
  uint8_t GetValueBasic(const TAG_SYS_PRM& p) { return bytes[p.member]; }
  uint8_t GetValueDmy(const TAG_SYS_PRM&) { return 0; }
  uint8_t GetResetKind(const TAG_SYS_PRM&) { return resetKind; }
  bool EprDummy(const TAG_SYS_PRM&) { return true; }
  int RcvBasic(const TAG_SYS_PRM& p, uint8_t v) { return prm::RcvBasic(bytes, p, v); }
  int RcvWithChk(const TAG_SYS_PRM& p, uint8_t v) { return prm::RcvWithChk(bytes, p, v); }
  int RcvValueDummy(const TAG_SYS_PRM&, uint8_t) { return 1; }
  void AftNone(const TAG_SYS_PRM&) {}
  void AftRcvTqTune(const TAG_SYS_PRM&);
  void AftRcvPnlTune(const TAG_SYS_PRM&);
  void AftRcvGmTune(const TAG_SYS_PRM&);
  void AftRcvCrsTune(const TAG_SYS_PRM&);
  void AftRcvMstVol(const TAG_SYS_PRM&);
  void AftRcvMstTrns(const TAG_SYS_PRM&) {}

  static const TAG_SYS_PRM sysXprTbl[kRecordCount];
  // (class, address) to record for classes 0-2; class 3 addresses records directly.
  static const std::array<std::array<uint8_t, 128>, 3> tSysdClassCnvtToPrmCode;

  // Offsets of the system settings in the parameter block; the tunings arrive as
  // nibble groups and are combined only when read.
  enum Byte : uint8_t {
    kTq0,
    kTq1,
    kTq2,
    kTq3,
    kVolume,
    kTranspose,
    kCoarse,
    kGmMsb,
    kGmLsb,
    kPanel0,
    kPanel1,
    kPanel2,
    kPanel3,
    kByteCount
  };
  uint8_t bytes[kByteCount] = {};
  int8_t keyTune[128] = {};
  int16_t fineCents = 0;
  int16_t coarseCents = 0;
  TQD_C* group = nullptr;
  uint8_t resetKind = 0;

 private:
  static int16_t NibbleCents(uint8_t n1, uint8_t n2, uint8_t n3);
  void PartsRecompute(uint8_t kind);
};
