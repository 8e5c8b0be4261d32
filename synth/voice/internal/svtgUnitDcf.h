#pragma once

#include <cstdint>

struct VTG_VR_DCF_UNIT;

namespace wsyn::sopw::svtg {

class CSvtgCmn;

// A voice's filter unit: per page turns cutoff, cutoff envelope and LFO into the
// coefficients of a two-integrator low-pass and leaves them, with its state, in its
// lane of the common filter stage.
class CSvtgUnitDcf {
 public:
  void Initialize(CSvtgCmn* common, int unitIndex);
  void SetupKeyOn(const VTG_VR_DCF_UNIT* record, bool wide, bool connection, int32_t ceg,
                  int32_t cmDown, int32_t cmUp);
  void SetupParameter(int32_t ceg, int32_t cmDown, int32_t cmUp);
  void ProcessPage(int lane);
  void UpdateCutoff();
  void UpdateCutoffRate();
  void UpdateResonance();

  // The coefficient of a cutoff in pitch units: about 2^(c/65536) / 65536.
  static float CutoffCoefficient(int32_t c);
  // Limit table of a type group and range, indexed by 32 minus the resonance index.
  static const uint16_t* LimitTable(int32_t type, bool wide);

  CSvtgCmn* common = nullptr;
  int32_t pageLength = 64;
  float invPageLength = 1.0f / 64.0f;
  int32_t type = 0;
  uint8_t firstUnit = 1;
  float inputGain = 1.0f;
  float outputGain = 1.0f;
  float inputScale = 0.0f;
  float q = 2.0f;
  float f1Start = 0.0f, f1End = 0.0f, f2Start = 0.0f, f2End = 0.0f;
  float stateA = 0.0f, stateB = 0.0f;
  const VTG_VR_DCF_UNIT* record = nullptr;
  const int32_t* decayTable = nullptr;
  const int32_t* pitchOffset = nullptr;
  uint8_t fixedFirst = 0;
  int32_t current = 0, cutoffStep = 0, target = 0;
  int32_t ceiling = 0x100000;
  int32_t floor = 0x80000;
  int32_t floorSetting = 0x80000;
  int32_t resonanceLimit = 0;
  int16_t resonanceThreshold = 0x7FFF;
  const uint16_t* limitTable = nullptr;
  int32_t wideAddend = 0;
  uint8_t cegEnable = 0, cmEnable = 0;

 private:
  float coefficient(int32_t ceg, int32_t cmDown, int32_t cmUp) const;
};

}  // namespace wsyn::sopw::svtg
