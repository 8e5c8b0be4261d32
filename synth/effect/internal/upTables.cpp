#include "synth/effect/internal/upTables.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace weff::rk30 {

// Row 0 is the hall chain whose delays fit the hall register sets; the other rows
// keep each stage shorter than the gap its register set leaves before the next
// write base, so no stage reads another stage's line.
const uint16_t tb_apf[8][8] = {
    {2848, 337, 2214, 358, 1544, 363, 1574, 360}, {1876, 300, 1398, 320, 1012, 330, 1108, 325},
    {3200, 350, 2700, 365, 2650, 370, 2900, 365}, {2400, 380, 2000, 390, 1450, 395, 1600, 390},
    {1800, 300, 1900, 310, 1300, 320, 1350, 315}, {1500, 320, 1700, 330, 1200, 340, 1250, 335},
    {1900, 340, 2000, 350, 1400, 360, 1420, 355}, {2048, 320, 1700, 340, 1250, 350, 1300, 345}};

// Each comb's delay stays below the distance to the next comb's write base, and
// its tap plus the widest spread below the comb delay.
const uint16_t tb_combd[4][8] = {{6000, 9300, 5200, 8500, 4300, 7200, 3900, 6300},
                                 {3100, 5100, 2700, 4400, 2300, 3900, 2000, 3300},
                                 {4800, 7900, 4500, 7400, 4100, 6900, 3700, 6300},
                                 {2600, 4200, 2300, 3700, 2000, 3300, 1800, 2900}};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRates[6] = {96000, 48000, 44100, 33075, 22050, 11025};

int nearest(double v) {
  return static_cast<int>(std::lround(v));
}

// Straight line from (x0, y0) to (x1, y1), rounded, for the rows between listed ones.
int line(int x, int x0, int y0, int x1, int y1) {
  return y0 + nearest(static_cast<double>(x - x0) * (y1 - y0) / (x1 - x0));
}

void buildRvtc(UpTables& t) {
  const int head[8] = {0, 1, 18, 28, 35, 40, 45, 48};
  const int tail[5] = {124, 126, 127, -127, -126};
  for (int i = 0; i < 70; ++i) {
    int v = i < 8 ? head[i] : (i >= 65 ? tail[i - 65] : line(i, 7, 48, 65, 124));
    t.rvtc[i] = static_cast<int8_t>(v);
  }
}

// Loop gain G(i) = 2 first / 512 loses 48 dB per pass at index 0 and ten times
// fewer decibels every 47 indices: first = 256^(1 - 10^(-i/47)), below 256 so a
// comb never runs away. The input gain keeps a comb's noise power as at index 0.
void buildCombGains(UpTables& t) {
  const double g0 = 2.0 / 512.0;
  for (int i = 0; i < 256; ++i) {
    const int first = std::min(255, nearest(std::pow(256.0, 1.0 - std::pow(10.0, -i / 47.0))));
    const double g = 2.0 * first / 512.0;
    const int second = nearest(105.0 * std::sqrt((1.0 - g * g) / (1.0 - g0 * g0)));
    t.g[i] = {static_cast<uint16_t>(first), static_cast<uint16_t>(second)};
  }
}

// A value v in units of 2^-22 as a short-float word: the smallest exponent whose
// mantissa fits in seven bits.
uint16_t shortFloatWord(double v) {
  for (int e = 0; e < 7; ++e) {
    const int m = nearest(v / std::ldexp(1.0, e));
    if (m <= 127) return static_cast<uint16_t>(e << 7 | m);
  }
  return static_cast<uint16_t>(6 << 7 | 127);
}

// Steps of 8 x 2^-22 (0.084 Hz of LFO at 44.1 kHz) up to entry 63, then a
// geometric rise to 15 times that rate (about 40 Hz) at entry 127.
void buildLfo(UpTables& t) {
  for (int k = 0; k < 128; ++k) {
    const double v = k <= 63 ? 8.0 * k : 504.0 * std::pow(15.0, (k - 63) / 64.0);
    t.lfo[k] = shortFloatWord(v);
  }
}

void buildWet2(UpTables& t) {
  const int head[11] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 10};
  for (int k = 0; k <= 128; ++k) {
    int v = 512;
    if (k <= 10)
      v = head[k];
    else if (k <= 61)
      v = line(k, 10, 10, 62, 480);
    else if (k == 62)
      v = 480;
    else if (k == 63)
      v = 496;
    t.wet2[k] = static_cast<uint16_t>(v);
  }
}

void buildDelays(UpTables& t) {
  for (int k = 0; k < 128; ++k) {
    int v = k;
    if (k == 101)
      v = 111;
    else if (k >= 102 && k <= 126)
      v = line(k, 102, 122, 126, 484);
    else if (k == 127)
      v = 500;
    t.dly50[k] = static_cast<uint16_t>(v);
    t.dly200[k] = static_cast<uint16_t>(1 + nearest(1999.0 * k / 127.0));
  }
}

