/*
 * Checks a track record made of multi-byte fields, three key zones, up to four note pairs with a
 * count, and rows of default values. Small helpers read the fields back through the public getters
 * into byte vectors, so that a whole zone, name or mask is compared in one expectation. Where a
 * refusal must change nothing, the record is compared with a fresh one. The expected defaults
 * stand in one table, and a parameterized test picks the setter to call from each row.
 */
#include "core/model/CCtabData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Returns one zone in the order that DefaultCase::zone uses, so the two can be compared directly.
// Index 1 is the byte shared by Ntt and the on-bass flag, and several tests pick it out by that
// index. The getters' results are dropped, so callers must pass a zone from 0 to 2.
Bytes zoneBytes(const CCtabData& record, u8 zone) {
  Bytes out(6);
  record.getNtr(zone, out[0]);
  record.getNttOnBass(zone, out[1]);
  record.getHighestKey(zone, out[2]);
  record.getLowLimit(zone, out[3]);
  record.getHighLimit(zone, out[4]);
  record.getRtr(zone, out[5]);
  return out;
}

Bytes chunkId(const CCtabData& record) {
  Bytes out(4);
  // The getter takes the length by reference, as room on entry and as the copied count on return,
  // so it needs a variable and cannot be given out.size() directly.
  u64 len = out.size();
  record.getChunkId(out.data(), len);
  return out;
}

// Eight bytes are the whole field: the ten-letter name stored further down comes back as its first
// eight letters.
Bytes instName(const CCtabData& record) {
  Bytes out(8);
  u64 len = out.size();
  record.getInstName(out.data(), len);
  return out;
}

// Returns the two mask bytes in stored order, so {0x0F, 0xFF} in a table row means 0x0F comes
// first.
Bytes rootMask(const CCtabData& record) {
  Bytes out(2);
  u64 len = out.size();
  record.getTrkSwByRoot(out.data(), len);
  return out;
}

Bytes chordTypeMask(const CCtabData& record) {
  Bytes out(5);
  u64 len = out.size();
  record.getTrkSwByChordType(out.data(), len);
  return out;
}

// Leaves out the terminating null, because the record's fields are padded to a fixed length and
// not terminated. Trailing blanks in a literal therefore count.
Bytes text(const char* s) {
  return Bytes(s, s + std::string(s).size());
}

// Reads a one-byte field through a member pointer, so that it fits into a single expectation. The
// result code is dropped; 0xEE, which no test expects, would show up if the getter stored nothing.
u8 byteOf(Result (CCtabData::*get)(u8&) const, const CCtabData& record) {
  u8 value = 0xEE;
  (record.*get)(value);
  return value;
}

}  // namespace

// A fresh or re-initialised record must carry blanks and the open upper split;
// zeros there would make the writer refuse the record or mute the high zone.
TEST(CCtabData, NewAndInitializedRecordHoldTheNewValues) {
  CCtabData record;
  EXPECT_EQ(chunkId(record), text("    "));
  EXPECT_EQ(instName(record), text("        "));
  EXPECT_EQ(byteOf(&CCtabData::getUpperSplitPoint, record), 127);
  EXPECT_EQ(byteOf(&CCtabData::getLowerSplitPoint, record), 0);
  EXPECT_EQ(rootMask(record), Bytes({0, 0}));
  EXPECT_EQ(chordTypeMask(record), Bytes(5, 0));
  EXPECT_EQ(record.getNgenPairCount(), 0);

  // The record is filled from a default row and then changed in a pair and in a zone. The check
  // that it differs from a new one makes sure that the later equality is the work of initialize.
  CCtabData changed;
  changed.setDefault(6);
  changed.setNgenNote(3, 1);
  changed.setOnBass(2, 1);
  EXPECT_FALSE(changed == record);
  EXPECT_EQ(changed.initialize(), kOk);
  EXPECT_TRUE(changed == record);
}

