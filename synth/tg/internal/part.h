#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/afctdrv.h"
#include "synth/tg/internal/apart.h"
#include "synth/tg/internal/ctrlr.h"
#include "synth/tg/internal/prg.h"
#include "synth/tg/internal/rpn.h"
#include "synth/tg/internal/tagPrm.h"
#include "synth/tg/internal/vkey.h"
#include "synth/tg/internal/vkeyd.h"
#include "synth/tg/internal/vkpc.h"
#include "synth/tg/vdRecords.h"

class TQD_C;
class INT_SETUP;
class UTG_C;

class PART_C;
using TAG_PART_PRM = TAG_PRM<PART_C>;

// The bytes block addressed by index (message type 6).
struct TAG_PART_MPRM {
  uint8_t start;  // index of the first byte
  uint8_t rxSwitch;
  uint8_t count;
  uint8_t defaults[4];
  uint8_t max, min;
};

// One performance part: its parameters, reached by controller, NRPN, RPN,
// multi-part and direct messages through its tables, and the key events it hands to
// its current voice key. Every accepted change reaches the controller state, the
// effect resources or the part's sounding channels.
class PART_C : public APART_C {
 public:
  static constexpr int kParameterCount = 189;
  static constexpr int kBlockSize = 152;  // part number, reset kind, 150 stored values
  static constexpr uint8_t kNoParameter = 255;
  static constexpr uint32_t kNotCapturing = 255;

  // Messages by type: 0 channel, 1 control change, 2 part NRPN, 3 RPN, 4 multi-part,
  // 5 extended multi-part, 6 bytes block, 7 special command, 8 direct.
  void Init(TQD_C* group, uint8_t partNumber, uint8_t indexInGroup, uint8_t reset);
  void InitPartPrm(int number, uint8_t reset) override;
  uint8_t GetPartPrm(int number) override;
  void SetPartPrm(int number, uint8_t value) override;
  void RcvMessage(uint8_t type, uint8_t a, uint8_t b, uint8_t c);
  uint8_t GetMessage(uint8_t type, uint8_t address, uint8_t index);
  uint8_t GetPartMember(uint8_t type, uint8_t address);
  uint8_t GetPartPrmWithTyp(uint8_t type, uint8_t address);
  void OperatePartPrmWithTyp(uint8_t type, uint8_t address, uint8_t value);
  uint8_t GetPartPrmWithTypNt(uint8_t index);
  void OperatePartPrmWithTypNt(uint8_t index, uint8_t value);
  void InitPartPrmNt(uint8_t index, uint8_t reset);
  uint8_t GetPartPrmNt(uint8_t index);
  void SetPartPrmNt(uint8_t index, uint8_t value);
  void CCRcvMsg(uint8_t controller, uint8_t value);
  void RcvSost(uint8_t value);
  void AllCtrlReset();
  void ChkSpCommand(uint8_t command, uint8_t sub, uint8_t value);
  EACH_SETUP* GetSetup(uint8_t note);
  INT_SETUP* GetIntSetup(uint8_t note);
  void CallAllDamp();
  void CallAllKofFunc();
  void CallKofFunc(uint8_t note, uint8_t tag, uint8_t velocity);
  void RmvStkNt(uint8_t note, uint8_t tag);
  void DampWithNtStk();
  void ReKeyOn();

  UTG_C* Tg() const;
  uint8_t Number() const { return block[0]; }

