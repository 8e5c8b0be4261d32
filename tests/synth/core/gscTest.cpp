// GS conversion: the reset's TQ messages, bank and program of the GS blocks,
// parameter messages, what is dropped, and a GS song through the synthesizer.

#include "synth/core/internal/gsc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/synth/voiceImage.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Out {
  int kind;
  Bytes bytes;
};

// The converter reports each produced message through a callback, which the fixture gathers in
// out. convert() empties that list first, so its result belongs to one input message alone. The
// state is not reset between calls: banks, channels and macros set by one message act on the next
// within a case.
class GsConverter : public ::testing::Test {
 protected:
  GSC_STATE state;
  std::vector<Out> out;

  void SetUp() override { gsc_ConvGsToTqConstruct(&state, &GsConverter::collect, this); }
  // Static because the converter takes a plain function pointer; the fixture comes back through
  // self. The bytes are copied, so the result does not depend on how long the converter keeps its
  // buffer.
  static void collect(int kind, const unsigned char* bytes, unsigned length, void* self) {
    static_cast<GsConverter*>(self)->out.push_back({kind, Bytes(bytes, bytes + length)});
  }
  std::vector<Out> convert(const Bytes& m) {
    out.clear();
    gsc_ConvGsToTqSetInputData(&state, m.data(), static_cast<uint32_t>(m.size()));
    return out;
  }
  // A GS data set to the sound module with a checksum byte.
  static Bytes gs(std::initializer_list<unsigned char> addressAndData, unsigned char model = 0x42) {
    // The checksum is 0 whatever the data, so the cases rely on the converter not verifying the
    // sum. The reset 40 00 7F 00, for one, would properly carry 0x41.
    Bytes m = {0xF0, 0x41, 0x10, model, 0x12};
    for (unsigned char b : addressAndData) m.push_back(b);
    m.push_back(0x00);
    m.push_back(0xF7);
    return m;
  }
  // A TQ parameter change has a three-byte address, then its data, and no checksum.
  static Bytes tq(unsigned char high, unsigned char mid, unsigned char low, Bytes data) {
    Bytes m = {0xF0, 0x43, 0x10, 0x4C, high, mid, low};
    for (unsigned char b : data) m.push_back(b);
    m.push_back(0xF7);
    return m;
  }
  static Bytes part(unsigned char p, unsigned char address, unsigned char value) {
    return tq(0x08, p, address, {value});
  }
};

TEST_F(GsConverter, ResetYieldsSystemOnPartsAndEffects) {
  const std::vector<Out> o = convert(gs({0x40, 0x00, 0x7F, 0x00}));
  // 84 messages in a fixed order: system on at 0, four for each part p from 1 + 4 * p, twelve for
  // the reverb from 65 and seven for the chorus from 77. The indexes below follow from this.
  ASSERT_EQ(o.size(), 1u + 16 * 4 + 12 + 7);
  EXPECT_EQ(o[0].kind, kGscSystem);
  EXPECT_EQ(o[0].bytes, tq(0x00, 0x00, 0x7E, {0}));
  EXPECT_EQ(o[1].bytes, part(0, 0x00, 2));
  EXPECT_EQ(o[2].bytes, part(0, 0x01, 119));
  // Part 9 is the rhythm part, so its bank is 118 where the melodic part 0 has 119.
  EXPECT_EQ(o[1 + 9 * 4].bytes, part(9, 0x00, 6));
  EXPECT_EQ(o[2 + 9 * 4].bytes, part(9, 0x01, 118));
  EXPECT_EQ(o[1 + 10 * 4].bytes, part(10, 0x00, 0));
  EXPECT_EQ(o[4 + 15 * 4].bytes, part(15, 0x03, 0));
  EXPECT_EQ(o[65].kind, kGscEffect);
  EXPECT_EQ(o[65].bytes, tq(0x02, 0x01, 0x00, {1, 1}));
  EXPECT_EQ(o[66].bytes, tq(0x02, 0x01, 0x02, {18}));
  EXPECT_EQ(o[76].bytes, tq(0x02, 0x01, 0x14, {64}));
  EXPECT_EQ(o[77].bytes, tq(0x02, 0x01, 0x20, {0x41, 0x00}));
  EXPECT_EQ(o.back().bytes, tq(0x02, 0x01, 0x30, {40}));
}

