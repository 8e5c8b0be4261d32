/*
 * Keeps one chord-table record in memory: texts, play masks, split points, three zones and the
 * ngen values. The setters refuse bad zone numbers, bad pair indexes and null or empty buffers,
 * but store values unchecked. fillDefault builds a record from an item number and one of three
 * default tables; track, part and outer zones are set after it, because a later default would wipe
 * them. unifyOnB belongs last, since it reads the split points and the main zone.
 */
#include "core/model/CCtabData.h"

#include <algorithm>
#include <cstring>

#include "core/model/internal/nttOnBassByte.h"

namespace {

constexpr u8 kBlank = 0x20;
constexpr u8 kTopNote = 127;

constexpr u8 kItemDummy = 15;

// The default settings of one zone, in the order the record stores them.
struct DefaultZone {
  // Filled by position, so two swapped values still compile. nttOnBass is a packed byte: 0x81 is
  // Ntt 1 with the on-bass flag.
  u8 ntr, nttOnBass, highestKey, lowLimit, highLimit, rtr;
};

// One row of the default tables for the chord-table items 0-13 and 15 ("Dummy").
// The three tables differ only in the zone values, so each row keeps all three.
struct DefaultRow {
  const char* name;         // 8 bytes, blank-padded; null for the nameless row 13
  bool withDrumChordTypes;  // the no-chord type 34 plays too
  u8 sourceChordType;
  DefaultZone qlf2, qlf1Audition, qlf1Export;
};

// The item number is the index, so a row's place is its meaning: item 9 is ChrdMn11. A name needs
// its full eight characters, since fillDefault copies a fixed number of bytes without looking for
// an end.
constexpr DefaultRow kDefaultRows[] = {
    {"BassMain",
     false,
     2,
     {0, 0x81, 3, 28, 127, 2},
     {0, 0x81, 3, 28, 127, 2},
     {0, 0x03, 3, 28, 127, 2}},
    {"BassIntr",
     false,
     2,
     {0, 0x07, 3, 28, 127, 1},
     {0, 0x05, 3, 28, 127, 1},
     {0, 0x05, 3, 28, 127, 1}},
    {"ChrdMain",
     false,
     2,
     {1, 0x02, 7, 0, 127, 1},
     {1, 0x02, 0, 0, 127, 1},
     {1, 0x02, 0, 0, 127, 1}},
    {"PhrsMain",
     false,
     2,
     {0, 0x01, 7, 0, 127, 1},
     {0, 0x01, 7, 0, 127, 1},
     {0, 0x01, 7, 0, 127, 1}},
    {"Maj-min ",
     false,
     2,
     {0, 0x07, 7, 0, 127, 1},
     {0, 0x05, 7, 0, 127, 1},
     {0, 0x05, 7, 0, 127, 1}},
    {"Chroma  ",
     false,
     2,
     {0, 0x00, 7, 0, 127, 1},
     {0, 0x00, 7, 0, 127, 1},
     {0, 0x00, 7, 0, 127, 1}},
    {"Drum4cc ",
     true,
     2,
     {1, 0x00, 7, 0, 127, 1},
     {1, 0x00, 7, 0, 127, 1},
     {1, 0x00, 7, 0, 127, 1}},
    {"Drum    ",
     true,
     2,
     {1, 0x00, 7, 0, 127, 1},
     {1, 0x00, 0, 0, 127, 1},
     {1, 0x00, 0, 0, 127, 1}},
    {"SFX     ",
     false,
     2,
     {1, 0x00, 7, 0, 127, 1},
     {1, 0x00, 0, 0, 127, 1},
     {1, 0x00, 0, 0, 127, 1}},
    {"ChrdMn11",
     false,
     14,
     {1, 0x02, 7, 0, 127, 1},
     {1, 0x02, 0, 0, 127, 1},
     {1, 0x02, 0, 0, 127, 1}},
    {"ChrdArp ",
     false,
     2,
     {0, 0x02, 7, 0, 127, 1},
     {0, 0x02, 7, 0, 127, 1},
     {0, 0x02, 7, 0, 127, 1}},
    {"ChrdStrV",
     false,
     2,
     {2, 0x01, 7, 0, 127, 1},
     {2, 0x82, 7, 0, 127, 1},
     {2, 0x82, 7, 0, 127, 1}},
    {"ChrdGApB",
     false,
     2,
     {2, 0x82, 7, 0, 127, 1},
     {2, 0x01, 7, 0, 127, 1},
     {2, 0x01, 7, 0, 127, 1}},
    {nullptr, true, 2, {1, 0x00, 6, 0, 127, 1}, {1, 0x00, 6, 0, 127, 1}, {1, 0x00, 6, 0, 127, 1}},
};
constexpr u8 kRow13 = 13;
constexpr DefaultRow kDummyRow = {"Dummy   ",
                                  false,
                                  2,
                                  {1, 0x00, 7, 0, 127, 1},
                                  {1, 0x00, 7, 0, 127, 1},
                                  {1, 0x00, 0, 0, 127, 1}};

// Play mask by chord type: chord types 0-33, or 0-34 with the no-chord type.
constexpr u8 kChordTypesPlayed[CCtabData::kTrkSwByChordTypeSize] = {0x03, 0xFF, 0xFF, 0xFF, 0xFF};
// The highest types come first: byte 0 holds bits 32 to 39, so 0x03 sets types 32 and 33, and 0x07
// adds bit 34.
constexpr u8 kChordTypesWithNoChord[CCtabData::kTrkSwByChordTypeSize] = {0x07, 0xFF, 0xFF, 0xFF,
                                                                         0xFF};
// Play mask by root: the twelve roots.
constexpr u8 kAllRoots[CCtabData::kTrkSwByRootSize] = {0x0F, 0xFF};
constexpr u8 kNgenCCDrumLength[CCtabData::kNgenLengthSize] = {0x00, 0x18};
constexpr u8 kDrum4ccRow = 6;
constexpr u8 kDrum4ccNgenCCNote = 49;
constexpr u8 kDrum4ccNgenCCVelo = 80;
constexpr u8 kRow13Part = 8;

using Access = CCtabData::AccessStep;

// Copies min(len, size) bytes after filling the field with `fill`.
Result setBytes(u8* field, u64 size, u8 fill, const u8* src, u64 len) {
  // Refused before the field is touched, so the old content stays; an empty source therefore
  // cannot clear a field.
  if (src == nullptr || len == 0) return failStep(Access::kNoBuffer);
  // Filling first removes the tail of a longer old value: storing the three letters Sax in the
  // eight-byte name gives Sax and five blanks. A source longer than the field is cut and still
  // reports success.
  std::memset(field, fill, size);
  std::memcpy(field, src, std::min(len, size));
  return kOk;
}

// Copies the whole field and reports its size when `len` covers it, else `len` bytes.
Result getBytes(const u8* field, u64 size, u8* dst, u64& len) {
  if (dst == nullptr || len == 0) return failStep(Access::kNoBuffer);
  // len is room on entry and bytes copied on return. For the eight-byte name, 20 becomes 8, while
  // 5 stays 5 and yields the first five letters with success. No terminator is added.
  if (len >= size) len = size;
  std::memcpy(dst, field, len);
  return kOk;
}

}  // namespace

