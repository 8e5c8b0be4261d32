#pragma once

#include <cstdint>

#include "synth/tg/internal/pvd.h"
#include "synth/tg/internal/svd.h"
#include "synth/tg/internal/utgTypes.h"
#include "synth/tg/internal/wd.h"
#include "synth/tg/vdRecords.h"

class UTG_C;
class PART_C;

// Images the voice-data manager reads: {count; image pointers}.
struct VDM_SETTINGS {
  uint16_t count;
  unsigned char* images[1];
};

// The two single-voice objects (user voice first, edit voice second) and the wave
// objects that serve their own waves.
struct VD_SVD_REC {
  SVD_FULL_C user;
  SVD_VDB_C edit;
  WD_C waves[2];
};

// The voice-data manager: answers which voice a bank and program name, which
// elements, banks and waves sound for a note, and where an element's blocks and
// curve tables lie. It keeps only pointers into the read-only, validated image.
class VD_M {
 public:
  static constexpr uint16_t kMaxPresetSets = 1;
  static constexpr uint16_t kUserEnabled = 0x8000;
  static constexpr uint16_t kEditEnabled = 0x4000;

  void Init(VDM_SETTINGS* settings, UTG_C* tg);
  int ChkBank(uint8_t msb, uint8_t lsb, uint8_t program);  // program 255: the bank only
  VCE_COMMON* GetVce(uint8_t msb, uint8_t lsb, uint8_t program);
  uint32_t GetVceAttribute(VCE_COMMON* voice);
  VD_C* GetVceDataObj(VCE_COMMON* voice);
  int GetEleBnk(VCE_COMMON* voice, uint8_t velIndex, uint8_t note, BNK_CNDTN* condition,
                GET_ELE* out);
  EACH_SETUP* GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note);
  uint8_t* GetAbsTable(VCE_COMMON* voice, uint16_t number);
  uint8_t* GetOfsTable(VCE_COMMON* voice, uint16_t number);
  uint8_t* GetSvs(VCE_COMMON* voice, uint16_t number);
  uint8_t* GetCntDt(VCE_COMMON* voice, uint16_t number);
  VCE_LFO* GetRgnLfo(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  VCE_PIT* GetRgnPit(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  VCE_AEG* GetRgnAeg(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  VCE_FLT* GetRgnFlt(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk);
  void GetVceInfo(VCE_COMMON* voice, UTG_VCE_INFO* info);
  uint16_t LormidGetSwMd(VCE_COMMON* voice);
  int IsThisPfDmp(VCE_COMMON* voice, VCE_BNK_CMN* bnk);  // 0 damper-resonance bank, else -1

  void RcvMergeMap(unsigned int code);
  int ChkNoSound(uint8_t msb, uint8_t lsb, uint8_t program);
  int GetNoSoundMapBank(uint8_t msb, uint8_t lsb);
  int SendMergeMap(void (*callback)(uint8_t, uint8_t, uint8_t));

  void InitSvdc();
  void DmpEdtVce();
  void SetEdtVce(uint8_t flag);
  void DmpUsrVce();
  void SetUsrVce(uint8_t flag);
  void ChkDelVce(uint8_t msb, uint8_t lsb, uint8_t program);
  void ChgRealtime(unsigned int code);
  void CallRealTimeChg(PART_C* part, unsigned int code);
  void ChkEdtUsrVce(PART_C* part, uint8_t msb, uint8_t lsb, uint8_t program);
  void RcvEditCommand(unsigned int code);

  uint16_t presetCount = 0;
  uint16_t flags = 0;
  PVD_C presets[kMaxPresetSets];
  WD_C waves[kMaxPresetSets];
  VD_SVD_REC singles;
  VD_C* cacheObject = nullptr;
  VCE_COMMON* cacheVoice = nullptr;
  uint8_t mergeMapFlag = 0;
  uint32_t mergeMap[4] = {};
  UTG_C* owner = nullptr;

 private:
  template <typename F>
  void ForEachPart(F f);
  bool PartHasVoice(PART_C* part, VD_C* object);
  void Resend(PART_C* part);
  void ReplayCaptured(uint8_t flag);
};
