/*
 * Holds the constant table that describes each variation type and converts between the three ways
 * of naming one: the MSB and LSB pair, the internal number, and the layout with its own type
 * number. The internal number is simply the row's position, and the converters rely on that with
 * literal row numbers and offsets. The calculator takes a row by way of varTypeInfo and draws the
 * register set, level and calculator from it. Names that are not recognised end up at type 0,
 * which has no calculator.
 */
#include "synth/effect/internal/varTypes.h"

namespace weff::rk30 {

namespace {

using C = VarCalculator;
using S = VarStage;

// Rows are grouped by layout: 0..21 for layout 0, 22..23 for 1, 24..31 for 2 and 32..43 for 3.
// Inserting or moving a row shifts the numbers used by both converters below. The array size is
// fixed, so a row too few would compile and leave a zeroed last entry.
constexpr VarTypeInfo kTypes[kVarTypeCount] = {
    {0, 0, 0, 0, 0, C::kNone, 0, S::kInputThru, S::kNoAlgorithm, S::kNoOutput},
    {0, 1, 1, 45, 0, C::kNone, 0, S::kInputThru, S::kNoAlgorithm, S::kNoOutput},
    {0, 2, 2, 63, 10, C::kChorus, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 3, 2, 63, 10, C::kChorus, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 4, 2, 63, 10, C::kChorus, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 5, 3, 48, 10, C::kChorus, 1, S::kInputMod, S::kChorus3, S::kNoOutput},
    {0, 6, 3, 48, 10, C::kChorus, 1, S::kInputMod, S::kChorus3, S::kNoOutput},
    {0, 7, 3, 48, 10, C::kChorus, 1, S::kInputMod, S::kChorus3, S::kNoOutput},
    {0, 8, 4, 45, 10, C::kFlange, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 9, 4, 45, 10, C::kFlange, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 10, 5, 37, 10, C::kSympho, 0, S::kInputMod, S::kSymphonic, S::kNoOutput},
    {0, 11, 6, 56, 1, C::kRotsp, 0, S::kInputMod, S::kRotary, S::kNoOutput},
    {0, 12, 7, 56, 1, C::kTreml, 0, S::kInputMod, S::kAutoPan, S::kNoOutput},
    {0, 13, 8, 45, 1, C::kPan, 0, S::kInputMod, S::kAutoPan, S::kNoOutput},
    {0, 14, 9, 45, 10, C::kDlyLcr, 0, S::kInputMod, S::kDelay, S::kNoOutput},
    {0, 15, 9, 45, 10, C::kDlyLr, 0, S::kInputMod, S::kDelay, S::kNoOutput},
    {0, 16, 10, 45, 10, C::kEcho, 0, S::kInputMod, S::kDelay, S::kNoOutput},
    {0, 17, 10, 45, 10, C::kCrsDly, 0, S::kInputMod, S::kDelay, S::kNoOutput},
    {0, 18, 1, 45, 0, C::kEq, 0, S::kInputMod, S::kNoAlgorithm, S::kNoOutput},
    {0, 19, 2, 63, 10, C::kChorus, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {0, 20, 3, 48, 10, C::kChorus, 1, S::kInputMod, S::kChorus3, S::kNoOutput},
    {0, 21, 4, 45, 10, C::kFlange, 0, S::kInputMod, S::kChorus, S::kNoOutput},
    {1, 1, 11, 45, 10, C::kPhasr1, 0, S::kInputPhaser, S::kPhaser, S::kOutputPhaser},
    {1, 2, 12, 45, 10, C::kPhasr2, 0, S::kInputPhaser, S::kPhaser, S::kOutputPhaser},
    {2, 1, 13, 45, 10, C::kEr, 1, S::kInputErf, S::kEarlyRef, S::kOutputErf},
    {2, 2, 13, 45, 10, C::kEr, 2, S::kInputErf, S::kEarlyRef, S::kOutputErf},
    {2, 3, 13, 45, 10, C::kEr, 3, S::kInputErf, S::kEarlyRef, S::kOutputErf},
    {2, 4, 13, 45, 10, C::kEr, 4, S::kInputErf, S::kEarlyRef, S::kOutputErf},
    {2, 5, 14, 63, 1, C::kDist, 5, S::kInputErf, S::kDistortion, S::kOutputDst},
    {2, 6, 14, 63, 1, C::kDist, 6, S::kInputErf, S::kDistortion, S::kOutputDst},
    {2, 7, 14, 63, 1, C::kAmpSim, 0, S::kInputErf, S::kDistortion, S::kOutputDst},
    {2, 8, 15, 45, 0, C::k3BndEq, 0, S::kInputErf, S::kNoAlgorithm, S::kOutputDst},
    {3, 1, 16, 45, 10, C::kReverb, 1, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 2, 16, 45, 10, C::kReverb, 2, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 3, 16, 45, 10, C::kReverb, 3, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 4, 16, 45, 10, C::kReverb, 4, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 5, 16, 45, 10, C::kReverb, 5, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 6, 17, 45, 10, C::kReverb, 6, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 7, 17, 45, 10, C::kReverb, 7, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 8, 16, 45, 10, C::kReverb, 8, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 9, 18, 45, 3, C::kWah, 0, S::kInputWah, S::kAutoWah, S::kOutputWah},
    {3, 10, 19, 45, 10, C::kKara, 0, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 11, 19, 45, 10, C::kKara, 0, S::kInputRev, S::kReverb, S::kOutputRev},
    {3, 12, 19, 45, 10, C::kKara, 0, S::kInputRev, S::kReverb, S::kOutputRev},
};

}  // namespace

const VarTypeInfo& varTypeInfo(uint16_t type) {
  // The reference points into static storage and stays valid for the life of the program.
  return kTypes[type < kVarTypeCount ? type : 0];
}

// For most listed MSBs an LSB without an entry of its own falls back to the basic type. Some LSBs
// are instead answered with 0 on purpose of the table's cases, so the fallback must not be widened
// to cover them.
uint16_t varConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) {
  switch (msb) {
    case 1:
      return lsb == 1 ? 33 : 32;
    case 2:
      // LSB 1 and 2 select the second and third room, and the rest the first: rows 35, 36 and 34.
      return lsb == 1 ? 35 : (lsb == 2 ? 36 : 34);
    case 3:
      return lsb == 1 ? 38 : 37;
    case 4:
      return 39;
    case 5:
    case 6:
    case 7:
    case 8:
      // Relies on the four delay rows standing in MSB order: 5 gives 14, 8 gives 17.
      return static_cast<uint16_t>(msb + 9);  // 14..17
    case 9:
      return lsb == 1 ? 25 : 24;
    case 10:
      return 26;
    case 11:
      return 27;
    case 20:
      return lsb == 1 ? 42 : (lsb == 2 ? 43 : 41);
    case 65:
      // LSB 1 and 2 map to rows 3 and 4. LSB 8 has row 19, which repeats row 2's setup under its
      // own number, so default parameters looked up by type can differ; rows 20 and 21 do the same
      // for 5 and 8.
      if (lsb == 1 || lsb == 2) return static_cast<uint16_t>(lsb + 2);
      return lsb == 8 ? 19 : 2;
    case 66:
      if (lsb == 1 || lsb == 2) return static_cast<uint16_t>(lsb + 5);
      return lsb == 8 ? 20 : 5;
    case 67:
      if (lsb == 1) return 9;
      return lsb == 8 ? 21 : 8;
    case 68:
      return 10;
    case 69:
      // LSB 1 to 3 give no effect, while 0 and 4 upwards give the rotary speaker.
      return lsb >= 1 && lsb <= 3 ? 0 : 11;
    case 70:
      return 12;
    case 71:
      return 13;
    case 72:
      return lsb == 8 ? 23 : 22;
    case 73:
      return lsb == 1 || lsb == 8 || lsb == 16 ? 0 : 28;
    case 74:
      return lsb == 8 ? 0 : 29;
    case 75:
      // Excludes 1, 8 and the whole run 16..23; other LSBs select the amp simulator.
      return lsb == 1 || lsb == 8 || (lsb >= 16 && lsb <= 23) ? 0 : 30;
    case 76:
      return 31;
    case 77:
      return 18;
    case 78:
      return lsb == 1 || lsb == 2 || lsb == 17 || lsb == 18 ? 0 : 40;
    default:
      return 0;
  }
}

void ConvertVariationTypeToVselAndVtyp(uint16_t type, uint8_t* vsel, uint8_t* vtyp) {
  // Types from 44 up must be caught here, because the table is indexed directly below. Either
  // output pointer may be null and is then skipped.
  const bool known = type >= 1 && type < kVarTypeCount;
  if (vsel) *vsel = known ? kTypes[type].vsel : 0;
  if (vtyp) *vtyp = known ? kTypes[type].vtyp : 0;
}

// Inverse of the function above for types 1..43. The offset is the number of the row before the
// layout's first one: layout 2 with number 8 gives 23 + 8 = 31, the last row of that group.
// Numbers outside the group return 0, so they cannot run into the next layout.
uint16_t ConvertVselAndVtypToVariationType(uint8_t vsel, uint8_t vtyp) {
  switch (vsel) {
    case 0:
      return vtyp >= 1 && vtyp <= 21 ? vtyp : 0;
    case 1:
      return vtyp >= 1 && vtyp <= 2 ? static_cast<uint16_t>(21 + vtyp) : 0;
    case 2:
      return vtyp >= 1 && vtyp <= 8 ? static_cast<uint16_t>(23 + vtyp) : 0;
    case 3:
      return vtyp >= 1 && vtyp <= 12 ? static_cast<uint16_t>(31 + vtyp) : 0;
    default:
      return 0;
  }
}

}  // namespace weff::rk30
