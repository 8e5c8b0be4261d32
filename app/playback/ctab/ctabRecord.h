#pragma once

#include <array>

#include "core/model/types.h"

// Layout of one chord-table record of the loaded style ("Ctb2", big-endian length 57,
// then the fields) and plain edits of a record held in any buffer: no lock, no copy, no
// engine call.
namespace ctabRecord {

inline constexpr int kSize = 65;
inline constexpr int kSourceTrack = 8;
inline constexpr int kName = 9;
inline constexpr int kNameLength = 8;
inline constexpr int kOutCh = 17;
inline constexpr int kPartEdit = 18;
inline constexpr int kRootSwitches = 19;
inline constexpr int kTypeSwitches = 21;
inline constexpr int kSourceRoot = 26;
inline constexpr int kSourceType = 27;
inline constexpr int kLowerSplit = 28;
inline constexpr int kUpperSplit = 29;
inline constexpr int kZones = 30;  // six bytes per zone
inline constexpr int kAppendRoot = 48;
inline constexpr int kNgenCC = 49;
inline constexpr int kNgenCCLength = 50;
inline constexpr int kNgenCCNote = 52;
inline constexpr int kNgenCCVelo = 53;
inline constexpr int kNgen = 54;
inline constexpr int kNgenLength = 55;
inline constexpr int kNgenNotes = 57;  // note i at 57 + 2i, velocity at 58 + 2i

// Offsets within a zone.
inline constexpr int kNtr = 0;
inline constexpr int kNttBass = 1;
inline constexpr int kHighKey = 2;
inline constexpr int kLoLimit = 3;
inline constexpr int kHiLimit = 4;
inline constexpr int kRtr = 5;

constexpr int zoneByte(int zone, int field) {
  return kZones + 6 * zone + field;
}

// Byte and bit of a chord-root switch (0-11) and of a chord-type switch (0-34).
constexpr int rootSwitchByte(int root) {
  return root < 8 ? kRootSwitches + 1 : kRootSwitches;
}
constexpr int typeSwitchByte(int type) {
  return kTypeSwitches + 4 - type / 8;
}

u16 getWord(const u8* record, int offset);
void setWord(u8* record, int offset, u16 value);

// The NTT byte after the rules of an NTR and a format level (0 is the oldest); bit 7 stays.
u8 checkNtt(u8 nttBass, u8 ntr, u8 level);
// Split points keep 11 notes apart: the value given, moved away from the other point.
u8 lowerSplitFor(int value, u8 upper);
u8 upperSplitFor(int value, u8 lower);

// Edits of a buffer. Zones above 2, switches out of range and note-generation entries
// above 3 change nothing; a name is cut to 8 characters and padded with spaces.
void setName(u8* record, const char* name, int length);
void setByte(u8* record, int offset, u8 value);
void setRootSwitch(u8* record, int root, bool on);
void setTypeSwitch(u8* record, int type, bool on);
void setLowerSplit(u8* record, u8 value);
void setUpperSplit(u8* record, u8 value);
void setZoneByte(u8* record, int zone, int field, u8 value);
void setNtt(u8* record, int zone, u8 value);
void setNttBass(u8* record, int zone, u8 value, bool levelAboveZero);
void setZoneBit7(u8* record, int zone, int field, u8 value);
void setZoneLow7(u8* record, int zone, int field, u8 value);
void setNgenNote(u8* record, int entry, u8 value);
void setNgenVelo(u8* record, int entry, u8 value);

}  // namespace ctabRecord
