#pragma once

#include <array>
#include <cstdint>

class DRV_CH_C;

using UTGD_FS = uint32_t;  // sample-rate index 0..4: 11025, 22050, 44100, 48000, 96000 Hz

// One equaliser stage: b0, b1 (Q13), a1 (Q14), then two zero words; the stage
// runs y = b0 x + b1 x[-1] + a1 y[-1].
struct UTG_D_CEQ_COEF {
  int16_t w[5] = {8192, 0, 0, 0, 0};
};

struct UTG_D_CEQ_INPUT {
  uint32_t type;  // 0 flat, 1 low shelf, 2 high shelf
  UTGD_FS fs;
  uint8_t frequency;  // 4..59 address the corner frequencies
  uint8_t gain;       // 0..128, 64 flat
};

// One table of shelf coefficients: 28 corner frequencies x 65 gains (-12..+12 dB).
using CeqShelfTable = std::array<std::array<std::array<int16_t, 3>, 65>, 28>;

// Channel EQ driver of one channel: a bass and a treble shelf from the part's EQ
// (from the drum set-up in the drum variant), kept in the channel record and sent
// on a change; stages beyond the two are flat.
class DRV_CEQ {
 public:
  virtual ~DRV_CEQ() = default;
  virtual void Init(DRV_CH_C* ch, UTGD_FS fs, unsigned char stages);  // slot 0
  virtual void SetKeyOnMono();                                        // 1
  virtual void SetKeyOnLt() { SetKeyOnMono(); }                       // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                            // 3
  virtual void ChgRealTimePtEq();                                     // 4
  virtual void ChgRealTimeSetupInstEq() {}                            // 5

  void CalcCeq1DimCoef(const UTG_D_CEQ_INPUT* input, UTG_D_CEQ_COEF* coef) const;
  void CalcPartBassEq(UTG_D_CEQ_COEF* coef) const;
  void CalcPartTrebleEq(UTG_D_CEQ_COEF* coef) const;
  void SetCeqThru(unsigned char first);

  static const CeqShelfTable tCnvCeqLsfCoef1Dim;
  static const CeqShelfTable tCnvCeqHsfCoef1Dim;

  DRV_CH_C* ch = nullptr;
  UTGD_FS fs = 0;
  uint8_t stages = 0;

 protected:
  void CalcShelf(uint32_t type, uint8_t frequency, uint8_t gain, UTG_D_CEQ_COEF* coef) const;
  // Writes both shelves into the record, flat stages after them.
  void WriteKeyOn(const UTG_D_CEQ_COEF& bass, const UTG_D_CEQ_COEF& treble);
  void Send(const UTG_D_CEQ_COEF& bass, const UTG_D_CEQ_COEF& treble);
};

// Drum voices take their shelves from the drum set-up of the note.
class DRV_CEQ_TQ_DRUM : public DRV_CEQ {
 public:
  void SetKeyOnMono() override;
  void SetKeyOnLt() override { SetKeyOnMono(); }
  void ChgRealTimePtEq() override;
  void ChgRealTimeSetupInstEq() override;

  void CalcSetupInstBassEq(UTG_D_CEQ_COEF* coef) const;
  void CalcSetupInstTrebleEq(UTG_D_CEQ_COEF* coef) const;
};
