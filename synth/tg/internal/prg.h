#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/vkey.h"
#include "synth/tg/vdRecords.h"

class PART_C;

// A part's program-change logic: bank selects wait for the program change, which
// picks the voice by the bank's rule (with proxy banks and fall-backs), remembers
// the bank per MSB, switches between normal voices, drum voices and kits, and
// hands the voice to the voice key of its kind.
class PRG_C {
 public:
  void Init(PART_C* part, uint8_t resetKind);
  // 0 bank MSB, 1 bank LSB, 2 program change, 3 part mode.
  void RcvMsg(uint8_t kind, uint8_t value);
  void PrgChgLogic();
  void ChgPartMode(uint8_t mode);
  void ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t fromModeChange);
  VCE_COMMON* GetVceWithProxy(uint8_t msb, uint8_t lsb, uint8_t program);
  VKEY_C* GetVkey(VCE_ATTRIBUTE attribute);
  static uint8_t MWCnvtLsbBank(uint8_t lsb);
  static uint8_t MWCnvtCptlLsb(uint8_t lsb);
  void SetDirect(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetDirectM(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetDirectD(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetAlgoN(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetAlgoNM(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetAlgoMW(uint8_t msb, uint8_t lsb, uint8_t program);
  void SetAlgoD(uint8_t msb, uint8_t program);
  void SetAlgoDS(uint8_t msb, uint8_t program);
  void SetPartModeForPC(uint8_t mode);

  // Rule class of each bank MSB; -1 for a direct bank without fall-back.
  static const std::array<int8_t, 128> tTrnsProxyBank;

  PART_C* part = nullptr;
  uint8_t lsbMemory[128] = {};
  uint8_t pcMemory[128] = {};
  uint8_t rcvMsb = 255, rcvLsb = 255, rcvPc = 255;
  uint8_t reqMsb = 0, reqLsb = 0;
  uint8_t useMsb = 0, useLsb = 0;
  uint8_t partMode = 0;
  uint8_t normalBank[3] = {};
  uint8_t drumBank[3] = {};
  uint8_t groupLsb[4] = {};

 private:
  uint8_t LsbFromMemory(uint8_t msb) const;
  void Remember(uint8_t msb, uint8_t lsb, uint8_t program);
  void KeepBank(uint8_t msb, uint8_t lsb, uint8_t program);
  bool ChkBank(uint8_t msb, uint8_t lsb, uint8_t program) const;
};
