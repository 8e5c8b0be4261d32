/*
 * Edits single fields of a raw record in place, applying the value rules at the moment of writing.
 * Some rules read a neighbouring field: a split is held 11 away from the other split, and NTT is
 * limited by the zone's NTR, so NTR has to be written before NTT. Zone, entry and switch numbers
 * out of range are ignored without a report. The functions take no lock and do not check the
 * record pointer, so both are up to the caller.
 */
#include "app/playback/ctab/ctabRecord.h"

#include <algorithm>

#include "core/model/byteOrder.h"

namespace ctabRecord {

u16 getWord(const u8* record, int offset) {
  return static_cast<u16>(loadBig(record + offset, 2));
}

void setWord(u8* record, int offset, u16 value) {
  storeBig(record + offset, value, 2);
}

// An NTT that does not fit falls back to 0, and the bass flag in bit 7 survives. With NTR 0, 0x87
// stays as it is at level 2 but becomes 0x80 at level 0, where 6 and up are not allowed.
u8 checkNtt(u8 nttBass, u8 ntr, u8 level) {
  u8 ntt = nttBass & 0x7F;
  if ((ntr < 2 && ntt >= 11) || (ntr == 2 && ntt >= 3)) ntt = 0;
  if (level == 0 && ntt >= 6) ntt = 0;
  return static_cast<u8>((nttBass & 0x80) | ntt);
}

// Compares as signed bytes. With the upper split at 60, a value of 55 is too close and becomes 49,
// while 40 is kept.
u8 lowerSplitFor(int value, u8 upper) {
  const int other = static_cast<s8>(upper);
  return static_cast<u8>(other - static_cast<s8>(value) < 11 ? other - 11 : value);
}

u8 upperSplitFor(int value, u8 lower) {
  const int other = static_cast<s8>(lower);
  return static_cast<u8>(static_cast<s8>(value) - other < 11 ? other + 11 : value);
}

// Pads with spaces and writes no terminator. A null name or a negative length gives all spaces,
// and a long name is cut.
void setName(u8* record, const char* name, int length) {
  const int n = name == nullptr ? 0 : std::clamp(length, 0, kNameLength);
  for (int i = 0; i < kNameLength; ++i) record[kName + i] = i < n ? static_cast<u8>(name[i]) : ' ';
}

void setByte(u8* record, int offset, u8 value) {
  record[offset] = value;
}

void setRootSwitch(u8* record, int root, bool on) {
  if (root < 0 || root > 11) return;
  const u8 bit = static_cast<u8>(1u << (root % 8));
  u8& byte = record[rootSwitchByte(root)];
  byte = on ? static_cast<u8>(byte | bit) : static_cast<u8>(byte & ~bit);
}

void setTypeSwitch(u8* record, int type, bool on) {
  if (type < 0 || type > 34) return;
  const u8 bit = static_cast<u8>(1u << (type % 8));
  u8& byte = record[typeSwitchByte(type)];
  byte = on ? static_cast<u8>(byte | bit) : static_cast<u8>(byte & ~bit);
}

// The split being set gives way; the other one never moves.
void setLowerSplit(u8* record, u8 value) {
  record[kLowerSplit] = lowerSplitFor(value, record[kUpperSplit]);
}

void setUpperSplit(u8* record, u8 value) {
  record[kUpperSplit] = upperSplitFor(value, record[kLowerSplit]);
}

void setZoneByte(u8* record, int zone, int field, u8 value) {
  if (zone < 0 || zone > 2) return;
  record[zoneByte(zone, field)] = value;
}

// Unlike checkNtt, this clamps to the highest allowed value: 12 becomes 10 under NTR 0 and 2 under
// NTR 2. The bass flag is kept.
void setNtt(u8* record, int zone, u8 value) {
  if (zone < 0 || zone > 2) return;
  const u8 ntr = record[zoneByte(zone, kNtr)];
  const u8 ntt = ntr == 2 ? std::min<u8>(value, 2) : ntr > 2 ? value : std::min<u8>(value, 10);
  u8& byte = record[zoneByte(zone, kNttBass)];
  byte = static_cast<u8>((byte & 0x80) | (ntt & 0x7F));
}

// Replaces the whole byte, bass flag included.
void setNttBass(u8* record, int zone, u8 value, bool levelAboveZero) {
  if (zone < 0 || zone > 2) return;
  record[zoneByte(zone, kNttBass)] =
      checkNtt(value, record[zoneByte(zone, kNtr)], levelAboveZero ? 2 : 0);
}

// Only the lowest bit of the value counts, so 2 clears the flag.
void setZoneBit7(u8* record, int zone, int field, u8 value) {
  if (zone < 0 || zone > 2) return;
  u8& byte = record[zoneByte(zone, field)];
  byte = static_cast<u8>((byte & 0x7F) | ((value & 1) << 7));
}

void setZoneLow7(u8* record, int zone, int field, u8 value) {
  if (zone < 0 || zone > 2) return;
  u8& byte = record[zoneByte(zone, field)];
  byte = static_cast<u8>((byte & 0x80) | (value & 0x7F));
}

// Entries are note and velocity pairs: entry 3 has its note at offset 6 and its velocity at 7.
void setNgenNote(u8* record, int entry, u8 value) {
  if (entry < 0 || entry > 3) return;
  record[kNgenNotes + 2 * entry] = value;
}

void setNgenVelo(u8* record, int entry, u8 value) {
  if (entry < 0 || entry > 3) return;
  record[kNgenNotes + 2 * entry + 1] = value;
}

}  // namespace ctabRecord
