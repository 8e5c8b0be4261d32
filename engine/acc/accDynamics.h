#pragma once

// Velocity and volume shaping tables of the part objects: the dynamics weights per tick of
// a sixteenth, the templates that string them over two measures, the strength and
// boost/expand conversions, the touch curves and the volume/attenuation pair.

#include <array>

#include "core/model/types.h"
#include "engine/acc/accObjects.h"

namespace fw {

inline constexpr u32 kDynamicsRowCount = 22;
inline constexpr u32 kDynamicsSlotLen = 480;
inline constexpr u32 kDynamicsSlotCount = 32;
inline constexpr u32 kDynamicsSpan = kDynamicsSlotLen * kDynamicsSlotCount;  // 15360
inline constexpr u32 kDynamicsTemplateCount = 18;
inline constexpr u32 kStrengthIndexCount = 101;
inline constexpr u32 kBoostExpandIndexCount = 400;
inline constexpr u32 kVelocityCurveCount = 9;
inline constexpr u32 kOffsetVolumeCount = 128;
inline constexpr u8 kDefaultOffsetVolume = 80;
inline constexpr u32 kIdentityCurve = 4;

using DynamicsRow = std::array<u16, kDynamicsSlotLen>;

// Weight per tick (100 = unchanged, 0..400) of each row.
extern const std::array<DynamicsRow, kDynamicsRowCount> acc_htDynamicsPartialTable;
extern const std::array<DynamicsTemplate, kDynamicsTemplateCount> acc_stDynamics;
// Strength weight (16.16) of index 0..100: ceil(index * 65536 / 10000).
extern const std::array<u16, kStrengthIndexCount> acc_htStrengthConvert;
// Boost or expand value of index 0..399: round(0.32 * index).
extern const std::array<u16, kBoostExpandIndexCount> acc_htBoostExpandConvert;
// Touch curves, +3 dB down to -1.5 dB; curve 4 is the identity.
extern const std::array<VelocityCurve, kVelocityCurveCount> acc_btVelocityOffset;
// Curve of each offset-volume value.
extern const std::array<const VelocityCurve*, kOffsetVolumeCount> acc_pbtVelocityOffsetTable;
// Volume to attenuation in 0.375 dB steps (255 for volume 0), and back.
extern const std::array<u8, 128> acc_btVolChgGmtoDb;
extern const std::array<u8, 256> acc_btVolChgDbtoGm;

}  // namespace fw
