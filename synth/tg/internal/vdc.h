#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/vdRecords.h"

class VD_M;
class PVD_C;

// Base of the voice-data objects: a preset set or a single-voice object reading
// a validated image. The virtual slots keep their order; the base answers
// "mine", "no bank", "no voice", "no element" and "wave found" where a subclass
// decides, and reads its own tables where it does not.
class VD_C {
 public:
  virtual ~VD_C() = default;
  virtual int HasThisVce(VCE_COMMON* voice);  // 0 mine, -1 not
  virtual int ChkBnk(uint8_t msb, uint8_t lsb, uint8_t program);
  virtual VCE_COMMON* GetVce(uint8_t msb, uint8_t lsb, uint8_t program);
  virtual uint32_t GetAttr(VCE_COMMON* voice);
  virtual VCE_ELE_CMN* GetEleCmn(uint16_t element);
  virtual int GetEleBnk(VCE_COMMON* voice, uint8_t velIndex, uint8_t note, BNK_CNDTN* condition,
                        GET_ELE* out);
  virtual uint8_t* GetAbsTbl(uint16_t number);
  virtual uint8_t* GetOfsTbl(uint16_t number);
  virtual uint8_t* GetSvs(uint16_t number);
  virtual uint8_t* GetCntDt(uint16_t number);
  virtual VCE_LFO* GetLfo(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  virtual VCE_PIT* GetPit(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  virtual VCE_AEG* GetAeg(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  virtual VCE_FLT* GetFlt(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  virtual VCE_BNK_CMN* GetBnk(VCE_ELE_CMN* cmn, int index);
  virtual int GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry);

  // The note's 24-byte drum set-up entry of a drum voice, or null.
  EACH_SETUP* GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note);
  static uint8_t CnvtNt(const VCE_ELE_ASGN* asgn, uint8_t note);
  static int EleAvailable(const VCE_ELE_ASGN* asgn, uint8_t note, uint8_t velIndex);
  static int BnkAvailable(const VCE_BNK_CMN* bnk, uint8_t note, uint8_t velIndex);

  // Bytes before the pitch, amplitude and filter block within their group, and the
  // size of the shared group, by the placement flags (bits 4-7).
  static const std::array<uint8_t, 16> tFullSize;
  static const std::array<uint8_t, 16> tPitSize;
  static const std::array<uint8_t, 16> tAegSize;
  static const std::array<uint8_t, 16> tFltSize;
  static const int8_t tCnvt7to8bit2comp[128];

  uint8_t* image = nullptr;
  uint16_t kind = 0;  // 1 for single-voice objects
  uint8_t* elementTable = nullptr;
  uint32_t absTables = 0, ofsTables = 0, setupTable = 0, contentTable = 0;
  // Counts from the image header; numbers at or above them read as none.
  uint32_t elementCount = 0, absCount = 0, ofsCount = 0, setupCount = 0, contentCount = 0;
  VD_M* manager = nullptr;  // owner of a preset set
  PVD_C* preset = nullptr;  // owner of a single-voice object

 protected:
  uint8_t* BlockOf(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk, uint8_t flag,
                   const std::array<uint8_t, 16>& before);
  uint8_t* TableEntry(uint32_t table, uint32_t count, uint16_t number);
};
