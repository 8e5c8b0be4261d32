#pragma once

#include <array>
#include <cstdint>

class DRV_CH_C;
class DRV_RND;
class UTG_C;
struct UTG_D_CNCTN;

// Pan driver of one channel: the pans of voice data, drum set-up and part as a
// left and right attenuation by a constant-power law, or a random pan.
class DRV_PAN {
 public:
  void Init(DRV_CH_C* ch, UTG_C* tg, DRV_RND* random);
  void SetKeyOn(UTG_D_CNCTN* connection);
  void SetKeyOnLt(UTG_D_CNCTN* connection);
  void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);
  void ChgRealTimePan(UTG_D_CNCTN* connection);
  void ReflectCtrlrPan(short pan, UTG_D_CNCTN* connection);
  void ReflectCtrlrPanRndm(short value, UTG_D_CNCTN* connection);
  int16_t CalcVceFixedPan();
  int16_t ReflectVceVariablePan(short fixed, UTG_D_CNCTN* connection);
  int16_t ReflectPanScaling(short pan);
  int16_t ReflectDrumSetupPan(short pan, UTG_D_CNCTN* connection);

  // Attenuation of one side for a pan position.
  static const std::array<uint8_t, 128> tCnvPanLevel;

  DRV_RND* random = nullptr;
  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  uint32_t randomFlag = 0;
  int16_t fixedOrRandom = 0;
  uint16_t panInUse = 64;
  int16_t left = 0;
  int16_t right = 0;

 private:
  uint8_t PartPan() const;
};
