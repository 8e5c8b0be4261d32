#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/intSetup.h"
#include "synth/tg/vdRecords.h"

class PART_C;
class TQD_C;

// A drum kit of a part group: its drum voice and an editable set-up for each note
// 13..91, loaded from the voice's built-in set-up. The group's extra kit (number
// 255) only reads the set-up records it is given.
class DRUMS_C {
 public:
  static constexpr uint8_t kExtraKit = 255;
  static constexpr uint8_t kNoSlot = 255;

  void Init(TQD_C* group, uint8_t kitNumber, uint8_t reset);
  // A new drum voice: every note's set-up is reloaded, edits are lost, and once the
  // tone generator is up every other part playing the kit takes the voice too.
  void ChgKit(PART_C* part, uint8_t msb, uint8_t lsb, uint8_t program);
  uint16_t GetLsbPc(uint8_t msb);  // (LSB << 8) | program remembered for a drum bank
  EACH_SETUP* GetEachSetup(uint8_t note);
  INT_SETUP* GetIntSetup(uint8_t note);
  // One set-up value by TQ drum set-up address; 0 for a note without a set-up.
  uint8_t GetParameter(uint8_t note, uint8_t address);

  static const std::array<uint8_t, 128> tKitType;        // bank MSB to drum bank slot
  static const std::array<uint8_t, 128> tCnvtToPrmCode;  // TQ address to set-up parameter
  static const uint8_t tEsuThroughTbl[24];

  uint8_t kitNumber = 0;
  uint8_t resetKind = 0;
  TQD_C* group = nullptr;
  uint8_t kitBankMsb = 127;
  uint8_t drumLsb[4] = {};
  uint8_t drumPc[4] = {};
  INT_SETUP_RAM notes[kDrumNoteCount];
  INT_SETUP views[kDrumNoteCount];  // the extra kit's read-only set-ups

 private:
  void Load(uint8_t msb, uint8_t lsb, uint8_t program);
};
