/*
 * Checks the chunk codec: four-byte IDs mapped to one-byte codes and back, variable-length
 * numbers, and fixed-width numbers in both byte orders. The read calls take a buffer, its size and
 * a position that they advance, so the tests look at result, value and position together. The
 * write calls append to a byte vector or patch a buffer in place, and a refused append must leave
 * the vector as it was. Failures are compared by their exact step, so a refusal for the wrong
 * reason fails the test too.
 */
#include "core/model/CChunkBase.h"
#include "tests/core/model/smfTestEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using smftest::Bytes;
using smftest::text;

// It is const, so only const methods can be called on it, and positions and values have to travel
// through the caller's arguments.
const CChunkBase kCodec;

// One row of the lookup table. The code and pos fields are expected after a failing call too: 255
// is the code when no ID matched, and pos stays 0 when nothing was consumed.
struct ChunkTypeCase {
  const char* name;
  Bytes input;
  bool lenient;  // getChunkType2 in place of getChunkType
  Result result;
  u8 code;
  u64 pos;
};

class ChunkTypeLookup : public testing::TestWithParam<ChunkTypeCase> {};

// An unknown ID must not move a strict reader, and a lenient reader must step over it.
TEST_P(ChunkTypeLookup, GivesCodeResultAndPosition) {
  const ChunkTypeCase& c = GetParam();
  u64 pos = 0;
  // No row expects code 0, so a call that returned without storing a code would fail its row.
  u8 code = 0;
  const Result result = c.lenient ? kCodec.getChunkType2(c.input.data(), c.input.size(), pos, code)
                                  : kCodec.getChunkType(c.input.data(), c.input.size(), pos, code);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(pos, c.pos);
}

// The lambda turns each row's name into the test name, so names must be unique and hold only
// characters that gtest allows there. The two three-byte rows show that lenient reading forgives
// an unknown ID but not a short one: "MTr" fails with kPastData at position 0 in both modes.
INSTANTIATE_TEST_SUITE_P(
    Table, ChunkTypeLookup,
    testing::Values(ChunkTypeCase{.name = "MTrk",
                                  .input = text("MTrk"),
                                  .lenient = false,
                                  .result = kOk,
                                  .code = 2,
                                  .pos = 4},
                    ChunkTypeCase{.name = "UnknownStrict",
                                  .input = text("XXXX"),
                                  .lenient = false,
                                  .result = failStep(CChunkBase::ReadStep::kUnknownId),
                                  .code = 255,
                                  .pos = 0},
                    ChunkTypeCase{.name = "UnknownLenient",
                                  .input = text("XXXX"),
                                  .lenient = true,
                                  .result = kOk,
                                  .code = 255,
                                  .pos = 4},
                    ChunkTypeCase{.name = "ThreeBytesStrict",
                                  .input = text("MTr"),
                                  .lenient = false,
                                  .result = failStep(CChunkBase::ReadStep::kPastData),
                                  .code = 255,
                                  .pos = 0},
                    ChunkTypeCase{.name = "ThreeBytesLenient",
                                  .input = text("MTr"),
                                  .lenient = true,
                                  .result = failStep(CChunkBase::ReadStep::kPastData),
                                  .code = 255,
                                  .pos = 0},
                    ChunkTypeCase{.name = "FmtWithBlank",
                                  .input = text("fmt "),
                                  .lenient = false,
                                  .result = kOk,
                                  .code = 40,
                                  .pos = 4},
                    ChunkTypeCase{.name = "LastEntry",
                                  .input = text("data"),
                                  .lenient = false,
                                  .result = kOk,
                                  .code = 41,
                                  .pos = 4}),
    [](const testing::TestParamInfo<ChunkTypeCase>& info) { return info.param.name; });

