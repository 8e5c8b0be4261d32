/*
 * Drives the song transport facade, the LF_ calls, over fake MIDI devices, a fake core and a fake
 * window, and checks the play area, the reported ticks and the play state that result. Much of
 * this state is global, so the fixture resets the playback modules before and after a test, and
 * publishes its fakes before it loads the player. The later tests put an AppPlayer on the same
 * fixture and read back the switches, volumes and log events it hands to the window and the core.
 * An area end of -1 means a bare position without a loop.
 */
#include <gtest/gtest.h>

#include "app/device/MidiDevice.h"
#include "app/playback/AppPlayer.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/playbackReset.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakePlayerHost.h"

namespace {

using Bytes = std::vector<u8>;
constexpr s32 kBar = 1920;  // 4/4 at 480 ticks per quarter

// The callback is a free function with no access to the fixture, so the ticks are collected in a
// global, which SetUp clears for each test.
std::vector<u32> g_reported;
void onReportedPosition(u32, u32 tick) {
  g_reported.push_back(tick);
}

class SongTransport : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    playback_ResetModules();
    systems_->midi->addSource("Keyboard");
    systems_->midi->addDestination("Module");
    core_.info.master.ts = {tTS{0, 4, 4}};
    g_playbackCore = &core_;
    g_playerWindow = &window_;
    ASSERT_EQ(LF_Smf_Load(), 0);
    ASSERT_NE(g_smfPlayer, nullptr);
    LF_Smf_SetPlaySetting(kSmfStayWhereStopped);
    g_reported.clear();
    LF_Smf_SetEventCallback(onReportedPosition);
  }
  void TearDown() override { playback_ResetModules(); }
  static std::pair<s32, s32> area() {
    s32 begin = 0, end = 0;
    SmfPlayer_getPlayArea(begin, end);
    return {begin, end};
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  testsupport::FakePlaybackCore core_;
  testsupport::FakePlayerWindow window_;
};

TEST_F(SongTransport, LoadMakesThePlayerOverTheFacadesSong) {
  EXPECT_EQ(core_.originMode, 0);
  EXPECT_FALSE(SmfPlayer_isRunning());
  // Without a song length play starts nothing, but the preview is still stopped first.
  EXPECT_EQ(LF_Smf_Play(), 0);
  EXPECT_FALSE(SmfPlayer_isRunning());
  // The whole call list is compared, so any further call to the window would fail here too.
  EXPECT_EQ(window_.calls,
            (std::vector<testsupport::FakePlayerWindow::Call>{{"stopStylePreviewIfRunning", {}}}));
  EXPECT_EQ(LF_Smf_GetPlayState(), 0);
}

TEST_F(SongTransport, StopsAfterThePlayerIsGoneAreIgnored) {
  SmfPlayer_destroy();
  MidiMngr other(nullptr, nullptr);
  // The stop comes from a second manager because the player is gone; handling it with g_smfPlayer
  // null must neither crash nor make a player again.
  other.stop(kSmfStopByApp);  // the stop behaviour still listens
  EXPECT_EQ(g_smfPlayer, nullptr);
}

TEST_F(SongTransport, ReversedAreaLoopsFromItsLowerEndAndAStopReturnsThere) {
  // The ends arrive swapped and come back sorted as 0 and 960; because they differ, the area
  // loops.
  LF_Smf_SetPlayArea(960, 0);
  EXPECT_EQ(area(), std::make_pair(0, 960));
  EXPECT_TRUE(SmfPlayer_isLoop());
  s32 begin = -1;
  LF_Smf_GetPlayArea(begin);
  EXPECT_EQ(begin, 0);

  // With a loop the stop goes to the area's begin and reports it, even though the setting is
  // kSmfStayWhereStopped and nothing was playing.
  LF_Smf_Stop();
  EXPECT_EQ(g_reported, std::vector<u32>{0});
  EXPECT_EQ(LF_Smf_GetPlayState(), 1);
  EXPECT_EQ(area(), std::make_pair(0, 960));  // the loop stays

  // Seeking to the start collapses the area to its begin, which ends the loop.
  LF_Smf_SeekToAreaStart();
  EXPECT_EQ(area(), std::make_pair(0, -1));
  EXPECT_FALSE(SmfPlayer_isLoop());
}

