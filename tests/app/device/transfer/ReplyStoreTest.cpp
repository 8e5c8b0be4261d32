/*
 * Checks the store that keeps incoming replies until a transfer takes them. deliver() plays the
 * input side, which filters blocks and queues those worth keeping; take() plays the transfer side
 * and gets them back in order through midiReceiveFunc. The store is limited both in messages and
 * in bytes, and a cancel notice is held as a flag apart from the queue. The last test runs both
 * sides at once on two threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/device/transfer/vxdProtocol.h"
#include "tests/app/device/transfer/ScriptedPeer.h"

namespace {

using Tavirel::FileTransfer::midiReceiveFunc;
using Tavirel::FileTransfer::receiveLongMessage;

class ReplyStoreTest : public ScriptedPeerTest {
 protected:
  // Takes the next reply with a short time-out; empty when none came.
  Bytes take(uint32_t* result, uint32_t timeOutMs = 20) {
    uint32_t length = 0;
    const uint8_t* b = midiReceiveFunc(timeOutMs, result, &length);
    return b == nullptr ? Bytes{} : Bytes(b, b + length);
  }
};

struct KindCase {
  const char* name;
  Bytes block;
  bool stored;
  bool cancels;
};

class ReplyKindTest : public ReplyStoreTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReplyKindTest, OnlyTransferRepliesAndUniversalBlocksAreKept) {
  const KindCase& c = GetParam();
  deliver(c.block);
  EXPECT_EQ(store_->IsRecv(), c.stored);
  EXPECT_EQ(store_->IsCancel(), c.cancels);
}

// Blocks starting 0xF0 0x43 are kept when the high nibble of the third byte is 5, whatever the low
// one, as 0x53 shows. Cancel, end, status and answer notices are the exceptions. The busy notice
// is stored because a wait has to see it to reset its count of silences. A block without its
// closing 0xF7 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplyKindTest,
    ::testing::Values(KindCase{.name = "cancelNotice",
                               .block = {0xF0, 0x43, 0x50, 0x00, 0x00, 0x04, 0x02, 0xF7},
                               .stored = false,
                               .cancels = true},
                      KindCase{.name = "otherManufacturer",
                               .block = {0xF0, 0x41, 0x10, 0x00, 0x00, 0x04, 0x02, 0xF7},
                               .stored = false,
                               .cancels = false},
                      KindCase{.name = "universal",
                               .block = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7},
                               .stored = true,
                               .cancels = false},
                      KindCase{.name = "otherDeviceNibble",
                               .block = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
                               .stored = false,
                               .cancels = false},
                      KindCase{.name = "statusNotice",
                               .block = {0xF0, 0x43, 0x51, 0x04, 0x00, 0x05, 0x7F, 0xF7},
                               .stored = false,
                               .cancels = false},
                      KindCase{.name = "answerNotice",
                               .block = {0xF0, 0x43, 0x50, 0x04, 0x00, 0x00, 0x42, 0xF7},
                               .stored = false,
                               .cancels = false},
                      KindCase{.name = "endNotice",
                               .block = {0xF0, 0x43, 0x50, 0x00, 0x00, 0x03, 0x02, 0xF7},
                               .stored = false,
                               .cancels = false},
                      KindCase{.name = "shortTransferBlock",
                               .block = {0xF0, 0x43, 0x53, 0x00, 0xF7},
                               .stored = true,
                               .cancels = false},
                      KindCase{.name = "busyNotice",
                               .block = {0xF0, 0x43, 0x50, 0x00, 0x00, 0x05, 0x02, 0xF7},
                               .stored = true,
                               .cancels = false},
                      KindCase{.name = "unterminated",
                               .block = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00},
                               .stored = false,
                               .cancels = false}),
    [](const auto& info) { return info.param.name; });

// A cancel outranks a reply that is already stored. ClearRecvData empties the queue but not the
// flag, so ClearCancel has to run before the next wait can deliver anything.
TEST_F(ReplyStoreTest, CancelNoticeEndsTheNextWaitAtOnceAndSurvivesClearing) {
  deliver({0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7});
  deliver({0xF0, 0x43, 0x50, 0x00, 0x00, 0x04, 0x02, 0xF7});
  uint32_t result = 0;
  // A long time-out shows the cancel does not wait for it.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(take(&result, 60000).empty());
  EXPECT_EQ(result, vxd::kCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(store_->IsRecv());  // the stored reply is left in place
  store_->ClearRecvData();
  EXPECT_TRUE(store_->IsCancel());
  store_->ClearCancel();
  deliver({0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7});
  EXPECT_EQ(take(&result).size(), 7u);
  EXPECT_EQ(result, vxd::kOk);
}

TEST_F(ReplyStoreTest, SilenceTimesOut) {
  uint32_t result = 0;
  EXPECT_TRUE(take(&result, 5).empty());
  EXPECT_EQ(result, vxd::kTimedOut);
}

TEST_F(ReplyStoreTest, TableHoldsAtMost4095Messages) {
  const Bytes block = {0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7};
  for (uint32_t i = 0; i < CMidiRcvDtModule::kMaxMessages; ++i) deliver(block);
  // The 4095 messages take up just 28665 bytes, so it is the message count that refuses another 7.
  EXPECT_FALSE(store_->ChkCanAddRcvData(7));
  Bytes marked = block;
  marked[5] = 0x01;
  deliver(marked);  // dropped: the table is full
  uint32_t result = 0;
  take(&result);
  deliver(marked);  // room again
  Bytes last;
  // One taken and one added leave 4095 messages with the marked one last. Had the first marked
  // block been stored as well, one message would remain after the loop.
  for (uint32_t i = 0; i < CMidiRcvDtModule::kMaxMessages; ++i) last = take(&result);
  EXPECT_EQ(last, marked);
  EXPECT_FALSE(store_->IsRecv());
}

TEST_F(ReplyStoreTest, BytesAboveTheLimitAreDroppedWhole) {
  Bytes big(CMidiRcvDtModule::kMaxBytes + 1, 0x00);
  big.front() = 0xF0;
  big[1] = 0x43;
  big[2] = 0x50;
  big.back() = 0xF7;
  deliver(big);  // one byte too long: a cut length would store a corrupt reply
  EXPECT_FALSE(store_->IsRecv());
  // Removing the last byte also removes the 0xF7, so the new last byte has to become the end byte
  // again or the block would be refused as unterminated.
  big.pop_back();
  big.back() = 0xF7;
  deliver(big);
  EXPECT_TRUE(store_->IsRecv());
  deliver({0xF0, 0x43, 0x50, 0x00, 0x03, 0x00, 0xF7});  // the total would pass 65535
  uint32_t result = 0;
  EXPECT_EQ(take(&result).size(), CMidiRcvDtModule::kMaxBytes);
  EXPECT_FALSE(store_->IsRecv());
}

TEST_F(ReplyStoreTest, MessageAcrossTheRingEndComesOutWhole) {
  // 100 messages of 655 bytes bring the write offset to 65500.
  Bytes filler(655, 0x11);
  filler.front() = 0xF0;
  filler[1] = 0x43;
  filler[2] = 0x50;
  filler.back() = 0xF7;
  uint32_t result = 0;
  for (int i = 0; i < 100; ++i) {
    deliver(filler);
    take(&result);
  }
  ASSERT_EQ(store_->GetWritePos(), 65500u);
  // Of these 100 bytes 36 fit before the ring's end at 65536 and 64 go to its start, hence the
  // write offset of 64. Most bytes hold their own index, so a misplaced part would show. The
  // filler that follows checks that the next message is found after the wrap.
  Bytes wrapped(100);
  for (size_t i = 0; i < wrapped.size(); ++i) wrapped[i] = static_cast<uint8_t>(i);
  wrapped[0] = 0xF0;
  wrapped[1] = 0x43;
  wrapped[2] = 0x50;
  wrapped.back() = 0xF7;
  deliver(wrapped);
  EXPECT_EQ(store_->GetWritePos(), 64u);
  deliver(filler);
  EXPECT_EQ(take(&result), wrapped);
  EXPECT_EQ(take(&result), filler);
}

// Each message carries its number as two 7-bit digits, low digit first, so a lost, repeated or
// reordered one fails the comparison. All 2000 messages together need 16000 bytes, within both
// limits of the store, so nothing is dropped even if the reader falls far behind.
TEST_F(ReplyStoreTest, InputThreadFillsWhileTheTransferThreadWaits) {
  constexpr int kMessages = 2000;
  std::thread input([this] {
    for (int i = 0; i < kMessages; ++i) {
      deliver({0xF0, 0x43, 0x50, 0x00, 0x03, static_cast<uint8_t>(i & 0x7F),
               static_cast<uint8_t>(i >> 7), 0xF7});
    }
  });
  int received = 0;
  for (; received < kMessages; ++received) {
    uint32_t result = 0;
    const Bytes b = take(&result, 10000);
    ASSERT_EQ(result, vxd::kOk);
    ASSERT_EQ(b[5] | (b[6] << 7), received);
  }
  input.join();
  EXPECT_FALSE(store_->IsRecv());
}

}  // namespace
