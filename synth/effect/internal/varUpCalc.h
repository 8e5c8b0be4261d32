#pragma once

#include <cstdint>
#include <initializer_list>

#include "synth/effect/internal/upCalc.h"

namespace weff::rk30 {

// Calculator half of the variation processor: 43 internal types over four
// register layouts (coefficient registers 109..187, address registers 36..62).
// Each type's calculator comes from the family seam (varFamilies.h); a type
// whose family is not there keeps the words of its initial register set.
class CVarUpCalc : public CUpCalc {
 public:
  CVarUpCalc();

  void GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) override;
  bool GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) override;
  bool CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value, int16_t offset) override;
  void up_calc(uint8_t index) override;
  void ResetUpc() override;
  void SetTypeUpc(uint16_t type, uint8_t mode) override;
  uint16_t ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) override;

  // Helpers the family calculators share.
  // A wet gain scaled by the type's loudness factor (level / 64).
  int16_t cal_adj_var(int32_t x) const;
  // Dry/wet index: 127 with the system connection, else parameter 10.
  uint16_t dryWetIndex() const;
  // LFO waveform registers, list order (gain, pole, centre, offset); they send.
  void set_lfowf(bool shaped, const uint8_t* list);
  void set_lfowf2(const uint8_t* list);
  // Amplitude-modulation depth -127..127 into one register; sends it.
  void set_lfoad(int depth, uint8_t reg);
  // The second LFO at n + 1 times the first (n 0..15, through the ratio registers 109 and
  // 112); sends both. No type's calculator uses it: their register sets hold the ratios.
  void set_lfosf(int n);
  // Sends the listed coefficient registers in list order.
  void sendCoefs(std::initializer_list<uint8_t> regs) {
    SendCoef(static_cast<int>(regs.size()), regs.begin());
  }

  static constexpr int kFirstCoef = 109;
  static constexpr int kCoefCount = 79;
  static constexpr int kFirstAdrs = 36;
  static constexpr int kAdrsCount = 27;

  uint8_t connection = 0;  // 0 insertion, 1 system
  uint16_t levelFactor = 0;

 private:
  void loadAndSendAll();
};

// Curves of the variation calculators: tb_wet (dry/wet, fixed-point words by
// index 0..128) and tb_vol (squared level by 0..127, never below 2^-9 but at 0).
struct VarTables {
  uint16_t wet[129];
  float vol[128];
};

const VarTables& varTables();

}  // namespace weff::rk30
