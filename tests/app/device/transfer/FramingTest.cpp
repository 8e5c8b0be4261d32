/*
 * Checks the bytes of outgoing transfer messages and the codes that the waits give for incoming
 * replies. The packing tests run the 7-bit encoder and decoder directly. The others send through
 * G_vxdIoCtrl and look in sent_, or hand in a reply with deliver() or playBack and check what a
 * wait returns. An error reply also leaves its code and text in G_vxdIoCtrl, so the order of
 * replies within a test matters.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "app/device/transfer/vxdPacking.h"
#include "app/device/transfer/vxdProtocol.h"
#include "tests/app/device/transfer/ScriptedPeer.h"

namespace {

Bytes encode(const Bytes& source) {
  Bytes out(encodeData7Room(static_cast<uint32_t>(source.size())));
  out.resize(EncodeData7(source.data(), static_cast<uint32_t>(source.size()), out.data()));
  return out;
}

Bytes decode(const Bytes& packed) {
  Bytes out(decodeData7Room(static_cast<uint32_t>(packed.size())));
  out.resize(DecodeData7(packed.data(), static_cast<uint32_t>(packed.size()), out.data()));
  return out;
}

// Each group of up to 7 bytes gains one header byte that holds their top bits, so 8 bytes need two
// headers and pack to 10. Bit 6 of the header belongs to the first byte and bit 0 to the seventh,
// which gives 0x40 and 0x01 below.
TEST(Packing, LengthsAndTopBits) {
  EXPECT_EQ(encode(Bytes(7, 0x01)).size(), 8u);
  EXPECT_EQ(encode(Bytes(8, 0x01)).size(), 10u);
  EXPECT_EQ(encode({}).size(), 0u);
  EXPECT_EQ(decode(Bytes(10, 0x00)).size(), 8u);
  EXPECT_EQ(decode({0x40}).size(), 0u);  // a group of only its header

  Bytes first(7, 0x00);
  first[0] = 0x80;
  EXPECT_EQ(encode(first), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0}));
  Bytes last(7, 0x00);
  last[6] = 0x80;
  EXPECT_EQ(encode(last), (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Packing, RandomSizesRoundTrip) {
  std::mt19937 random(35);
  for (int round = 0; round < 200; ++round) {
    Bytes source(random() % 3000);
    for (uint8_t& b : source) b = static_cast<uint8_t>(random());
    const Bytes packed = encode(source);
    ASSERT_EQ(packed.size(), source.size() + (source.size() + 6) / 7);
    // Inside a MIDI system exclusive message a byte with its top bit set would be read as a status
    // byte, so packed data must stay below 0x80.
    for (uint8_t b : packed) ASSERT_LT(b, 0x80);
    ASSERT_EQ(decode(packed), source) << "size " << source.size();
  }
}

class FramingTest : public ScriptedPeerTest {};

TEST_F(FramingTest, EmptyDataPacketIsElevenBytesWithItsChecksum) {
  // The packet number is cut to 7 bits, so 0x85 goes out as 0x05. The length digits 0x00 0x03
  // count the two 0x02 bytes and the number, and the checksum is (0 - 9) & 0x7F = 0x77.
  ASSERT_TRUE(G_vxdIoCtrl.sendMidiDumpPacketMsg(nullptr, 0, 0x85));
  const uint8_t nn = 0x05;
  EXPECT_EQ(sent_.at(0), (Bytes{0xF0, 0x43, 0x50, 0x01, 0x00, 0x03, 0x02, 0x02, nn,
                                static_cast<uint8_t>((0u - (2 + 2 + nn)) & 0x7F), 0xF7}));
}

TEST_F(FramingTest, PacketChecksumMakesTheSumAMultipleOf128) {
  const Bytes data = {0x7F, 0x7F, 0x10, 0x01, 0x55};
  ASSERT_TRUE(G_vxdIoCtrl.sendMidiDumpPacketMsg(data.data(), 5, 3));
  const Bytes& m = sent_.at(0);
  ASSERT_EQ(m.size(), data.size() + 11);
  EXPECT_EQ((m[4] << 7) | m[5], 8);
  unsigned sum = 0;
  // The sum starts after the length digits and includes the checksum but not the closing 0xF7. The
  // bytes before the checksum add up to 363, or 107 modulo 128, so the checksum must be 21.
  for (size_t i = 6; i + 1 < m.size(); ++i) sum += m[i];
  EXPECT_EQ(sum % 128, 0u);
  EXPECT_FALSE(G_vxdIoCtrl.sendMidiDumpPacketMsg(Bytes(4086).data(), 4086, 0));
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(FramingTest, DumpHeaderCarriesSizeDigitsValueAndPackedPath) {
  const char path[] = "0:\\STYLE\\a.sty";
  ASSERT_TRUE(G_vxdIoCtrl.sendMidiDumpMsg(0x06, 0x01, reinterpret_cast<const uint8_t*>(path),
                                          sizeof path, 1000, 0));
  const Bytes& m = sent_.at(0);
  const uint32_t packed = sizeof path + (sizeof path + 6) / 7;
  ASSERT_EQ(m.size(), packed + 22);
  // The size 1000 travels as five 7-bit digits, high digit first: 0 0 0 7 0x68, as 7 * 128 + 104 =
  // 1000. The final 0x05 is the packed length of the value that fills m[14] to m[18].
  EXPECT_EQ(Bytes(m.begin(), m.begin() + 14), (Bytes{0xF0, 0x43, 0x50, 0x00, 0x06, 0x01, 0x00, 0x05,
                                                     0x00, 0x00, 0x00, 0x07, 0x68, 0x05}));
  EXPECT_EQ((m[19] << 7) | m[20], static_cast<int>(packed));
  // The closing 0xF7 is left out of the decoder's input. The path was packed with its NUL, so the
  // result can be compared as a C string.
  const Bytes name = decode(Bytes(m.begin() + 21, m.end() - 1));
  EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), path);
}

// The limit is inclusive and counts for each name alone: two names of exactly kNameWorkSize bytes
// fit in one message, one byte more is refused.
TEST_F(FramingTest, NamesPastTheWorkBufferAreNotSent) {
  const Bytes name(vxd::kNameWorkSize + 1, 'a');
  EXPECT_FALSE(G_vxdIoCtrl.sendMidiFileMsg(0x01, 0x00, name.data(), vxd::kNameWorkSize + 1));
  EXPECT_TRUE(G_vxdIoCtrl.sendMidiFileMsg(0x01, 0x00, name.data(), vxd::kNameWorkSize, name.data(),
                                          vxd::kNameWorkSize));
  EXPECT_EQ(sent_.size(), 1u);
}

// Receive results played back in order: a null reply stands for a silent time-out.
std::deque<Bytes> gReceived;
const uint8_t* playBack(uint32_t, uint32_t* result, uint32_t* length) {
  // The caller gets a pointer into this buffer, so it must outlive the call; the next reply played
  // back overwrites it.
  static Bytes current;
  // An empty entry is used up as one silence, while an exhausted queue keeps timing out. *length
  // is not written on this path.
  if (gReceived.empty() || gReceived.front().empty()) {
    if (!gReceived.empty()) gReceived.pop_front();
    *result = vxd::kTimedOut;
    return nullptr;
  }
  current = gReceived.front();
  gReceived.pop_front();
  *result = vxd::kOk;
  *length = static_cast<uint32_t>(current.size());
  return current.data();
}

TEST_F(FramingTest, BusyNoticesKeepAWaitAliveAndTwoSilencesEndIt) {
  const Bytes busy = {0xF0, 0x43, 0x50, 0x00, 0x00, 0x05, 0x02, 0xF7};
  const Bytes flow = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7};
  G_vxdModuleIf.receive = &playBack;
  // Each busy notice clears the silence count, so one time-out between them never adds up.
  gReceived = {{}, busy, {}, busy, {}, busy, {}, flow};
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgFlow(), vxd::kFlowPacketRequest);
  gReceived = {{}, busy, {}, {}, flow};
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgFlow(), vxd::kTimedOut);
  // The second silence in a row ended the wait, so the flow reply behind it is still queued.
  EXPECT_EQ(gReceived.size(), 1u);
}

struct ReplyCase {
  const char* name;
  Bytes reply;
  uint32_t flow;     // rcvMidiMsgFlow
  uint32_t command;  // rcvMidiMsgCommandRep()
  uint32_t packet;   // rcvMIdiMsgDumpDataPaket
};

class FramingReplyTest : public FramingTest, public ::testing::WithParamInterface<ReplyCase> {};

// A wait uses up the reply it reads, so the reply is delivered again before each call. The two
// waits in the loop must share one signature to fit the same pair type.
TEST_P(FramingReplyTest, EachWaitClassifiesTheReply) {
  const ReplyCase& c = GetParam();
  for (auto [wait, expected] : {std::pair{&CVxdIoCtrl::rcvMidiMsgFlow, c.flow},
                                std::pair{&CVxdIoCtrl::rcvMIdiMsgDumpDataPaket, c.packet}}) {
    deliver(c.reply);
    EXPECT_EQ((G_vxdIoCtrl.*wait)(), expected);
  }
  deliver(c.reply);
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgCommandRep(), c.command);
}

constexpr uint32_t kBad = vxd::kBadReply;
constexpr uint32_t kOdd = vxd::kUnexpectedPacket;

// Flow kinds 0, 2 and 3 come back as kind + 6, while kind 6 is bad. The packet wait takes end of
// file as a result but finds the other flow replies unexpected. Status replies get the same
// verdict from all three waits; a tail whose length digits claim 127 text bytes that are not there
// is bad. The data packet's checksum is 0x7C because 2 + 2 + 0 + 124 = 128.
INSTANTIATE_TEST_SUITE_P(
    Replies, FramingReplyTest,
    ::testing::Values(
        ReplyCase{.name = "flowPacketRequest",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7},
                  .flow = 6,
                  .command = kBad,
                  .packet = kOdd},
        ReplyCase{.name = "flowConfirm",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x03, 0xF7},
                  .flow = 9,
                  .command = kBad,
                  .packet = kOdd},
        ReplyCase{.name = "flowEndOfFile",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x02, 0xF7},
                  .flow = 8,
                  .command = kBad,
                  .packet = 8},
        ReplyCase{.name = "flowKindSix",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x06, 0xF7},
                  .flow = kBad,
                  .command = kBad,
                  .packet = kOdd},
        ReplyCase{.name = "statusOk",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x00, 0xF7},
                  .flow = 1,
                  .command = 1,
                  .packet = 1},
        ReplyCase{.name = "statusSeven",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x07, 0x00, 0x00, 0x00, 0xF7},
                  .flow = kBad,
                  .command = kBad,
                  .packet = kBad},
        ReplyCase{.name = "statusErrorWithTail",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x01, 0x01, 0x42, 0x00, 0x02,
                            'n', 'o', 0xF7},
                  .flow = vxd::kErrorReply,
                  .command = vxd::kErrorReply,
                  .packet = vxd::kErrorReply},
        ReplyCase{
            .name = "statusTailPastTheReply",
            .reply = {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x03, 0x01, 0x42, 0x00, 0x7F, 0xF7},
            .flow = kBad,
            .command = kBad,
            .packet = kBad},
        ReplyCase{.name = "statusWithoutItsByte",
                  .reply = {0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0xF7},
                  .flow = kBad,
                  .command = kBad,
                  .packet = kBad},
        ReplyCase{.name = "dataPacket",
                  .reply = {0xF0, 0x43, 0x50, 0x01, 0x00, 0x03, 0x02, 0x02, 0x00, 0x7C, 0xF7},
                  .flow = kBad,
                  .command = kBad,
                  .packet = 1},
        ReplyCase{.name = "short",
                  .reply = {0xF0, 0x43, 0x50, 0xF7},
                  .flow = kBad,
                  .command = kBad,
                  .packet = kOdd}),
    [](const auto& info) { return info.param.name; });

// After the status byte come a digit count, the code's 7-bit digits, a two-digit text length and
// the text: 02, then 01 02 for 1 * 128 + 2 = 130, then 00 03 and "bad". A later good reply sets
// the code back to 0.
TEST_F(FramingTest, ErrorTailIsKept) {
  deliver({0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x01, 0x02, 0x01, 0x02, 0x00, 0x03, 'b', 'a',
           'd', 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgCommandRep(), vxd::kErrorReply);
  EXPECT_EQ(G_vxdIoCtrl.m_cmdErrCode, 130u);
  EXPECT_STREQ(G_vxdIoCtrl.m_cmdErrText, "bad");
  deliver({0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x00, 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgCommandRep(), vxd::kOk);
  EXPECT_EQ(G_vxdIoCtrl.m_cmdErrCode, 0u);
}

// The reply is held against the command sent last, so the command must go out first. The two
// replies differ just in their third byte, and 0x51 instead of 0x50 is enough to fail.
TEST_F(FramingTest, EchoMustRepeatTheRequestByteForByte) {
  G_vxdIoCtrl.sendMidiCmdMsg(0x00, 0x07, 0x01);
  deliver({0xF0, 0x43, 0x51, 0x00, 0x00, 0x07, 0x02, 0x00, 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsg(6, 0x02), vxd::kBadReply);
  deliver({0xF0, 0x43, 0x50, 0x00, 0x00, 0x07, 0x02, 0x00, 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsg(6, 0x02), vxd::kOk);
}

// Both replies carry the same tail with code 5; the byte after 0x03 alone decides, and 2 there
// still counts as success.
TEST_F(FramingTest, ModeErrorReplyIsAnErrorOnlyForStatusOne) {
  G_vxdIoCtrl.sendMidiCmdMsg(0x00, 0x01, 0x00, 0x01);
  deliver({0xF0, 0x43, 0x50, 0x00, 0x00, 0x7F, 0x03, 0x01, 0x01, 0x05, 0x00, 0x00, 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgChkErr(6, 0x02), vxd::kErrorReply);
  EXPECT_EQ(G_vxdIoCtrl.m_cmdErrCode, 5u);
  deliver({0xF0, 0x43, 0x50, 0x00, 0x00, 0x7F, 0x03, 0x02, 0x01, 0x05, 0x00, 0x00, 0xF7});
  EXPECT_EQ(G_vxdIoCtrl.rcvMidiMsgChkErr(6, 0x02), vxd::kOk);
}

}  // namespace
