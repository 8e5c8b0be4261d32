/*
 * Runs G_vxdFuncMng.exeReceiveFile against a simulated instrument and checks the received file,
 * the result code and the last message sent. The fixture packs a file, announces it in a dump
 * header and hands out one packet for each request until the packed bytes run out. Tests provoke
 * failures by changing the fixture's fields before calling receive(). A refused transfer must
 * return no buffer and finish with a flow error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/device/transfer/CVxdFuncMng.h"
#include "app/device/transfer/vxdPacking.h"
#include "app/device/transfer/vxdProtocol.h"
#include "core/convert/calvento.h"
#include "tests/app/device/transfer/ScriptedPeer.h"

namespace {

Bytes pack(const Bytes& data) {
  Bytes out(encodeData7Room(static_cast<uint32_t>(data.size())));
  out.resize(EncodeData7(data.data(), static_cast<uint32_t>(data.size()), out.data()));
  return out;
}

// An instrument that sends `file` in packets of 16 packed bytes when asked for it.
class ReceiveFileTest : public ScriptedPeerTest {
 protected:
  void SetUp() override {
    ScriptedPeerTest::SetUp();
    // The bytes start at 0x80, so top bits have to survive the packing. 100 bytes pack to 115,
    // which makes seven packets of 16 and a last one of 3.
    for (size_t i = 0; i < 100; ++i) file_.push_back(static_cast<uint8_t>(i * 7 + 0x80));
    packed_ = pack(file_);
    answerWith([this](const Bytes& m) { return respond(m); });
  }

  // A dump request gets the header, a packet request the next packet or end of file, and a confirm
  // a good status. Anything else, such as a flow error, stays unanswered.
  std::vector<Bytes> respond(const Bytes& m) {
    if (m[3] == 0x00 && m[4] == 0x06) return {dumpHeader()};
    if (m[3] == 0x00 && m[4] == 0x03 && m[5] == 0x00) {
      if (offset_ >= packed_.size()) return {{0xF0, 0x43, 0x50, 0x00, 0x03, 0x02, 0xF7}};
      return {packet()};
    }
    if (m[3] == 0x00 && m[4] == 0x03 && m[5] == 0x03) {
      return {{0xF0, 0x43, 0x50, 0x00, 0x05, 0x7F, 0x01, 0x00, 0xF7}};
    }
    return {};
  }

  Bytes dumpHeader() const {
    const uint32_t size = announcedSize_.value_or(static_cast<uint32_t>(file_.size()));
    Bytes r = {0xF0, 0x43, 0x50, 0x00, 0x06, 0x01, 0x00, 0x05};
    // Five 7-bit digits, high digit first, hold 35 bits, enough for any 32-bit size.
    for (int digit = 4; digit >= 0; --digit) r.push_back((size >> (7 * digit)) & 0x7F);
    const Bytes value = pack({0x12, 0x34, 0x56, 0x78});
    r.push_back(static_cast<uint8_t>(value.size()));
    r.insert(r.end(), value.begin(), value.end());
    const Bytes name = pack({'a', '.', 's', 't', 'y', 0});
    r.push_back(0);
    r.push_back(static_cast<uint8_t>(name.size()));
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0xF7);
    return r;
  }

  Bytes packet() {
    const size_t count = std::min<size_t>(16, packed_.size() - offset_);
    // The length counts the two 0x02 bytes and the packet number besides the payload, so a full
    // packet announces 19. With at most 16 payload bytes its high digit is always 0.
    Bytes r = {0xF0, 0x43, 0x50,
               0x01, 0x00, static_cast<uint8_t>(count + 3),
               0x02, 0x02, static_cast<uint8_t>(number_++ & 0x7F)};
    // Room for the payload, checksum and end byte up front: gcc 12 at -O2 misreads an
    // insert at end() that reallocates as an out-of-bounds write.
    r.reserve(r.size() + count + 2);
    r.insert(r.end(), packed_.begin() + static_cast<long>(offset_),
             packed_.begin() + static_cast<long>(offset_ + count));
    offset_ += count;
    unsigned sum = 0;
    for (size_t i = 6; i < r.size(); ++i) sum += r[i];
    // The XOR comes after the checksum is worked out, so 0 leaves it valid and 0x01 makes it wrong
    // by one.
    r.push_back(static_cast<uint8_t>((0u - sum) & 0x7F) ^ corruptChecksum_);
    r.push_back(0xF7);
    return r;
  }

  uint32_t receive(std::unique_ptr<uint8_t[]>* data, uint32_t* size, char* name) {
    uint8_t* buffer = nullptr;
    uint32_t value = 0;
    const uint32_t r = G_vxdFuncMng.exeReceiveFile("0:\\STYLE\\a.sty", name, size, &buffer, &value);
    // The buffer comes back as a raw pointer that the caller must free, so it is taken over at
    // once, whatever the result.
    data->reset(buffer);
    if (r == vxd::kOk) {
      EXPECT_EQ(value, 0x12345678u);
    }
    return r;
  }

  Bytes file_;
  std::optional<uint32_t> announcedSize_;  // the file's own size when unset
  Bytes packed_;
  size_t offset_ = 0;
  uint32_t number_ = 0;
  uint8_t corruptChecksum_ = 0;
};

TEST_F(ReceiveFileTest, PacketsAreVerifiedDecodedAndConfirmed) {
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  char name[260] = {};
  ASSERT_EQ(receive(&data, &size, name), vxd::kOk);
  EXPECT_STREQ(name, "a.sty");
  ASSERT_EQ(size, file_.size());
  EXPECT_EQ(Bytes(data.get(), data.get() + size), file_);
  EXPECT_EQ(sent_.back(), (Bytes{0xF0, 0x43, 0x50, 0x00, 0x03, 0x03, 0xF7}));  // flow confirm
}

TEST_F(ReceiveFileTest, ChecksumAndNumberFaultsAbortWithAFlowError) {
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  char name[260] = {};
  corruptChecksum_ = 0x01;
  EXPECT_EQ(receive(&data, &size, name), vxd::kChecksumError);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(sent_.back(), (Bytes{0xF0, 0x43, 0x50, 0x00, 0x03, 0x05, 0xF7}));  // flow error

  // The failed attempt has already used up a packet, so the instrument is rewound. Its first
  // packet is then numbered 3, where a transfer expects 0.
  corruptChecksum_ = 0;
  offset_ = 0;
  number_ = 3;
  EXPECT_EQ(receive(&data, &size, name), vxd::kPacketNumberError);
}

TEST(ReceiveRoom, IsBoundByTheStyleSizeLimit) {
  EXPECT_EQ(CVxdFuncMng::kMaxReceiveSize, calvento::kMaxStySize);
}

TEST(ReceiveRoom, IsComputedInSixtyFourBits) {
  // 120 bytes leave room for the 115 that 100 bytes pack to. The second result lies above
  // 4294967295 and fits no 32-bit type.
  EXPECT_EQ(CVxdFuncMng::get7bitEncDataBuf(100), 120u);
  // In 32 bits this size wrapped to a room of 0.
  EXPECT_EQ(CVxdFuncMng::get7bitEncDataBuf(0xFFFFFFF9u), 4908534056u);
}

class ReceiveFileSizeTest : public ReceiveFileTest,
                            public ::testing::WithParamInterface<uint32_t> {};

// The announced size used to size the room at once, a gigabyte for the asking.
TEST_P(ReceiveFileSizeTest, SizesPastAStyleFileAreRefusedBeforeAnyPacket) {
  announcedSize_ = GetParam();
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  char name[260] = {};
  EXPECT_EQ(receive(&data, &size, name), vxd::kBadReply);
  EXPECT_EQ(data, nullptr);
  // Just packet() moves offset_, so 0 proves that the header alone led to the refusal.
  EXPECT_EQ(offset_, 0u) << "no packet was asked for";
  EXPECT_EQ(sent_.back(), (Bytes{0xF0, 0x43, 0x50, 0x00, 0x03, 0x05, 0xF7}));  // flow error
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReceiveFileSizeTest,
                         ::testing::Values(CVxdFuncMng::kMaxReceiveSize + 1, 1073741808u,
                                           0xFFFFFFF9u));

}  // namespace
