#pragma once

#include <cstdint>

#include "synth/tg/vdRecords.h"

class PART_C;

// A part's program-change logic: bank selects wait for the program change, which
// selects the voice and hands it to the voice key of its kind. Until the bank rules
// are built a program change takes the received bank as it stands.
class PRG_C {
 public:
  void Init(PART_C* part, uint8_t resetKind);
  // 0 bank MSB, 1 bank LSB, 2 program change, 3 part mode.
  void RcvMsg(uint8_t kind, uint8_t value);
  void PrgChgLogic();
  void ChgPartMode(uint8_t mode);
  void ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t fromModeChange);
  VCE_COMMON* GetVceWithProxy(uint8_t msb, uint8_t lsb, uint8_t program);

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
};
