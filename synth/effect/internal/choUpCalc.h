#pragma once

#include <cstdint>

#include "synth/effect/internal/upCalc.h"

namespace weff::rk30 {

// Calculator half of the chorus block: chorus, three-phase (celeste) and flanger
// types, internal types 1..17; 0 is no effect.
class CChoUpCalc : public CUpCalc {
 public:
  CChoUpCalc();

  void GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) override;
  bool GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) override;
  bool CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value, int16_t offset) override;
  void up_calc(uint8_t index) override;
  void ResetUpc() override;
  void SetTypeUpc(uint16_t type, uint8_t mode) override;
  uint16_t ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) override;

  // Output level scaled by the type's loudness factor (factor / 64).
  uint16_t cal_adj_cho(uint16_t x) const;

  static constexpr int kAllCoefCount = 28;
  static constexpr int kAllAdrsCount = 10;
  static const uint8_t tac_allc[kAllCoefCount];
  static const uint8_t tac_alla[kAllAdrsCount];

  uint16_t levelFactor = 0;

 private:
  void loadAndSendAll();
  void up_cchorus(uint8_t index, bool threePhase);
  void up_cflange(uint8_t index);
  void delayAddresses(bool flanger);
  void equaliser();
};

}  // namespace weff::rk30
