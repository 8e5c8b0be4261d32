#pragma once

#include <cstdint>

#include "synth/effect/internal/weffIF.h"

namespace weff::rk30 {

inline constexpr uint32_t kWeffOk = 0;
inline constexpr uint32_t kWeffNotSupported = 0x80000001u;
inline constexpr uint32_t kWeffBadArgument = 0x80000002u;

// The filter designs set_iir builds. Effect rows store these numbers, so they stay;
// 1 or 2 at the end is the filter's order.
enum UpFilter : int {
  kUpLowPass1 = 0,
  kUpHighPass1 = 1,
  kUpLowShelf1 = 2,
  kUpHighShelf1 = 3,
  kUpLowPass2 = 4,
  kUpHighPass2 = 5,
  kUpLowShelf2 = 6,
  kUpHighShelf2 = 7,
  kUpBandPass2 = 8,
  kUpNotch2 = 9,
  kUpPeak2 = 10,
  kUpGainOnly = 11,
  kUpNoFilter = 12,  // every word 0, as for any number past the last
  // Further numbers of the first-order high shelf.
  kUpHighShelf1First = 13,
  kUpHighShelf1Last = 17,
  // The first-order low shelf 3 dB up; the chorus block uses the first number, the
  // variation block the second.
  kUpLowShelf1Raised = 18,
  kUpLowShelf1RaisedToo = 19,
};

// The frame of every effect processor. It models a fixed-point effect DSP: the
// calculator half (derived calculators) turns a type and 16 parameters into a
// register file of 10-bit coefficient words and delay-address words; the signal
// half (concrete processors) receives each register as it changes, converted to a
// float or a delay offset, and renders audio. The frame receives parameters, mutes
// the processor for 43 ms around a type change and stops rendering once silent.
class CUpCalc : public CWeffIF {
 public:
  CUpCalc();
  ~CUpCalc() override = default;

  uint32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) override;
  uint32_t Reset() override;
  uint32_t SetSampleRate(float rate) override;
  uint32_t SetParameter(int kind, int index, float value) override;
  uint32_t GetParameter(int kind, int index, float* out) override;
  uint32_t SetDmiParameter(int kind, int index, int16_t value) override;
  uint32_t GetDmiParameter(int kind, int index, int16_t* out) override;
  // Audio thread: no allocation. Scales the inputs in place.
  uint32_t Process(float** in, float** out, int frames) override;

  // Calculator half.
  virtual void GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) = 0;
  virtual bool GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) = 0;
  // Signal half: renders one block; true while the output still sounds.
  virtual bool ProcessSef(float** in, float** out, int frames) = 0;
  virtual bool CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value,
                         int16_t offset) = 0;
  // Recomputes the registers that depend on parameter index; 255 recomputes all
  // with sends suppressed, the caller sending the full lists afterwards.
  virtual void up_calc(uint8_t index) = 0;
  virtual void SetSampleRateSef(float rate) = 0;
  virtual void ResetUpc() = 0;
  virtual void SetTypeSef(uint16_t type, uint8_t mode) = 0;
  virtual void SetTypeUpc(uint16_t type, uint8_t mode) = 0;
  virtual uint16_t ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) = 0;
  virtual void SetCoefSef(int reg, float coef);
  virtual void SetAdrsSef(int reg, int word);

  // Re-derives one effective parameter from its raw value and controller offset.
  void SetUprm(uint8_t index);
  // Moves *current toward target by at most step; true once it stands there.
  static bool InterpolateLevel(float* current, float target, float step);
  static bool CheckAloud(float** buffers, float threshold, int frames);
  // The signal halves' silence rule: true while the block is audible or fewer than
  // `limit` + 1 quiet samples have passed since the last audible one. Audible input
  // counts too, so that a short sound into a long-quiet processor keeps it running
  // until its delayed output arrives.
  static bool StillSounding(float** in, float** out, int frames, int32_t* quietCount,
                            int32_t limit);
  static void* AlignMemory(void* p, int alignment);
  // Pass the listed registers to the signal half, in list order.
  void SendCoef(int count, const uint8_t* list);
  void SendAdrs(int count, const uint8_t* list);
  static float ConvertCoef(int row, int reg, uint16_t word);

  uint16_t& coef(int n) { return registers[n & 0xFF]; }
  uint16_t& adrs(int n) { return registers[kAdrsBase + (n & 0x3F)]; }

  // Coefficient builders (upBuilders.cpp). Register lists name coefficient or
  // address registers; builders that send say so.
  uint16_t cal_dly100(uint32_t x) const;  // 10 us units to samples
  uint16_t cal_dly10(uint32_t x) const;   // 0.1 ms units to samples
  static uint16_t cal_fb(uint16_t x);
  static uint16_t cal_fb_cho(uint16_t x);
  // Comb delays and taps of four groups; sends nothing.
  void set_combd(uint16_t spread, uint16_t row, const uint8_t* list);
  // Comb gains (input, current, previous) of four combs; sends nothing.
  void set_combg(uint16_t time, uint16_t row, const uint8_t* list);
  // Four all-pass stages, words and delay addresses; sends nothing.
  void set_apf(uint16_t active, uint16_t fourthOwnDelay, uint16_t row, uint16_t shiftBits,
               const uint8_t* coefList, const uint8_t* addrList);
  // IIR design into 3 (first order) or 5 words; sends them.
  void set_iir(int orderMode, int filter, uint16_t freq, uint16_t gain, uint16_t q,
               const uint8_t* list);
  void set_fir(int type, uint16_t amount, uint16_t gain, const uint8_t* list);
  void set_lfo(uint16_t rate, const uint8_t* list);
  void set_lfoph(uint16_t x, const uint8_t* list);
  void set_lfopd(uint16_t x, const uint8_t* list);

  static constexpr int kAdrsBase = 192;

  bool aloud = true;
  bool ringing = true;
  bool typeDirty = false;
  uint8_t typeMsb = 0;
  uint8_t typeLsb = 0;
  uint8_t mode = 0;
  uint16_t rawParameters[16] = {};
  int16_t controllerOffsets[16] = {};
  float currentLevel = 0.0f;
  float targetLevel = 0.0f;
  float levelStep;
  uint16_t internalType = 0;
  uint16_t parameters[16] = {};  // effective values read by up_calc
  uint16_t registers[256] = {};  // 0..191 coefficient words, 192..255 address words
  uint16_t memoryConstants[2] = {0x6000, 0x8000};
  bool sendSuppressed = false;
  uint8_t coefLayout = 0;
  int32_t sampleRate = 44100;

 private:
  void switchType();
  void applyParameter(uint8_t index);
};

}  // namespace weff::rk30
