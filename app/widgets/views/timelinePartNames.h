#pragma once

// The names under which the timeline and the part-assignment dialog show the eight style
// parts 8..15; they differ from the shared part-name table's.

#include <array>

#include "core/project/tAsgnInfo.h"

inline constexpr std::array<const char*, 8> kTimelinePartName = {
    "AddDrum", "MainDrum", "Bass", "C1", "C2", "PAD", "P1", "P2"};