CCtabData::CCtabData() {
  initialize();
}

// Gives the cleared state that both initialize and fillDefault build on. A new member must be
// reset here as well as compared in operator==, or a default would keep what the previous record
// held.
void CCtabData::clearAll() {
  std::memset(chunkId_, 0, sizeof chunkId_);
  trkNo_ = 0;
  std::memset(instName_, 0, sizeof instName_);
  part_ = 0;
  partEdit_ = 0;
  std::memset(trkSwByRoot_, 0, sizeof trkSwByRoot_);
  std::memset(trkSwByChordType_, 0, sizeof trkSwByChordType_);
  sourceChordRoot_ = 0;
  sourceChordType_ = 0;
  lowerSplitPoint_ = 0;
  upperSplitPoint_ = 0;
  for (Zone& zone : zone_) zone = Zone{};
  appendRoot_ = 0;
  ngenCC_ = 0;
  std::memset(ngenCCLength_, 0, sizeof ngenCCLength_);
  ngenCCNote_ = 0;
  ngenCCVelo_ = 0;
  ngen_ = 0;
  std::memset(ngenLength_, 0, sizeof ngenLength_);
  std::memset(ngenNote_, 0, sizeof ngenNote_);
  std::memset(ngenVelo_, 0, sizeof ngenVelo_);
  ngenPairCount_ = 0;
}

