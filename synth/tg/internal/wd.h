#pragma once

#include <cstdint>

#include "synth/tg/vdRecords.h"

enum WD_TYPE : uint32_t { WD_TYPE_PRESET = 0, WD_TYPE_USER = 1 };

// Wave data: finds the record of a wave that sounds at a velocity and note.
class WD_C {
 public:
  virtual ~WD_C() = default;
  // block: the wave block of a validated image, or null for no waves.
  void Init(WD_TYPE kind, uint8_t* block);
  // 0 with the record's parameters (and its partner's) in entry, -1 when none matches.
  virtual int GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry);
  // As GetSmpl, matching the velocity range only (user drum voices).
  int GetSmplUsrDrm(uint16_t wave, uint8_t velIndex, GET_ELE* entry);

  WD_TYPE kind = WD_TYPE_PRESET;
  uint8_t* block = nullptr;
  uint8_t* headTable = nullptr;
  uint8_t* recordTable = nullptr;
  uint32_t headCount = 0;
  uint32_t recordCount = 0;

 private:
  WAVE_REC* Record(uint16_t number);
  int Find(uint16_t wave, uint8_t velIndex, int note, GET_ELE* entry);
};
