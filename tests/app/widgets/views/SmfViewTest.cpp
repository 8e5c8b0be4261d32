/*
 * Checks how the timeline views turn ticks into pixels and where the ruler and header widgets put
 * their lines. The conversion tests call the view's arithmetic directly, while the drawing tests
 * render a widget onto white and read single pixels back. Tick 0 stands at x 2 and a pixel covers
 * two ticks fewer than the scale, so the columns expected from the ruler follow from the
 * resolution set before rendering.
 */
#include "app/widgets/views/SmfView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "app/widgets/views/RulerHeaderView.h"
#include "app/widgets/views/RulerView.h"
#include "app/widgets/views/TrackHeaderView.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

class SmfViewTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_F(SmfViewTest, TicksAndPixelsOfANewView) {
  SmfView view;
  EXPECT_EQ(view.tickToX(98), 3);
  EXPECT_EQ(view.tickToX(0), 2);
  EXPECT_EQ(view.xToTick(0), 0);
  EXPECT_EQ(view.xToTick(3), 98);
  EXPECT_EQ(view.getContentWidth(), 2);  // no facade: the x of tick 0
}

struct ResolutionCase {
  const char* name;
  int ticks;
  int ratio;
  int scale;
};

class Resolution : public SmfViewTest, public ::testing::WithParamInterface<ResolutionCase> {};

// The ratio is ticks / 480 in whole numbers but at least 1, and the scale is that ratio raised to
// at least 4. So 1000 ticks give ratio 2 and scale 4, while 480000 ticks give 1000 for both.
TEST_P(Resolution, ScaleHasALowerBoundOfTwiceTheMargin) {
  SmfView view;
  EXPECT_EQ(view.setResolution(GetParam().ticks), GetParam().ratio);
  EXPECT_EQ(view.scale(), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Resolution,
    ::testing::Values(ResolutionCase{.name = "Empty", .ticks = 0, .ratio = 1, .scale = 4},
                      ResolutionCase{.name = "Short", .ticks = 1000, .ratio = 2, .scale = 4},
                      ResolutionCase{
                          .name = "Long", .ticks = 480000, .ratio = 1000, .scale = 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmfViewTest, LongSongsMapWithoutOverflow) {
  SmfView view;
  view.setResolution(480000);
  // At scale 1000 a pixel covers 998 ticks: 480000 / 998 gives 480 whole pixels, plus the margin
  // of 2.
  EXPECT_EQ(view.tickToX(480000), 482);
  // A long song zoomed in: the tick of a far pixel passes 32 bits.
  view.setResolution(480000000);
  // The s64 operand makes the product itself 64 bits wide; 99999800000 would not fit an int.
  EXPECT_EQ(view.xToTick(100002), s64{999998} * 100000);
  EXPECT_EQ(view.tickToX(s64{999998} * 100000), 100002);
  view.setMagnification(0);
  EXPECT_EQ(view.xToTick(50), 0);
}

// Columns of the grab that carry a line from the top, by how far down they reach.
std::vector<int> rulerLineDepths(const QImage& grab, int width) {
  std::vector<int> depth(static_cast<size_t>(width), 0);
  for (int x = 0; x < width; ++x) {
    // Row 0 is the black top edge, so counting starts below it and a column without a line yields
    // 0.
    int y = 1;
    while (y < grab.height() && grab.pixelColor(x, y) == Qt::black) ++y;
    depth[static_cast<size_t>(x)] = y - 1;
  }
  return depth;
}

TEST_F(SmfViewTest, RulerDrawsBarsAndBeatsOfTheSongsMeter) {
  // 6/8 at 960: beats of 480 ticks, six to the bar; 10 pixels a beat.
  TavirelCore core;
  ASSERT_TRUE(timelinetest::openTimelineSong(
      core, "ruler68.mid", {.numerator = 6, .exponent = 3, .markers = {}, .chords = {}}));
  ASSERT_EQ(core.getInfoSmf().master.division, 960);
  RulerView ruler;
  // The view is handed a pointer to the core, so the core is declared first and is destroyed after
  // the view.
  ruler.setFacade(&core);
  ruler.setResolution(50 * 480);  // scale 50: 48 ticks a pixel
  ruler.resize(140, 23);
  QImage grab = testsupport::renderOnWhite(ruler);
  // Column 139 is the right edge and would read as a full line, so it is left out.
  const std::vector<int> depth = rulerLineDepths(grab, 139);
  for (int x = 1; x < 139; ++x) {
    // Beat 0 stands at x 2, so x 62 is beat 6 and opens the second bar, while x 12 to 52 carry
    // short ticks.
    const int beat = (x - 2) / 10;
    const bool onBeat = x >= 2 && (x - 2) % 10 == 0;
    if (!onBeat) {
      EXPECT_EQ(depth[static_cast<size_t>(x)], 0) << "x " << x;
    } else if (beat % 6 == 0) {
      // The count can run on into the black bottom edge in row 22, so only a lower bound is
      // checked.
      EXPECT_GE(depth[static_cast<size_t>(x)], 21) << "bar line at x " << x;
    } else {
      EXPECT_EQ(depth[static_cast<size_t>(x)], 5) << "beat tick at x " << x;
    }
  }
}

TEST_F(SmfViewTest, RulerWithoutFacadeDrawsItsFrameOnly) {
  // Without a facade only the frame: top, right and bottom edge, no left edge.
  RulerView bare;
  bare.resize(50, 23);
  QImage grab = testsupport::renderOnWhite(bare);
  EXPECT_EQ(grab.pixelColor(10, 0), Qt::black);
  EXPECT_EQ(grab.pixelColor(49, 10), Qt::black);
  EXPECT_EQ(grab.pixelColor(10, 22), Qt::black);
  EXPECT_EQ(grab.pixelColor(0, 10), Qt::white);
  EXPECT_EQ(grab.pixelColor(2, 10), Qt::white);
}

TEST_F(SmfViewTest, HeadersFrameTheirRows) {
  RulerHeaderView corner;
  corner.resize(30, 20);
  QImage grab = testsupport::renderOnWhite(corner);
  EXPECT_EQ(grab.pixelColor(0, 10), Qt::black);
  EXPECT_EQ(grab.pixelColor(29, 10), Qt::black);
  EXPECT_EQ(grab.pixelColor(15, 10), Qt::white);

  TavirelCore core;
  ASSERT_TRUE(timelinetest::openTimelineSong(core, "header.mid", {}));
  const int tracks = static_cast<int>(core.getSmfWrk().getTrkList().size());
  ASSERT_GT(tracks, 0);
  TrackHeaderView header;
  header.setFacade(&core);
  // Ten pixels a track put the bottom edge of row 0 at y 9 and that of row 1 at y 19.
  header.resize(100, tracks * 10);
  grab = testsupport::renderOnWhite(header);
  for (int j = 0; j < tracks; ++j) {
    const int bottom = j * 10 + 9;
    EXPECT_EQ(grab.pixelColor(50, bottom), Qt::black) << "bottom edge of row " << j;
    EXPECT_EQ(grab.pixelColor(30, bottom - 5), Qt::black) << "separator of row " << j;
    EXPECT_EQ(grab.pixelColor(99, bottom - 5), Qt::black) << "right edge of row " << j;
  }
}

}  // namespace
