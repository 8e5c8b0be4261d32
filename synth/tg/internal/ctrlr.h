#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/cTimer.h"

class PART_C;

// A part's controller state: the latest value of each controller source, turned
// into contributions to amplitude, cutoff, pitch and the three LFO depths, summed
// and passed to the part's sounding channels once per 10 ms tick; the part-level
// volume, cutoff and pitch; and the glide.
class CTRLR_C {
 public:
  // Sources: 0 bend, 1 poly pressure, 2 channel pressure, 3 wheel, 4 and 5 assignable.
  static constexpr int16_t kReEvaluate = 0x7FFF;
  static constexpr uint16_t kAmp = 0x8000, kFlt = 0x4000, kPitch = 0x2000, kLfoPitch = 0x1000,
                            kLfoFlt = 0x0800, kLfoAmp = 0x0400, kPolyActive = 0x0200, kExt = 0x0100,
                            kGlide = 0x0080;

  void Init(PART_C* part, uint8_t reset);
  void RcvCtrlrValue(uint8_t source, int16_t value, uint8_t note);
  void RcvPartValue(uint8_t kind);  // 0 volume, 1 cutoff, 2 pitch
  void RcvGlideEv();
  // Kinds: 0 and 255 amplitude, 252 with and 254 without the extended terms, 1 cutoff,
  // 2 pitch, 253 pitch with the note shift, 3-5 LFO pitch, cutoff and amplitude depth.
  int GetPartValue(uint8_t kind, uint8_t note);
  int GetPartVol(uint8_t note);
  int GetPartInstAmp(uint8_t note, int base);
  int GetPartFlt(uint8_t note);
  int GetPartPitch(uint8_t note, uint8_t kind);
  int GetPartPmd(uint8_t note);
  int GetPartCmd(uint8_t note);
  int GetPartAmd(uint8_t note);
  int16_t GetCtrlrValue(uint8_t source, uint8_t note);
  void Periodic();

  // Attenuation (0.375 dB units) of amplitude control g (row, 64 none) at value x.
  static const std::array<std::array<int16_t, 128>, 128> tCnvtAmpToDb;
  // Per source, the part parameters of amplitude, filter and pitch control, the
  // three LFO depths and the extended control.
  static const uint8_t ptCmnd[6][7];

  // Contribution slots, by destination.
  enum Dest { kDestAmp, kDestFlt, kDestPitch, kDestLfoPitch, kDestLfoFlt, kDestLfoAmp, kDestExt };

  uint16_t mask = 0;
  int16_t bend = 0;
  uint8_t polyPressure[62] = {};  // notes 36..97
  uint8_t chPressure = 0, modWheel = 0, ac1 = 0, ac2 = 0;
  int16_t contribution[5][7] = {};  // bend, channel pressure, wheel, AC1, AC2
  int partVol = 0, partPitch = 0, partFlt = 0;
  int sumAmp = 0, sumPitch = 0, sumFlt = 0, sumExt = 0;
  int16_t lfoPitchDepth = 0, lfoFltDepth = 0, lfoAmpDepth = 0;
  int glidePosition = 0, glideTarget = 0, glideStep = 0;  // hundredths of a cent
  CTimer timer;
  PART_C* part = nullptr;

 private:
  int16_t* Block(uint8_t source);
  uint8_t Prm(int number) const;
  void SetBend(bool reEvaluate);
  void SetByte(uint8_t source, bool reEvaluate);
  void SetPoly(uint8_t note, int16_t value);
  // A note's own pressure terms (parts in normal mode with the active bit).
  bool PolyTerms(uint8_t note, int16_t* terms);
  int Sum(int dest) const;
  static int LfoDepth(int dest, int sum);
};