// An empty record has blank texts and its split points at the ends of the note range, 0 and 127,
// which unifyOnB reads as no split. The blanks must come after clearAll, which zeroes the texts.
Result CCtabData::initialize() {
  clearAll();
  std::memset(chunkId_, kBlank, sizeof chunkId_);
  std::memset(instName_, kBlank, sizeof instName_);
  upperSplitPoint_ = kTopNote;
  return kOk;
}

Result CCtabData::setChunkId(const u8* src, u64 len) {
  return setBytes(chunkId_, kChunkIdSize, kBlank, src, len);
}
Result CCtabData::getChunkId(u8* dst, u64& len) const {
  return getBytes(chunkId_, kChunkIdSize, dst, len);
}
Result CCtabData::setInstName(const u8* src, u64 len) {
  return setBytes(instName_, kInstNameSize, kBlank, src, len);
}
Result CCtabData::getInstName(u8* dst, u64& len) const {
  return getBytes(instName_, kInstNameSize, dst, len);
}

Result CCtabData::setTrkNo(u8 value) {
  trkNo_ = value;
  return kOk;
}
Result CCtabData::getTrkNo(u8& value) const {
  value = trkNo_;
  return kOk;
}
Result CCtabData::setPart(u8 value) {
  part_ = value;
  return kOk;
}
Result CCtabData::getPart(u8& value) const {
  value = part_;
  return kOk;
}
Result CCtabData::setPartEdit(u8 value) {
  partEdit_ = value;
  return kOk;
}
Result CCtabData::getPartEdit(u8& value) const {
  value = partEdit_;
  return kOk;
}

// A short source fills from the front, where the high bits are: the single byte 0x0F gives 0x0F
// 0x00, so bits 8 to 11 alone are set.
Result CCtabData::setTrkSwByRoot(const u8* src, u64 len) {
  return setBytes(trkSwByRoot_, kTrkSwByRootSize, 0, src, len);
}
Result CCtabData::getTrkSwByRoot(u8* dst, u64& len) const {
  return getBytes(trkSwByRoot_, kTrkSwByRootSize, dst, len);
}
Result CCtabData::setTrkSwByChordType(const u8* src, u64 len) {
  return setBytes(trkSwByChordType_, kTrkSwByChordTypeSize, 0, src, len);
}
Result CCtabData::getTrkSwByChordType(u8* dst, u64& len) const {
  return getBytes(trkSwByChordType_, kTrkSwByChordTypeSize, dst, len);
}

Result CCtabData::setSourceChordRoot(u8 value) {
  sourceChordRoot_ = value;
  return kOk;
}
Result CCtabData::getSourceChordRoot(u8& value) const {
  value = sourceChordRoot_;
  return kOk;
}
Result CCtabData::setSourceChordType(u8 value) {
  sourceChordType_ = value;
  return kOk;
}
Result CCtabData::getSourceChordType(u8& value) const {
  value = sourceChordType_;
  return kOk;
}
Result CCtabData::setLowerSplitPoint(u8 value) {
  lowerSplitPoint_ = value;
  return kOk;
}
Result CCtabData::getLowerSplitPoint(u8& value) const {
  value = lowerSplitPoint_;
  return kOk;
}
Result CCtabData::setUpperSplitPoint(u8 value) {
  upperSplitPoint_ = value;
  return kOk;
}
Result CCtabData::getUpperSplitPoint(u8& value) const {
  value = upperSplitPoint_;
  return kOk;
}

// The per-zone accessors share their range check through a member pointer.
namespace {
// The zone type is deduced from the array passed in, so these free functions need not name the
// class's own Zone. The zone number is checked before the array is indexed.
template <typename ZoneT>
Result setZoneByte(ZoneT* zones, u8 zone, u8 ZoneT::*field, u8 value) {
  if (zone >= CCtabData::kZoneCount) return failStep(Access::kOutOfRange);
  zones[zone].*field = value;
  return kOk;
}
// On a refused zone, value keeps what the caller had in it, so the Result must be checked before
// value is used.
template <typename ZoneT>
Result getZoneByte(const ZoneT* zones, u8 zone, u8 ZoneT::*field, u8& value) {
  if (zone >= CCtabData::kZoneCount) return failStep(Access::kOutOfRange);
  value = zones[zone].*field;
  return kOk;
}
}  // namespace

