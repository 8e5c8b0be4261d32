#include "app/qml/PianoRollViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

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

using Rects = std::vector<std::array<int, 4>>;

// A flat x, y, width, height list as rectangles in a fixed order.
Rects sorted(const QList<int>& flat) {
  Rects rects;
  for (qsizetype i = 0; i + 3 < flat.size(); i += 4) {
    rects.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
  }
  std::sort(rects.begin(), rects.end());
  return rects;
}

// The (x, y) pixels the rectangles cover between fromX and toX.
std::set<std::pair<int, int>> pixels(const QList<int>& flat, int fromX, int toX) {
  std::set<std::pair<int, int>> covered;
  for (qsizetype i = 0; i + 3 < flat.size(); i += 4) {
    for (int x = std::max(flat[i], fromX); x < std::min(flat[i] + flat[i + 2], toX); ++x) {
      for (int y = flat[i + 1]; y < flat[i + 1] + flat[i + 3]; ++y) covered.insert({x, y});
    }
  }
  return covered;
}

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
  // Zoom 8 draws at the converter's own 12.69, where the bar lines are.
  converter_.setZoom(8);
  EXPECT_EQ(notes(8, 0), (QList<int>{converter_.timeToX(100), 0,
                                     converter_.timeToX(300) - converter_.timeToX(100), 1}));
  EXPECT_EQ(notes(8, 0), (QList<int>{126, 0, 254, 1}));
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

// A page gets the notes reaching into it: a long note begun far to the left, not a note
// ending exactly at its left edge or starting at its right edge; notes of one row that touch
// come as one rectangle.
struct PageCase {
  const char* name;
  int zoom, fromX, toX;
  Rects expected;
};

class PageNotesTest : public PianoRollViewModelTest,
                      public testing::WithParamInterface<PageCase> {};

TEST_P(PageNotesTest, GivesTheNotesReachingIntoThePage) {
  smfbytes::Track track;
  track.note(100, 300, 127).note(300, 400, 127);  // row 0, x 10..40 at zoom 0
  track.note(500, 600, 127);                      // row 0, x 50..60
  track.note(0, 5000, 64);                        // row 9, x 0..500
  track.note(1000, 1000, 0);                      // row 18, one pixel at x 100
  load(track);
  const PageCase& page = GetParam();
  EXPECT_EQ(sorted(model_.pageNotes(page.zoom, 0, page.fromX, page.toX)), page.expected);
  EXPECT_TRUE(model_.pageNotes(page.zoom, 1, page.fromX, page.toX).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageNotesTest,
    testing::Values(
        PageCase{"WholeSong",
                 0,
                 0,
                 1252,
                 {{0, 9, 500, 1}, {10, 0, 30, 1}, {50, 0, 10, 1}, {100, 18, 1, 1}}},
        PageCase{"BetweenTheEdgesOfTwoNotes", 0, 40, 50, {{0, 9, 500, 1}}},
        PageCase{"LastPixelOfTheSecondNote", 0, 39, 41, {{0, 9, 500, 1}, {30, 0, 10, 1}}},
        PageCase{"InsideTheLongNote", 0, 200, 300, {{0, 9, 500, 1}}},
        PageCase{"TheOnePixelNote", 0, 100, 101, {{0, 9, 500, 1}, {100, 18, 1, 1}}},
        PageCase{"RightOfEverything", 0, 600, 1252, {}},
        PageCase{"MagnifiedEightTimes", 3, 200, 260, {{0, 9, 4000, 1}, {80, 0, 240, 1}}},
        PageCase{"ZoomOutsideTheLevels", 9, 0, 1252, {}}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Pages cut anywhere through a dense track show at every zoom level exactly the pixels of the
// whole list, in no more rectangles than the page has room for.
TEST_F(PianoRollViewModelTest, APageShowsWhatTheWholeListShowsThere) {
  std::mt19937 random(7);
  smfbytes::Track track;
  for (int n = 0; n < 3000; ++n) {
    const u64 on = random() % kSongTicks;
    track.note(on, std::min<u64>(kSongTicks, on + random() % 400), static_cast<u8>(random() % 128));
  }
  load(track);
  for (int zoom = 0; zoom <= 8; ++zoom) {
    converter_.setZoom(zoom);
    const int width = converter_.pianoRollWidth();
    for (int page = 0; page < 6; ++page) {
      const int fromX = static_cast<int>(random() % static_cast<unsigned>(width));
      const int toX = fromX + 1252;
      const QList<int> shown = model_.pageNotes(zoom, 0, fromX, toX);
      EXPECT_EQ(pixels(shown, fromX, toX), pixels(notes(zoom, 0), fromX, toX))
          << "zoom " << zoom << " from " << fromX;
      EXPECT_LE(shown.size() / 4, PianoRollViewModel::kLaneHeight * (1252 / 2 + 1));
    }
  }
}

}  // namespace
