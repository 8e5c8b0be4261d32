#pragma once

// The words in which enumerated settings are shown and saved. The row index of a
// table is the value the program stores; the row count is part of the contract,
// so writers test a value against it and readers scan exactly that many rows.
// The tables are built before main() runs and never change afterwards.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/model/types.h"

// --- Chord-table and note-conversion items of a track assignment ---
extern const std::array<std::string, 15> ctabMainName;
extern const std::array<std::string, 1> ctabLoName;
extern const std::array<std::string, 2> ctabHiName;
extern const std::array<std::string, 16> convName;

// --- Quantise settings of a track ---
extern const std::array<std::string, 12> qntLenName;
extern const std::array<std::string, 2> qntSlitRatioName;
extern const std::array<std::string, 3> qntOffsetRatioName;

// --- Musical names ---
extern const std::array<std::string, 12> noteName;
// Row = mode * 12 + root pitch class (mode 0 major, 1 minor).
extern const std::array<std::string, 24> keyName;
// Project-file words of chord types 0-58; rows 33 and 51 share "1+2+5", so a
// reader scanning from row 0 maps that word to 33.
extern const std::array<std::string, 59> chordTypeName;

// --- Tracks and parts ---
// Rows 8-15 are the eight style parts, 16 is no part.
extern const std::array<std::string, 17> partName;
extern const std::array<std::string, 12> atriName;
extern const std::array<std::string, 4> roleName;

// --- Item lists of the system settings dialog ---
extern const std::array<std::string, 2> atrbModeName;
extern const std::array<std::string, 5> forceConvModeName;
extern const std::array<std::string, 4> defaultConvModeName;
// Rows 2 and 3 are empty and never offered: only two modes exist.
extern const std::array<std::string, 4> nextLocationModeName;
inline constexpr std::size_t kNextLocationModeCount = 2;
extern const std::array<std::string, 3> estimateSplitName;

// --- Note distribution: kind of a rhythm-grid cell ---
extern const std::array<std::string, 10> distKindName;

// --- Style settings (the four fields of the style environment) ---
extern const std::array<std::string, 2> qlfVersionName;
extern const std::array<std::string, 2> variCountName;
extern const std::array<std::string, 2> fillAcmpName;
// Row 0 means every section keeps its own time signature.
extern const std::array<std::string, 2> indivTSName;

// --- Section names ---
// The first eight sections (Main A-D, Fill In AA-DD), used by the section analysis.
extern const std::array<std::string, 8> secName;
// All twenty sections by section number; kNoSection stands for no known section.
inline constexpr u8 kStyleSectionCount = 20;
extern const std::array<std::string, kStyleSectionCount> sectionName;
inline constexpr unsigned kNoSection = kStyleSectionCount;

// The text written for a value that no row of a table holds.
inline const std::string kNoName = "-";

// Value to text: a value outside the table (negative or past the last row) gives "-".
template <typename Value>
const std::string& nameForValue(std::span<const std::string> table, Value value) {
  if (std::cmp_less(value, 0) || std::cmp_greater_equal(value, table.size())) return kNoName;
  return table[static_cast<std::size_t>(value)];
}

// Text to value: exact, case-sensitive comparison of the whole text with each row
// from row 0 upwards; the first equal row wins. No equal row gives nothing, and the
// reader decides what that means.
std::optional<std::size_t> valueForName(std::span<const std::string> table, std::string_view text);
