/*
 * Builds and runs an early-reflection effect: fourteen taps on one delay line, with all-pass
 * filters before and after them. up_ver reacts to a changed parameter; ersub and allPasses fill in
 * the tap and all-pass registers, and up_ver sends the ones affected. In the sample path
 * CalcInputErf prepares the input, CalcEarlyRef turns the left buffer into a stereo reflection
 * signal, and CalcOutputErf handles the mix, so they run in that order. The register tables at the
 * top and the numbers in CalcEarlyRef describe the same network and must change together.
 */
#include "synth/effect/internal/varEarlyRef.h"

#include <algorithm>
#include <initializer_list>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"

namespace weff::rk30 {

namespace {

// One tap of a pattern. The sign of the gain selects the polarity and its size the table index.
struct Reflection {
  uint16_t delay;  // 10 us
  int16_t gain;    // tb_g index; not above 0 for an inverted tap
};

// Rows 0 to 5 are chosen by parameter 0 directly; ersub starts at row 6 for variant 3 and at row 8
// for variant 4. Delays rise along each row, so the last entry is the longest reflection and the
// one that CalcEarlyRef feeds back.
constexpr Reflection kPatterns[10][14] = {{{0, 255},
                                           {110, 122},
                                           {180, 93},
                                           {260, 83},
                                           {550, -95},
                                           {610, 68},
                                           {670, 63},
                                           {850, 100},
                                           {1060, -83},
                                           {1170, 70},
                                           {1410, -60},
                                           {1580, 79},
                                           {1760, 68},
                                           {2010, 59}},
                                          {{0, 255},
                                           {220, 132},
                                           {460, 108},
                                           {730, -100},
                                           {1100, 92},
                                           {1580, -88},
                                           {1970, -84},
                                           {2430, 78},
                                           {2700, -74},
                                           {3210, 70},
                                           {3700, 66},
                                           {4470, 64},
                                           {4850, -60},
                                           {5120, 62}},
                                          {{0, 255},
                                           {1050, 112},
                                           {1650, 92},
                                           {2550, -116},
                                           {3050, 78},
                                           {3750, 84},
                                           {4310, -72},
                                           {5000, -88},
                                           {5570, -64},
                                           {6250, -70},
                                           {7290, -78},
                                           {7980, 70},
                                           {8510, 60},
                                           {8900, 56}},
                                          {{3390, 24},
                                           {3950, 26},
                                           {4240, -28},
                                           {4550, -30},
                                           {4880, 34},
                                           {5220, 38},
                                           {5660, 42},
                                           {5920, -48},
                                           {6100, 50},
                                           {6450, 56},
                                           {6790, 65},
                                           {7020, -93},
                                           {7270, 63},
                                           {7697, 255}},
                                          {{40, 48},
                                           {60, 53},
                                           {100, 52},
                                           {140, 57},
                                           {170, 58},
                                           {200, 56},
                                           {220, 66},
                                           {300, 69},
                                           {340, 72},
                                           {380, 80},
                                           {420, 78},
                                           {500, 88},
                                           {540, 99},
                                           {610, 103}},
                                          {{150, 22},
                                           {450, 24},
                                           {970, -30},
                                           {1110, 38},
                                           {1380, 42},
                                           {1700, 48},
                                           {1910, -56},
                                           {2300, 68},
                                           {2510, 60},
                                           {2790, -72},
                                           {3140, 78},
                                           {3400, 117},
                                           {3680, 126},
                                           {4030, 255}},
                                          {{0, 255},
                                           {1050, 112},
                                           {1650, 92},
                                           {2550, -116},
                                           {3050, 78},
                                           {4310, -72},
                                           {5000, -88},
                                           {5570, -64},
                                           {6250, -70},
                                           {7290, -78},
                                           {7980, 70},
                                           {8510, 60},
                                           {8900, 56},
                                           {9380, -60}},
                                          {{0, 255},
                                           {1050, 112},
                                           {1650, 92},
                                           {2550, -116},
                                           {3750, 84},
                                           {4310, -72},
                                           {5000, -88},
                                           {5570, -64},
                                           {7290, -78},
                                           {7980, 80},
                                           {8510, 68},
                                           {8900, 98},
                                           {9380, -77},
                                           {10220, -70}},
                                          {{2064, 18},
                                           {2673, 20},
                                           {3058, -22},
                                           {3275, -24},
                                           {3756, 26},
                                           {4450, 28},
                                           {4824, 31},
                                           {5149, -34},
                                           {5643, 37},
                                           {6039, 41},
                                           {6450, 46},
                                           {6930, -51},
                                           {7482, 58},
                                           {8484, 255}},
                                          {{3390, 23},
                                           {3950, 25},
                                           {4240, -27},
                                           {4550, -29},
                                           {4880, 33},
                                           {5220, 36},
                                           {5660, 40},
                                           {5920, -46},
                                           {6100, 47},
                                           {6450, 53},
                                           {6790, 60},
                                           {7020, -81},
                                           {7270, 79},
                                           {7697, 105}}};

// Added to the gain index of a tap; the middle entry, 0, leaves the pattern as written.
constexpr int8_t kLiveness[11] = {-40, -30, -20, -12, -6, 0, 10, 20, 32, 45, 60};
// Distances in line addresses between a tap group's sum and its delayed read for the other
// channel.
constexpr uint8_t kSpread[11] = {1, 3, 5, 8, 11, 16, 21, 31, 41, 61, 81};
constexpr uint8_t kDampFrequency[10] = {46, 48, 50, 51, 52, 53, 54, 55, 58, 60};
constexpr uint8_t kApfRows[6] = {6, 5, 4, 6, 4, 4};

// Tap i's address and gain registers: even taps feed group B, odd taps group A.
constexpr uint8_t kTapAddresses[14] = {59, 50, 58, 49, 57, 48, 56, 47, 55, 39, 54, 38, 53, 37};
// Entry i belongs to entry i of kTapAddresses, and the pair must appear in kGroupA or kGroupB of
// CalcEarlyRef. Tap 0, for example, is address 59 with gain 186, the last pair of group B.
constexpr uint8_t kTapGains[14] = {186, 159, 185, 158, 184, 157, 183,
                                   156, 182, 155, 181, 154, 180, 153};
// Four registers for each all-pass: the output's weights for input and stored sample, then the
// same two weights for the value written back. The first filter uses 127 and 126 for its output,
// 124 and 123 for its memory.
constexpr uint8_t kEarlyRefApfCoefs[16] = {127, 126, 124, 123, 133, 132, 130, 129,
                                           140, 139, 137, 136, 152, 151, 143, 142};
// Pairs of write and read address, in the same filter order as the coefficients.
constexpr uint8_t kEarlyRefApfAddresses[8] = {42, 36, 44, 40, 46, 41, 52, 43};

// Clamping lets callers add liveness freely. A pattern gain of 255 stays at the top entry for
// every liveness, since even 255 - 40 = 215 is above 191.
uint16_t trug(int x) {
  return upTables().g[std::clamp(x, 0, 191)].first;
}

// Depends on parameters 0, 2 and 11, so a change of any of these has to come through here. The
// caller sends the registers it needs.
void allPasses(CVarUpCalc& c, uint8_t variant) {
  const uint16_t row = variant <= 2 ? kApfRows[std::min<uint16_t>(c.parameters[0], 5)] : 4;
  c.set_apf(c.parameters[11], c.parameters[2], row, 0, kEarlyRefApfCoefs, kEarlyRefApfAddresses);
}

}  // namespace

// Recomputes the address and gain of all fourteen taps from pattern, room size, initial delay and
// liveness. It sends nothing itself, and it needs address register 45, the line's write offset, to
// be set beforehand.
void ersub(CVarUpCalc& c, uint8_t variant) {
  const uint16_t* p = c.parameters;
  const int pattern = std::min(9, p[0] + (variant == 3 ? 6 : variant == 4 ? 8 : 0));
  // Maps 0 to 127 onto 1 to 200 with rounding, in tenths: 0 gives 1, 64 gives 25599 / 254 = 100
  // plus 1, and 127 gives 200. The delays are thus scaled by 0.1 to 20.
  const int room = 1 + (199 * std::min<uint16_t>(p[1], 127) * 2 + 127) / 254;
  const int live = kLiveness[std::min<uint16_t>(p[10], 10)];
  const auto base = static_cast<uint16_t>(
      c.adrs(45) + c.cal_dly10(upTables().dly200[std::min<uint16_t>(p[3], 127)]));
  // Taps past the far end of the line are parked there, silent.
  const int limit = c.memoryConstants[1] ^ 0xFFFF;
  for (int i = 0; i < 14; ++i) {
    const Reflection& r = kPatterns[pattern][i];
    // Multiplying before dividing by 10 keeps the fraction of the room factor; dividing first
    // would reduce a factor below 10 to zero.
    const int t = c.cal_dly100(r.delay) * room / 10 + base;
    uint16_t gain = 0;
    // Both signs add liveness to the size of the gain: -95 with liveness -40 looks up entry 55, as
    // +95 would. The inverted value is stored as 10-bit two's complement, so 100 becomes 924.
    if (t <= limit) gain = r.gain > 0 ? trug(r.gain + live) : (-trug(live - r.gain)) & 0x3FF;
    c.adrs(kTapAddresses[i]) = static_cast<uint16_t>(std::min(t, limit));
    c.coef(kTapGains[i]) = gain;
  }
}

void up_ver(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
      // Parameter 0 selects the reflection pattern and, for variants up to 2, the all-pass row as
      // well, so both sets are recomputed and sent.
      ersub(c, variant);
      allPasses(c, variant);
      c.SendCoef(14, kTapGains);
      c.SendAdrs(14, kTapAddresses);
      c.SendCoef(16, kEarlyRefApfCoefs);
      c.SendAdrs(8, kEarlyRefApfAddresses);
      return;
    case 1:
    case 3:
      // Room size and initial delay move the taps, and moving them can also silence or revive one
      // at the end of the line, so the gains go out with the addresses.
      ersub(c, variant);
      c.SendCoef(14, kTapGains);
      c.SendAdrs(14, kTapAddresses);
      return;
    case 2: {
      const uint8_t spread = kSpread[std::min<uint16_t>(p[2], 10)];
      // Registers 61 and 62 are where CalcEarlyRef writes the sums of groups A and B. Reading them
      // a few samples later gives each channel a delayed share of the other group; a parameter
      // value of 5 means 16 samples.
      c.adrs(60) = static_cast<uint16_t>(c.adrs(61) + spread);
      c.adrs(51) = static_cast<uint16_t>(c.adrs(62) + spread);
      static constexpr uint8_t kCross[2] = {60, 51}, kRightRead[1] = {43};
      c.SendAdrs(2, kCross);
      // The all-pass setup takes parameter 2 too; of its results, the read address of the right
      // output filter is sent here.
      allPasses(c, variant);
      c.SendAdrs(1, kRightRead);
      return;
    }
    case 4: {
      static constexpr uint8_t kFeedback[1] = {134};
      c.coef(134) = CUpCalc::cal_fb(p[4]);
      c.SendCoef(1, kFeedback);
      return;
    }
    case 5: {
      static constexpr uint8_t kLowCut[3] = {112, 111, 113};
      c.set_iir(1, kUpHighPass1, p[5], 64, 0, kLowCut);
      return;
    }
    case 6: {
      static constexpr uint8_t kHighCut[3] = {115, 114, 116};
      c.set_iir(1, kUpLowPass1, p[6], 64, 0, kHighCut);
      return;
    }
    case 9: {
      const uint16_t w = c.dryWetIndex();
      // The dry words go to the registers CalcInputErf names and the wet words to those of
      // CalcOutputErf. The table is read from opposite ends, so index 64 gives both the same
      // value.
      c.coef(177) = c.coef(173) = upTables().wet2[128 - w];
      c.coef(178) = c.coef(175) = upTables().wet2[w];
      static constexpr uint8_t kSend[4] = {173, 175, 177, 178};
      c.SendCoef(4, kSend);
      return;
    }
    case 10:
      // Liveness enters ersub through the gains alone, so the recomputed addresses are unchanged
      // and need no sending.
      ersub(c, variant);
      c.SendCoef(14, kTapGains);
      return;
    case 11:
      allPasses(c, variant);
      c.SendCoef(16, kEarlyRefApfCoefs);
      return;
    case 12: {
      static constexpr uint8_t kDamp[3] = {120, 119, 121};
      // The parameter counts from 1, and the clamp makes 0 behave like 1: both give 46, while 10
      // gives 60.
      const uint16_t f = kDampFrequency[std::clamp<int>(p[12] - 1, 0, 9)];
      c.set_iir(1, kUpLowPass1, f, 64, 0, kDamp);
      return;
    }
    case 255:
      // Case 0 already does the work of 1, 3, 10 and 11, so the list leaves them out. Registers
      // 45, 61 and 62 must hold their values before this, because cases 0 and 2 add to them.
      for (uint8_t i : {0, 2, 4, 5, 6, 9, 12}) up_ver(c, i, variant);
      c.coef(109) = c.coef(110) = 256;
      return;
    default:
      return;
  }
}