// Multi-byte fields pad short sources and copy no more than the field holds or
// than the caller's buffer allows.
TEST(CCtabData, ByteFieldsPadTruncateAndRespectTheBufferLength) {
  CCtabData record;
  const u8 ab[] = {'a', 'b'};
  ASSERT_EQ(record.setChunkId(ab, 2), kOk);
  EXPECT_EQ(chunkId(record), text("ab  "));

  u8 out[10] = {};
  // The length goes in as the room and comes back as the count copied: 3 stays 3, while 10 comes
  // back as 4, the size of the field.
  u64 len = 3;
  ASSERT_EQ(record.getChunkId(out, len), kOk);
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(Bytes(out, out + 3), text("ab "));
  len = 10;
  ASSERT_EQ(record.getChunkId(out, len), kOk);
  EXPECT_EQ(len, 4u);

  const u8 longName[] = "ABCDEFGHIJ";
  // The length 10 leaves out the literal's terminator. The field keeps the first eight letters, so
  // the end is cut and not the start.
  ASSERT_EQ(record.setInstName(longName, 10), kOk);
  EXPECT_EQ(instName(record), text("ABCDEFGH"));

  // Masks and lengths pad with zero, not blanks.
  const u8 one[] = {0x07};
  ASSERT_EQ(record.setTrkSwByChordType(one, 1), kOk);
  EXPECT_EQ(chordTypeMask(record), Bytes({0x07, 0, 0, 0, 0}));
  ASSERT_EQ(record.setTrkSwByRoot(one, 1), kOk);
  EXPECT_EQ(rootMask(record), Bytes({0x07, 0}));
  // The destination is a single byte, so a getter that ignored the length and copied both mask
  // bytes would write past it.
  u8 first = 0;
  len = 1;
  ASSERT_EQ(record.getTrkSwByRoot(&first, len), kOk);
  EXPECT_EQ(first, 0x07);
  EXPECT_EQ(len, 1u);
}

// Null buffers and zero lengths are refused with code 1 and change nothing.
TEST(CCtabData, ByteFieldsRefuseNullAndEmptyBuffers) {
  using Setter = Result (CCtabData::*)(const u8*, u64);
  using Getter = Result (CCtabData::*)(u8*, u64&) const;
  // Pairs a setter with its getter, so that the same refusals run on each field listed below.
  struct Field {
    Setter set;
    Getter get;
  };
  const Field fields[] = {
      {&CCtabData::setChunkId, &CCtabData::getChunkId},
      {&CCtabData::setInstName, &CCtabData::getInstName},
      {&CCtabData::setTrkSwByRoot, &CCtabData::getTrkSwByRoot},
      {&CCtabData::setTrkSwByChordType, &CCtabData::getTrkSwByChordType},
      {&CCtabData::setNgenCCLength, &CCtabData::getNgenCCLength},
      {&CCtabData::setNgenLength, &CCtabData::getNgenLength},
  };
  const u8 src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Field& field : fields) {
    CCtabData record;
    const CCtabData fresh;
    // The two calls separate the causes: a null pointer with a usable length, then a usable
    // pointer with length 0. The comparison with a fresh record afterwards covers both.
    EXPECT_EQ((record.*field.set)(nullptr, 4), failStep(CCtabData::AccessStep::kNoBuffer));
    EXPECT_EQ((record.*field.set)(src, 0), failStep(CCtabData::AccessStep::kNoBuffer));
    EXPECT_TRUE(record == fresh);
    u8 dst[8];
    u64 len = 8;
    EXPECT_EQ((record.*field.get)(nullptr, len), failStep(CCtabData::AccessStep::kNoBuffer));
    // The null call above had length 8, so its refusal came from the pointer. Here the pointer is
    // good and only the length is wrong.
    len = 0;
    EXPECT_EQ((record.*field.get)(dst, len), failStep(CCtabData::AccessStep::kNoBuffer));
  }
}

