#pragma once

#include <string>
#include <vector>

#include "synth/effect/internal/upCalc.h"
#include "synth/effect/internal/upPrm.h"

namespace effecttest {

// Two types behind MSB 1 and 2: every parameter ranges 0..127 with default 10 + i;
// type 1 lets the effect controllers move parameter 3, type 2 lacks parameter 5.
class FakePrm : public weff::rk30::CUpPrm {
 public:
  explicit FakePrm(uint16_t type) {
    static const uint16_t kDefaults[16] = {10, 11, 12, 13, 14, 15, 16, 17,
                                           18, 19, 20, 21, 22, 23, 24, 25};
    static weff::rk30::UpRange full[16];
    static weff::rk30::UpRange gap[16];
    for (int i = 0; i < 16; ++i) full[i] = gap[i] = {0, 127};
    gap[5] = {0, 0};
    if (type == 0) return;
    defaults = kDefaults;
    ranges = type == 2 ? gap : full;
    hasControllable = type == 1;
    controllable = type == 1 ? 3 : 255;
  }
};

// A frame whose signal half copies its input and whose calculator records what
// the frame asks of it, so the frame's sequencing can be checked on its own.
class FakeProcessor : public weff::rk30::CUpCalc {
 public:
  void GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) override {
    FakePrm(ConvertMsbAndLsbToType(msb, lsb)).GetDefAll(out16);
  }
  bool GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) override {
    uint8_t c = 255;
    return FakePrm(ConvertMsbAndLsbToType(msb, lsb)).GetCtrNum(&c) && c == index;
  }
  bool ProcessSef(float** in, float** out, int frames) override {
    ++processCalls;
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) out[c][i] = in[c][i];
    return sounding;
  }
  bool CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value,
                 int16_t offset) override {
    return FakePrm(ConvertMsbAndLsbToType(msb, lsb)).Check(index, value, offset);
  }
  void up_calc(uint8_t index) override { calls.push_back("calc " + std::to_string(index)); }
  void SetSampleRateSef(float rate) override {
    calls.push_back("rate " + std::to_string(static_cast<int>(rate)));
  }
  void ResetUpc() override { calls.push_back("resetUpc"); }
  void SetTypeSef(uint16_t type, uint8_t) override {
    calls.push_back("typeSef " + std::to_string(type));
  }
  void SetTypeUpc(uint16_t type, uint8_t) override {
    calls.push_back("typeUpc " + std::to_string(type));
    FakePrm(type).GetDefAll(parameters);
  }
  uint16_t ConvertMsbAndLsbToType(uint8_t msb, uint8_t) override { return msb <= 2 ? msb : 0; }
  void SetCoefSef(int reg, float coef) override { sentCoefs.push_back({reg, coef}); }
  void SetAdrsSef(int reg, int word) override {
    sentAdrs.push_back({reg, static_cast<float>(word)});
  }

  struct Sent {
    int reg;
    float value;
  };
  std::vector<std::string> calls;
  std::vector<Sent> sentCoefs;
  std::vector<Sent> sentAdrs;
  bool sounding = true;
  int processCalls = 0;
};

}  // namespace effecttest