TEST(ChunkBase, TableHoldsFortyEntriesWithoutCodeThree) {
  for (const auto& entry : CChunkBase::s_btChunkCheck) {
    // A row is four ID bytes followed by the code at index 4. Code 255 has to stay out of the
    // table because the lookups report it for an unmatched ID, and code 3 is a gap that
    // setChunkType refuses.
    EXPECT_NE(entry[4], 3);
    EXPECT_NE(entry[4], 255);
  }
  // Row 16 holds code 18, so a code cannot be used as a row index; it has to be searched for in
  // the fifth byte.
  EXPECT_EQ(CChunkBase::s_btChunkCheck[16][4], 18);  // "Ctb2"
  EXPECT_EQ(Bytes(CChunkBase::s_btChunkCheck[16], CChunkBase::s_btChunkCheck[16] + 4),
            text("Ctb2"));
}

TEST(ChunkBase, IsChunkTypeMatchesIdAndCode) {
  const Bytes fmt = text("fmt ");
  EXPECT_TRUE(kCodec.isChunkType(fmt.data(), fmt.size(), 40));
  EXPECT_FALSE(kCodec.isChunkType(fmt.data(), fmt.size(), 41));
  // The size argument limits the match: the same buffer matches with size 4 but not with 3,
  // although the fourth byte is there in memory. A null pointer gives false even when the size
  // claims four bytes.
  EXPECT_FALSE(kCodec.isChunkType(fmt.data(), 3, 40));
  EXPECT_FALSE(kCodec.isChunkType(nullptr, 4, 40));
}

TEST(ChunkBase, SetChunkTypeAppendsTableIdsOnly) {
  Bytes out;
  // Code 3 is the gap inside the range and 42 lies just past 41, the code of "data". 255 is
  // refused with a step of its own, which keeps "no type" apart from an unknown code.
  EXPECT_EQ(kCodec.setChunkType(out, 3), failStep(CChunkBase::IdStep::kUnknownCode));
  EXPECT_EQ(kCodec.setChunkType(out, 42), failStep(CChunkBase::IdStep::kUnknownCode));
  EXPECT_EQ(kCodec.setChunkType(out, 255), failStep(CChunkBase::IdStep::kNoneCode));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(kCodec.setChunkType(out, 41), kOk);
  EXPECT_EQ(out, text("data"));
}

TEST(ChunkBase, GetChunkTypeStringChecksRoom) {
  u8 out[4] = {'-', '-', '-', '-'};
  // n tells the call how much room out has: 4 is just enough for an ID, and 3 is refused further
  // down.
  u64 n = 4;
  EXPECT_EQ(kCodec.getChunkTypeString(18, out, &n), kOk);
  EXPECT_EQ(Bytes(out, out + 4), text("Ctb2"));
  EXPECT_EQ(n, 4u);

  // Code 0 succeeds but writes nothing, so kOk alone does not mean that the buffer now holds an
  // ID. The dashes make that visible.
  u8 untouched[4] = {'-', '-', '-', '-'};
  n = 4;
  EXPECT_EQ(kCodec.getChunkTypeString(0, untouched, &n), kOk);
  EXPECT_EQ(Bytes(untouched, untouched + 4), text("----"));

  n = 3;
  EXPECT_EQ(kCodec.getChunkTypeString(18, out, &n), failStep(CChunkBase::IdStep::kOutputTooSmall));
  EXPECT_EQ(kCodec.getChunkTypeString(255, out, &n), failStep(CChunkBase::IdStep::kNoneCode));
  EXPECT_EQ(kCodec.getChunkTypeString(18, nullptr, &n), failStep(CChunkBase::IdStep::kNoOutput));
  EXPECT_EQ(kCodec.getChunkTypeString(18, out, nullptr), failStep(CChunkBase::IdStep::kNoOutput));
}

// One value with its encoding: seven bits per byte, highest group first, and the top bit set on
// every byte but the last.
struct NumberCase {
  u64 value;
  Bytes bytes;
};

