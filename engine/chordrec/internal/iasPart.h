#pragma once

// The detection step of the song-analysis chord recogniser and its driver entries:
// at every just, delay and pre timing the held keys become a voicing and, at just and
// delay timings, a chord.

#include <array>

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

// Chord type by interval pattern over the root (bit 0 = root); 0xFF = not a chord.
inline constexpr u8 kNotInChordTable = 0xFF;
struct ChordTypeEntry {
  u8 type;
  u16 pattern;
};
inline constexpr std::array<ChordTypeEntry, 45> kIasChordTypes = {{
    {0, 0x091},  {1, 0x291},   {2, 0x891},   {7, 0x111},  {8, 0x089},  {9, 0x289},  {10, 0x489},
    {11, 0x449}, {15, 0x889},  {17, 0x049},  {18, 0x249}, {19, 0x491}, {20, 0x4A1}, {21, 0x451},
    {28, 0x911}, {29, 0x511},  {30, 0x001},  {31, 0x081}, {32, 0x0A1}, {35, 0x851}, {36, 0x051},
    {37, 0x849}, {38, 0x00B},  {39, 0x043},  {40, 0x083}, {41, 0x403}, {42, 0x015}, {43, 0x009},
    {44, 0x011}, {45, 0x021},  {46, 0x041},  {47, 0x101}, {48, 0x201}, {49, 0x401}, {50, 0x801},
    {51, 0x085}, {52, 0x409},  {53, 0x809},  {54, 0x411}, {55, 0x811}, {56, 0x441}, {57, 0x481},
    {58, 0x881}, {128, 0x007}, {129, 0x013},
}};
constexpr std::array<u8, 4096> makeIasChordTable() {
  std::array<u8, 4096> table{};
  table.fill(kNotInChordTable);
  for (const ChordTypeEntry& entry : kIasChordTypes) table[entry.pattern] = entry.type;
  return table;
}
inline constexpr std::array<u8, 4096> T_MF_IASCHORD = makeIasChordTable();

// Job of each clock of a 24-clock beat (0 just, 1 delay, 2 pre, 0xFF none) and whether
// the clock lies off the beat, for straight and triplet beats.
constexpr std::array<u8, 24> makeTimingTable(std::array<u8, 3> just, std::array<u8, 3> delay,
                                             std::array<u8, 3> pre, unsigned count) {
  std::array<u8, 24> table{};
  table.fill(0xFF);
  for (unsigned i = 0; i < count; ++i) {
    table[just[i]] = 0;
    table[delay[i]] = 1;
    table[pre[i]] = 2;
  }
  return table;
}
constexpr std::array<u8, 24> makeOffBeatTable(unsigned firstOffClock) {
  std::array<u8, 24> table{};
  for (unsigned clock = firstOffClock; clock < 24; ++clock) table[clock] = 1;
  return table;
}
inline constexpr std::array<u8, 24> apm_btIasTmgNormal =
    makeTimingTable({0, 12, 0}, {2, 14, 0}, {9, 21, 0}, 2);
inline constexpr std::array<u8, 24> apm_btIasTmgTriplet =
    makeTimingTable({0, 8, 16}, {2, 10, 18}, {5, 13, 21}, 3);
inline constexpr std::array<u8, 24> apm_btIasBeatOnOffNormal = makeOffBeatTable(12);
inline constexpr std::array<u8, 24> apm_btIasBeatOnOffTriplet = makeOffBeatTable(8);

void ias_VInitialize();
void ias_VMailJobIas(u8 beat, u8 offBeat, u8 timing);
void ias_SetStyleRythmCount(u8 count, u8 unit);
void ias_RegisterFunc_SendChord(SendChordFunc fn);
void ias_SendChordData(u8 root, u8 type, u8 bassRoot, u8 bassType);
void ias_VClrOldChd();
void MFV_DataInitAll();

void IAS_MFV_IasDct1();
void IAS_BlockChordCheck();
void IAS_NoKeyVoicing();
void IAS_SeparateVoices();
void IAS_DetectChord();
void IAS_CompleteChordFromScale();
void IAS_ReRootOverThirdBelow();
void IAS_OutputChord();

}  // namespace fw
