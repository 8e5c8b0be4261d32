/*
 * Gives each variation type its fixed parameter data: sixteen start values, sixteen ranges and the
 * index of the one parameter that controllers may move. The type number is both the row of the
 * default table and the switch value in rangesOf, and it also selects the varTypeInfo entry, so
 * the three have to agree when types are added or moved. Each type has its own default row, while
 * related types share a range row. The constructor does the whole lookup once and refers to
 * constant tables, so there is nothing to free.
 */
#include "synth/effect/internal/varUpPrm.h"

#include "synth/effect/internal/varTypes.h"

namespace weff::rk30 {

namespace {

// Row number equals type and column equals parameter index 0..15. A nonzero entry does not prove
// that the parameter exists: type 2 holds 46 in column 10, where its range row says (0, 0). Only
// the delay rows 14..17 go above 127, which is what needs 16-bit entries; 3333 in row 14 is 26 *
// 128 + 5 when sent as two 7-bit halves.
const uint16_t s_tprDefaults[kVarTypeCount][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {6, 54, 77, 106, 0, 28, 64, 46, 64, 64, 46, 64, 10, 0, 0, 0},
    {8, 63, 64, 30, 0, 28, 62, 42, 58, 64, 46, 64, 10, 0, 0, 0},
    {4, 44, 64, 110, 0, 28, 64, 46, 66, 64, 46, 64, 10, 0, 0, 0},
    {12, 32, 64, 0, 0, 28, 64, 46, 64, 127, 40, 68, 10, 0, 0, 0},
    {28, 18, 90, 2, 0, 28, 62, 42, 60, 84, 40, 68, 10, 0, 0, 0},
    {4, 63, 44, 2, 0, 28, 64, 46, 68, 127, 40, 68, 10, 0, 0, 0},
    {14, 14, 104, 2, 0, 28, 64, 46, 64, 96, 40, 64, 10, 4, 1, 0},
    {32, 17, 26, 2, 0, 28, 64, 46, 60, 96, 40, 64, 10, 4, 1, 0},
    {12, 25, 16, 0, 0, 28, 64, 46, 64, 127, 46, 64, 10, 0, 0, 0},
    {81, 35, 0, 0, 0, 24, 60, 45, 54, 127, 33, 52, 30, 0, 0, 0},
    {83, 56, 0, 0, 0, 28, 64, 46, 64, 127, 40, 64, 10, 64, 0, 0},
    {76, 80, 32, 5, 0, 28, 64, 46, 64, 127, 40, 64, 10, 0, 0, 0},
    {3333, 1667, 5000, 5000, 74, 100, 10, 0, 0, 32, 0, 0, 28, 64, 46, 64},
    {2500, 3750, 3752, 3750, 87, 10, 0, 0, 0, 32, 0, 0, 28, 64, 46, 64},
    {1700, 80, 1780, 80, 10, 1700, 1780, 0, 0, 40, 0, 0, 28, 64, 46, 64},
    {1700, 1750, 111, 1, 10, 0, 0, 0, 0, 32, 0, 0, 28, 64, 46, 64},
    {28, 70, 46, 70, 0, 0, 0, 0, 0, 127, 0, 0, 0, 0, 0, 0},
    {9, 32, 69, 104, 0, 28, 64, 46, 64, 64, 46, 64, 10, 0, 1, 0},
    {8, 29, 64, 0, 0, 28, 64, 51, 66, 127, 40, 68, 10, 0, 1, 0},
    {4, 109, 109, 2, 0, 28, 64, 46, 64, 127, 40, 64, 10, 4, 1, 0},
    {8, 111, 74, 104, 0, 28, 64, 46, 64, 64, 6, 0, 0, 0, 0, 0},
    {8, 111, 74, 108, 0, 28, 64, 46, 64, 64, 5, 0, 4, 0, 0, 0},
    {0, 19, 5, 16, 64, 0, 46, 0, 0, 32, 5, 0, 10, 0, 0, 0},
    {2, 7, 10, 16, 64, 3, 46, 0, 0, 32, 5, 2, 10, 0, 0, 0},
    {0, 15, 6, 2, 64, 0, 44, 0, 0, 32, 4, 3, 10, 0, 0, 0},
    {1, 19, 8, 3, 64, 0, 47, 0, 0, 32, 6, 3, 10, 0, 0, 0},
    {40, 20, 72, 53, 48, 0, 43, 74, 10, 127, 120, 0, 0, 0, 0, 0},
    {29, 24, 68, 45, 55, 0, 41, 72, 10, 127, 104, 0, 0, 0, 0, 0},
    {39, 1, 48, 55, 0, 0, 0, 0, 0, 127, 112, 0, 0, 0, 0, 0},
    {70, 34, 60, 10, 70, 28, 46, 0, 0, 127, 0, 0, 0, 0, 0, 0},
    {18, 10, 8, 13, 49, 0, 0, 0, 0, 40, 0, 3, 50, 8, 64, 0},
    {25, 10, 28, 6, 46, 0, 0, 0, 0, 40, 13, 3, 74, 7, 64, 0},
    {5, 10, 16, 4, 49, 0, 0, 0, 0, 40, 5, 3, 64, 8, 64, 0},
    {12, 10, 5, 4, 38, 0, 0, 0, 0, 40, 0, 3, 50, 8, 64, 0},
    {9, 10, 47, 5, 36, 0, 0, 0, 0, 40, 0, 3, 60, 8, 64, 0},
    {19, 10, 16, 7, 54, 0, 0, 0, 0, 40, 0, 3, 64, 6, 64, 0},
    {11, 10, 16, 7, 51, 0, 0, 0, 0, 40, 2, 2, 64, 6, 64, 0},
    {25, 10, 6, 8, 49, 0, 0, 0, 0, 40, 2, 3, 64, 5, 64, 0},
    {70, 56, 39, 25, 0, 28, 66, 46, 64, 127, 0, 0, 0, 0, 0, 0},
    {63, 97, 0, 48, 0, 0, 0, 0, 0, 64, 2, 0, 0, 0, 0, 0},
    {55, 105, 0, 50, 0, 0, 0, 0, 0, 64, 1, 0, 0, 0, 0, 0},
    {43, 110, 14, 53, 0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0}};

// Range rows; (0, 0) marks a parameter the type does not have.
constexpr UpRange kNo = {0, 0};
constexpr UpRange k7 = {0, 127};
// Column 9 has this range in every row that has a parameter there; the tremolo, auto pan, EQ and
// three-band rows have none.
constexpr UpRange k7from1 = {1, 127};
// Overlaps kHighFreq at 28..40, so the ranges alone do not keep a low setting beneath a high one.
constexpr UpRange kLowFreq = {8, 40};
// Twelve steps either way from 64. Type 3, for example, starts at 62 and 58, which is 2 and 6
// below the middle.
constexpr UpRange kGain = {52, 76};
constexpr UpRange kHighFreq = {28, 58};
// Sixty steps either way from 64. Type 8 starts at the bottom end, 4, and type 12 in the middle,
// 64.
constexpr UpRange kPhase = {4, 124};

// Column 14 is a two-way choice that starts at 0 in types 2..7 and at 1 in types 19 and 20, so
// these types differ there by default and not by range.
const UpRange kVarChorusRanges[16] = {k7,    k7,        k7from1, k7,      kNo, kLowFreq,
                                      kGain, kHighFreq, kGain,   k7from1, kNo, kNo,
                                      kNo,   kNo,       {0, 1},  kNo};
// Differs from the chorus row in column 3, which stops at 63, and in column 13, which exists here.
const UpRange kVarFlangerRanges[16] = {k7,    k7,        k7from1, {0, 63}, kNo, kLowFreq,
                                       kGain, kHighFreq, kGain,   k7from1, kNo, kNo,
                                       kNo,   kPhase,    {0, 1},  kNo};
const UpRange kSymphonicRanges[16] = {k7,    k7,      k7,  kNo, kNo, kLowFreq, kGain, kHighFreq,
                                      kGain, k7from1, kNo, kNo, kNo, kNo,      kNo,   kNo};
const UpRange kRotaryRanges[16] = {k7,    k7,      kNo, kNo, kNo, kLowFreq, kGain, kHighFreq,
                                   kGain, k7from1, kNo, kNo, kNo, kNo,      kNo,   kNo};
// Column 9 does not exist here, although the default row of type 12 holds 127 in it.
const UpRange kTremoloRanges[16] = {k7,    k7,  k7,  kNo, kNo, kLowFreq, kGain,  kHighFreq,
                                    kGain, kNo, kNo, kNo, kNo, kPhase,   {0, 1}, kNo};
const UpRange kAutoPanRanges[16] = {k7,    k7,  k7,  {0, 5}, kNo, kLowFreq, kGain, kHighFreq,
                                    kGain, kNo, kNo, kNo,    kNo, kNo,      kNo,   kNo};
// The upper bound 7150 needs both 7-bit halves, 55 * 128 + 110. The low, gain, high, gain group
// sits in columns 12..15 here and in the next three rows, not in 5..8 as in the chorus row, so
// code that reads the group must take its position from the type.
const UpRange kDelayLcrRanges[16] = {{1, 7150}, {1, 7150}, {1, 7150}, {1, 7150}, k7from1, k7,
                                     {1, 10},   kNo,       kNo,       k7from1,   kNo,     kNo,
                                     kLowFreq,  kGain,     kHighFreq, kGain};
const UpRange kDelayLrRanges[16] = {{1, 7150}, {1, 7150}, {1, 7150}, {1, 7150}, k7from1, {1, 10},
                                    kNo,       kNo,       kNo,       k7from1,   kNo,     kNo,
                                    kLowFreq,  kGain,     kHighFreq, kGain};
// The wide columns are 0, 2, 5 and 6, with 7-bit values between them, and they stop at 3550
// instead of 7150.
const UpRange kEchoRanges[16] = {{1, 3550}, k7from1, {1, 3550}, k7from1, {1, 10}, {1, 3550},
                                 {1, 3550}, k7,      kNo,       k7from1, kNo,     kNo,
                                 kLowFreq,  kGain,   kHighFreq, kGain};
const UpRange kCrossDelayRanges[16] = {{1, 3550}, {1, 3550}, k7from1,   {0, 2},  {1, 10}, kNo,
                                       kNo,       kNo,       kNo,       k7from1, kNo,     kNo,
                                       kLowFreq,  kGain,     kHighFreq, kGain};
// The low, gain, high, gain group is the whole effect here and starts at column 0.
const UpRange kEqRanges[16] = {kLowFreq, kGain, kHighFreq, kGain, kNo, kNo, kNo, kNo,
                               kNo,      kNo,   kNo,       kNo,   kNo, kNo, kNo, kNo};
const UpRange kPhaser1Ranges[16] = {k7,    k7,        k7,    k7from1, kNo,     kLowFreq,
                                    kGain, kHighFreq, kGain, k7from1, {6, 10}, kNo,
                                    kNo,   kNo,       kNo,   kNo};
// Column 10 takes 3..5 where the row of type 22 takes 6..10, so no value of that column fits both
// types.
const UpRange kPhaser2Ranges[16] = {k7,     k7,        k7,    k7from1, kNo,    kLowFreq,
                                    kGain,  kHighFreq, kGain, k7from1, {3, 5}, kNo,
                                    kPhase, kNo,       kNo,   kNo};
const UpRange kEarlyRefRanges[16] = {{0, 5},   {0, 44}, {0, 10}, {0, 63}, k7from1, {0, 52},
                                     {34, 60}, kNo,     kNo,     k7from1, {0, 10}, {0, 3},
                                     {1, 10},  kNo,     kNo,     kNo};
// Equal to the early reflection row except in column 0, which offers two choices instead of six.
const UpRange kGateRanges[16] = {{0, 1},   {0, 44}, {0, 10}, {0, 63}, k7from1, {0, 52},
                                 {34, 60}, kNo,     kNo,     k7from1, {0, 10}, {0, 3},
                                 {1, 10},  kNo,     kNo,     kNo};
const UpRange kDistortionRanges[16] = {k7,       kLowFreq, kGain,     {34, 60}, k7, kNo,
                                       {28, 54}, kGain,    {10, 120}, k7from1,  k7, kNo,
                                       kNo,      kNo,      kNo,       kNo};
const UpRange kAmpSimRanges[16] = {k7,  {0, 3},  {34, 60}, k7,  kNo, kNo, kNo, kNo,
                                   kNo, k7from1, k7,       kNo, kNo, kNo, kNo, kNo};
const UpRange kThreeBandRanges[16] = {kGain,     {28, 54}, kGain, {10, 120}, kGain, kLowFreq,
                                      kHighFreq, kNo,      kNo,   kNo,       kNo,   kNo,
                                      kNo,       kNo,      kNo,   kNo};
// Column 14 has a range but column 13 has none, although the defaults are nonzero in both: type 32
// holds 8 and 64.
const UpRange kVarReverbRanges[16] = {{0, 69}, {0, 10}, {0, 63}, {0, 52}, {34, 60}, kNo,
                                      kNo,     kNo,     kNo,     k7from1, {0, 63},  {0, 3},
                                      k7from1, kNo,     k7from1, kNo};
const UpRange kWahRanges[16] = {k7,    k7,      k7,  {10, 120}, kNo, kLowFreq, kGain, kHighFreq,
                                kGain, k7from1, kNo, kNo,       kNo, kNo,      kNo,   kNo};
const UpRange kKaraokeRanges[16] = {k7,  k7from1, {0, 52}, {34, 60}, kNo, kNo, kNo, kNo,
                                    kNo, k7from1, kNo,     kNo,      kNo, kNo, kNo, kNo};

// Yields null for a type without ranges, so the result has to be tested before it is indexed.
const UpRange* rangesOf(uint16_t type) {
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 19:
    case 20:
      return kVarChorusRanges;
    case 8:
    case 9:
    case 21:
      return kVarFlangerRanges;
    case 10:
      return kSymphonicRanges;
    case 11:
      return kRotaryRanges;
    case 12:
      return kTremoloRanges;
    case 13:
      return kAutoPanRanges;
    case 14:
      return kDelayLcrRanges;
    case 15:
      return kDelayLrRanges;
    case 16:
      return kEchoRanges;
    case 17:
      return kCrossDelayRanges;
    case 18:
      return kEqRanges;
    case 22:
      return kPhaser1Ranges;
    case 23:
      return kPhaser2Ranges;
    case 24:
    case 25:
      return kEarlyRefRanges;
    case 26:
    case 27:
      return kGateRanges;
    case 28:
    case 29:
      return kDistortionRanges;
    case 30:
      return kAmpSimRanges;
    case 31:
      return kThreeBandRanges;
    case 40:
      return kWahRanges;
    case 41:
    case 42:
    case 43:
      return kKaraokeRanges;
    default:
      // Catches the run 32..39 without eight case labels; what remains here, such as types 0 and
      // 1, gets null.
      return type >= 32 && type <= 39 ? kVarReverbRanges : nullptr;
  }
}

}  // namespace

// Accepts any number. The known test comes before each table access, because a type of 44 or more
// would read past the last row.
CVarUpPrm::CVarUpPrm(uint16_t type) {
  const bool known = type < kVarTypeCount;
  defaults = s_tprDefaults[known ? type : 0];
  ranges = known ? rangesOf(type) : nullptr;
  // ctl counts parameters from 1 and uses 0 for none, so a ctl of 10 becomes index 9.
  const uint8_t ctl = known ? varTypeInfo(type).ctl : 0;
  hasControllable = ctl != 0;
  // 255 lies outside the parameter indexes 0..15, so it cannot be taken for a real one;
  // hasControllable is the flag to test.
  controllable = hasControllable ? static_cast<uint8_t>(ctl - 1) : 255;
}

}  // namespace weff::rk30
