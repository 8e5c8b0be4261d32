// Coefficient builders of the effect frame: integer delay and feedback
// conversions, comb and all-pass chains, IIR and FIR design, LFO words.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "synth/effect/internal/upCalc.h"
#include "synth/effect/internal/upTables.h"

namespace weff::rk30 {

namespace {

// 48 and 96 kHz use the 44.1 kHz forms: their signal halves scale every delay
// offset by rate / 44100 on reception.
bool fullRate(int rate) {
  return rate == 44100 || rate == 48000 || rate == 96000;
}

// Negative values keep their low ten bits in two's complement: -500 becomes 524, which ConvertCoef
// reads back as 524 - 1024 = -500.
uint16_t word10(int v) {
  return static_cast<uint16_t>(v & 0x3FF);
}

// An entry of a 28-entry gain table; outside it counts as the zero padding.
double gainAt(const float* table, int index) {
  return index >= 0 && index < kUpGainCount ? table[index] : 0.0;
}

// A finite coefficient scaled to words, rounded half away from zero; a design
// that divides by zero (a zero padding gain) yields a zero word, not a trap.
double roundedWord(double scaled) {
  if (!std::isfinite(scaled)) return 0.0;
  return std::round(std::clamp(scaled, -65536.0, 65536.0));
}

// Nudges the rounded words so that their rounding errors sum to at most half a
// step: the most negative error is raised (ties to the earlier word), the most
// positive lowered (ties to the later word).
void balance(double* rounded, const double* exact, int n) {
  // Two or three words, each off by at most 0.5, err by at most 1.5 in sum, so a single step is
  // enough. Exact 1.4 and 1.4 round to 1 and 1 with error -0.8; raising the first gives 2 and 1
  // with error 0.2.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += rounded[i] - exact[i];
  if (sum < -0.5) {
    int pick = 0;
    for (int i = 1; i < n; ++i)
      if (rounded[i] - exact[i] < rounded[pick] - exact[pick]) pick = i;
    rounded[pick] += 1.0;
  } else if (sum > 0.5) {
    int pick = 0;
    for (int i = 1; i < n; ++i)
      if (rounded[i] - exact[i] >= rounded[pick] - exact[pick]) pick = i;
    rounded[pick] -= 1.0;
  }
}

// Coefficients a design does not set stay 0, so first-order designs leave b2 and f2 at 0.
struct Biquad {
  double b0 = 0, b1 = 0, b2 = 0, f1 = 0, f2 = 0;
};

// The filter designs by type; G and S are the boost gains (10^(dB/20), 10^(dB/40)),
// Gm and Sm the mirrored ones used on the cut side of shelves and peaks.
Biquad design(int filter, double t, double q, bool boost, double G, double S, double Gm,
              double Sm) {
  // The formulas are bilinear-transform designs in which t stands where tan(pi * fc / fs) does.
  // For second-order filters u brings in the quality and w normalizes the denominator to 1.
  const double u = t / q, v = t * t, w = 1.0 + u + v;
  const double pole = (1.0 - t) / (1.0 + t);
  const double f1w = (2.0 - 2.0 * v) / w, f2w = (u - 1.0 - v) / w;
  Biquad c;
  // The frequency entries past the top are 0: a low-pass there would cut
  // everything, so it passes its gain instead, as the high-pass does at 0.
  if (t == 0.0 && (filter == kUpLowPass1 || filter == kUpLowPass2)) {
    c.b0 = G;
    return c;
  }
  // Numbers 13 to 17 share the code of filter 3. Numbers 18 and 19 keep their own value so that
  // the low-shelf case can still tell them from filter 2.
  const int design =
      filter >= kUpHighShelf1First && filter <= kUpHighShelf1Last ? kUpHighShelf1 : filter;
  switch (design) {
    case kUpLowPass1:
      // At DC the gain is 2Gt / (1 + t) divided by 1 - pole = 2t / (1 + t), which is exactly G.
      c.b0 = c.b1 = G * t / (1.0 + t);
      c.f1 = pole;
      break;
    case kUpHighPass1:
      c.b0 = G / (1.0 + t);
      c.b1 = -c.b0;
      c.f1 = pole;
      break;
    case kUpLowShelf1:
    case kUpLowShelf1Raised:
    case kUpLowShelf1RaisedToo:
      if (boost) {
        c.b0 = (G * t + 1.0) / (t + 1.0);
        c.b1 = (G * t - 1.0) / (t + 1.0);
        c.f1 = pole;
      } else {
        // The cut swaps numerator and denominator of a boost by Gm, giving 1 / Gm at DC, so a cut
        // undoes a boost of the same size.
        c.b0 = (t + 1.0) / (Gm * t + 1.0);
        c.b1 = (t - 1.0) / (Gm * t + 1.0);
        c.f1 = (1.0 - Gm * t) / (1.0 + Gm * t);
      }
      if (design != kUpLowShelf1) {
        // Only the feedforward terms are scaled, which lifts the whole response and leaves the
        // pole where it is.
        c.b0 *= 1.4142;
        c.b1 *= 1.4142;
      }
      break;
    case kUpHighShelf1:
      if (boost) {
        c.b0 = (t + G) / (t + 1.0);
        c.b1 = (t - G) / (t + 1.0);
        c.f1 = pole;
      } else {
        c.b0 = (t + 1.0) / (t + Gm);
        c.b1 = (t - 1.0) / (t + Gm);
        c.f1 = (Gm - t) / (t + Gm);
      }
      break;
    case kUpLowPass2:
      c.b0 = c.b2 = G * v / w;
      c.b1 = 2.0 * G * v / w;
      c.f1 = f1w;
      c.f2 = f2w;
      break;
    case kUpHighPass2:
      c.b0 = c.b2 = G / w;
      c.b1 = -2.0 * G / w;
      c.f1 = f1w;
      c.f2 = f2w;
      break;
    case kUpLowShelf2: {
      // Both second-order shelves are a first-order shelf of gain S squared, which is why they
      // need the half-dB gain: S * S = G. The quality has no effect on them.
      if (boost) {
        const double a = S * t, n = (1.0 + t) * (1.0 + t);
        c.b0 = (1.0 + a) * (1.0 + a) / n;
        c.b1 = 2.0 * (a * a - 1.0) / n;
        c.b2 = (1.0 - a) * (1.0 - a) / n;
        c.f1 = (2.0 - 2.0 * v) / n;
        c.f2 = -(1.0 - t) * (1.0 - t) / n;
      } else {
        const double a = Sm * t, n = (1.0 + a) * (1.0 + a);
        c.b0 = (1.0 + t) * (1.0 + t) / n;
        c.b1 = 2.0 * (v - 1.0) / n;
        c.b2 = (1.0 - t) * (1.0 - t) / n;
        c.f1 = (2.0 - 2.0 * a * a) / n;
        c.f2 = -(1.0 - a) * (1.0 - a) / n;
      }
      break;
    }
    case kUpHighShelf2: {
      if (boost) {
        const double n = (1.0 + t) * (1.0 + t);
        c.b0 = (S + t) * (S + t) / n;
        // G stands for S * S here, the product of the two identical sections; the cut branch uses
        // Gm for Sm * Sm in the same way.
        c.b1 = 2.0 * (v - G) / n;
        c.b2 = (S - t) * (S - t) / n;
        c.f1 = (2.0 - 2.0 * v) / n;
        c.f2 = -(1.0 - t) * (1.0 - t) / n;
      } else {
        const double n = (Sm + t) * (Sm + t);
        c.b0 = (1.0 + t) * (1.0 + t) / n;
        c.b1 = 2.0 * (v - 1.0) / n;
        c.b2 = (1.0 - t) * (1.0 - t) / n;
        c.f1 = (2.0 * Gm - 2.0 * v) / n;
        c.f2 = -(Sm - t) * (Sm - t) / n;
      }
      break;
    }
    case kUpBandPass2:
      // The gain at the centre frequency is 1 whatever the quality, and G is not applied.
      c.b0 = u / w;
      c.b2 = -u / w;
      c.f1 = f1w;
      c.f2 = f2w;
      break;
    case kUpNotch2:
      c.b0 = c.b2 = (1.0 + v) / w;
      c.b1 = (2.0 * v - 2.0) / w;
      c.f1 = f1w;
      c.f2 = f2w;
      break;
    case kUpPeak2:
      if (boost) {
        // G weights only the bandwidth term u, so the gain is G at the centre and 1 at DC and at
        // half the sample rate. The cut moves Gm into the denominator instead.
        c.b0 = (1.0 + G * u + v) / w;
        c.b1 = (2.0 * v - 2.0) / w;
        c.b2 = (1.0 - G * u + v) / w;
        c.f1 = f1w;
        c.f2 = f2w;
      } else {
        const double wm = 1.0 + Gm * u + v;
        c.b0 = (1.0 + u + v) / wm;
        c.b1 = (2.0 * v - 2.0) / wm;
        c.b2 = (1.0 - u + v) / wm;
        c.f1 = (2.0 - 2.0 * v) / wm;
        c.f2 = (Gm * u - 1.0 - v) / wm;
      }
      break;
    case kUpGainOnly:
      c.b0 = G;
      break;
    default:
      break;
  }
  return c;
}

}  // namespace

// 28901 / 65536 is about 0.441 samples per 10 us. Results are truncated: x = 1000 (10 ms) gives
// 440, not 441. Lower rates shift further, and 86703 is 3 * 28901 for three quarters of the full
// rate. The 64-bit product keeps large x from overflowing before the shift.
uint16_t CUpCalc::cal_dly100(uint32_t x) const {
  const uint64_t v = x;
  switch (sampleRate) {
    case 11025:
      return static_cast<uint16_t>(v * 28901 >> 18);
    case 22050:
      return static_cast<uint16_t>(v * 28901 >> 17);
    case 33075:
      return static_cast<uint16_t>(v * 86703 >> 18);
    default:
      return fullRate(sampleRate) ? static_cast<uint16_t>(v * 28901 >> 16) : 0;
  }
}

// Same scheme with 18063 / 4096, about 4.41 samples per 0.1 ms: x = 100 gives 440.
uint16_t CUpCalc::cal_dly10(uint32_t x) const {
  const uint64_t v = x;
  switch (sampleRate) {
    case 11025:
      return static_cast<uint16_t>(v * 18063 >> 14);
    case 22050:
      return static_cast<uint16_t>(v * 18063 >> 13);
    case 33075:
      return static_cast<uint16_t>(v * 54189 >> 14);
    default:
      return fullRate(sampleRate) ? static_cast<uint16_t>(v * 18063 >> 12) : 0;
  }
}

// Centred on 64: x = 0 gives -500, 64 gives 0 and 127 gives 492, so as a fixed-point fraction of
// 512 the magnitude stays below 1 for 0..127.
uint16_t CUpCalc::cal_fb(uint16_t x) {
  return word10(125 * x / 16 - 500);
}

// Also centred on 64 but with a smaller span: 0 gives -376 and 127 gives 370.
uint16_t CUpCalc::cal_fb_cho(uint16_t x) {
  return word10(47 * x / 8 - 376);
}

// Each group of four list entries names a start address, an end address and two taps. The start is
// read from its register, so the caller must have set it beforehand.
void CUpCalc::set_combd(uint16_t spread, uint16_t row, const uint8_t* list) {
  if (row > 3) return;
  const int s = tb_rdif[std::min<uint16_t>(spread, 10)];
  static constexpr int kMul[4] = {458, 565, 150, 205};
  // These factors include the 3/4 rate ratio: 1374 / 512 equals 458 / 128 * 3/4. Group 2 gets the
  // same ratio as 225 / 256, hence its different divisor.
  static constexpr int kMul33075[4] = {1374, 1695, 225, 615};
  for (int k = 0; k < 4; ++k) {
    int spreadOffset = 0;
    if (fullRate(sampleRate))
      spreadOffset = s * kMul[k] >> 7;
    else if (sampleRate == 22050)
      spreadOffset = s * kMul[k] >> 8;
    else if (sampleRate == 11025)
      spreadOffset = s * kMul[k] >> 9;
    else if (sampleRate == 33075)
      spreadOffset = k == 2 ? s * kMul33075[k] / 256 : s * kMul33075[k] >> 9;
    const uint16_t base = adrs(list[4 * k]);
    const uint16_t tap = static_cast<uint16_t>(base + cal_dly100(tb_combd[row][2 * k]));
    adrs(list[4 * k + 1]) = static_cast<uint16_t>(base + cal_dly100(tb_combd[row][2 * k + 1]));
    // Groups 0 and 2 spread their right tap, groups 1 and 3 their left one.
    const bool spreadLast = k == 0 || k == 2;
    adrs(list[4 * k + (spreadLast ? 2 : 3)]) = tap;
    adrs(list[4 * k + (spreadLast ? 3 : 2)]) = static_cast<uint16_t>(tap + spreadOffset);
  }
}

void CUpCalc::set_combg(uint16_t time, uint16_t row, const uint8_t* list) {
  if (row > 3) return;
  const UpTables& t = upTables();
  // One offset moves all four combs along the gain table from their own base entries; the mask
  // below wraps the sum into 0..255.
  const int offset = t.rvtc[std::min<uint16_t>(time, 69)];
  for (int i = 0; i < 4; ++i) {
    const UpGainPair e = t.g[(tb_g_base[row][i] + offset) & 0xFF];
    coef(list[3 * i]) = e.second;
    coef(list[3 * i + 1]) = e.first;
    coef(list[3 * i + 2]) = e.first;
  }
}

void CUpCalc::set_apf(uint16_t active, uint16_t fourthOwnDelay, uint16_t row, uint16_t shiftBits,
                      const uint8_t* coefList, const uint8_t* addrList) {
  if (row > 7) return;
  // Smallest value of active at which each stage runs: at 1 only the last two stages do, at 2 the
  // second joins, and at 3 all four run.
  static constexpr uint16_t kActiveFrom[4] = {3, 2, 1, 1};
  for (int k = 0; k < 4; ++k) {
    // Without its own delay the fourth stage borrows column 4, the delay of the third stage.
    const int delayColumn = (k == 3 && !fourthOwnDelay) ? 4 : 2 * k;
    // An unknown rate converts to 0, and no stage may be shorter than one sample.
    const int delay = std::max<int>(1, cal_dly100(tb_apf[row][delayColumn]));
    adrs(addrList[2 * k + 1]) = static_cast<uint16_t>(adrs(addrList[2 * k]) + delay);
    // Bit k of shiftBits doubles the first two words of stage k.
    const int scale = 1 << ((shiftBits >> k) & 1);
    uint16_t* words[4] = {&coef(coefList[4 * k]), &coef(coefList[4 * k + 1]),
                          &coef(coefList[4 * k + 2]), &coef(coefList[4 * k + 3])};
    if (active < kActiveFrom[k]) {
      *words[0] = word10(128 * scale);
      *words[1] = *words[2] = *words[3] = 0;
      continue;
    }
    const int g = static_cast<int16_t>(tb_apf[row][2 * k + 1]);
    // Integer division truncates toward zero, so positive values need the + 3 to round up: g = 301
    // gives 76 and g = -301 gives -75. With g = 301 and scale 1 the four words are -76, 204, 211
    // and 301.
    const int quarter = g >= 0 ? (g + 3) / 4 : -(-g / 4);  // ceil(g / 4)
    *words[0] = word10(-quarter * scale);
    *words[1] = word10((128 + quarter) * scale);
    *words[2] = word10(512 - g);
    *words[3] = word10(g);
  }
}

void CUpCalc::set_iir(int orderMode, int filter, uint16_t freq, uint16_t gain, uint16_t q,
                      const uint8_t* list) {
  const float* frequencies = upFreqTable(sampleRate);
  const double t = frequencies && freq < kUpFreqCount ? frequencies[freq] : 0.0;
  // q counts tenths; 0 is taken as 0.1 so that t / q stays defined.
  const double quality = (q == 0 ? 1 : q) / 10.0;
  const UpTables& tables = upTables();
  // Gain 64 is the centre, index 12 in both directions. A cut at 58 has mirrored index 18, the
  // same entry a boost at 70 uses, so the two match.
  const int up = gain - 52, mirrored = 76 - gain;
  const Biquad c =
      design(filter, t, quality, gain >= 64, gainAt(tables.gain20, up), gainAt(tables.gain40, up),
             gainAt(tables.gain20, mirrored), gainAt(tables.gain40, mirrored));
  if (orderMode == 1) {
    // The scales fit ConvertCoef's formats: 128 is 1.0 for kCoefFixed4 and 512 is 1.0 for
    // kCoefFixed. A first-order pole fits the finer format.
    const double exact[3] = {c.b0 * 128.0, c.b1 * 128.0, c.f1 * 512.0};
    double rounded[3];
    for (int i = 0; i < 3; ++i) rounded[i] = roundedWord(exact[i]);
    balance(rounded, exact, 2);
    for (int i = 0; i < 3; ++i) coef(list[i]) = word10(static_cast<int>(rounded[i]));
    SendCoef(3, list);
    return;
  }
  // A second-order f1 can come close to 2, beyond what kCoefFixed holds, so the feedback words use
  // the coarser scale too.
  const double exact[5] = {c.b0 * 128.0, c.b1 * 128.0, c.b2 * 128.0, c.f1 * 128.0, c.f2 * 128.0};
  double rounded[5];
  for (int i = 0; i < 5; ++i) rounded[i] = roundedWord(exact[i]);
  // Feedforward and feedback words are balanced apart, since each sum sets the DC gain on its own
  // side of the transfer function.
  balance(rounded, exact, 3);
  balance(rounded + 3, exact + 3, 2);
  for (int i = 0; i < 5; ++i) coef(list[i]) = word10(static_cast<int>(rounded[i]));
  SendCoef(5, list);
}

void CUpCalc::set_fir(int type, uint16_t amount, uint16_t gain, const uint8_t* list) {
  const double G = gainAt(upTables().gain20, gain - 52);
  // Amount 10 gives k = 1 and a plain gain; amount 1 gives k = 0.5. Type 0 then averages two
  // neighbouring samples, keeping G at DC, while type 1 takes their difference, keeping G at half
  // the sample rate.
  const double k = (amount + 8) / 18.0;
  double c0 = 0.0, c1 = 0.0;
  if (sampleRate != 44100 || type == 2) {
    c0 = G;
  } else if (type == 0) {
    c0 = k * G;
    c1 = (1.0 - k) * G;
  } else if (type == 1) {
    c0 = k * G;
    c1 = (k - 1.0) * G;
  }
  coef(list[0]) = word10(static_cast<int>(roundedWord(c0 * 512.0)));
  coef(list[1]) = word10(static_cast<int>(roundedWord(c1 * 512.0)));
  SendCoef(2, list);
}

void CUpCalc::set_lfo(uint16_t rate, const uint8_t* list) {
  coef(list[0]) = upTables().lfo[std::min<uint16_t>(rate, 127)];
  SendCoef(1, list);
}

void CUpCalc::set_lfoph(uint16_t x, const uint8_t* list) {
  // Falls through 0 at x = 64: 34 gives 256, and 94 gives -256, stored as 768.
  coef(list[0]) = word10((32768 - 512 * x) / 60);
  SendCoef(1, list);
}

void CUpCalc::set_lfopd(uint16_t x, const uint8_t* list) {
  // Stretches 127 to a full 128; 64 stays 64 after truncation.
  coef(list[0]) = word10(128 * x / 127);
  SendCoef(1, list);
}

}  // namespace weff::rk30