// The Ntt and on-bass views share one byte; each must keep the other's bits.
TEST(CCtabData, NttAndOnBassShareTheZoneByte) {
  CCtabData record;
  ASSERT_EQ(record.setOnBass(1, 3), kOk);  // only bit 0 of the value counts
  EXPECT_EQ(zoneBytes(record, 1)[1], 0x80);
  // Ntt owns the low seven bits and the flag owns bit 7. Storing 0xFF fills the low bits to 0x7F,
  // and with the flag set above the byte reads 0xFF.
  ASSERT_EQ(record.setNtt(1, 0xFF), kOk);
  EXPECT_EQ(zoneBytes(record, 1)[1], 0xFF);
  // The value 2 has bit 0 clear, so this clears the flag: 0xFF becomes 0x7F and the seven Ntt bits
  // stay.
  ASSERT_EQ(record.setOnBass(1, 2), kOk);
  EXPECT_EQ(zoneBytes(record, 1)[1], 0x7F);
  u8 ntt = 0, onBass = 9;
  record.getNtt(1, ntt);
  record.getOnBass(1, onBass);
  EXPECT_EQ(ntt, 0x7F);
  EXPECT_EQ(onBass, 0);
  // The neighbouring zones must still be zero, which shows that the zone index reaches the right
  // byte.
  EXPECT_EQ(zoneBytes(record, 0)[1], 0);
  EXPECT_EQ(zoneBytes(record, 2)[1], 0);
}

// A zone index past the high zone must not write outside the record.
TEST(CCtabData, ZoneAccessorsRefuseZoneThree) {
  using Setter = Result (CCtabData::*)(u8, u8);
  using Getter = Result (CCtabData::*)(u8, u8&) const;
  const std::pair<Setter, Getter> accessors[] = {
      {&CCtabData::setNtr, &CCtabData::getNtr},
      {&CCtabData::setNttOnBass, &CCtabData::getNttOnBass},
      {&CCtabData::setNtt, &CCtabData::getNtt},
      {&CCtabData::setOnBass, &CCtabData::getOnBass},
      {&CCtabData::setHighestKey, &CCtabData::getHighestKey},
      {&CCtabData::setLowLimit, &CCtabData::getLowLimit},
      {&CCtabData::setHighLimit, &CCtabData::getHighLimit},
      {&CCtabData::setRtr, &CCtabData::getRtr},
  };
  for (const auto& [set, get] : accessors) {
    CCtabData record;
    const CCtabData fresh;
    // 3 is the first index past the three zones and 255 the largest a u8 can hold, so the bound is
    // tried at both ends.
    EXPECT_EQ((record.*set)(3, 1), failStep(CCtabData::AccessStep::kOutOfRange));
    EXPECT_EQ((record.*set)(255, 1), failStep(CCtabData::AccessStep::kOutOfRange));
    EXPECT_TRUE(record == fresh);
    u8 value = 0;
    EXPECT_EQ((record.*get)(3, value), failStep(CCtabData::AccessStep::kOutOfRange));
    // Zone 2 is the last valid one and must still be accepted; a bound that is one too strict
    // fails here.
    EXPECT_EQ((record.*set)(2, 5), kOk);
  }
}