Result CCtabData::setNtr(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::ntr, value);
}
Result CCtabData::getNtr(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::ntr, value);
}
Result CCtabData::setNttOnBass(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::nttOnBass, value);
}
Result CCtabData::getNttOnBass(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::nttOnBass, value);
}
// Ntt shares its byte with the on-bass flag, so the byte is read, changed in part and stored back:
// 0x81 with Ntt 5 becomes 0x85. Going through setZoneByte would overwrite the flag.
Result CCtabData::setNtt(u8 zone, u8 value) {
  if (zone >= kZoneCount) return failStep(Access::kOutOfRange);
  u8& byte = zone_[zone].nttOnBass;
  byte = nttOnBassByte::withNtt(byte, value);
  return kOk;
}
Result CCtabData::getNtt(u8 zone, u8& value) const {
  if (zone >= kZoneCount) return failStep(Access::kOutOfRange);
  value = nttOnBassByte::nttOf(zone_[zone].nttOnBass);
  return kOk;
}
Result CCtabData::setOnBass(u8 zone, u8 value) {
  if (zone >= kZoneCount) return failStep(Access::kOutOfRange);
  u8& byte = zone_[zone].nttOnBass;
  byte = nttOnBassByte::withOnBass(byte, value);
  return kOk;
}
Result CCtabData::getOnBass(u8 zone, u8& value) const {
  if (zone >= kZoneCount) return failStep(Access::kOutOfRange);
  value = nttOnBassByte::onBassOf(zone_[zone].nttOnBass);
  return kOk;
}
Result CCtabData::setHighestKey(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::highestKey, value);
}
Result CCtabData::getHighestKey(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::highestKey, value);
}
Result CCtabData::setLowLimit(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::lowLimit, value);
}
Result CCtabData::getLowLimit(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::lowLimit, value);
}
Result CCtabData::setHighLimit(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::highLimit, value);
}
Result CCtabData::getHighLimit(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::highLimit, value);
}
Result CCtabData::setRtr(u8 zone, u8 value) {
  return setZoneByte(zone_, zone, &Zone::rtr, value);
}
Result CCtabData::getRtr(u8 zone, u8& value) const {
  return getZoneByte(zone_, zone, &Zone::rtr, value);
}

Result CCtabData::setAppendRoot(u8 value) {
  appendRoot_ = value;
  return kOk;
}
Result CCtabData::getAppendRoot(u8& value) const {
  value = appendRoot_;
  return kOk;
}

Result CCtabData::setNgenCC(u8 value) {
  ngenCC_ = value;
  return kOk;
}
Result CCtabData::getNgenCC(u8& value) const {
  value = ngenCC_;
  return kOk;
}
Result CCtabData::setNgenCCLength(const u8* src, u64 len) {
  return setBytes(ngenCCLength_, kNgenLengthSize, 0, src, len);
}
Result CCtabData::getNgenCCLength(u8* dst, u64& len) const {
  return getBytes(ngenCCLength_, kNgenLengthSize, dst, len);
}
Result CCtabData::setNgenCCNote(u8 value) {
  ngenCCNote_ = value;
  return kOk;
}
Result CCtabData::getNgenCCNote(u8& value) const {
  value = ngenCCNote_;
  return kOk;
}
Result CCtabData::setNgenCCVelo(u8 value) {
  ngenCCVelo_ = value;
  return kOk;
}
Result CCtabData::getNgenCCVelo(u8& value) const {
  value = ngenCCVelo_;
  return kOk;
}

