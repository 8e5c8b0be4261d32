#pragma once

#include <cstdint>

#include "synth/tg/internal/vdc.h"

class WD_C;

// A preset set: the voices of one image, found by bank and program.
class PVD_C : public VD_C {
 public:
  // Reads the set's tables from a validated image's header; null image: no voices.
  void Init(VD_M* owner, uint8_t* presetImage);
  int HasThisVce(VCE_COMMON* voice) override;
  int ChkBnk(uint8_t msb, uint8_t lsb, uint8_t program) override;
  VCE_COMMON* GetVce(uint8_t msb, uint8_t lsb, uint8_t program) override;
  VCE_ELE_CMN* GetEleCmn(uint16_t element) override;
  int GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) override;

  // Calls callback(msb, lsb, program) for every voice, MSB, LSB, program ascending;
  // answers their number.
  int SearchVce(void (*callback)(uint8_t, uint8_t, uint8_t));
  // The bank number of MSB and LSB, 255 for none.
  uint8_t GetInternalBank(uint8_t msb, uint8_t lsb);
  VCE_COMMON* GetVcePtr(uint16_t voiceNumber);

  WD_C* waves = nullptr;  // the manager's wave object of this set
  uint8_t* bankMap = nullptr;
  uint8_t* programTables = nullptr;
  uint8_t* voiceTable = nullptr;
  uint32_t bankCount = 0, voiceCount = 0;

 private:
  uint16_t VoiceNumber(uint8_t msb, uint8_t lsb, uint8_t program);
};
