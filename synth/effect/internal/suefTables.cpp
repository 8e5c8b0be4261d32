#include "synth/effect/internal/suefTables.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace wsyn::sopw::suef {

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t nearest(double v) {
  return static_cast<int32_t>(std::lround(v));
}

// Pan curve: constant-power gain of pan position i (2..127) in 1/64 octave.
double panCurve(int i) {
  return 64.0 * std::log2(std::sin(kPi / 2.0 * (i - 1) / 126.0));
}
double returnCurve(int i) {
  return 64.0 * std::log2(i / 127.0);
}

// Quantises a curve value to a multiple of 4 at or below value + bias.
int32_t stepOf4(double value, double bias) {
  return 4 * static_cast<int32_t>(std::floor((value + bias) / 4.0));
}

UefLevelTables buildSet0() {
  UefLevelTables t{};
  for (int i = 0; i < 64; ++i) t.exponent[i] = static_cast<float>(std::exp2(i / 64.0));
  for (int i = 0; i < 256; ++i) {
    if (i <= 125) {
      const double n = std::round(512.0 * std::pow(10.0, -0.375 * i / 20.0));
      t.attenuation[i] = nearest(64.0 * std::log2(n / 512.0));
    } else {
      t.attenuation[i] = i == 126 ? -576 : -1024;
    }
  }
  t.pan[0] = t.pan[1] = -1024;
  for (int i = 2; i < 132; ++i) {
    if (i >= 128 || i == 119) {
      t.pan[i] = 0;
      continue;
    }
    const double n = std::round(512.0 * std::sin(kPi / 2.0 * (i - 1) / 126.0));
    t.pan[i] = nearest(64.0 * std::log2(n / 512.0));
  }
  t.ret[0] = -1024;
  for (int i = 1; i < 128; ++i) t.ret[i] = nearest(returnCurve(i));
  return t;
}

// Set 1 keeps the listed first pan rows; the other pan rows are the curve biased
// by 2 and the return rows the curve biased by 1.75, both floored to steps of 4.
// The biases are the ones that pass through every listed row (pan 64 = -32, pan 0
// from 111 on, return 64 = -64, return 0 from 125 on).
UefLevelTables buildSet1() {
  UefLevelTables t{};
  for (int i = 0; i < 64; ++i) t.exponent[i] = 1.0f + static_cast<float>(i) / 64.0f;
  for (int i = 0; i < 255; ++i) t.attenuation[i] = -4 * i;
  t.attenuation[255] = -1024;
  const int32_t firstPan[8] = {-1024, -1024, -408, -344, -304, -276, -256, -240};
  for (int i = 0; i < 132; ++i) {
    if (i < 8)
      t.pan[i] = firstPan[i];
    else
      t.pan[i] = i >= 128 ? 0 : stepOf4(panCurve(i), 2.0);
  }
  t.ret[0] = -1024;
  for (int i = 1; i < 128; ++i) t.ret[i] = stepOf4(returnCurve(i), 1.75);
  return t;
}

UefLevelTables buildSet2(const UefLevelTables& set0, const UefLevelTables& set1) {
  UefLevelTables t = set1;
  for (int i = 0; i < 64; ++i) t.exponent[i] = set0.exponent[i];
  return t;
}

// Straight lines between the listed rows, floored: monotone and exact on every row.
void fillThrough(uint8_t* table, std::initializer_list<std::pair<int, int>> rows) {
  const std::pair<int, int>* prev = nullptr;
  for (const auto& row : rows) {
    if (prev) {
      for (int i = prev->first; i <= row.first; ++i) {
        const int span = row.first - prev->first;
        const int rise = row.second - prev->second;
        table[i] = static_cast<uint8_t>(prev->second + (rise * (i - prev->first)) / span);
      }
    } else {
      table[row.first] = static_cast<uint8_t>(row.second);
    }
    prev = &row;
  }
  for (int i = prev->first + 1; i < 128; ++i) table[i] = static_cast<uint8_t>(prev->second);
}

UefGm2Tables buildGm2() {
  UefGm2Tables t{};
  fillThrough(t.reverbTime, {{0, 3}, {1, 4}, {3, 4}, {32, 8}, {64, 18}, {96, 41}, {127, 58}});
  fillThrough(t.chorusRate,
              {{0, 0}, {1, 3}, {2, 6}, {3, 9}, {4, 12}, {5, 14}, {22, 64}, {127, 109}});
  fillThrough(t.chorusDepth41, {{0, 2}, {1, 3}, {2, 5}, {3, 7}, {4, 9}, {112, 127}});
  fillThrough(t.chorusDepth43, {{0, 3}, {1, 7}, {2, 10}, {3, 14}, {4, 17}, {48, 127}});
  fillThrough(t.chorusFeedback41, {{0, 64}, {1, 65}, {2, 65}, {3, 66}, {112, 127}});
  fillThrough(t.chorusFeedback43, {{0, 64}, {1, 64}, {2, 65}, {3, 65}, {126, 127}});
  return t;
}

}  // namespace

const UefLevelTables& uef_LevelTables(int set) {
  static const UefLevelTables set0 = buildSet0();
  static const UefLevelTables set1 = buildSet1();
  static const UefLevelTables set2 = buildSet2(set0, set1);
  if (set == 0) return set0;
  if (set == 1) return set1;
  return set2;
}

float uef_LevelToLinear(const UefLevelTables& tables, int32_t level) {
  if (level < -1023) return 0.0f;
  const int32_t octaves = (level + 1024) >> 6;
  return std::ldexp(tables.exponent[level & 63], octaves - 16);
}

const UefGm2Tables& uef_Gm2Tables() {
  static const UefGm2Tables tables = buildGm2();
  return tables;
}

}  // namespace wsyn::sopw::suef
