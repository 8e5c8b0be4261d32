#include "app/widgets/views/TrackView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/convert/TavirelCore.h"
#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

struct NoteEvent {
  u64 tick;
  u8 status;  // 0x90 or 0x80
  u8 note;
  u8 velocity;
};

struct Bar {
  u64 from;  // ticks of the bar's left and right end
  u64 to;
  int row;  // pixel row within the lane
};

struct NotesCase {
  const char* name;
  std::vector<NoteEvent> events;
  s64 lastTick;  // the exposed part ends here
  std::vector<Bar> bars;
};

class TrackNotes : public ::testing::TestWithParam<NotesCase> {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

// Lanes of 30 pixels, the second lane from y 30; 40 ticks a pixel.
TEST_P(TrackNotes, BarsStandAtTheirPitchBetweenOnAndOff) {
  const NotesCase& c = GetParam();
  CTrk track;
  for (const NoteEvent& e : c.events) {
    auto event = std::make_unique<CEvnt>();
    event->setTime(e.tick);
    event->setStatus(e.status);
    event->setPost(e.note, e.velocity, 0, 0);
    ASSERT_EQ(track.insertOwned(std::move(event)), kOk);
  }
  TrackView view;
  view.setResolution(42 * 480);
  QImage image(400, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    view.drawNotes(painter, QRect(QPoint(0, 30), QPoint(399, 59)), track, c.lastTick);
  }
  std::vector<std::vector<bool>> expected(30, std::vector<bool>(399, false));
  for (const Bar& bar : c.bars) {
    for (int x = view.tickToX(bar.from); x < view.tickToX(bar.to); ++x) {
      expected[static_cast<size_t>(bar.row)][static_cast<size_t>(x)] = true;
    }
  }
  for (int row = 0; row < 29; ++row) {  // the last row is the lane's bottom edge
    for (int x = 0; x < 399; ++x) {
      const bool black = image.pixelColor(x, 30 + row) == QColor(Qt::black);
      ASSERT_EQ(black, expected[static_cast<size_t>(row)][static_cast<size_t>(x)])
          << "x " << x << " row " << row;
    }
  }
  EXPECT_EQ(image.pixelColor(399, 40), QColor(Qt::black)) << "right edge";
  EXPECT_EQ(image.pixelColor(100, 59), QColor(Qt::black)) << "bottom edge";
  EXPECT_EQ(image.pixelColor(100, 29), QColor(Qt::white)) << "nothing above the lane";
}

constexpr u8 kOn = 0x90;
constexpr u8 kOff = 0x80;
constexpr s64 kAll = 1'000'000;

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackNotes,
    ::testing::Values(
        // 67 x 29 / 128 = 15 and 68 x 29 / 128 = 15: one pixel high at lane top + 15.
        NotesCase{.name = "MiddleCIsOnePixelHigh",
                  .events = {{0, kOn, 60, 100}, {960, kOff, 60, 0}},
                  .lastTick = kAll,
                  .bars = {{0, 960, 15}}},
        NotesCase{.name = "HighestAtTheTopLowestAtTheBottom",
                  .events = {{0, kOn, 127, 100},
                             {0, kOn, 0, 100},
                             {800, kOff, 127, 0},
                             {800, kOff, 0, 0}},
                  .lastTick = kAll,
                  .bars = {{0, 800, 0}, {0, 800, 28}}},
        NotesCase{.name = "VelocityZeroEndsANote",
                  .events = {{400, kOn, 60, 90}, {1200, kOn, 60, 0}},
                  .lastTick = kAll,
                  .bars = {{400, 1200, 15}}},
        NotesCase{.name = "ASecondNoteOnRestarts",
                  .events = {{0, kOn, 64, 90}, {800, kOn, 64, 90}, {1600, kOff, 64, 0}},
                  .lastTick = kAll,
                  .bars = {{800, 1600, 14}}},
        NotesCase{.name = "NoEndNoBar", .events = {{0, kOn, 60, 90}}, .lastTick = kAll, .bars = {}},
        // Bytes past 127 come only from damaged events; they must not index past the notes.
        NotesCase{.name = "NoteBytesPastTheRangeAreSkipped",
                  .events = {{0, kOn, 200, 90},
                             {400, kOff, 200, 0},
                             {0, kOn, 60, 90},
                             {400, kOff, 60, 0}},
                  .lastTick = kAll,
                  .bars = {{0, 400, 15}}},
        // A note sounding across the exposed edge is drawn whole; one starting past it is not.
        NotesCase{.name = "PastTheExposedPart",
                  .events = {{0, kOn, 60, 90},
                             {4000, kOff, 60, 0},
                             {3000, kOn, 72, 90},
                             {3600, kOff, 72, 0}},
                  .lastTick = 2000,
                  .bars = {{0, 4000, 15}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only style parts 8..15 get a label and its fill; no part (16) leaves the lane untouched.
TEST(TrackPartLabels, OnlyStylePartsAreLabelled) {
  testsupport::ensureQtApplication();
  TavirelCore* core = testsupport::analysedRealSong();
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  TrackView view;
  view.setFacade(core);
  view.setLaneHeight(30);
  view.setResolution(static_cast<int>(core->getLastTime()));
  view.setMagnification(8);
  view.reloadSections();
  const int lanes = static_cast<int>(core->getSmfWrk().getTrkList().size());
  int labelled = 0, unlabelled = 0;
  for (const PartArea& area : view.partAreas()) {
    const bool stylePart = area.part >= 8 && area.part <= 15;
    const int x1 = view.tickToX(area.start), x2 = view.tickToX(area.end) - 3;
    if (area.track >= lanes || x2 < x1) continue;
    QImage image(x2 + 10, lanes * 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      // Only this area's lane is drawn; other sections' areas of the lane land elsewhere.
      view.drawPartLabels(painter, QRect(0, area.track * 30, image.width(), 30), area.track);
    }
    // Below the label text: the fill blended at 0.6 over white.
    const QColor fill = image.pixelColor((x1 + x2) / 2, area.track * 30 + 27);
    const bool blended =
        std::abs(fill.red() - 102) <= 3 && fill.green() >= 252 && std::abs(fill.blue() - 140) <= 3;
    EXPECT_EQ(blended, stylePart) << fill.name().toStdString() << "track " << area.track << " part "
                                  << int(area.part);
    (stylePart ? labelled : unlabelled) += 1;
  }
  EXPECT_GT(labelled, 0);
  EXPECT_GT(unlabelled, 0);
}

}  // namespace