// One stop setting and what a stop under it leaves behind. An empty reported list means that the
// position callback must not be called.
struct StopCase {
  const char* name;
  SmfStopBehaviour behaviour;
  std::pair<s32, s32> areaAfter;
  std::vector<u32> reported;
  int playState;
};

class StopBehaviour : public SongTransport, public testing::WithParamInterface<StopCase> {};

// The remembered position is 1000; the player was moved to 300 behind the transport's back.
TEST_P(StopBehaviour, StopByTheApplication) {
  const StopCase& c = GetParam();
  LF_Smf_SetPlaySetting(c.behaviour);
  // The two calls leave different positions on purpose, so the area after the stop shows which one
  // was used: 1000 under kSmfStayWhereStopped, 300 under the other two settings. The equal ends
  // 300 and 300 read back as 300 and -1.
  LF_Smf_SetPlayPosition(1000);
  SmfPlayer_setPlayArea(300, 300);
  // No song length is set, so the player does not start and no ticks pass before the stop.
  LF_Smf_Play();
  LF_Smf_Stop();
  EXPECT_EQ(area(), c.areaAfter);
  EXPECT_EQ(g_reported, c.reported);
  EXPECT_EQ(LF_Smf_GetPlayState(), c.playState);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StopBehaviour,
    testing::Values(StopCase{"StayWhereStopped", kSmfStayWhereStopped, {1000, -1}, {}, 1},
                    StopCase{"BackToAreaBegin", kSmfBackToAreaBegin, {300, -1}, {300}, 1},
                    StopCase{"LeaveAlone", kSmfLeavePosition, {300, -1}, {}, 0}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

struct BarCase {
  s32 from;
  s32 previous;
  s32 next;
};

// PrevBar goes to the bar before the one that holds the position, not to the start of the current
// bar: 2880, halfway through the second bar, gives 0, and 5765 gives 3840. NextBar gives the
// following bar line, 3840 and 7680 for the same two. At 0 a step back stays at 0.
TEST_F(SongTransport, BarStepsNeverStayOnTheSameBarLine) {
  LF_Smf_SetSongLength(4 * kBar);
  const BarCase cases[] = {
      {kBar + kBar / 2, 0, 2 * kBar},
      {kBar, 0, 2 * kBar},
      {0, 0, kBar},
      {3 * kBar + 5, 2 * kBar, 4 * kBar},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.from);
    s32 position = -1;
    LF_Smf_SetPlayPosition(c.from);
    EXPECT_EQ(LF_Smf_PrevBar(position), 0);
    EXPECT_EQ(position, c.previous);
    EXPECT_EQ(area(), std::make_pair(c.previous, -1));
    // PrevBar has moved the player, so the start position is set again before the step forward.
    LF_Smf_SetPlayPosition(c.from);
    EXPECT_EQ(LF_Smf_NextBar(position), 0);
    EXPECT_EQ(position, c.next);
    EXPECT_EQ(area(), std::make_pair(c.next, -1));
  }
  // Past the end only the output moves.
  s32 position = -1;
  // The last case left the player at 7680, the end of the song. The step returns 1 and writes 9600
  // to the output, but the PrevBar after it counts from the player's 7680 and so gives 5760.
  EXPECT_EQ(LF_Smf_NextBar(position), 1);
  EXPECT_EQ(position, 5 * kBar);
  EXPECT_EQ(area(), std::make_pair(4 * kBar, -1));
  EXPECT_EQ(LF_Smf_PrevBar(position), 0);
  EXPECT_EQ(position, 3 * kBar);

  EXPECT_EQ(LF_Smf_SeekToTop(position), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(area(), std::make_pair(0, -1));
}

TEST_F(SongTransport, SnappingNeedsTheAnalysedMeter) {
  s32 position = kBar + 1000;
  // 1000 ticks into the bar is past its middle at 960, so 2920 snaps up to 3840.
  EXPECT_EQ(LF_Smf_SnapBarTimeNear(position), 0);
  EXPECT_EQ(position, 2 * kBar);
  position = kBar + 1;
  EXPECT_EQ(LF_Smf_SnapBarTime(position, false), 0);
  EXPECT_EQ(position, kBar);
  g_playbackCore = nullptr;
  position = 77;
  // Without the core there is no meter to snap to: the call returns 1 and leaves the position as
  // it was.
  EXPECT_EQ(LF_Smf_SnapBarTime(position, true), 1);
  EXPECT_EQ(position, 77);
}

TEST_F(SongTransport, PanicSilencesEveryChannelOnTheDevice) {
  ASSERT_EQ(g_midiDevice->selectMidiOutDevice(0), kOk);
  ASSERT_EQ(g_midiDevice->openMidiOutDevice(), kOk);
  EXPECT_EQ(LF_Midi_Panic(), 0);
  std::vector<Bytes> expected;
  // Each channel gets controller 120, all sound off, and then 123, all notes off; channel 9 gives
  // B9 78 00 and B9 7B 00. The order counts, because the complete lists are compared.
  for (u8 channel = 0; channel < 16; ++channel) {
    expected.push_back({static_cast<u8>(0xB0 | channel), 120, 0});
    expected.push_back({static_cast<u8>(0xB0 | channel), 123, 0});
  }
  std::vector<Bytes> sent;
  for (const auto& message : systems_->midi->sent()) sent.push_back(message.bytes);
  EXPECT_EQ(sent, expected);
}

TEST(VoiceCategory, FromBankAndProgram) {
  struct Case {
    u8 msb, lsb, program, category;
  };
  // Under msb 0 and 64 the category is the program divided by 8, so 24 gives 3 and 17 gives 2.
  // Under msb 8 the lsb decides, with 31 and 32 on either side of a boundary. The result 26 stands
  // for combinations that match no category, such as program 128.
  const Case cases[] = {
      {0, 0, 24, 3},    {0, 0, 127, 15},  {0, 0, 128, 26},  {8, 31, 0, 16},  {8, 32, 0, 17},
      {8, 127, 0, 18},  {8, 128, 0, 26},  {10, 200, 0, 19}, {11, 0, 90, 20}, {126, 0, 0, 21},
      {126, 8, 0, 22},  {126, 1, 0, 26},  {127, 0, 0, 23},  {127, 8, 0, 24}, {127, 9, 0, 25},
      {127, 10, 0, 26}, {120, 55, 0, 23}, {64, 3, 17, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppPlayer::voiceCategoryOf(c.msb, c.lsb, c.program), c.category)
        << int(c.msb) << "/" << int(c.lsb) << "/" << int(c.program);
  }
}

class AppPlayerSwitches : public SongTransport {
 protected:
  // Built before SetUp runs, from addresses of base class members, which exist before it and
  // outlive it.
  AppPlayer player_{&window_, &core_};
  std::vector<bool> styleFlags() {
    const auto& flags = window_.switches.stylePartEnabled;
    return std::vector<bool>(flags.begin(), flags.end());
  }
  std::vector<bool> songFlags() {
    const auto& flags = window_.switches.songChannelEnabled;
    return std::vector<bool>(flags.begin(), flags.end());
  }
};

TEST_F(AppPlayerSwitches, StyleSoloAddsPartsAndEndsOnTheSoloedOne) {
  // Numbers from 8 up fold onto the eight switches: 11 is switch 3, 9 is switch 1 and 12 is switch
  // 4. The later call with 1 therefore meets the part soloed as 9.
  player_.setStylePartState(11, false, AppPlayer::kSingle);  // part 3 muted before the solo
  player_.setStylePartState(9, true, AppPlayer::kSolo);
  EXPECT_TRUE(player_.isStylePartSolo());
  EXPECT_EQ(styleFlags(), (std::vector<bool>{0, 1, 0, 0, 0, 0, 0, 0}));

  // Solo on another part goes through the window's button, which adds it.
  player_.setStylePartState(12, true, AppPlayer::kSolo);
  EXPECT_EQ(window_.calls.back(),
            (testsupport::FakePlayerWindow::Call{"pressStylePartButton", {12, 1}}));
  EXPECT_EQ(styleFlags(), (std::vector<bool>{0, 1, 0, 0, 1, 0, 0, 0}));

  // Solo on a soloed part ends the solo with the switches from before it.
  player_.setStylePartState(1, true, AppPlayer::kSolo);
  EXPECT_FALSE(player_.isStylePartSolo());
  EXPECT_EQ(styleFlags(), (std::vector<bool>{1, 1, 1, 0, 1, 1, 1, 1}));

  player_.setStylePartState(0, false, AppPlayer::kAll);
  EXPECT_EQ(styleFlags(), std::vector<bool>(8, false));
}

TEST_F(AppPlayerSwitches, MutingTheLastSoloedChannelEndsTheSoloWithItMuted) {
  player_.setSequenceChState(0, false, AppPlayer::kSingle);
  player_.setSequenceChState(5, true, AppPlayer::kSolo);
  player_.setSequenceChState(7, true, AppPlayer::kSolo);  // joins the solo
  std::vector<bool> expected(16, false);
  expected[5] = expected[7] = true;
  EXPECT_EQ(songFlags(), expected);

  player_.setSequenceChState(5, false, AppPlayer::kSingle);
  EXPECT_TRUE(player_.isSequenceChSolo());
  // With 7 the last soloed channel goes, so the switches from before the solo return with 7 muted
  // on top. Channel 0 is off again from its early mute, while 5 is on, since its mute inside the
  // solo is not carried over.
  player_.setSequenceChState(7, false, AppPlayer::kSingle);
  EXPECT_FALSE(player_.isSequenceChSolo());
  expected.assign(16, true);
  expected[0] = expected[7] = false;
  EXPECT_EQ(songFlags(), expected);

  player_.setSequenceChState(3, true, AppPlayer::kAll);
  EXPECT_EQ(songFlags(), std::vector<bool>(16, true));
}

TEST_F(AppPlayerSwitches, StyleVolumesGoToTheCoreAndThePreview) {
  // The core keeps the volume under the full number 13, while the window's mixer call gets 13 - 8
  // = 5.
  player_.setStyleVolume(13, 90);
  EXPECT_EQ(core_.styleVolume[13], 90);
  EXPECT_EQ(window_.calls.back(),
            (testsupport::FakePlayerWindow::Call{"styleMixer", {5, 1, 90, 0, 0}}));
  // The expected 2 * 16 + 13 = 45 is built from both arguments, so dropping or swapping one of
  // them would show.
  player_.resetStyleVolume(2, 13);
  EXPECT_EQ(window_.calls.back(),
            (testsupport::FakePlayerWindow::Call{"styleMixer", {5, 1, 2 * 16 + 13, 0, 0}}));
  core_.multiValue[10] = true;
  EXPECT_TRUE(player_.hasStyleVolumeMultiValue(10));
  EXPECT_FALSE(player_.hasStyleVolumeMultiValue(13));  // edited
}

TEST_F(AppPlayerSwitches, SongVoicesAndAreasAreLogged) {
  core_.info.trkInfo.resize(16);
  core_.info.trkInfo[9].asgn.pro = {127, 0, 0};
  core_.info.trkInfo[1].asgn.pro = {0, 0, 33};
  player_.updateForSong();
  EXPECT_EQ(player_.voiceCategory(9), 23);
  EXPECT_EQ(player_.voiceCategory(1), 4);
  ASSERT_EQ(window_.events.size(), 1u);
  const auto& event = window_.events[0];
  EXPECT_EQ(event.name, "smf_info");
  // There is one entry ahead of the 16 channels, so channel 9 is found at index 10 and channel 1
  // at index 2.
  ASSERT_EQ(event.keys.size(), 17u);
  EXPECT_EQ(event.keys[10], "TrkNo9");
  EXPECT_EQ(event.values[10], "#127-0-0");
  EXPECT_EQ(event.values[2], "#0-0-33");

  // Equal ends are logged as a position, different ends as a range.
  player_.setPlayArea(480, 480);
  player_.setPlayArea(480, 960);
  ASSERT_EQ(window_.events.size(), 3u);
  EXPECT_EQ(window_.events[1].name, "set_position_for_smf_player");
  EXPECT_EQ(window_.events[2].name, "set_range_for_smf_player_and_section_select");
  EXPECT_EQ(area(), std::make_pair(480, 960));
}

}  // namespace
