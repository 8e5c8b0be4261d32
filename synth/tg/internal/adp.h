#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/apart.h"
#include "synth/tg/internal/tagPrm.h"

class UTG_C;
class ADP_C;

// Setting record of the audio-input part, read byte by byte by the effect resources.
struct AD_PART_SETTING {
  uint8_t reserved;
};

using TAG_ADP_PRM = TAG_PRM<ADP_C>;

// Record numbers of the audio-input part; several numbers share one stored value.
enum ADP_MEMBER : uint8_t {
  kAdpPartNumber = 0,
  kAdpReset = 1,
  kAdpVolume = 2,
  kAdpPan = 3,
  kAdpDry = 4,
  kAdpRev = 5,
  kAdpCho = 6,
  kAdpVar = 7,
  kAdpInput3 = 11,
  kAdpRxCh = 12,
  kAdpPcRx = 19,
  kAdpMute = 21,
  kAdpAssign1 = 26,
  kAdpAssign2 = 27,
  kAdpMonoStereo = 28,
  kAdpIndiv = 29,
  kAdpExpression = 32,
  kAdpInputLevel = 36,
  kAdpAttenuation = 37,
  kAdpRecordCount = 38,
  kAdpNone = 39,
};

// The audio-input part (part 17, part byte E0H): no notes, only the level, pan and
// sends under which the effect resources would mix the external input.
class ADP_C : public APART_C {
 public:
  void Init(UTG_C* tg, uint8_t partNumber, const AD_PART_SETTING* setting);
  // Types: 0 program change, 1 control change, 2 A/D address, 3 extended address,
  // 4 record number.
  void RcvMessage(uint8_t type, uint8_t address, uint8_t value);
  uint8_t GetMessage(uint8_t type, uint8_t address);
  void InitPartPrm(int number, uint8_t reset) override;
  uint8_t GetPartPrm(int number) override;
  void SetPartPrm(int number, uint8_t value) override;
  void OperateAdPartPrmWithXPARA(uint8_t record, uint8_t value);

  // Record handlers.
  void InitBasic(const TAG_ADP_PRM& p, uint8_t reset) { prm::InitBasic(bytes, p, reset); }
  void InitPwrOn(const TAG_ADP_PRM& p, uint8_t reset);
  void InitNone(const TAG_ADP_PRM&, uint8_t) {}
  void InitTell(const TAG_ADP_PRM& p, uint8_t reset);
  uint8_t GetValue(const TAG_ADP_PRM& p) { return bytes[p.member]; }
  bool ChkAlways(const TAG_ADP_PRM&) { return true; }
  int RcvBasic(const TAG_ADP_PRM& p, uint8_t v) { return prm::RcvBasic(bytes, p, v); }
  int RcvWithChk(const TAG_ADP_PRM& p, uint8_t v) { return prm::RcvWithChk(bytes, p, v); }
  int RcvCcVarSend(const TAG_ADP_PRM& p, uint8_t v);
  void AftNone(const TAG_ADP_PRM&) {}
  void AftRcvVol(const TAG_ADP_PRM&);
  void AftRcvPan(const TAG_ADP_PRM&);
  void CallNewDry(const TAG_ADP_PRM&);
  void CallNewRev(const TAG_ADP_PRM&);
  void CallNewCho(const TAG_ADP_PRM&);
  void CallNewVar(const TAG_ADP_PRM&);
  void CallMute(const TAG_ADP_PRM&);
  void CallMS(const TAG_ADP_PRM&);
  void CallNewIndiv(const TAG_ADP_PRM&);
  void AftRcvRxCh(const TAG_ADP_PRM&);

  static const std::array<TAG_ADP_PRM, kAdpRecordCount> tAdpPrm;
  static const std::array<uint8_t, 128> tConvertIf2AdpMemPart;  // A/D address to record
  static const std::array<uint8_t, 128> tConvertIf2AdpMemCc;    // controller to record
  static constexpr int kStoreCount = 27;

  uint8_t bytes[kStoreCount] = {};
  UTG_C* owner = nullptr;
  const AD_PART_SETTING* setting = nullptr;
  uint8_t assignValue[2] = {};

 private:
  void TellResources(uint8_t record);
  void Operate(uint8_t record, uint8_t value);
};

extern const AD_PART_SETTING tAdpSetting;
