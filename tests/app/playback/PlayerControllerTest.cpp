/*
 * Checks PlayerController against fake views, a fake window and a fake playback core. Calls on the
 * controller change the song's play area, the transport display and the solo, mute and lamp lists,
 * which the tests read back. Reports from another thread pass through global callbacks and take
 * effect only when the UI thread processes its events, so those checks run the event loop first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <thread>

#include "app/device/MidiDevice.h"
#include "app/playback/PlayerController.h"
#include "app/playback/PlayerViewsIF.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/playbackReset.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePlayerHost.h"

namespace {

class FakeViews : public PlayerViewsIF {
 public:
  // Shows the bar, counted from 1, and then the raw tick: 7681 / 1920 + 1 is 5, so the text is
  // "5.7681".
  QString positionText(int tick) override {
    return QString("%1.%2").arg(tick / 1920 + 1).arg(tick);
  }
  int playSectionNo() override { return playing; }
  // A section that is not in the map is added with start 0.
  int sectionStartTick(int section) override { return starts[section]; }

  int playing = -1;
  std::map<int, int> starts;
};

class PlayerControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    testsupport::fakeDeviceSystems();
    playback_ResetModules();
    g_playbackCore = &core_;
    g_playerWindow = &window_;
    ASSERT_EQ(LF_Smf_Load(), 0);
    LF_Smf_SetSongLength(8 * 1920);
  }
  void TearDown() override {
    // The controller holds pointers to the fakes and goes first, while they and the playback
    // modules are still in place.
    controller_.reset();
    playback_ResetModules();
  }
  PlayerController& make(int lampMilliseconds = TrackOffTimer::kLampMilliseconds) {
    controller_ = std::make_unique<PlayerController>(&views_, &window_, &core_, lampMilliseconds);
    return *controller_;
  }
  // Reads back the range the song player will play. An end of -1 means that no end is set.
  static std::pair<s32, s32> area() {
    s32 begin = 0, end = 0;
    SmfPlayer_getPlayArea(begin, end);
    return {begin, end};
  }

  testsupport::FakePlaybackCore core_;
  testsupport::FakePlayerWindow window_;
  FakeViews views_;
  std::unique_ptr<PlayerController> controller_;
};

TEST_F(PlayerControllerTest, LoadingASongFillsTheTransportAndTheTickScale) {
  PlayerController& controller = make();
  EXPECT_EQ(controller.tickScale(), 4);
  EXPECT_EQ(controller.voiceCategoryList(), QVariantList(16, 26));
  // The scale is 1920 divided by the song's division, so 96 gives 20. A division of 0 falls back
  // to 4, the value before loading.
  const std::pair<u16, int> scales[] = {{480, 4}, {960, 2}, {1920, 1}, {96, 20}, {0, 4}};
  for (const auto& [division, scale] : scales) {
    core_.info.master.division = division;
    controller.loadSong("song.mid", 7681);
    EXPECT_EQ(controller.tickScale(), scale) << division;
  }
  TransportInfo& transport = *controller.transportInfo();
  EXPECT_EQ(transport.filename(), "song.mid");
  EXPECT_EQ(transport.maxPosition(), 7681);
  EXPECT_EQ(transport.maxPositionString(), "5.7681");
  EXPECT_EQ(transport.positionString(), "1.0");
  EXPECT_EQ(controller.voiceCategoryList(), QVariantList(16, 0));  // program 0 everywhere
  EXPECT_EQ(controller.styleVolumeList().size(), 16);

  controller.setCurSeqPlayTime(3840);
  // Clearing resets the position and empties both texts, but the song's length of 7681 stays.
  controller.clearTransportPosition();
  EXPECT_EQ(transport.position(), 0);
  EXPECT_EQ(transport.positionString(), "");
  EXPECT_EQ(transport.maxPositionString(), "");
  EXPECT_EQ(transport.maxPosition(), 7681);
  EXPECT_EQ(window_.calls.back(), (testsupport::FakePlayerWindow::Call{"stopSectionPlayInfo", {}}));
}

TEST_F(PlayerControllerTest, StylePositionCountsFromThePlayingSection) {
  PlayerController& controller = make();
  core_.info.master.division = 960;
  controller.loadSong("song.mid", 7681);
  // Division 960 gives scale 2, so report 3840 is 1920 ticks into section 2 and shows as 11920.
  // The entry for -1 starts at 0, so if the later report 7680 were used with no section playing,
  // the position would jump to 3840.
  views_.starts = {{2, 10000}, {-1, 0}};
  views_.playing = 2;
  int changes = 0;
  QObject::connect(&controller, &PlayerController::curStylePlayTimeChanged, [&] { ++changes; });
  controller.setCurStylePlayTime(3840);
  EXPECT_EQ(controller.curStylePlayTime(), 10000 + 1920);
  EXPECT_EQ(changes, 1);
  // Reports still queued when the section stopped used to throw the cursor back to the song's
  // start: with no section playing, the last position stays.
  views_.playing = -1;
  controller.setCurStylePlayTime(7680);
  EXPECT_EQ(controller.curStylePlayTime(), 10000 + 1920);
  EXPECT_EQ(changes, 1);
}

TEST_F(PlayerControllerTest, SliderSeekMovesTheShownPositionOnlyWhileStopped) {
  PlayerController& controller = make();
  controller.loadSong("song.mid", 7681);
  // Half of the length 7681 lands on tick 3840, and the quarter used below on 1920.
  controller.seekToNormalizedPosition(0.5);
  EXPECT_EQ(area(), std::make_pair(3840, -1));
  EXPECT_EQ(controller.curSeqPlayTime(), 3840);
  EXPECT_EQ(controller.transportInfo()->position(), 3840);
  EXPECT_EQ(window_.events.back().name, "smf_play_change_position_with_easy");

  controller.transportInfo()->setIsPlaying(true);
  // While playing, the seek moves the play area but leaves the shown position at 3840.
  controller.seekToNormalizedPosition(0.25);
  EXPECT_EQ(area(), std::make_pair(1920, -1));
  EXPECT_EQ(controller.curSeqPlayTime(), 3840);

  // Setting an area moves the shown position to its start even though the transport still counts
  // as playing.
  controller.setSequencePlayArea(960, 2880);
  EXPECT_EQ(area(), std::make_pair(960, 2880));
  EXPECT_EQ(controller.seqPlayBegTime(), 960);
  EXPECT_EQ(controller.curSeqPlayTime(), 960);
}

TEST_F(PlayerControllerTest, SoloMuteListsFollowTheSwitches) {
  PlayerController& controller = make();
  controller.setStylePartSolo(9, 1);
  QVariantList expected(16, 1);
  // Soloing channel 9 marks channel 1, eight below it, with 2 as well, and the other channels get
  // 1.
  expected[1] = expected[9] = 2;
  EXPECT_EQ(controller.styleSoloMuteList(), expected);

  controller.setSequenceChEnabled(4, 0);
  expected = QVariantList(16, 0);
  expected[4] = 1;
  EXPECT_EQ(controller.smfSoloMuteList(), expected);
}

// The consumer thread's reports arrive on the UI thread; a lamp stays lit for its interval
// after the last note-on of its channel.
TEST_F(PlayerControllerTest, ConsumerReportsArriveQueuedAndLampsGoOutAfterTheLastNote) {
  constexpr int kLamp = 300;
  PlayerController& controller = make(kLamp);
  // The timer belongs to the controller, so this pointer must not be used after the controller is
  // reset below.
  const QTimer* timer = controller.trackOffTimer().timer(3);
  int lampChanges = 0;
  QObject::connect(&controller, &PlayerController::trackOnOffListChanged, [&] { ++lampChanges; });

  std::thread consumer([] {
    trackLampCallback(3);
    changeSoundCallback(2, 127, 0, 0);
  });
  // After the join both callbacks have run, so a lamp that is still off shows that the report is
  // waiting in the queue.
  consumer.join();
  EXPECT_FALSE(controller.trackOnOffList()[3]);  // nothing happens off the UI thread
  // The sound change is reported after the lamp, and queued events arrive in order, so once
  // category 23 shows the lamp must be lit.
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return controller.voiceCategoryList()[2] == 23; }));
  EXPECT_TRUE(controller.trackOnOffList()[3]);
  EXPECT_EQ(controller.appPlayer().voiceCategory(2), 23);

  // A stopped timer's remaining time is -1, below any bound: the lamp's timer must be running.
  ASSERT_TRUE(testsupport::runEventsUntil(
      [&] { return timer->isActive() && timer->remainingTime() < kLamp / 2; }));
  std::thread second([] { trackLampCallback(3); });
  second.join();
  // Less than 150 ms were left before the second note, so more than 150 ms now means the timer was
  // started again. The lamp was already lit, and no further change is signalled.
  ASSERT_TRUE(testsupport::runEventsUntil(
      [&] { return timer->isActive() && timer->remainingTime() > kLamp / 2; }));
  EXPECT_TRUE(controller.trackOnOffList()[3]);
  EXPECT_EQ(lampChanges, 1);

  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !controller.trackOnOffList()[3]; }));
  EXPECT_EQ(lampChanges, 2);

  // Without a controller the hooks do nothing.
  controller_.reset();
  trackLampCallback(3);
  changeSoundCallback(2, 0, 0, 0);
  QCoreApplication::processEvents();
}

}  // namespace