// The writer emits exactly pair-count pairs, so the count must follow the highest
// pair stored and never drop; a pair past the fourth is refused.
TEST(CCtabData, NgenPairsRaiseThePairCount) {
  CCtabData record;
  // Index 2 raises the count from 0 to 3, although pairs 0 and 1 were not stored. Notes and
  // velocities share this count: the velocity at index 0 leaves it at 3, and the one at index 3
  // raises it to 4.
  ASSERT_EQ(record.setNgenNote(2, 60), kOk);
  EXPECT_EQ(record.getNgenPairCount(), 3);
  ASSERT_EQ(record.setNgenVelo(0, 100), kOk);
  EXPECT_EQ(record.getNgenPairCount(), 3);
  ASSERT_EQ(record.setNgenVelo(3, 1), kOk);
  EXPECT_EQ(record.getNgenPairCount(), 4);
  EXPECT_EQ(record.setNgenVelo(4, 1), failStep(CCtabData::AccessStep::kOutOfRange));
  EXPECT_EQ(record.setNgenNote(4, 1), failStep(CCtabData::AccessStep::kOutOfRange));
  u8 value = 0;
  EXPECT_EQ(record.getNgenNote(4, value), failStep(CCtabData::AccessStep::kOutOfRange));
  EXPECT_EQ(record.getNgenNote(2, value), kOk);
  EXPECT_EQ(value, 60);

  // Equality counts the pair count: storing a zero pair changes the record.
  CCtabData zeroPair;
  // The stored note equals the zero that was there, so only the count, now 1 instead of 0, can
  // make the records differ.
  zeroPair.setNgenNote(0, 0);
  EXPECT_FALSE(zeroPair == CCtabData());
}