  // Table handlers.
  void InitBasic(const TAG_PART_PRM& p, uint8_t reset);
  void InitPwrOn(const TAG_PART_PRM& p, uint8_t reset);
  void EprDummyR(const TAG_PART_PRM&, uint8_t) {}
  uint8_t GetValueBasic(const TAG_PART_PRM& p) { return block[p.member]; }
  uint8_t GetSus(const TAG_PART_PRM& p);
  uint8_t GetBendSens(const TAG_PART_PRM& p);
  bool EprDummy(const TAG_PART_PRM&) { return true; }
  bool ChkRcv(const TAG_PART_PRM& p) { return block[p.rxSwitch] != 0; }
  int RcvBasic(const TAG_PART_PRM& p, uint8_t v) { return prm::RcvBasic(block, p, v); }
  int RcvWithChk(const TAG_PART_PRM& p, uint8_t v) { return prm::RcvWithChk(block, p, v); }
  int RcvEle(const TAG_PART_PRM& p, uint8_t v);
  int RcvAssMode(const TAG_PART_PRM& p, uint8_t v);
  int RcvPartMode(const TAG_PART_PRM& p, uint8_t v);
  int RcvRxNote(const TAG_PART_PRM& p, uint8_t v);
  int RcvSus(const TAG_PART_PRM& p, uint8_t v);
  int RcvPrtmSw(const TAG_PART_PRM& p, uint8_t v);
  int RcvCcVarSend(const TAG_PART_PRM& p, uint8_t v);
  int RcvBendSens(const TAG_PART_PRM& p, uint8_t v);
  void AftNone(const TAG_PART_PRM&) {}
  void CalcNewVol(const TAG_PART_PRM&) { ctrlr.RcvPartValue(0); }
  void CallNewCutoff(const TAG_PART_PRM&) { ctrlr.RcvPartValue(1); }
  void CallNewPit(const TAG_PART_PRM&) { ctrlr.RcvPartValue(2); }
  void UpdateBendEff(const TAG_PART_PRM&) { ReEvaluate(0); }
  void UpdatePatEff(const TAG_PART_PRM&) { ReEvaluate(1); }
  void UpdateCatEff(const TAG_PART_PRM&) { ReEvaluate(2); }
  void UpdateMWEff(const TAG_PART_PRM&) { ReEvaluate(3); }
  void UpdateAc1Eff(const TAG_PART_PRM&) { ReEvaluate(4); }
  void UpdateAc2Eff(const TAG_PART_PRM&) { ReEvaluate(5); }
  void CalcMWSens(const TAG_PART_PRM&);
  void CallGlideEv(const TAG_PART_PRM&) { ctrlr.RcvGlideEv(); }
  void CallNewPan(const TAG_PART_PRM&);
  void CallNewDry(const TAG_PART_PRM&);
  void CallNewRev(const TAG_PART_PRM&);
  void CallNewCho(const TAG_PART_PRM&);
  void CallNewVar(const TAG_PART_PRM&);
  void CallNewIndiv(const TAG_PART_PRM&);
  void CallDrvHpfFrq(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_CUTOFF); }
  void CallDrvReso(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_RESONANCE); }
  void CallDrvPmd(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_PMD); }
  void CallDrvLfoFrq(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_LFO_FREQUENCY); }
  void CallDrvLfoDly(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_LFO_DELAY); }
  void CallDrvAegAtk(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_AEG_ATTACK); }
  void CallDrvAegDcy(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_AEG_DECAY); }
  void CallDrvAegRls(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_AEG_RELEASE); }
  void CallDrvPegAtk(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_PEG_ATTACK); }
  void CallDrvPegRls(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_PEG_RELEASE); }
  void CallDrvChEq(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_PART_EQ); }
  void CallDrvPrtmTime(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_PORTAMENTO_TIME); }
  void CallDrvCat(const TAG_PART_PRM&) { afctdrv.AfctPart(AFCT_CHANNEL_PRESSURE); }
  void AftRcvBankMSB(const TAG_PART_PRM& p) { prg.RcvMsg(0, block[p.member]); }
  void AftRcvBankLSB(const TAG_PART_PRM& p) { prg.RcvMsg(1, block[p.member]); }
  void AftRcvPrgChg(const TAG_PART_PRM& p) { prg.RcvMsg(2, block[p.member]); }
  void AftRcvPartMode(const TAG_PART_PRM& p) { prg.RcvMsg(3, block[p.member]); }
  void AftRcvRxCh(const TAG_PART_PRM&);
  void DampAftRcv(const TAG_PART_PRM&) { curVkey->AllDmp(); }
  void AftRcvMnPrty(const TAG_PART_PRM&);
  void AftRcvPrtmMd(const TAG_PART_PRM&) { curVkey->GetOthrEvt(0); }
  void AftRcvSus(const TAG_PART_PRM&);

  static const std::array<TAG_PART_PRM, kParameterCount> partXprTbl;
  static const TAG_PART_MPRM partMxprTbl[1];
  static const std::array<uint8_t, 128> tConvertIf2PtMemCc;
  static const std::array<uint8_t, 128> tConvertIf2PtMemNrpn;
  static const std::array<uint8_t, 128> tConvertIf2PtMemRpn;
  static const std::array<uint8_t, 128> tConvertIf2PtMemMlt;
  static const std::array<uint8_t, 128> tConvertIf2PtMemMltEx;
  // By message type; null: the address is the parameter number or no parameter.
  static const std::array<const std::array<uint8_t, 128>*, 9> ptGetPrmNum;
  static const int8_t tCnv4bitTo8bit[16];

  uint8_t block[kBlockSize] = {};  // part number, reset kind, then the stored values
  TQD_C* group = nullptr;
  uint32_t stackCount = kNotCapturing;
  KEYC_KON_PRM stack[128] = {};
  uint8_t sostenutoLatch = 0;  // bit 7 set: hold latched by sostenuto; bits 0-6 the hold saved
  uint32_t curKind = 4;
  VKEY_C* vkeyNormal = nullptr;
  VKEY_C* vkeyDrum = nullptr;
  VKEY_C* vkeyPiano = nullptr;
  VKEY_C* curVkey = nullptr;
  PRG_C prg;
  CTRLR_C ctrlr;
  RPN_C rpn;
  AFCTDRV_C afctdrv;
  VKEY_C nullKey;
  VKEYN_C normalKey;
  VKEYD_C drumKey;
  VKPC_C pianoKey;
  uint8_t indexInGroup = 0;
  uint8_t flags = 0;          // bit 0: marked by the voice data's deleted-voice check
  uint16_t chCount = 0;       // channels the part holds
  uint8_t lowestNote = 0xFF;  // protected lowest note; 0xFF stale, 0xFE none

 private:
  // The parameter of an address, or kNoParameter; addresses of 128 and more never map.
  uint8_t ParameterOf(uint8_t type, uint8_t address) const;
  void Apply(int number, uint8_t value);
  void ReEvaluate(uint8_t source) { ctrlr.RcvCtrlrValue(source, 0x7FFF, 0); }
  // The stored byte of a parameter, without its read rule (receive switches).
  uint8_t Switch(int number) const { return block[partXprTbl[number].member]; }
  template <typename F>
  void ForEachVkey(F f);
};