void CalcInputErf(CVar& var, float** in, float** out, int offset, int frames) {
  // The register order within each section repeats kLowCut and kHighCut in up_ver.
  static constexpr int kSections[2][3] = {{112, 111, 113}, {115, 114, 116}};
  CVar::MonoInput(var, in, out, offset, frames, 173, 177, kSections);
}

// Runs the mono input through two all-passes into the reflection line, sums the taps into two
// groups, blends in a delayed share of the opposite group and passes each channel through a final
// all-pass. Delay memory and damping state live in var and continue across blocks.
void CalcEarlyRef(CVar& var, float** buf, int offset, int frames) {
  VarAlgorithmState& s = var.algorithm;
  float c[188] = {};
  for (int reg = 109; reg <= 187; ++reg) c[reg] = var.coefOf(reg);
  int a[63] = {};
  for (int reg = 36; reg <= 62; ++reg) a[reg] = var.offsetOf(reg);
  // Pairs of gain and address register. Group A leads to the right output and group B to the left.
  static constexpr int kGroupA[7][2] = {{153, 37}, {154, 38}, {155, 39}, {156, 47},
                                        {157, 48}, {158, 49}, {159, 50}};
  static constexpr int kGroupB[7][2] = {{180, 53}, {181, 54}, {182, 55}, {183, 56},
                                        {184, 57}, {185, 58}, {186, 59}};
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    const float x = left[n];
    const float s1 = var.cell(a[36]);
    // In each all-pass the stored sample is read before the new one is written.
    var.cell(a[42]) = c[124] * x + c[123] * s1;
    const float y1 = c[127] * x + c[126] * s1;
    const float s2 = var.cell(a[40]);
    var.cell(a[44]) = c[130] * y1 + c[129] * s2;
    // Register 37 is the last tap of the pattern, so the feedback loop is as long as the longest
    // reflection.
    const float f = var.cell(a[37]);
    // A first-order low-pass with feedback: erDamp[0] is the previous input and erDamp[1] the
    // previous output, so both are updated after q is known.
    const float q = c[120] * f + c[119] * s.erDamp[0] + c[121] * s.erDamp[1];
    s.erDamp[0] = f;
    s.erDamp[1] = q;
    // The line is written before the taps are summed, so a tap at delay 0 with no initial delay
    // hears the sample just stored.
    var.cell(a[45]) = c[134] * q + c[133] * y1 + c[132] * s2;
    float sumA = 0.0f, sumB = 0.0f;
    for (int k = 0; k < 7; ++k) {
      sumA += c[kGroupA[k][0]] * var.cell(a[kGroupA[k][1]]);
      sumB += c[kGroupB[k][0]] * var.cell(a[kGroupB[k][1]]);
    }
    // Both sums are stored first, as each channel reads the opposite group's line just below.
    var.cell(a[61]) = sumA;
    var.cell(a[62]) = sumB;
    const float uL = sumB + c[187] * var.cell(a[60]);
    const float sL = var.cell(a[41]);
    var.cell(a[46]) = c[137] * uL + c[136] * sL;
    left[n] = c[140] * uL + c[139] * sL;
    const float uR = sumA + c[160] * var.cell(a[51]);
    const float sR = var.cell(a[43]);
    var.cell(a[52]) = c[143] * uR + c[142] * sR;
    right[n] = c[152] * uR + c[151] * sR;
    // Offsets are relative to the moving write pointer, so it advances once per sample, after the
    // last access.
    var.stepWritePointer();
  }
}

void CalcOutputErf(CVar& var, float** buf, int offset, int frames) {
  CVar::WetAndDry(var, buf, offset, frames, 175, 178);
}

}  // namespace weff::rk30