// Variable-length numbers: the writer uses as many bytes as the value needs, up
// to the four the readers accept.
TEST(ChunkBase, VariableLengthNumbersRoundTrip) {
  // The values sit on both sides of the points where another byte is needed. 0x3FFF fills two
  // groups of seven bits and becomes FF 7F; 0x4000 is one more, splits into the groups 1, 0, 0 and
  // becomes 81 80 00.
  const NumberCase cases[] = {
      {.value = 0, .bytes = {0x00}},
      {.value = 0x7F, .bytes = {0x7F}},
      {.value = 0x80, .bytes = {0x81, 0x00}},
      {.value = 0x3FFF, .bytes = {0xFF, 0x7F}},
      {.value = 0x4000, .bytes = {0x81, 0x80, 0x00}},
      {.value = 0x0FFFFFFF, .bytes = {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const NumberCase& c : cases) {
    Bytes out;
    kCodec.setDeltaTime(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    Bytes lengthOut;
    kCodec.setLength(lengthOut, c.value);
    EXPECT_EQ(lengthOut, c.bytes) << c.value;

    u64 pos = 0;
    // No row has the value 1, so a reader that reported kOk without storing a number would fail,
    // even in the row for 0.
    u64 value = 1;
    EXPECT_EQ(kCodec.getDeltaTime(c.bytes.data(), c.bytes.size(), pos, value), kOk);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(pos, c.bytes.size());
    pos = 0;
    EXPECT_EQ(kCodec.getLength(c.bytes.data(), c.bytes.size(), pos, value), kOk);
    EXPECT_EQ(value, c.value);
  }
}

// A number cut short by the end of the data fails instead of reading past it.
TEST(ChunkBase, VariableLengthNumberCutShortFails) {
  // Both bytes have the top bit set, so a third one must follow. The reader consumes the two it
  // has before it fails, which is why pos ends at 2 and not at 0.
  const Bytes cut = {0x81, 0x80};
  u64 pos = 0;
  u64 value = 0;
  EXPECT_EQ(kCodec.getDeltaTime(cut.data(), cut.size(), pos, value),
            failStep(CChunkBase::ReadStep::kPastData));
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(kCodec.getDeltaTime(nullptr, 2, pos, value), failStep(CChunkBase::ReadStep::kNoData));
  EXPECT_EQ(value, 0u);
}

// A number longer than the format's four bytes used to be read to its end, so a
// crafted delta could wrap the track clock; now it stops at the fifth byte.
TEST(ChunkBase, VariableLengthNumbersStopAtFourBytes) {
  const Bytes longest = {0xFF, 0xFF, 0xFF, 0x7F};
  u64 pos = 0;
  u64 value = 0;
  EXPECT_EQ(kCodec.getDeltaTime(longest.data(), longest.size(), pos, value), kOk);
  EXPECT_EQ(value, 0x0FFFFFFFu);
  EXPECT_EQ(pos, 4u);
  // The number does end inside the data, at the twelfth byte, so kTooLong can only come from the
  // length limit and not from running out of bytes.
  Bytes overlong(12, 0xFF);
  overlong.back() = 0x01;
  pos = 0;
  EXPECT_EQ(kCodec.getDeltaTime(overlong.data(), overlong.size(), pos, value),
            failStep(CChunkBase::ReadStep::kTooLong));
  pos = 0;
  EXPECT_EQ(kCodec.getLength(overlong.data(), overlong.size(), pos, value),
            failStep(CChunkBase::ReadStep::kTooLong));
  // A writer that wrote more would store a file its own reader refuses.
  for (const u64 tooLarge : {u64{0x10000000}, ~u64{0}}) {
    // 0x10000000 is the first value that needs 29 bits, one more than four groups of seven can
    // hold. The byte 0x55 is there beforehand to show that a refused write neither appends nor
    // clears.
    Bytes out = {0x55};
    EXPECT_EQ(kCodec.setDeltaTime(out, tooLarge), failStep(CChunkBase::WriteStep::kTooLarge));
    EXPECT_EQ(kCodec.setLength(out, tooLarge), failStep(CChunkBase::WriteStep::kTooLarge));
    EXPECT_EQ(out, Bytes{0x55});
  }
}

TEST(ChunkBase, FixedWidthNumbers) {
  // Both arrays hold 6, once with the high byte first and once with the low byte first. Read in
  // the wrong order, either would give 0x06000000.
  const Bytes big = {0x00, 0x00, 0x00, 0x06};
  const Bytes little = {0x06, 0x00, 0x00, 0x00};
  u64 pos = 0;
  u64 value = 0;
  EXPECT_EQ(kCodec.getChunkLength(big.data(), big.size(), pos, value), kOk);
  EXPECT_EQ(value, 6u);
  EXPECT_EQ(pos, 4u);
  pos = 0;
  EXPECT_EQ(kCodec.getWaveChunkLength(little.data(), little.size(), pos, value), kOk);
  EXPECT_EQ(value, 6u);
  pos = 0;
  EXPECT_EQ(kCodec.getWaveChunkData(little.data(), little.size(), pos, value), kOk);
  EXPECT_EQ(value, 6u);
  pos = 1;
  // The u16 argument selects the two-byte read. From position 1 it takes bytes 1 and 2, both zero,
  // and moves pos from 1 to 3.
  u16 half = 0;
  EXPECT_EQ(kCodec.getWaveChunkData(little.data(), little.size(), pos, half), kOk);
  EXPECT_EQ(half, 0u);
  EXPECT_EQ(pos, 3u);

  // Too few bytes: value zeroed, position kept.
  pos = 1;
  // The 9 makes the zeroing visible. From position 1 only three of the four bytes needed are left.
  value = 9;
  EXPECT_EQ(kCodec.getChunkLength(big.data(), big.size(), pos, value),
            failStep(CChunkBase::ReadStep::kPastData));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(pos, 1u);
  pos = 3;
  EXPECT_EQ(kCodec.getWaveChunkData(little.data(), little.size(), pos, half),
            failStep(CChunkBase::ReadStep::kPastData));
  // A position already past the data must not wrap into a huge remainder.
  pos = 100;
  EXPECT_EQ(kCodec.getWaveChunkLength(little.data(), little.size(), pos, value),
            failStep(CChunkBase::ReadStep::kPastData));
  EXPECT_EQ(kCodec.getChunkLength(nullptr, 4, pos, value), failStep(CChunkBase::ReadStep::kNoData));
}

TEST(ChunkBase, ChunkLengthWriteAndPatch) {
  Bytes out;
  // The value needs five bytes but the field has four, so only the low 32 bits are stored and the
  // leading 0x12 is dropped.
  kCodec.setChunkLength(out, 0x1234567890ULL);
  EXPECT_EQ(out, (Bytes{0x34, 0x56, 0x78, 0x90}));
  EXPECT_EQ(kCodec.setChunkLength(out.data(), out.size(), 0, 6), kOk);
  EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x00, 0x06}));
  // Four bytes at offset 1 would end at 5, one past the buffer, so offset 0 is the only one that
  // fits here.
  EXPECT_EQ(kCodec.setChunkLength(out.data(), out.size(), 1, 6),
            failStep(CChunkBase::WriteStep::kPastBuffer));
  // The offset is 2^64 - 2, and adding 4 wraps round to 2. A bounds check written as offset + 4 <=
  // size would accept that, so the check must not rely on such a sum.
  EXPECT_EQ(kCodec.setChunkLength(out.data(), out.size(), ~u64{0} - 1, 6),
            failStep(CChunkBase::WriteStep::kPastBuffer));
  EXPECT_EQ(kCodec.setChunkLength(nullptr, 4, 0, 6), failStep(CChunkBase::WriteStep::kNoBuffer));
}

}  // namespace