// Part parameter numbers the other objects read.
namespace part_prm {
inline constexpr int kElementReserve = 10, kBankMsb = 11, kBankLsb = 12, kProgram = 13,
                     kRxChannel = 14, kMonoPoly = 15, kAssignMode = 16, kPartMode = 17,
                     kNoteShift = 18, kDetuneHigh = 19, kDetuneLow = 20, kVolume = 21, kPan = 24,
                     kCutoff = 34, kMwLfoPitch = 42, kAc1Number = 92, kAc2Number = 99,
                     kExpression = 131, kHold = 136, kPortamentoSwitch = 137, kSoftPedal = 138,
                     kFineMsb = 168, kFineLsb = 169, kCoarse = 170, kModRangeMsb = 171,
                     kModRangeLsb = 172, kGlideValue = 176, kGlideRange = 177, kGlideTimeUp = 178,
                     kGlideTimeBack = 179;
// The message numbers 3-7 reach the stored pan and send levels.
inline constexpr int kPanMessage = 3, kDryMessage = 4, kReverbMessage = 5, kChorusMessage = 6,
                     kVariationMessage = 7;
inline constexpr int kLfoRate = 31, kLfoDepth = 32, kLfoDelay = 33;
inline constexpr int kEgAttack = 36, kEgDecay = 37, kEgRelease = 38;
inline constexpr int kSoftDepth = 173;
inline constexpr int kPortamentoTime = 107;
}  // namespace part_prm
