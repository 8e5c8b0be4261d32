/*
 * Builds the velocity and volume tables once from short formulas instead of listing their numbers.
 * Level changes are eased into rows of one weight per tick, and the templates then string row
 * numbers together, so the order of rows in makePartialTable is part of the data. The touch curves
 * and the volume conversions come from decibel formulas. The last table holds pointers into the
 * touch curves and therefore depends on their address staying fixed.
 */
#include "engine/acc/accDynamics.h"

#include <cmath>

namespace fw {

namespace {

// Weight of one eased segment from level a to b over ticks s .. s + w - 1 at tick i:
// a sixth-power ease in to the midpoint, mirrored out of it, rounded halves up.
constexpr u16 easedWeight(s64 a, s64 b, s64 s, s64 w, s64 i) {
  // From 400 to 100 over 480 ticks h is 240: tick 0 gives 400 and tick 240 gives 250, the middle.
  // The width must be at least 2, or h is 0 and the division below fails.
  const s64 h = w / 2;
  s64 h6 = 1;
  for (int k = 0; k < 6; ++k) h6 *= h;
  const bool rising = i - s <= h;
  const s64 x = rising ? i - s : s + w - i;
  s64 x6 = 1;
  for (int k = 0; k < 6; ++k) x6 *= x;
  // value = base + sign * (b - a) * x6 / (2 * h6); rounded as floor(value + 1/2).
  const s64 num = (rising ? 1 : -1) * (b - a) * x6;
  // At h = 240 the products stay near 10^17 and fit 64 bits. Twice that h would overflow at a
  // level step of 400, so a longer slot needs other arithmetic.
  const s64 den = 2 * h6;
  const s64 twice = 2 * num + den;
  const s64 twiceDen = 2 * den;
  // Integer division cuts towards zero, so negative values need their own branch to round down. A
  // change of -150.5 becomes -150, and 249.5 thus rounds up to 250.
  const s64 floorDiv = twice >= 0 ? twice / twiceDen : -((-twice + twiceDen - 1) / twiceDen);
  return static_cast<u16>((rising ? a : b) + floorDiv);
}

struct Segment {
  s32 from;
  s32 to;  // equal levels make a flat segment
};

constexpr DynamicsRow segmentRow(std::initializer_list<Segment> segments) {
  DynamicsRow row{};
  // The slot is split evenly: two segments get ticks 0 to 239 and 240 to 479. A count that does
  // not divide 480 would leave zeros at the end, and an empty list would divide by zero.
  const s64 width = static_cast<s64>(kDynamicsSlotLen / segments.size());
  s64 start = 0;
  for (const Segment& seg : segments) {
    for (s64 i = start; i < start + width; ++i) {
      row[static_cast<u32>(i)] = easedWeight(seg.from, seg.to, start, width, i);
    }
    start += width;
  }
  return row;
}

constexpr DynamicsRow flatRow(u16 level) {
  DynamicsRow row{};
  row.fill(level);
  return row;
}

constexpr DynamicsRow halfRow(u16 first, u16 second) {
  DynamicsRow row{};
  for (u32 i = 0; i < kDynamicsSlotLen; ++i) row[i] = i < kDynamicsSlotLen / 2 ? first : second;
  return row;
}

constexpr std::array<DynamicsRow, kDynamicsRowCount> makePartialTable() {
  // Templates refer to these rows by position, so inserting or moving a row changes every template
  // that uses a later one.
  return {flatRow(400),
          flatRow(100),
          flatRow(0),
          halfRow(100, 0),
          halfRow(0, 100),
          segmentRow({{400, 100}}),
          segmentRow({{400, 0}}),
          segmentRow({{250, 0}}),
          segmentRow({{100, 0}}),
          segmentRow({{100, 400}}),
          segmentRow({{0, 400}}),
          segmentRow({{0, 250}}),
          segmentRow({{0, 100}}),
          segmentRow({{400, 100}, {100, 0}}),
          segmentRow({{0, 100}, {100, 400}}),
          segmentRow({{250, 0}, {0, 0}}),
          segmentRow({{400, 0}, {0, 0}}),
          segmentRow({{400, 100}, {100, 100}}),
          segmentRow({{0, 100}, {100, 0}}),
          segmentRow({{400, 100}, {100, 400}}),
          segmentRow({{0, 0}, {0, 400}}),
          segmentRow({{400, 400}, {400, 0}})};
}

constexpr DynamicsTemplate repeated(std::initializer_list<u8> pattern) {
  DynamicsTemplate slots{};
  u32 i = 0;
  while (i < kDynamicsSlotCount) {
    // The pattern is laid down until 32 slots are filled, so its length should divide 32. The
    // modulo keeps a longer run inside the array but would overwrite the first slots, and an empty
    // pattern would never end.
    for (u8 row : pattern) slots[i++ % kDynamicsSlotCount] = row;
  }
  return slots;
}

constexpr std::array<DynamicsTemplate, kDynamicsTemplateCount> makeTemplates() {
  // In {5, 8, 12, 9} the levels run 400 to 100, 100 to 0, 0 to 100 and 100 to 400, so neighbouring
  // slots meet without a jump.
  return {repeated({1}),
          repeated({5, 8, 12, 9}),
          repeated({12, 9, 5, 8}),
          repeated({13, 14}),
          repeated({14, 13}),
          repeated({1, 1, 1, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
          repeated({15, 2, 2, 2, 16, 2, 2, 2}),
          repeated({13, 14, 0, 0}),
          repeated({17, 1, 1, 1}),
          repeated({13, 18, 14, 19}),
          repeated({2, 20, 21, 2}),
          repeated({2, 20, 0, 21}),
          repeated({6, 2, 2, 2,  2, 10, 6, 2, 2, 2,  2, 10, 6, 2, 2, 2,
                    2, 2, 2, 10, 6, 2,  2, 2, 2, 10, 6, 2,  2, 2, 2, 10}),
          repeated({6, 2, 2, 2, 6, 2, 2, 2, 6, 2, 2, 2, 6, 10, 0, 0}),
          repeated({6, 2, 2, 2, 2, 2, 2, 10, 6, 2, 2, 10, 6, 2, 2, 10}),
          repeated({2, 10, 6, 2, 2, 11, 7, 2, 2, 10, 6, 2, 2, 10, 6, 2}),
          repeated({2, 10, 6, 2}),
          repeated({6, 10, 6, 10, 6, 2, 10, 6, 10, 6, 10, 0, 6, 10, 0, 0})};
}

constexpr std::array<u16, kStrengthIndexCount> makeStrength() {
  std::array<u16, kStrengthIndexCount> table{};
  for (u32 i = 0; i < kStrengthIndexCount; ++i) {
    // Adding 9999 rounds up: index 100 gives 656, and 100 times 656 is 65600, just over 1.0 in
    // 16.16, where 655 would stay below it.
    table[i] = static_cast<u16>((i * 65536 + 9999) / 10000);
  }
  return table;
}

constexpr std::array<u16, kBoostExpandIndexCount> makeBoostExpand() {
  std::array<u16, kBoostExpandIndexCount> table{};
  // Adding 50 rounds to nearest; the last index, 399, gives 128.
  for (u32 i = 0; i < kBoostExpandIndexCount; ++i) table[i] = static_cast<u16>((i * 32 + 50) / 100);
  return table;
}

std::array<VelocityCurve, kVelocityCurveCount> makeVelocityOffset() {
  constexpr double kGainDb[kVelocityCurveCount] = {3, 2.25, 1.5, 0.75, 0, -0.25, -0.5, -1, -1.5};
  std::array<VelocityCurve, kVelocityCurveCount> table{};
  for (u32 k = 0; k < kVelocityCurveCount; ++k) {
    const double factor = std::pow(10.0, kGainDb[k] / 20.0);
    for (u32 v = 0; v < 128; ++v) {
      // At +3 dB the factor is about 1.41, so 64 becomes 90, while 100 would be 141 and is held at
      // 127.
      table[k][v] = static_cast<u8>(std::min(127.0, std::round(v * factor)));
    }
  }
  return table;
}

std::array<u8, 128> makeGmToDb() {
  std::array<u8, 128> table{};
  table[0] = 255;
  for (u32 v = 1; v < 128; ++v) {
    // Volume 64 gives step 32 and volume 1 gives 224, so 255 is left free to mean silence.
    table[v] = static_cast<u8>(std::floor(40.0 * std::log10(127.0 / v) / 0.375 + 0.54));
  }
  return table;
}

std::array<u8, 256> makeDbToGm() {
  std::array<u8, 256> table{};
  for (u32 x = 0; x < 255; ++x) {
    // Step 32 leads back to 64. Even step 254 rounds to 1, so only the separate entry for 255 is
    // silent.
    table[x] = static_cast<u8>(std::round(127.0 * std::pow(10.0, -0.375 * x / 40.0)));
  }
  table[255] = 0;
  return table;
}

}  // namespace

const std::array<DynamicsRow, kDynamicsRowCount> acc_htDynamicsPartialTable = makePartialTable();
const std::array<DynamicsTemplate, kDynamicsTemplateCount> acc_stDynamics = makeTemplates();
const std::array<u16, kStrengthIndexCount> acc_htStrengthConvert = makeStrength();
const std::array<u16, kBoostExpandIndexCount> acc_htBoostExpandConvert = makeBoostExpand();
// This table and the two below use library maths and may be filled only at program start, so
// static initialisers in other source files must not read them.
const std::array<VelocityCurve, kVelocityCurveCount> acc_btVelocityOffset = makeVelocityOffset();
const std::array<u8, 128> acc_btVolChgGmtoDb = makeGmToDb();
const std::array<u8, 256> acc_btVolChgDbtoGm = makeDbToGm();

namespace {
constexpr u32 curveOfOffsetVolume(u32 v) {
  if (v < 30) return 8;
  if (v < 40) return 7;
  if (v < 50) return 6;
  if (v < 60) return 5;
  // The default offset volume, 80, has to stay in this range so that it selects the unchanged
  // curve; 81 already selects the next louder one.
  if (v <= 80) return 4;
  if (v < 90) return 3;
  if (v < 100) return 2;
  if (v < 110) return 1;
  return 0;
}

std::array<const VelocityCurve*, kOffsetVolumeCount> makeOffsetTable() {
  std::array<const VelocityCurve*, kOffsetVolumeCount> table{};
  for (u32 v = 0; v < kOffsetVolumeCount; ++v) {
    table[v] = &acc_btVelocityOffset[curveOfOffsetVolume(v)];
  }
  return table;
}
}  // namespace

const std::array<const VelocityCurve*, kOffsetVolumeCount> acc_pbtVelocityOffsetTable =
    makeOffsetTable();

}  // namespace fw
