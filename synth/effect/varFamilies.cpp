/*
 * Resolves stage tags to functions for CVar::SetTypeSef. A tag without a case gives null, which
 * sends that caller to its fallback chain.
 */
#include "synth/effect/varFamilies.h"

#include "synth/effect/var.h"

namespace weff::rk30 {

VarInputStage varInputStage(VarStage stage) {
  switch (stage) {
    case VarStage::kInputNone:
      return &CVar::CalcInputNone;
    case VarStage::kInputThru:
      return &CVar::CalcInputThru;
    default:
      return nullptr;
  }
}

VarBlockStage varBlockStage(VarStage stage) {
  switch (stage) {
    case VarStage::kNoAlgorithm:
    case VarStage::kNoOutput:
      return &CVar::CalcNothing;
    default:
      return nullptr;
  }
}

VarCalculatorFn varCalculator(VarCalculator) {
  return nullptr;
}

VarCoefStore varCoefStore(uint8_t) {
  // With null for each layout, SetCoefSef only records the value.
  return nullptr;
}

}  // namespace weff::rk30
