#include "engine/acc/msgBox.h"

#include <array>
#include <vector>

#include "engine/acc/kernelShim.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

class MsgBoxTest : public enginetest::EngineTest {
 protected:
  static constexpr u16 kBoxId = 30;
  void SetUp() override {
    EngineTest::SetUp();
    msg_VMsgBoxConstruct(box, kBoxId, ring.data(), static_cast<u32>(ring.size()));
    box.maxPayload = 4;
    box.handle = handleRecording;
    handled.clear();
  }

  static u32 handleRecording(MsgBox& b) {
    u32 payload[8] = {};
    b.receive(b, payload, 8);
    handled.push_back(payload[0]);
    return 0x42;
  }

  static inline std::vector<u32> handled;
  std::array<u32, 16> ring{};
  MsgBox box;
};

u32 header(u32 payloadCount, u32 flags = 0, u32 replyFlag = 0) {
  return 19u << 24 | replyFlag << 16 | payloadCount << 8 | flags;
}

TEST_F(MsgBoxTest, PayloadLongerThanTheBoxAllowsIsRefusedAndNothingQueued) {
  const u32 message[6] = {header(5), 1, 2, 3, 4, 5};
  EXPECT_EQ(box.send(box, message), kMsgBoxTooLong);
  EXPECT_EQ(box.count(box), 0u);
}

// One slot always stays free: a ring of 16 words takes at most 15.
TEST_F(MsgBoxTest, FullRingRefusesFurtherMessagesAndStaysUnchanged) {
  const u32 two[3] = {header(2), 7, 8};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(box.send(box, two), 0u);
  EXPECT_EQ(box.count(box), 15u);
  const u32 one[2] = {header(1), 9};
  const MsgBox before = box;
  EXPECT_EQ(box.send(box, one), kMsgBoxFull);
  EXPECT_EQ(box, before);
}

TEST_F(MsgBoxTest, ExecHandlesQueuedMessagesInOrderAcrossTheWrap) {
  for (int round = 0; round < 3; ++round) {  // 3 x 12 words walk round the 16-word ring
    for (u32 i = 0; i < 3; ++i) {
      const u32 message[4] = {header(3), 100 * round + i, 0, 0};
      ASSERT_EQ(box.send(box, message), 0u);
    }
    box.exec(box);
  }
  EXPECT_EQ(handled, (std::vector<u32>{0, 1, 2, 100, 101, 102, 200, 201, 202}));
  EXPECT_EQ(box.count(box), 0u);
}

TEST_F(MsgBoxTest, ReplyGoesToTheFlagNamedInTheHeader) {
  const u32 message[2] = {header(1, kMsgWaitsForReply, 40), 77};
  // The sender's wait finds nothing yet and returns at once.
  EXPECT_EQ(box.send(box, message), 0u);
  box.exec(box);
  EXPECT_EQ(kernelState.gl_waitFlg[40].pattern, 0x80000042u);
}

// Fault guarded: a reply flag id above the kernel table wrote past the flag records.
TEST_F(MsgBoxTest, ReplyToAFlagIdOutsideTheTableTouchesNoFlag) {
  const u32 message[2] = {header(1, kMsgWaitsForReply, 200), 77};
  EXPECT_EQ(box.send(box, message), 0u);
  box.exec(box);
  EXPECT_EQ(handled, std::vector<u32>{77});
  // The box's own flag was taken by the run; the refused reply left every flag clear.
  EXPECT_EQ(kernelState, KernelState{});
}

TEST_F(MsgBoxTest, EmptyMessageQueuesNothingButMarksTheBox) {
  const u32 message[1] = {header(0)};
  EXPECT_EQ(box.send(box, message), 0u);
  EXPECT_EQ(box.count(box), 0u);
  EXPECT_EQ(kernelState.gl_waitFlg[kBoxId].pattern, 1u);
}

}  // namespace
