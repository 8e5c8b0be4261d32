/*
 * Checks sending a MIDI identity request and filtering the replies to it. Requests go out through
 * the global device owner and are read back from the fake MIDI system, while replies are fed
 * straight into checkReply, which passes accepted ones to the registered callback. The last test
 * swaps that callback while another thread is delivering.
 */
#include "app/device/IdentityMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/device/MidiDevice.h"
#include "app/device/deviceReset.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakeMidiSystem.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The callback is a plain function without a context argument, so what it receives has to go into
// a global. No lock is needed because the tests using it deliver on their own thread.
std::vector<Bytes> g_replies;
void recordReply(const uint8_t* data, unsigned length) {
  g_replies.emplace_back(data, data + length);
}

class IdentityRequest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    device_ResetModules();
    systems_->midi->clear();
    g_replies.clear();
  }
  void TearDown() override { device_ResetModules(); }
  testsupport::FakeDeviceSystems* systems_ = nullptr;
};

}  // namespace

TEST_F(IdentityRequest, GoesToTheSelectedOutputOrNowhere) {
  // The result is 0 here, with no output selected and after a real send alike, so it does not tell
  // whether anything went out. The fake's sent list does.
  EXPECT_EQ(LF_Midi_SendIdentityRequest(), 0);  // no device owner yet
  systems_->midi->addDestination("Keyboard");
  MidiDevice::createInstance();
  ASSERT_FALSE(g_midiDevice.isNull());
  EXPECT_EQ(LF_Midi_SendIdentityRequest(), 0);  // no output selected
  EXPECT_TRUE(systems_->midi->sent().empty());

  ASSERT_EQ(g_midiDevice->selectMidiOutDevice(0), 0);
  ASSERT_EQ(g_midiDevice->openMidiOutDevice(), 0);
  EXPECT_EQ(LF_Midi_SendIdentityRequest(), 0);
  const auto sent = systems_->midi->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
}

TEST_F(IdentityRequest, OnlyAnIdentityReplyOfOurMakerReachesTheCallback) {
  struct Case {
    const char* name;
    Bytes reply;
    bool accepted;
  };
  // Acceptance rests on the first six bytes, F0 7E 7F 06 02 43. The head alone passes without a
  // closing F7, five bytes fail because the maker byte is missing, and each other rejected case
  // differs from the head in one byte.
  const Case cases[] = {
      {"reply", {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41, 0x12, 0x34, 0xF7}, true},
      {"head only", {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43}, true},
      {"device number 0x10", {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x43, 0xF7}, false},
      {"other maker", {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x41, 0xF7}, false},
      {"request, not reply", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x43, 0xF7}, false},
      {"five bytes", {0xF0, 0x7E, 0x7F, 0x06, 0x02}, false},
  };
  LF_Midi_SetIdentityReplyCallback(recordReply);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_replies.clear();
    g_identityRequest.checkReply(c.reply.data(), static_cast<unsigned>(c.reply.size()));
    if (c.accepted) {
      ASSERT_EQ(g_replies.size(), 1u);
      EXPECT_EQ(g_replies[0], c.reply);
    } else {
      EXPECT_TRUE(g_replies.empty());
    }
  }
  // A null function clears the callback: the reply is dropped silently.
  LF_Midi_SetIdentityReplyCallback(nullptr);
  g_replies.clear();
  g_identityRequest.checkReply(cases[0].reply.data(), 11);
  EXPECT_TRUE(g_replies.empty());
}

// Once the callback is replaced, the old one is never called again, even with a reply
// being delivered on another thread at that moment.
TEST_F(IdentityRequest, ReplacingTheCallbackWaitsForADelivery) {
  // Static because the callbacks are lambdas without captures. They are set again below so that a
  // repeated run in the same process starts clean.
  static std::atomic<bool> retired{false};
  static std::atomic<int> lateCalls{0};
  static std::atomic<int> deliveries{0};
  retired = false;
  lateCalls = 0;
  deliveries = 0;
  LF_Midi_SetIdentityReplyCallback([](const uint8_t*, unsigned) {
    if (retired) ++lateCalls;
    ++deliveries;
  });
  std::atomic<bool> done{false};
  std::thread receiver([&] {
    const Bytes reply{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0xF7};
    while (!done) g_identityRequest.checkReply(reply.data(), 7);
  });
  while (deliveries == 0) std::this_thread::yield();
  // By now the old callback has run at least once and the receiver is still delivering. This call
  // must not return while the old callback is running.
  LF_Midi_SetIdentityReplyCallback([](const uint8_t*, unsigned) {});
  // Set after the replacement has returned, so an old callback that is still running or called
  // later can see it and count itself as late.
  retired = true;
  done = true;
  receiver.join();
  EXPECT_EQ(lateCalls, 0);
}
