#include "app/qml/PianoRollViewModel.h"

#include <gtest/gtest.h>

#include "app/qml/PositionConverter.h"
#include "core/model/CSmf.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakePlayerHost.h"

namespace {

// Ten ticks per pixel at zoom 0, and a first measure of 986 ticks, so zoom 8 magnifies
// 12.69 times.
constexpr u64 kSongTicks = 10 * 1252 - 1;
constexpr u64 kFirstMeasure = 986;

class PianoRollViewModelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override {
    g_playbackCore = &core_;
    core_.info.master.songLength = kSongTicks;
    core_.info.master.barLine = {0, kFirstMeasure};
    converter_.update();
  }
  void TearDown() override { g_playbackCore = nullptr; }

  void load(const smfbytes::Track& track) {
    ASSERT_EQ(song_.load(smfbytes::build(0, 480, {track})), kOk);
    model_.update(song_);
  }
  QList<int> notes(int zoom, int track) const {
    return model_.noteCoordinateList()[zoom].toList()[track].value<QList<int>>();
  }

  testsupport::FakePlaybackCore core_;
  PositionConverter converter_{core_};
  PianoRollViewModel model_{converter_};
  CSmf song_;
};

TEST_F(PianoRollViewModelTest, EveryZoomLevelListsSixteenTracksOfNotes) {
  smfbytes::Track track;
  track.note(100, 300, 127, 0);
  load(track);
  const QVariantList levels = model_.noteCoordinateList();
  ASSERT_EQ(levels.size(), 9);
  for (const QVariant& level : levels) {
    ASSERT_EQ(level.toList().size(), 16);
    for (int other = 1; other < 16; ++other)
      EXPECT_TRUE(level.toList()[other].value<QList<int>>().isEmpty());
  }
  EXPECT_EQ(notes(0, 0), (QList<int>{10, 0, 20, 1}));
  EXPECT_EQ(notes(3, 0), (QList<int>{80, 0, 160, 1}));
  // Zoom 8 draws at the whole part of 12.69.
  EXPECT_EQ(notes(8, 0), (QList<int>{120, 0, 240, 1}));
}

TEST_F(PianoRollViewModelTest, PairsNoteOnsWithTheirOffs) {
  smfbytes::Track track;
  track.add(100, {0x90, 60, 100})
      .add(200, {0x91, 60, 90})
      .add(400, {0x80, 60, 0});                           // second on wins
  track.add(500, {0x90, 0, 100}).add(500, {0x90, 0, 0});  // zero length
  track.add(600, {0x90, 72, 100});                        // never ends
  track.add(700, {0x80, 50, 0});                          // no on
  load(track);
  EXPECT_EQ(notes(0, 0), (QList<int>{20, 9, 20, 1, 50, 18, 1, 1}));
}

}  // namespace