namespace {

// caseName uses these values as indexes into its own name list, so the order here and there must
// change together.
enum class Table { kQlf2, kAudition, kExport };

// The expected record after one default call. The item is both the argument of the call and the
// track number expected afterwards, and the six zone bytes are expected in all three zones alike.
struct DefaultCase {
  u8 item;
  Table table;
  const char* chunkId;  // null: four zero bytes
  const char* name;     // null: eight zero bytes
  u8 part;
  Bytes rootMask;
  Bytes chordTypeMask;
  u8 sourceChordType;
  u8 upperSplit;
  Bytes zone;  // Ntr, Ntt byte, highest key, low limit, high limit, Rtr
};

// Builds names such as "Qlf2Item0". Test names in a suite must be unique, so an item may appear
// only once for each table.
std::string caseName(const testing::TestParamInfo<DefaultCase>& info) {
  static const char* const kTable[] = {"Qlf2", "Audition", "Export"};
  return std::string(kTable[static_cast<int>(info.param.table)]) + "Item" +
         std::to_string(info.param.item);
}

const Bytes kRoots = {0x0F, 0xFF};
const Bytes kTypes = {0x03, 0xFF, 0xFF, 0xFF, 0xFF};
// Differs from kTypes in one bit, bit 2 of the first byte: 0x07 instead of 0x03. The rows for
// items 6, 7 and 13 expect it.
const Bytes kTypesNoChord = {0x07, 0xFF, 0xFF, 0xFF, 0xFF};

// Rows of the three default tables; the differences between them are what the
// keyboard models need, so a transposed value shows up here.
const DefaultCase kDefaultCases[] = {
    {0, Table::kQlf2, "Ctb2", "BassMain", 0, kRoots, kTypes, 2, 127, {0, 0x81, 3, 28, 127, 2}},
    {0, Table::kAudition, "Ctb2", "BassMain", 0, kRoots, kTypes, 2, 127, {0, 0x81, 3, 28, 127, 2}},
    {0, Table::kExport, "Ctab", "BassMain", 0, kRoots, kTypes, 2, 127, {0, 0x03, 3, 28, 127, 2}},
    {1, Table::kQlf2, "Ctb2", "BassIntr", 0, kRoots, kTypes, 2, 127, {0, 0x07, 3, 28, 127, 1}},
    {1, Table::kAudition, "Ctb2", "BassIntr", 0, kRoots, kTypes, 2, 127, {0, 0x05, 3, 28, 127, 1}},
    {1, Table::kExport, "Ctab", "BassIntr", 0, kRoots, kTypes, 2, 127, {0, 0x05, 3, 28, 127, 1}},
    {2, Table::kQlf2, "Ctb2", "ChrdMain", 0, kRoots, kTypes, 2, 127, {1, 0x02, 7, 0, 127, 1}},
    {2, Table::kAudition, "Ctb2", "ChrdMain", 0, kRoots, kTypes, 2, 127, {1, 0x02, 0, 0, 127, 1}},
    {2, Table::kExport, "Ctab", "ChrdMain", 0, kRoots, kTypes, 2, 127, {1, 0x02, 0, 0, 127, 1}},
    {3, Table::kQlf2, "Ctb2", "PhrsMain", 0, kRoots, kTypes, 2, 127, {0, 0x01, 7, 0, 127, 1}},
    {3, Table::kExport, "Ctab", "PhrsMain", 0, kRoots, kTypes, 2, 127, {0, 0x01, 7, 0, 127, 1}},
    {4, Table::kQlf2, "Ctb2", "Maj-min ", 0, kRoots, kTypes, 2, 127, {0, 0x07, 7, 0, 127, 1}},
    {4, Table::kAudition, "Ctb2", "Maj-min ", 0, kRoots, kTypes, 2, 127, {0, 0x05, 7, 0, 127, 1}},
    {5, Table::kAudition, "Ctb2", "Chroma  ", 0, kRoots, kTypes, 2, 127, {0, 0x00, 7, 0, 127, 1}},
    {6,
     Table::kExport,
     "Ctab",
     "Drum4cc ",
     0,
     kRoots,
     kTypesNoChord,
     2,
     127,
     {1, 0x00, 7, 0, 127, 1}},
    {7,
     Table::kQlf2,
     "Ctb2",
     "Drum    ",
     0,
     kRoots,
     kTypesNoChord,
     2,
     127,
     {1, 0x00, 7, 0, 127, 1}},
    {7,
     Table::kAudition,
     "Ctb2",
     "Drum    ",
     0,
     kRoots,
     kTypesNoChord,
     2,
     127,
     {1, 0x00, 0, 0, 127, 1}},
    {8, Table::kExport, "Ctab", "SFX     ", 0, kRoots, kTypes, 2, 127, {1, 0x00, 0, 0, 127, 1}},
    {9, Table::kQlf2, "Ctb2", "ChrdMn11", 0, kRoots, kTypes, 14, 127, {1, 0x02, 7, 0, 127, 1}},
    {9, Table::kExport, "Ctab", "ChrdMn11", 0, kRoots, kTypes, 14, 127, {1, 0x02, 0, 0, 127, 1}},
    {10, Table::kAudition, "Ctb2", "ChrdArp ", 0, kRoots, kTypes, 2, 127, {0, 0x02, 7, 0, 127, 1}},
    {11, Table::kQlf2, "Ctb2", "ChrdStrV", 0, kRoots, kTypes, 2, 127, {2, 0x01, 7, 0, 127, 1}},
    {11, Table::kAudition, "Ctb2", "ChrdStrV", 0, kRoots, kTypes, 2, 127, {2, 0x82, 7, 0, 127, 1}},
    {12, Table::kQlf2, "Ctb2", "ChrdGApB", 0, kRoots, kTypes, 2, 127, {2, 0x82, 7, 0, 127, 1}},
    {12, Table::kExport, "Ctab", "ChrdGApB", 0, kRoots, kTypes, 2, 127, {2, 0x01, 7, 0, 127, 1}},
    {13, Table::kQlf2, nullptr, nullptr, 8, kRoots, kTypesNoChord, 2, 127, {1, 0x00, 6, 0, 127, 1}},
    {13,
     Table::kExport,
     nullptr,
     nullptr,
     8,
     kRoots,
     kTypesNoChord,
     2,
     127,
     {1, 0x00, 6, 0, 127, 1}},
    {14, Table::kQlf2, nullptr, nullptr, 0, {0, 0}, Bytes(5, 0), 0, 0, Bytes(6, 0)},
    {15, Table::kQlf2, "Ctb2", "Dummy   ", 0, {0, 0}, kTypes, 2, 127, {1, 0x00, 7, 0, 127, 1}},
    {15, Table::kAudition, "Ctb2", "Dummy   ", 0, {0, 0}, kTypes, 2, 127, {1, 0x00, 7, 0, 127, 1}},
    {15, Table::kExport, "Ctab", "Dummy   ", 0, {0, 0}, kTypes, 2, 127, {1, 0x00, 0, 0, 127, 1}},
    {200, Table::kAudition, nullptr, nullptr, 0, {0, 0}, Bytes(5, 0), 0, 0, Bytes(6, 0)},
};

class CCtabDataDefault : public testing::TestWithParam<DefaultCase> {};

}  // namespace