// The 60 frequencies are log-spaced from 20 Hz to 20 kHz; a frequency at or above
// 0.45 x rate is held there, since tan() turns over at half the rate.
void buildFrequencies(UpTables& t) {
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < kUpFreqCount; ++k) {
      if (k >= 60) {
        t.freq[r][k] = 0.0f;
        continue;
      }
      const double f = std::min(20.0 * std::pow(1000.0, k / 59.0), 0.45 * kRates[r]);
      t.freq[r][k] = static_cast<float>(std::tan(kPi * f / kRates[r]));
    }
  }
}

void buildGains(UpTables& t) {
  for (int i = 0; i < kUpGainCount; ++i) {
    const bool listed = i <= 24;
    t.gain20[i] = listed ? static_cast<float>(std::pow(10.0, (i - 12) / 20.0)) : 0.0f;
    t.gain40[i] = listed ? static_cast<float>(std::pow(10.0, (i - 12) / 40.0)) : 0.0f;
  }
}

struct Span {
  int from;
  int to;
};

void mark(uint8_t* row, std::initializer_list<Span> spans, uint8_t kind) {
  for (const Span& s : spans)
    for (int r = s.from; r <= s.to; ++r) row[r] = kind;
}

// Row 0 serves chorus, reverb and variation layout 0; rows 1..3 differ from it only
// in the variation's registers 109..187.
void buildCoefKinds(UpTables& t) {
  uint8_t* row0 = t.coefKind[0];
  std::fill(row0, row0 + 192, kCoefFixed);
  mark(row0,
       {{0, 0},
        {16, 16},
        {25, 25},
        {38, 39},
        {53, 54},
        {67, 68},
        {85, 86},
        {129, 130},
        {135, 135},
        {146, 147},
        {151, 151},
        {162, 163},
        {166, 166},
        {176, 177}},
       kCoefNone);
  mark(row0,
       {{1, 8},
        {17, 21},
        {43, 46},
        {48, 49},
        {58, 61},
        {63, 64},
        {71, 74},
        {76, 77},
        {83, 84},
        {109, 109},
        {112, 112},
        {126, 127},
        {152, 153},
        {155, 156},
        {167, 168},
        {190, 190}},
       kCoefFixed4);
  mark(row0, {{9, 9}, {113, 114}, {119, 119}, {123, 124}, {138, 139}, {143, 144}}, kCoefShortFloat);
  for (int r = 1; r < 4; ++r) {
    std::copy(row0, row0 + 192, t.coefKind[r]);
    std::fill(t.coefKind[r] + 109, t.coefKind[r] + 188, kCoefFixed);
  }
  uint8_t* row1 = t.coefKind[1];
  mark(row1, {{109, 110}, {112, 113}, {115, 116}, {118, 119}}, kCoefFixed4);
  mark(row1, {{121, 121}}, kCoefShortFloat);
  mark(row1,
       {{136, 136},
        {139, 140},
        {143, 144},
        {147, 148},
        {151, 152},
        {155, 155},
        {168, 168},
        {171, 172},
        {175, 176},
        {179, 180},
        {183, 184},
        {187, 187}},
       kCoefNone);
  mark(t.coefKind[2],
       {{111, 112},
        {114, 115},
        {117, 120},
        {122, 122},
        {125, 128},
        {131, 133},
        {135, 135},
        {138, 141},
        {144, 144},
        {151, 152},
        {162, 163},
        {165, 171}},
       kCoefFixed4);
  uint8_t* row3 = t.coefKind[3];
  mark(row3,
       {{111, 112},
        {114, 115},
        {120, 121},
        {124, 125},
        {128, 129},
        {131, 132},
        {136, 136},
        {148, 149},
        {163, 164},
        {177, 178}},
       kCoefFixed4);
  mark(row3, {{126, 126}}, kCoefShortFloat);
  mark(row3, {{140, 140}, {142, 142}, {153, 153}, {155, 155}}, kCoefNone);
}

UpTables build() {
  UpTables t{};
  buildRvtc(t);
  buildCombGains(t);
  buildLfo(t);
  buildWet2(t);
  buildDelays(t);
  buildFrequencies(t);
  buildGains(t);
  buildCoefKinds(t);
  return t;
}

}  // namespace

const UpTables& upTables() {
  static const UpTables tables = build();
  return tables;
}

const float* upFreqTable(int rate) {
  for (int r = 0; r < 6; ++r)
    if (kRates[r] == rate) return upTables().freq[r];
  return nullptr;
}

}  // namespace weff::rk30