Result CCtabData::setNgen(u8 value) {
  ngen_ = value;
  return kOk;
}
Result CCtabData::getNgen(u8& value) const {
  value = ngen_;
  return kOk;
}
Result CCtabData::setNgenLength(const u8* src, u64 len) {
  return setBytes(ngenLength_, kNgenLengthSize, 0, src, len);
}
Result CCtabData::getNgenLength(u8* dst, u64& len) const {
  return getBytes(ngenLength_, kNgenLengthSize, dst, len);
}
Result CCtabData::setNgenNote(u8 index, u8 value) {
  if (index >= kNgenPairMax) return failStep(Access::kOutOfRange);
  ngenNote_[index] = value;
  // The count is the highest index written plus one, for notes and velocities together. Index 1 in
  // an empty record makes it 2, and slot 0 then counts with its zeros. Writing a lower index does
  // not reduce it.
  if (index >= ngenPairCount_) ngenPairCount_ = static_cast<s8>(index + 1);
  return kOk;
}
Result CCtabData::getNgenNote(u8 index, u8& value) const {
  // Tested against the array size, not ngenPairCount_, so a slot beyond the count can be read and
  // gives what is stored there.
  if (index >= kNgenPairMax) return failStep(Access::kOutOfRange);
  value = ngenNote_[index];
  return kOk;
}
Result CCtabData::setNgenVelo(u8 index, u8 value) {
  if (index >= kNgenPairMax) return failStep(Access::kOutOfRange);
  ngenVelo_[index] = value;
  if (index >= ngenPairCount_) ngenPairCount_ = static_cast<s8>(index + 1);
  return kOk;
}
Result CCtabData::getNgenVelo(u8 index, u8& value) const {
  if (index >= kNgenPairMax) return failStep(Access::kOutOfRange);
  value = ngenVelo_[index];
  return kOk;
}

// item picks the row, and table picks the zone values within it. Clearing first means that nothing
// of the previous record survives, including partEdit_ and the split points, so edits have to be
// applied after this call.
void CCtabData::fillDefault(DefaultTable table, u8 item) {
  clearAll();
  const DefaultRow* row = nullptr;
  if (item <= kRow13) {
    row = &kDefaultRows[item];
  } else if (item == kItemDummy) {
    row = &kDummyRow;
  }
  if (row != nullptr) {
    // The QLF1.0 export writes the main zone only, as a "Ctab" chunk.
    const char* chunkId = table == DefaultTable::kQlf1Export ? "Ctab" : "Ctb2";
    // Row 13 keeps the zero bytes of clearAll in both texts, not blanks, and is the one row that
    // sets a part here.
    if (row->name != nullptr) {
      std::memcpy(chunkId_, chunkId, kChunkIdSize);
      std::memcpy(instName_, row->name, kInstNameSize);
    } else {
      part_ = kRow13Part;
    }
    // Dummy is the exception: its root mask stays zero, while its chord-type mask is filled like
    // that of the other rows.
    if (row != &kDummyRow) std::memcpy(trkSwByRoot_, kAllRoots, kTrkSwByRootSize);
    std::memcpy(trkSwByChordType_,
                row->withDrumChordTypes ? kChordTypesWithNoChord : kChordTypesPlayed,
                kTrkSwByChordTypeSize);
    sourceChordType_ = row->sourceChordType;
    upperSplitPoint_ = kTopNote;
    // For item 0 the first two tables give nttOnBass 0x81 and the export table 0x03, so the export
    // has another Ntt value and no on-bass flag.
    const DefaultZone& src = table == DefaultTable::kQlf2           ? row->qlf2
                             : table == DefaultTable::kQlf1Audition ? row->qlf1Audition
                                                                    : row->qlf1Export;
    // The outer zones start as copies of the main one; setDefaultLoZone and setDefaultHiZone can
    // replace them later, together with their split points.
    for (Zone& zone : zone_) {
      zone = Zone{src.ntr, src.nttOnBass, src.highestKey, src.lowLimit, src.highLimit, src.rtr};
    }
    if (item == kDrum4ccRow) {
      ngenCC_ = 1;
      std::memcpy(ngenCCLength_, kNgenCCDrumLength, kNgenLengthSize);
      ngenCCNote_ = kDrum4ccNgenCCNote;
      ngenCCVelo_ = kDrum4ccNgenCCVelo;
    }
  }
  // Item 14 and items past 15 stay all zero. Callers set the real track and part next.
  trkNo_ = item;
  // Set to the maximum for items without a row too. The pairs themselves are zero, and setNgenNote
  // and setNgenVelo cannot raise the count further, so a defaulted record differs from an
  // initialized one.
  ngenPairCount_ = static_cast<s8>(kNgenPairMax);
}