TEST_P(CCtabDataDefault, FillsEveryFieldFromItsRow) {
  const DefaultCase& c = GetParam();
  CCtabData record;
  // Velocity 9 in pair 1 and append root 5 are both expected to read 0 at the end, so a default
  // call has to reset even fields that its row does not list.
  record.setNgenVelo(1, 9);  // earlier contents must not survive
  record.setAppendRoot(5);
  // The assertions end the test if a call is refused, before any field is compared. Items 14 and
  // 200 are expected to succeed as well, with zeroed fields and not with a failure code.
  switch (c.table) {
    case Table::kQlf2:
      ASSERT_EQ(record.setDefault(c.item), kOk);
      break;
    case Table::kAudition:
      ASSERT_EQ(record.setDefault4V1_0Audition(c.item), kOk);
      break;
    case Table::kExport:
      ASSERT_EQ(record.setDefault4V1_0Export(c.item), kOk);
      break;
  }
  // A null entry stands for zero bytes, not blanks. Such a record therefore differs from a new
  // one, whose ID and name are blanks.
  EXPECT_EQ(chunkId(record), c.chunkId ? text(c.chunkId) : Bytes(4, 0));
  EXPECT_EQ(instName(record), c.name ? text(c.name) : Bytes(8, 0));
  // The item is stored as given, even where it has no filled row: 200 comes back as 200.
  EXPECT_EQ(byteOf(&CCtabData::getTrkNo, record), c.item);
  EXPECT_EQ(byteOf(&CCtabData::getPart, record), c.part);
  EXPECT_EQ(byteOf(&CCtabData::getPartEdit, record), 0);
  EXPECT_EQ(rootMask(record), c.rootMask);
  EXPECT_EQ(chordTypeMask(record), c.chordTypeMask);
  EXPECT_EQ(byteOf(&CCtabData::getSourceChordRoot, record), 0);
  EXPECT_EQ(byteOf(&CCtabData::getSourceChordType, record), c.sourceChordType);
  EXPECT_EQ(byteOf(&CCtabData::getLowerSplitPoint, record), 0);
  EXPECT_EQ(byteOf(&CCtabData::getUpperSplitPoint, record), c.upperSplit);
  // The three zones receive the same six bytes. For item 0 of the first table the second byte is
  // 0x81, which is the on-bass flag plus Ntt 1.
  for (u8 zone = 0; zone < 3; ++zone) EXPECT_EQ(zoneBytes(record, zone), c.zone) << int(zone);
  EXPECT_EQ(byteOf(&CCtabData::getAppendRoot, record), 0);
  EXPECT_EQ(byteOf(&CCtabData::getNgen, record), 0);
  for (u8 pair = 0; pair < 4; ++pair) {
    u8 note = 9, velo = 9;
    record.getNgenNote(pair, note);
    record.getNgenVelo(pair, velo);
    EXPECT_EQ(note, 0);
    EXPECT_EQ(velo, 0);
  }
  // The count is 4 although the pairs are all zero, whereas a new record has a count of 0. A
  // default call thus changes how many pairs are written.
  EXPECT_EQ(record.getNgenPairCount(), 4);
  Bytes ngenCCLength(2);
  u64 len = 2;
  record.getNgenCCLength(ngenCCLength.data(), len);
  // Item 6 is the one case with the extra NgenCC fields filled. Its length bytes 0x00, 0x18 make
  // 24 when read high byte first.
  if (c.item == 6) {
    EXPECT_EQ(byteOf(&CCtabData::getNgenCC, record), 1);
    EXPECT_EQ(ngenCCLength, Bytes({0x00, 0x18}));
    EXPECT_EQ(byteOf(&CCtabData::getNgenCCNote, record), 49);
    EXPECT_EQ(byteOf(&CCtabData::getNgenCCVelo, record), 80);
  } else {
    EXPECT_EQ(byteOf(&CCtabData::getNgenCC, record), 0);
    EXPECT_EQ(ngenCCLength, Bytes({0, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CCtabDataDefault, testing::ValuesIn(kDefaultCases), caseName);

// The outer-zone defaults set one zone and its split point and leave the rest.
TEST(CCtabData, OuterZoneDefaultsTouchOnlyTheirZone) {
  CCtabData record;
  record.setDefault(2);
  // Saved before the outer zones change, so that the end of the test can show that the middle zone
  // was left alone.
  const Bytes main = zoneBytes(record, 1);
  // The first argument picks the row and the second is the split key. The key lands in two places,
  // the zone's high limit and the lower split point, so 40 is expected in both.
  ASSERT_EQ(record.setDefaultLoZone(0, 40), kOk);
  EXPECT_EQ(zoneBytes(record, 0), Bytes({0, 0x81, 3, 24, 40, 2}));
  EXPECT_EQ(byteOf(&CCtabData::getLowerSplitPoint, record), 40);
  ASSERT_EQ(record.setDefaultLoZone(1, 36), kOk);
  // Row 1 has zeros everywhere else, so the zone holds nothing but its high limit of 36.
  EXPECT_EQ(zoneBytes(record, 0), Bytes({0, 0, 0, 0, 36, 0}));
  EXPECT_EQ(record.setDefaultHiZone(1, 90), kOk);
  // Unlike the low zone, the high zone does not take the key into its limits: they stay 0 and 127,
  // and 90 appears only as the upper split point.
  EXPECT_EQ(zoneBytes(record, 2), Bytes({1, 0, 7, 0, 127, 1}));
  EXPECT_EQ(byteOf(&CCtabData::getUpperSplitPoint, record), 90);
  EXPECT_EQ(record.setDefaultHiZone(2, 100), kOk);
  EXPECT_EQ(zoneBytes(record, 2), Bytes(6, 0));
  EXPECT_EQ(zoneBytes(record, 1), main);
  // Still 36 from the last low-zone call, so the two high-zone calls did not touch the lower split
  // point.
  EXPECT_EQ(byteOf(&CCtabData::getLowerSplitPoint, record), 36);
}

// Catches unify overwriting an outer zone that still plays keys, or losing that
// zone's Ntt bits along with the flag.
TEST(CCtabData, UnifyOnBassCopiesTheFlagToEmptyOuterZones) {
  CCtabData record;
  record.setNttOnBass(0, 0x05);
  record.setNttOnBass(1, 0x81);
  record.setNttOnBass(2, 0x03);
  // A split at 100 leaves keys for the high zone, so its 0x03 must stay. The lower split of a new
  // record is 0, so the low zone is empty and takes the flag of zone 1: 0x05 becomes 0x85.
  record.setUpperSplitPoint(100);
  ASSERT_EQ(record.unifyOnB(), kOk);
  EXPECT_EQ(zoneBytes(record, 0)[1], 0x85);
  EXPECT_EQ(zoneBytes(record, 2)[1], 0x03);

  // With the split at 127 the high zone is empty too. Zone 1 now has its flag clear, and that is
  // copied as well: 0x85 becomes 0x05 and 0x83 becomes 0x03.
  record.setUpperSplitPoint(127);
  record.setNttOnBass(1, 0x01);
  record.setNttOnBass(2, 0x83);
  ASSERT_EQ(record.unifyOnB(), kOk);
  EXPECT_EQ(zoneBytes(record, 0)[1], 0x05);
  EXPECT_EQ(zoneBytes(record, 2)[1], 0x03);
}
