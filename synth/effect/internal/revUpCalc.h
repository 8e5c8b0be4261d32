#pragma once

#include <cstdint>

#include "synth/effect/internal/upCalc.h"

namespace weff::rk30 {

// Calculator half of the reverb block: halls, rooms, stages and plates (a comb
// row per type) and the room simulators 9..12, whose combs follow the room's
// width, height and depth. Type 0 is no reverb.
class CRevUpCalc : public CUpCalc {
 public:
  CRevUpCalc();

  void GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) override;
  bool GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) override;
  bool CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value, int16_t offset) override;
  void up_calc(uint8_t index) override;
  void ResetUpc() override;
  void SetTypeUpc(uint16_t type, uint8_t mode) override;
  uint16_t ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) override;

  static constexpr int kAllCoefCount = 45;
  static constexpr int kAllAdrsCount = 27;
  static const uint8_t tar_allc[kAllCoefCount];
  static const uint8_t tar_alla[kAllAdrsCount];

  // Room simulator: variant 0..3 (types 9..12) and its tap-selector offset.
  uint8_t roomVariant = 0;
  uint8_t tapSelectorOffset = 0;

 private:
  void loadAndSendAll();
  void up_rreverb(uint8_t index, uint16_t type);
  void up_rrsmrev(uint8_t index, uint16_t type);
  // Shared by both calculators: indices 2/10, 3, 4, 11, 12 and 14.
  bool commonIndex(uint8_t index, uint16_t type);
  void allPassChain(bool sendAll);
  void roomComb(int comb, bool gain, bool delay);
};

}  // namespace weff::rk30