TEST_F(GsConverter, ProgramChangesSelectTheBlocksBank) {
  // A bank select produces nothing by itself. The 8 is remembered and goes out with the next
  // program change, between the high bank byte 119 and the program number.
  EXPECT_TRUE(convert({0xB0, 0x00, 8}).empty());
  EXPECT_TRUE(convert({0xB0, 0x20, 5}).empty());  // bank LSB: nothing
  std::vector<Out> o = convert({0xC0, 25});
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].kind, kGscMultiPart);
  EXPECT_EQ(o[0].bytes, part(0, 0x01, 119));
  EXPECT_EQ(o[1].bytes, part(0, 0x02, 8));
  EXPECT_EQ(o[2].bytes, part(0, 0x03, 25));
  // The bank of 8 was chosen on channel 1 only, so the low bank byte is 0 here.
  o = convert({0xC9, 4});  // the rhythm block on channel 10
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].bytes, part(9, 0x01, 118));
  EXPECT_EQ(o[1].bytes, part(9, 0x02, 0));
  EXPECT_EQ(o[2].bytes, part(9, 0x03, 4));
}

TEST_F(GsConverter, BlocksSharingAChannelAllReceiveInBlockOrder) {
  // In the address 40 12, the low digit of 12 is the block. Block 2 becomes part 1, since parts
  // count from zero.
  const std::vector<Out> set = convert(gs({0x40, 0x12, 0x02, 0x00}));  // block 2 on channel 1
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].bytes, part(1, 0x04, 0));
  // Room for all sixteen blocks and the 127 that ends the list.
  uint8_t blocks[17];
  gsc_ChToBlock(&state, blocks, 0);
  EXPECT_EQ(blocks[0], 1);
  EXPECT_EQ(blocks[1], 2);
  EXPECT_EQ(blocks[2], 127);
  const std::vector<Out> o = convert({0xC0, 3});
  // Three messages per block, with block 1 complete before block 2 begins. Index 2 and index 5 are
  // therefore the two program numbers.
  ASSERT_EQ(o.size(), 6u);
  EXPECT_EQ(o[2].bytes, part(0, 0x03, 3));
  EXPECT_EQ(o[5].bytes, part(1, 0x03, 3));
  // A block told to play rhythm takes the kit bank; back to normal, the first voice.
  EXPECT_EQ(convert(gs({0x40, 0x12, 0x15, 0x01}))[0].bytes, part(1, 0x07, 2));
  EXPECT_EQ(convert({0xC0, 3})[4].bytes, part(1, 0x02, 0));
  const std::vector<Out> normal = convert(gs({0x40, 0x12, 0x15, 0x00}));
  ASSERT_EQ(normal.size(), 4u);
  EXPECT_EQ(normal[1].bytes, part(1, 0x01, 119));
}

TEST_F(GsConverter, ChannelMessagesPassAndModeControllersAreMarked) {
  const std::vector<Out> note = convert({0x93, 60, 100});
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0].kind, kGscChannel);
  EXPECT_EQ(note[0].bytes, (Bytes{0x93, 60, 100}));
  // Controllers from 120 up are channel mode messages in MIDI, so 123 (all notes off) gets its own
  // kind while 7 (volume) stays an ordinary channel message.
  EXPECT_EQ(convert({0xB3, 123, 0})[0].kind, kGscChannelMode);
  EXPECT_EQ(convert({0xB3, 7, 100})[0].kind, kGscChannel);
  // A note without its velocity is dropped, and so is a pitch bend whose data byte has the top bit
  // set.
  EXPECT_TRUE(convert({0x93, 60}).empty());
  EXPECT_TRUE(convert({0xE3, 0x80, 0}).empty());
}

struct Malformed {
  const char* name;
  Bytes message;
};

// GsConverter already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GsDropped : public GsConverter, public ::testing::WithParamInterface<Malformed> {};

TEST_P(GsDropped, ProducesNothing) {
  EXPECT_TRUE(convert(GetParam().message).empty());
}

