#pragma once

// Tables of the key estimation. The values are tuned constants, not textbook
// scales: several template rows differ from their names on purpose, and
// "correcting" one changes the key estimated for many songs.

#include <array>

#include "core/model/types.h"

namespace keyScaleTables {

inline constexpr int kPitchClasses = 12;
inline constexpr int kKinds = 5;

using Row = std::array<double, kPitchClasses>;

// Correlation templates by kind and degree above the root.
inline constexpr double kIn = 0.143;
inline constexpr double kOut = -0.2;
inline constexpr std::array<Row, kKinds> kScaleTemplate = {{
    {kIn, kOut, kIn, kOut, kIn, kIn, kOut, kIn, kOut, kIn, kOut, kIn},   // major
    {kIn, kOut, kIn, kIn, kOut, kIn, kIn, kIn, kOut, kOut, kOut, kIn},   // blues
    {kIn, kOut, kIn, kIn, kOut, kIn, kOut, kIn, kOut, kIn, kOut, kIn},   // harmonic minor
    {kIn, kOut, kIn, kIn, kOut, kIn, kOut, kIn, kOut, kOut, kIn, kIn},   // melodic minor
    {kIn, kOut, kIn, kIn, kOut, kIn, kOut, kIn, kOut, kOut, kIn, kOut},  // natural minor
}};

// Unit-length templates of the distance judgement and of the segment merge.
inline constexpr double kU7 = 0.378;
inline constexpr double kU5 = 0.447;
inline constexpr double kU8 = 0.354;
inline constexpr std::array<Row, kKinds> kUnitTemplate = {{
    {kU7, 0, kU7, 0, kU7, kU7, 0, kU7, 0, kU7, 0, kU7},
    {kU5, 0, kU5, kU5, 0, 0, kU5, 0, 0, kU5, 0, 0},
    {kU7, 0, kU7, kU7, 0, kU7, 0, kU7, 0, kU7, 0, kU7},
    {kU8, 0, kU8, kU8, 0, kU8, 0, kU8, kU8, 0, kU8, kU8},
    {kU7, 0, kU7, kU7, 0, kU7, 0, kU7, kU7, 0, kU7, 0},
}};

// Weight of each degree in the distance judgement (the same for every kind).
inline constexpr Row kDistanceWeight = {1, 6, 5, 2, 2, 5, 6, 2, 3, 3, 3, 3};

// 1 marks a degree of the major scale.
inline constexpr std::array<u8, kPitchClasses> kMajorScaleDegrees = {1, 0, 1, 0, 1, 1,
                                                                     0, 1, 0, 1, 0, 1};

}  // namespace keyScaleTables
