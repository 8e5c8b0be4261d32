#pragma once

#include <cstdint>

class DRV_CH_C;
struct UTG_D_CNCTN;

// The six send attenuations of a channel, in record order.
struct UTGD_SND_INFO {
  int16_t dry, reverb, chorus, variation, insertion, individual;
};

// Send driver of one channel: dry level and effect sends of part and drum set-up,
// chosen by the channel's connection.
class DRV_SND {
 public:
  void Init(DRV_CH_C* ch);
  void SetKeyOn(UTG_D_CNCTN* connection);
  void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);
  void ChgRealTimeDryLvl(UTG_D_CNCTN* connection);
  void ChgRealTimeRevSnd(UTG_D_CNCTN* connection);
  void ChgRealTimeChoSnd(UTG_D_CNCTN* connection);
  void ChgRealTimeVarSnd(UTG_D_CNCTN* connection);
  void CalcSnd(UTGD_SND_INFO* info, UTG_D_CNCTN* connection);

  int16_t CalcVceVariableDryLvl() const { return dryOffset; }
  int16_t CalcVceVariableRevSnd();
  int16_t CalcVceVariableChoSnd();
  int16_t CalcVceVariableVarSnd();
  int16_t CalcVceVariableInsSnd() const { return 0; }
  int16_t CalcVceVariableIndivSnd() const { return 0; }
  int16_t ReflectCtrlrDryLvl(UTG_D_CNCTN* connection) const;
  int16_t ReflectCtrlrRevSnd(UTG_D_CNCTN* connection) const;
  int16_t ReflectCtrlrChoSnd(UTG_D_CNCTN* connection) const;
  int16_t ReflectCtrlrVarSnd(UTG_D_CNCTN* connection) const;
  static int16_t ReflectCtrlrInsSnd(UTG_D_CNCTN* connection);
  static int16_t ReflectCtrlrIndivSnd(UTG_D_CNCTN* connection);

  DRV_CH_C* ch = nullptr;
  int16_t dryOffset = 0;
  int16_t drumReverb = 0, drumChorus = 0, drumVariation = 0;
  uint16_t cleared[2] = {};

 private:
  int16_t DrumSend(uint8_t number) const;
  uint8_t PartPrm(int number) const;
};
