/*
 * Three lookups turn plain enum ids into function pointers, so code that holds a type's ids can
 * run its stages and calculator without naming the family. The functions keep no state and depend
 * on nothing but their argument. Input and block stages share the one VarStage enum but have
 * different signatures, so each lookup knows its own share of the ids and answers null for the
 * other's. A new family needs its header included here, plus a case for each of its ids in the
 * lookup that fits the function's signature.
 */
#include "synth/effect/internal/varFamilies.h"

#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varAutoWah.h"
#include "synth/effect/internal/varChorus.h"
#include "synth/effect/internal/varDelay.h"
#include "synth/effect/internal/varDistortion.h"
#include "synth/effect/internal/varEarlyRef.h"
#include "synth/effect/internal/varLayout0.h"
#include "synth/effect/internal/varPhaser.h"
#include "synth/effect/internal/varReverb.h"
#include "synth/effect/internal/varRotary.h"

namespace weff::rk30 {

VarInputStage varInputStage(VarStage stage) {
  switch (stage) {
    case VarStage::kInputNone:
      // These two come from CVar itself, not from a family file. They fit the pointer type only as
      // static members, since a non-static member has another kind of address.
      return &CVar::CalcInputNone;
    case VarStage::kInputThru:
      return &CVar::CalcInputThru;
    case VarStage::kInputMod:
      return &CalcInputMod;
    case VarStage::kInputPhaser:
      return &CalcInputPhaser;
    case VarStage::kInputErf:
      return &CalcInputErf;
    case VarStage::kInputRev:
      return &CalcInputRev;
    case VarStage::kInputWah:
      return &CalcInputWah;
    // Block stage ids such as kChorus also end here, so an id passed to the wrong lookup gives
    // null and not a function of the wrong shape.
    default:
      return nullptr;
  }
}

VarBlockStage varBlockStage(VarStage stage) {
  switch (stage) {
    // Both ids give a real function, so a type that has no algorithm or no output stage on purpose
    // stays distinct from an id with no case, which gives null.
    case VarStage::kNoAlgorithm:
    case VarStage::kNoOutput:
      return &CVar::CalcNothing;
    case VarStage::kChorus:
      return &CalcChorus;
    case VarStage::kChorus3:
      return &CalcChorus3;
    case VarStage::kSymphonic:
      return &CalcSymphonic;
    case VarStage::kRotary:
      return &CalcRotary;
    case VarStage::kAutoPan:
      return &CalcAutoPan;
    case VarStage::kDelay:
      return &CalcDelay;
    case VarStage::kPhaser:
      return &CalcPhaser;
    case VarStage::kOutputPhaser:
      return &CalcOutputPhaser;
    case VarStage::kEarlyRef:
      return &CalcEarlyRef;
    case VarStage::kOutputErf:
      return &CalcOutputErf;
    case VarStage::kDistortion:
      return &CalcDistortion;
    case VarStage::kOutputDst:
      return &CalcOutputDst;
    case VarStage::kReverb:
      return &CalcReverb;
    case VarStage::kOutputRev:
      return &CalcOutputRev;
    case VarStage::kAutoWah:
      return &CalcAutoWah;
    case VarStage::kOutputWah:
      return &CalcOutputWah;
    default:
      return nullptr;
  }
}

VarCalculatorFn varCalculator(VarCalculator calculator) {
  switch (calculator) {
    case VarCalculator::kChorus:
      return &up_vchorus;
    case VarCalculator::kFlange:
      return &up_vflange;
    case VarCalculator::kSympho:
      return &up_vsympho;
    case VarCalculator::kRotsp:
      return &up_vrotsp;
    case VarCalculator::kTreml:
      return &up_vtreml;
    case VarCalculator::kPan:
      return &up_vpan;
    case VarCalculator::kDlyLcr:
      return &up_vdlylcr;
    case VarCalculator::kDlyLr:
      return &up_vdlylr;
    case VarCalculator::kEcho:
      return &up_vecho;
    case VarCalculator::kCrsDly:
      return &up_vcrsdly;
    case VarCalculator::kEq:
      return &up_veq;
    case VarCalculator::kPhasr1:
      return &up_vphasr1;
    case VarCalculator::kPhasr2:
      return &up_vphasr2;
    case VarCalculator::kEr:
      return &up_ver;
    case VarCalculator::kDist:
      return &up_vdist;
    case VarCalculator::kAmpSim:
      return &up_vampsim;
    case VarCalculator::k3BndEq:
      return &up_v3bndeq;
    case VarCalculator::kReverb:
      return &up_vreverb;
    case VarCalculator::kWah:
      return &up_vwah;
    case VarCalculator::kKara:
      return &up_vkara;
    // A null here has to be tested before the call, as calling through a null function pointer is
    // undefined.
    default:
      return nullptr;
  }
}

}  // namespace weff::rk30