// Reports success even for an item without a row, so a caller that must tell a real default from a
// zero record checks the item itself.
Result CCtabData::setDefault(u8 item) {
  fillDefault(DefaultTable::kQlf2, item);
  return kOk;
}
Result CCtabData::setDefault4V1_0Audition(u8 item) {
  fillDefault(DefaultTable::kQlf1Audition, item);
  return kOk;
}
Result CCtabData::setDefault4V1_0Export(u8 item) {
  fillDefault(DefaultTable::kQlf1Export, item);
  return kOk;
}

Result CCtabData::setDefaultLoZone(u8 item, u8 split) {
  constexpr u8 kBassItem = 0;
  lowerSplitPoint_ = split;
  // split is both the split point and the high limit of zone 0: item 0 with split 59 gives limits
  // 24 to 59. Other items get just that high limit, with zeros around it.
  zone_[0] = item == kBassItem ? Zone{0, 0x81, 3, 24, split, 2} : Zone{0, 0, 0, 0, split, 0};
  return kOk;
}

Result CCtabData::setDefaultHiZone(u8 item, u8 split) {
  constexpr u8 kNoneItem = 0;
  constexpr u8 kVastaItem = 1;
  upperSplitPoint_ = split;
  // Here split goes into upperSplitPoint_ alone; for items 0 and 1 the zone's limits are 0 to 127,
  // and another item resets the zone. These numbers are not rows of the default table, where 0 is
  // BassMain.
  zone_[2] = (item == kNoneItem || item == kVastaItem) ? Zone{1, 0, 7, 0, 127, 1} : Zone{};
  return kOk;
}

Result CCtabData::unifyOnB() {
  const u8 onBass = nttOnBassByte::onBassOf(zone_[kMainZone].nttOnBass);
  auto carry = [onBass](Zone& zone) {
    zone.nttOnBass = nttOnBassByte::withOnBass(zone.nttOnBass, onBass);
  };
  // A split at its end value means that the outer zone is not set apart, so it takes the main
  // zone's flag and keeps its own Ntt. With splits 48 and 127 and a main byte 0x81, zone 2 goes
  // from 0x05 to 0x85 and zone 0 is left alone.
  if (lowerSplitPoint_ == 0) carry(zone_[0]);
  if (upperSplitPoint_ == kTopNote) carry(zone_[2]);
  return kOk;
}

// Compares whole stored arrays, so pairs beyond ngenPairCount_ and the padding of the texts count
// too. Two records with like settings still differ when one is Ctab and the other Ctb2.
bool CCtabData::operator==(const CCtabData& other) const {
  auto same = [](const u8* a, const u8* b, u64 n) { return std::memcmp(a, b, n) == 0; };
  return same(chunkId_, other.chunkId_, kChunkIdSize) && trkNo_ == other.trkNo_ &&
         same(instName_, other.instName_, kInstNameSize) && part_ == other.part_ &&
         partEdit_ == other.partEdit_ && same(trkSwByRoot_, other.trkSwByRoot_, kTrkSwByRootSize) &&
         same(trkSwByChordType_, other.trkSwByChordType_, kTrkSwByChordTypeSize) &&
         sourceChordRoot_ == other.sourceChordRoot_ && sourceChordType_ == other.sourceChordType_ &&
         lowerSplitPoint_ == other.lowerSplitPoint_ && upperSplitPoint_ == other.upperSplitPoint_ &&
         zone_[0] == other.zone_[0] && zone_[1] == other.zone_[1] && zone_[2] == other.zone_[2] &&
         appendRoot_ == other.appendRoot_ && ngenCC_ == other.ngenCC_ &&
         same(ngenCCLength_, other.ngenCCLength_, kNgenLengthSize) &&
         ngenCCNote_ == other.ngenCCNote_ && ngenCCVelo_ == other.ngenCCVelo_ &&
         ngen_ == other.ngen_ && same(ngenLength_, other.ngenLength_, kNgenLengthSize) &&
         same(ngenNote_, other.ngenNote_, kNgenPairMax) &&
         same(ngenVelo_, other.ngenVelo_, kNgenPairMax) && ngenPairCount_ == other.ngenPairCount_;
}
