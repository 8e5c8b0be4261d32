/*
 * Checks the functions through which the engine calls the application: tempo, channel messages,
 * play mode, trace text, stop and section changes. They pass through one installed receiver, and
 * stop and section notifications wait in the Qt event queue until events are processed.
 */
#include <string>

#include "engine/acc/appHook.h"
#include "tests/app/playback/PreviewFixture.h"

namespace {

class EngineHooks : public previewtest::PreviewFixture {};

TEST_F(EngineHooks, TempoIsRoundedToBeatsPerMinute) {
  // The result is 60,000,000 divided by the microseconds per beat. 666667 gives 89.99996, which
  // rounds to 90, and 0 gives 120 without a division.
  for (u32 micros : {500000u, 0u, 400000u, 666667u}) AppHook_SetTempo(micros);
  EXPECT_EQ(receiver_.tempos(), (std::vector<u16>{120, 120, 150, 90}));
}

TEST_F(EngineHooks, WithoutReceiverHooksDoNothingAndAnswerNo) {
  receiver_.externalPlayMode = true;
  setAppHookReceiver(nullptr);
  AppHook_SetTempo(400000);
  AppHook_SendChannelMessage(0x90, 9, 60, 100, 0);
  EXPECT_EQ(AppHook_IsExternalPlayMode(), 0u);
  setAppHookReceiver(&receiver_);
  EXPECT_EQ(AppHook_IsExternalPlayMode(), 1u);
  EXPECT_TRUE(receiver_.tempos().empty());
  EXPECT_TRUE(sentBytes().empty());
}

TEST_F(EngineHooks, TraceTextIsCutAt1023Characters) {
  const std::string longText(2000, 'x');
  AppHook_PrintMessage("%s", longText.c_str());
  ASSERT_EQ(receiver_.traces().size(), 1u);
  EXPECT_EQ(receiver_.traces()[0].size(), 1023u);
}

// A receiver that calls the wrapper back from the stop notification: were it run inside
// the engine call, the wrapper's lock would already be held and the call would deadlock.
TEST_F(EngineHooks, StopAndSectionNotificationsArriveAfterTheEngineCall) {
  std::vector<int> states;
  QObject::connect(&receiver_, &AppHookReceiver::signalStylePlay, [&states](uchar state) {
    gQuenta4AcmpWrapper.getSectionTicks(0);
    states.push_back(state);
  });
  std::vector<std::pair<int, int>> reserved;
  QObject::connect(&receiver_, &AppHookReceiver::signalSetStyleSectionReserve,
                   [&reserved](uchar current, uchar next) {
                     gQuenta4AcmpWrapper.getSectionTicks(0);
                     reserved.emplace_back(current, next);
                   });
  gQuenta4AcmpWrapper.playStop(0);
  AppHook_ReserveSection(8, 16);
  EXPECT_TRUE(states.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(states, std::vector<int>{0});
  EXPECT_EQ(reserved, (std::vector<std::pair<int, int>>{{8, 16}}));
  // The lambdas hold references to local vectors, and TearDown processes events after those are
  // gone, so the connections must end here.
  QObject::disconnect(&receiver_, nullptr, nullptr, nullptr);
}

}  // namespace
