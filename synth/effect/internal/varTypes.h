#pragma once

#include <cstdint>

// The variation processor's type table: for each of the 43 internal types its
// register layout, initial register set, loudness, controllable parameter,
// calculator and three rendering stages. Shared by the calculator and the signal
// half, so one row says everything a type needs.
namespace weff::rk30 {

inline constexpr uint16_t kVarTypeCount = 44;  // 0 (none) .. 43

// Rendering stages, in the order of the processor's stage slots.
enum class VarStage : uint8_t {
  kInputNone,
  kInputThru,
  kNoAlgorithm,
  kNoOutput,
  kInputMod,
  kChorus,
  kChorus3,
  kSymphonic,
  kRotary,
  kAutoPan,
  kDelay,
  kInputPhaser,
  kPhaser,
  kOutputPhaser,
  kInputErf,
  kOutputDst,
  kEarlyRef,
  kDistortion,
  kOutputErf,
  kInputRev,
  kReverb,
  kOutputRev,
  kInputWah,
  kAutoWah,
  kOutputWah,
};

enum class VarCalculator : uint8_t {
  kNone,
  kChorus,  // variant 1: with the third tap
  kFlange,
  kSympho,
  kRotsp,
  kTreml,
  kPan,
  kDlyLcr,
  kDlyLr,
  kEcho,
  kCrsDly,
  kEq,
  kPhasr1,
  kPhasr2,
  kEr,
  kDist,
  kAmpSim,
  k3BndEq,
  kReverb,
  kWah,
  kKara,
};

struct VarTypeInfo {
  uint8_t vsel;   // register layout 0..3
  uint8_t vtyp;   // type number within the layout
  uint8_t set;    // initial register set
  uint8_t level;  // loudness factor, 64 = unity
  uint8_t ctl;    // controllable parameter, 1-based; 0 none
  VarCalculator calculator;
  uint8_t variant;
  VarStage input;
  VarStage algorithm;
  VarStage output;
};

// The row of a type; types above 43 read as type 0.
const VarTypeInfo& varTypeInfo(uint16_t type);

uint16_t varConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb);
void ConvertVariationTypeToVselAndVtyp(uint16_t type, uint8_t* vsel, uint8_t* vtyp);
uint16_t ConvertVselAndVtypToVariationType(uint8_t vsel, uint8_t vtyp);

}  // namespace weff::rk30
