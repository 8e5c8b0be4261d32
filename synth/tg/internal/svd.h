#pragma once

#include <cstdint>

#include "synth/tg/internal/vdc.h"

class WD_C;
struct VD_VCE_SPCFD_INFO;
class VMM_C;

// The manager's record of the two single-voice objects and the wave objects that
// serve their own waves.
struct VD_SVD_REC;

// A single-voice object: one user or edit voice in an image of its own, whose
// numbers with bit 15 name its own elements, tables and waves and whose other
// numbers fall back to the preset set.
class SVD_C : public VD_C {
 public:
  int HasThisVce(VCE_COMMON* voice) override;
  int ChkBnk(uint8_t msb, uint8_t lsb, uint8_t program) override;
  VCE_COMMON* GetVce(uint8_t msb, uint8_t lsb, uint8_t program) override;
  VCE_ELE_CMN* GetEleCmn(uint16_t element) override;
  uint8_t* GetAbsTbl(uint16_t number) override;
  uint8_t* GetOfsTbl(uint16_t number) override;
  uint8_t* GetSvs(uint16_t number) override;
  uint8_t* GetCntDt(uint16_t number) override;
  int GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) override;

  void Init(void* voiceImage);
  void SetMember();
  void PtrSet(PVD_C* presetSet, VD_SVD_REC* record);
  void SetAftrMv();
  void Init(VD_VCE_SPCFD_INFO* info, VMM_C* memory, void* buffer);
  void LoadDt(VD_VCE_SPCFD_INFO* info, void* buffer, unsigned int length);

  // Offset-table numbers from 0xF000 name tables built in.
  static const uint8_t (&tBasicTables)[128];
  static const int8_t (&tTchCrv)[5][128];

  VD_SVD_REC* record = nullptr;
  uint8_t* movedImage = nullptr;  // where a moved image now lives (SetAftrMv)

 protected:
  VCE_ELE_CMN* OwnElement(uint16_t element);
  WD_C* WaveObject(int index);
};

// Every element and bank record carries all four blocks at fixed places.
class SVD_FULL_C : public SVD_C {
 public:
  VCE_LFO* GetLfo(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) override;
  VCE_PIT* GetPit(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) override;
  VCE_AEG* GetAeg(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) override;
  VCE_FLT* GetFlt(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) override;
  VCE_BNK_CMN* GetBnk(VCE_ELE_CMN* cmn, int index) override;

  static constexpr uint32_t kFirstBank = 176;
  static constexpr uint32_t kBankSize = 180;
};

// Elements always from its own table; its own waves always from wave object 1.
class SVD_VDB_C : public SVD_C {
 public:
  VCE_ELE_CMN* GetEleCmn(uint16_t element) override;
  int GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) override;
};

void SvdSetAftrMv(void* object);