// The first five rows each spoil a single byte of one data set to 40 00 04: end byte, device,
// command, maker or model. The rows from partAddress18 to lfo2Depth are well formed but use
// addresses that yield no TQ message. The last two lack a data byte and a status byte.
INSTANTIATE_TEST_SUITE_P(
    Table, GsDropped,
    ::testing::Values(
        Malformed{"wrongLastByte", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 100, 0, 0xF6}},
        Malformed{"deviceTooHigh", {0xF0, 0x41, 0x20, 0x42, 0x12, 0x40, 0x00, 0x04, 100, 0, 0xF7}},
        Malformed{"notADataSet", {0xF0, 0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x04, 100, 0, 0xF7}},
        Malformed{"otherMaker", {0xF0, 0x43, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 100, 0, 0xF7}},
        Malformed{"otherModel", {0xF0, 0x41, 0x10, 0x16, 0x12, 0x40, 0x00, 0x04, 100, 0, 0xF7}},
        Malformed{"checksumAbove7F",
                  {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 1, 0x80, 0xF7}},
        Malformed{"tooShort", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0xF7}},
        Malformed{"partAddress18", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x18, 1, 0, 0xF7}},
        Malformed{"partAddress24", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x24, 1, 0, 0xF7}},
        Malformed{"masterPan", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x06, 64, 0, 0xF7}},
        Malformed{"lfo2Depth", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x21, 0x0A, 1, 0, 0xF7}},
        Malformed{"dataByteStatus", {0xC0}}, Malformed{"runningData", {0x40, 0x40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GsConverter, ReverbMacroNineActsAsSeven) {
  // Both macros are compared message by message, so a difference in any of the twelve shows up
  // with its index.
  const std::vector<Out> seven = convert(gs({0x40, 0x01, 0x30, 7}));
  const std::vector<Out> nine = convert(gs({0x40, 0x01, 0x30, 9}));
  ASSERT_EQ(seven.size(), 12u);
  ASSERT_EQ(nine.size(), seven.size());
  for (size_t i = 0; i < seven.size(); ++i) EXPECT_EQ(nine[i].bytes, seven[i].bytes) << i;
  EXPECT_EQ(seven[0].bytes, tq(0x02, 0x01, 0x00, {2, 0}));
  // Integer division gives 576 / 32 = 18 and 16 / 32 = 0, so the reverb time is 18.
  EXPECT_EQ(seven[1].bytes, tq(0x02, 0x01, 0x02, {64 * 9 / 32 + 16 / 32}));  // row 1 at 64
  // The time alone follows the macro's row: macro 0 uses row 0.
  convert(gs({0x40, 0x01, 0x30, 0}));
  // The time is converted with the row of the macro last sent, which is why macro 0 goes first.
  // Row 1 would turn 127 into about 35 instead of 49.
  EXPECT_EQ(convert(gs({0x40, 0x01, 0x34, 127}))[0].bytes, tq(0x02, 0x01, 0x02, {49}));
  EXPECT_EQ(convert(gs({0x40, 0x01, 0x3D, 127}))[0].bytes, tq(0x02, 0x01, 0x22, {127}));
  EXPECT_EQ(convert(gs({0x40, 0x01, 0x3B, 30}))[0].bytes, tq(0x02, 0x01, 0x24, {79}));
}

TEST_F(GsConverter, PartControllerAndDrumParameters) {
  // The low digit of the second address byte picks the block: 11 is block 1 and part 0, while 10
  // is the rhythm block and part 9. The 2x addresses number the blocks in the same way for
  // controller settings.
  EXPECT_EQ(convert(gs({0x40, 0x11, 0x32, 80}))[0].bytes, part(0, 0x18, 80));   // cutoff
  EXPECT_EQ(convert(gs({0x40, 0x10, 0x37, 90}))[0].bytes, part(9, 0x17, 90));   // vibrato delay
  EXPECT_EQ(convert(gs({0x40, 0x11, 0x14, 2}))[0].bytes, part(0, 0x06, 1));     // assign mode
  EXPECT_EQ(convert(gs({0x40, 0x11, 0x02, 16}))[0].bytes, part(0, 0x04, 127));  // channel off
  EXPECT_EQ(convert(gs({0x40, 0x21, 0x04, 30}))[0].bytes, part(0, 0x20, 30));   // wheel LFO pitch
  EXPECT_EQ(convert(gs({0x40, 0x21, 0x56, 9}))[0].bytes, part(0, 0x66, 9));
  // In 17 the high digit is the drum map and the low digit the parameter. Map 1 goes to the TQ
  // address 31, followed by the note 38 and the parameter's own number there.
  const std::vector<Out> drum = convert(gs({0x41, 0x17, 38, 5}));  // map 1, receive note off
  ASSERT_EQ(drum.size(), 1u);
  EXPECT_EQ(drum[0].kind, kGscDrumSetup);
  EXPECT_EQ(drum[0].bytes, tq(0x31, 38, 0x09, {5}));
  EXPECT_TRUE(convert(gs({0x41, 0x19, 38, 5})).empty());
  // One message with twelve values becomes twelve single ones, the last of them at address 4C.
  const std::vector<Out> scale =
      convert(gs({0x40, 0x12, 0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  ASSERT_EQ(scale.size(), 12u);
  EXPECT_EQ(scale[11].bytes, part(1, 0x4C, 12));
}

TEST_F(GsConverter, DotImageIsRegrouped) {
  // The converter takes exactly 74 bytes: 8 of header and address, 64 of dots, the checksum and
  // the end byte.
  Bytes dots = {0xF0, 0x41, 0x10, 0x45, 0x12, 0x10, 0x01, 0x00};
  for (int i = 0; i < 64; ++i) dots.push_back(static_cast<unsigned char>(i < 16 ? 0x1F : 0x15));
  dots.push_back(0);
  dots.push_back(0xF7);
  ASSERT_EQ(dots.size(), 74u);
  const std::vector<Out> o = convert(dots);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].kind, kGscDisplay);
  // Each of the 16 rows has 5 + 5 + 5 + 1 dots, in groups A to D, and is written again as 7 + 7 +
  // 2. The result is 7 header bytes, three columns of 16 and the end byte, 56 in all, so bytes 16
  // apart belong to the same row.
  ASSERT_EQ(o[0].bytes.size(), 56u);
  EXPECT_EQ(o[0].bytes[7], (0x7C | 0x02));       // A all set, B 10101
  EXPECT_EQ(o[0].bytes[7 + 16], (0x50 | 0x0A));  // B 10101, C 10101
  EXPECT_EQ(o[0].bytes[7 + 32], (0x40 | 0x20));  // C's last dot, D's last dot
  // The old end byte turns into data and a new one follows, so the length is the only thing wrong.
  dots.back() = 0;
  dots.push_back(0xF7);
  EXPECT_TRUE(convert(dots).empty());  // 75 bytes
  // The display needs its own model byte.
  Bytes text = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x10, 0x00, 0x00};
  for (int i = 0; i < 32; ++i) text.push_back('a');
  text.push_back(0);
  text.push_back(0xF7);
  EXPECT_TRUE(convert(text).empty());
  text[3] = 0x45;
  // 7 header bytes, 32 letters and the end byte.
  EXPECT_EQ(convert(text).at(0).bytes.size(), 40u);
}

// A General MIDI song that opens with a GS reset: the parts move to the GS banks
// and still sound.
TEST(GsSong, ResetThenNotesSound) {
  synthtest::VoiceImage image;
  synthtest::Model model(image.Stored());
  // ASSERT returns from the lambda only, so a refused message is reported but the case goes on.
  auto send = [&](Bytes m) {
    ASSERT_EQ(model.synth->ProcessMidiMessage(m.data(), static_cast<unsigned>(m.size())), 0u);
  };
  send({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
  send({0xC0, synthtest::VoiceImage::kSingleProgram});
  send({0x90, 69, 100});
  send({0x99, 40, 100});
  std::vector<float> left, right;
  // 8820 frames are 0.2 seconds at 44100.
  model.render(8820, left, right);
  float peak = 0;
  for (float v : left) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);
  auto& tg = *model.model().toneGenerator;
  // Parameter 11 holds the high bank byte, 119 or 118 as the reset sets it, which shows that the
  // converted messages reached the parts.
  EXPECT_EQ(tg.groups[0].parts[0]->GetPartPrm(11), 119);
  EXPECT_EQ(tg.groups[0].parts[9]->GetPartPrm(11), 118);
  // One voice per note: the rhythm note on channel 10 counts as well.
  EXPECT_EQ(tg.asgn.GetPolyNum(), 2u);
}

}  // namespace
