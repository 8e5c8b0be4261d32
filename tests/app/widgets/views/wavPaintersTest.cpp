#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/views/wavChromaView.h"
#include "app/widgets/views/wavPainter1D.h"
#include "app/widgets/views/wavPainter1D2.h"
#include "app/widgets/views/wavPainter1D3.h"
#include "app/widgets/views/wavPainter2D.h"
#include "app/widgets/views/wavPainterMetaText.h"
#include "app/widgets/views/wavPainterSelecter.h"
#include "app/widgets/views/wavPainterText.h"
#include "tests/app/widgets/views/wavChromaFixture.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

using wavtest::chromaOf;
using wavtest::words;

constexpr std::array<double, 8> kThresholds = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};

bool isWhite(const QColor& c) {
  return c == QColor(Qt::white);
}

int countPixels(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

bool allWhite(const QImage& image) {
  return countPixels(image, Qt::white) == image.width() * image.height();
}

class WavPainters : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

// Every surface with a suspended paint shows nothing of itself, not even a coloured background.
TEST_F(WavPainters, SuspendedSurfacesPaintNothing) {
  tAnalyzedCroma croma = chromaOf({{0.9, 0.9}, {0.9, 0.9}});
  croma.valuesA64 = words({0.5, 0.5});
  croma.value32 = 1;
  croma.valuesB64 = words({0.5, 0.5});
  croma.value64 = std::bit_cast<u64>(1.0);
  const std::vector<std::function<std::unique_ptr<wavPainter>()>> makers = {
      [&] { return std::make_unique<wavPainter2D>(&croma, 1, 0, 1, 0); },
      [&] { return std::make_unique<wavPainter1D>(&croma, 1, 0, 1, 0); },
      [&] { return std::make_unique<wavPainter1D2>(&croma, 1, 0, 1, 0); },
      [&] { return std::make_unique<wavPainter1D3>(&croma, 1, 0, 1, 0); },
      [] { return std::make_unique<wavPainterText>("bar line", 100, 1, 0, 1, 0); },
      [] {
        return std::make_unique<wavPainterMetaText>(std::vector<wavMetaItem>{{10, "1"}}, 100, 1, 0,
                                                    1, 0);
      },
      [] { return std::make_unique<wavPainterSelecter>(100, 1, 0, 1, 0); }};
  for (size_t k = 0; k < makers.size(); ++k) {
    std::unique_ptr<wavPainter> painter = makers[k]();
    painter->resize(40, 30);
    painter->mForeColor = Qt::black;
    painter->mBackColor = Qt::blue;
    painter->mFrameColor = Qt::black;
    if (auto* map = dynamic_cast<wavPainter2D*>(painter.get())) map->mThresh = kThresholds;
    if (auto* band = dynamic_cast<wavPainterSelecter*>(painter.get())) {
      band->mSelVisible = true;
      band->mSelEnd = 90;
    }
    EXPECT_FALSE(allWhite(testsupport::renderOnWhite(*painter))) << "painter " << k;
    painter->mSuspend = true;
    EXPECT_TRUE(allWhite(testsupport::renderOnWhite(*painter))) << "painter " << k;
  }
}

// A map as wide and high as the matrix shows cell (i, j) at pixel (i, n - j); the top row of
// pixels lies past the highest index. The size is a power of two so that no rounding of the
// pixel-to-index mapping reaches a neighbouring cell.
struct MapCase {
  const char* name;
  double value;
  QColor expected;
};

class WavPainterMap : public WavPainters, public ::testing::WithParamInterface<MapCase> {};

TEST_P(WavPainterMap, CellTakesTheColourOfTheHighestThresholdItPasses) {
  std::vector<std::vector<double>> matrix = wavtest::zeros(8);
  matrix[2][3] = GetParam().value;
  const tAnalyzedCroma croma = chromaOf(matrix);
  wavPainter2D map(&croma, 1, 0, 1, 0);
  map.resize(8, 8);
  map.mBackColor = Qt::white;
  map.mThresh = kThresholds;
  const QImage image = testsupport::renderOnWhite(map);
  EXPECT_EQ(image.pixelColor(2, 5), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, WavPainterMap,
    ::testing::Values(MapCase{.name = "equalToThreshold1", .value = 0.1, .expected = Qt::white},
                      MapCase{
                          .name = "aboveThreshold1", .value = 0.15, .expected = {200, 200, 200}},
                      MapCase{.name = "aboveThreshold4", .value = 0.45, .expected = {64, 64, 64}},
                      MapCase{.name = "aboveThreshold5", .value = 0.55, .expected = Qt::black},
                      MapCase{.name = "aboveThreshold6", .value = 0.65, .expected = {0, 200, 0}},
                      MapCase{.name = "equalToThreshold8", .value = 0.8, .expected = {0, 0, 200}},
                      MapCase{.name = "aboveThreshold8", .value = 0.95, .expected = {255, 0, 0}}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST_F(WavPainters, MapDrawsTheHighestLevelWithAWiderPen) {
  std::vector<std::vector<double>> matrix = wavtest::zeros(8);
  matrix[2][3] = 0.95;
  matrix[5][1] = 0.75;
  const tAnalyzedCroma croma = chromaOf(matrix);
  wavPainter2D map(&croma, 1, 0, 1, 0);
  map.resize(8, 8);
  map.mThresh = kThresholds;
  const QImage image = testsupport::renderOnWhite(map);
  EXPECT_EQ(countPixels(image, QColor(0, 0, 200)), 1);
  EXPECT_EQ(countPixels(image, QColor(255, 0, 0)), 4);
}

// Rows shorter than the matrix is high are read only as far as they go; an empty matrix or a
// zoom past the rows draws nothing rather than reading outside the record.
TEST_F(WavPainters, MapStaysInsideShortRowsAndEmptyMatrices) {
  tAnalyzedCroma croma = chromaOf({{0.95}, {0.95, 0.95, 0.95}, {}});
  wavPainter2D map(&croma, 1, 0, 1, 0);
  map.resize(3, 3);
  map.mThresh = kThresholds;
  const QImage image = testsupport::renderOnWhite(map);
  EXPECT_EQ(image.pixelColor(0, 2), QColor(255, 0, 0));
  EXPECT_FALSE(allWhite(image));
  map.mHorOffset = 5;
  map.mY1Offset = 5;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(map)));
  croma.groups64.clear();
  map.mHorOffset = 0;
  map.mY1Offset = 0;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(map)));
}

// Row means along the axis: one column per row here. Low means alternate between two heights so
// that the 3-pixel points of neighbouring columns do not meet.
TEST_F(WavPainters, RowMeansMarkLongRunsOfLowRows) {
  std::vector<std::vector<double>> matrix;
  matrix.push_back({0.5, 0, 0.5});
  for (int k = 1; k <= 20; ++k) matrix.push_back({0, k % 2 ? 0.19 : 0.05, 0});
  while (matrix.size() < 32) matrix.push_back({0.2});
  const tAnalyzedCroma croma = chromaOf(matrix);
  wavPainter1D means(&croma, 1, 0, 1, 0);
  means.resize(32, 100);
  const QImage image = testsupport::renderOnWhite(means);
  const QColor green(0, 255, 0), red(255, 0, 0);
  for (int x = 1; x <= 21; ++x) {
    const int y = x == 21 ? 80 : (x % 2 ? 81 : 95);
    const QColor expected = x <= 4 || x == 21 ? QColor(Qt::black) : x <= 16 ? green : red;
    EXPECT_EQ(image.pixelColor(x, y), expected) << "column " << x;
  }
}

// With the Y1 offset at 0 the top pixel row lies past the last sample: profile 1 spans the
// whole width there, profile 2 draws nothing in it.
TEST_F(WavPainters, ProfilesOnTheirRowsAndWithoutScale) {
  tAnalyzedCroma croma;
  croma.valuesA64 = words({0.25, 0.5, 0.75, 0.5});
  croma.value32 = 1;
  croma.valuesB64 = words({2, 4, 6, 4});
  croma.value64 = std::bit_cast<u64>(8.0);
  wavPainter1D3 profile1(&croma, 1, 0, 1, 0);
  wavPainter1D2 profile2(&croma, 1, 0, 1, 0);
  for (wavPainter* painter :
       {static_cast<wavPainter*>(&profile1), static_cast<wavPainter*>(&profile2)}) {
    painter->resize(40, 40);
  }
  const QImage one = testsupport::renderOnWhite(profile1);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(one.pixelColor(x, 0), QColor(Qt::black)) << x;
  // Row 35 reads samples 0 and 1: a span from x 10 to 20, or two points there.
  EXPECT_EQ(one.pixelColor(15, 35), QColor(Qt::black));
  EXPECT_TRUE(isWhite(one.pixelColor(5, 35)));
  EXPECT_TRUE(isWhite(one.pixelColor(30, 35)));
  const QImage two = testsupport::renderOnWhite(profile2);
  int darkOnTop = 0;
  for (int x = 0; x < 40; ++x) darkOnTop += !isWhite(two.pixelColor(x, 0));
  EXPECT_LT(darkOnTop, 4);
  EXPECT_EQ(two.pixelColor(10, 35), QColor(Qt::black));
  EXPECT_EQ(two.pixelColor(20, 35), QColor(Qt::black));
  EXPECT_TRUE(isWhite(two.pixelColor(15, 35)));

  croma.value32 = 0;
  croma.value64 = 0;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(profile1)));
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(profile2)));
}

bool columnDark(const QImage& image, int x) {
  for (int y = 0; y < image.height(); ++y) {
    if (isWhite(image.pixelColor(x, y))) return false;
  }
  return true;
}

// The view shows ticks 250 to 750 of 1000. The item at 100 starts left of it and reaches in: its
// label sits at the left edge without a line; the item at 50 reaches nothing and has no label.
TEST_F(WavPainters, LaneLabelsItemsThatReachIntoTheView) {
  wavPainterMetaText lane({{50, "WW"}, {100, "WW"}, {500, "B"}}, 1000, 2, 0.5, 1, 0);
  lane.resize(200, 20);
  lane.mForeColor = Qt::darkMagenta;
  lane.mBackColor = Qt::white;
  const QImage image = testsupport::renderOnWhite(lane);
  EXPECT_FALSE(columnDark(image, 0));
  int leftmost = -1;
  for (int x = 0; x < 50 && leftmost < 0; ++x) {
    for (int y = 0; y < 20 && leftmost < 0; ++y) {
      if (!isWhite(image.pixelColor(x, y))) leftmost = x;
    }
  }
  EXPECT_GE(leftmost, 2);
  EXPECT_LE(leftmost, 3);
  EXPECT_TRUE(columnDark(image, lane.indexToX(500, false)));
  // One label, not two drawn over each other: nothing right of where one "WW" ends.
  wavPainterMetaText single({{100, "WW"}, {500, "B"}}, 1000, 2, 0.5, 1, 0);
  single.resize(200, 20);
  single.mForeColor = Qt::darkMagenta;
  EXPECT_EQ(testsupport::renderOnWhite(single), image);

  wavPainterMetaText empty({{0, "1"}}, 0, 1, 0, 1, 0);
  empty.resize(200, 20);
  empty.mForeColor = Qt::darkMagenta;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(empty)));
}

TEST_F(WavPainters, SelectionBandEndsBeforeTheEndTicksPixel) {
  wavPainterSelecter band(1000, 1, 0, 1, 0);
  band.resize(100, 10);
  band.mSelVisible = true;
  band.mSelStart = 500;
  band.mSelEnd = 503;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(band)));
  band.mSelEnd = 520;
  const QImage image = testsupport::renderOnWhite(band);
  const int yellow = countPixels(image, image.pixelColor(50, 5));
  EXPECT_FALSE(isWhite(image.pixelColor(50, 5)));
  EXPECT_EQ(yellow, 2 * 10);
  band.mSelVisible = false;
  EXPECT_TRUE(allWhite(testsupport::renderOnWhite(band)));
}

TEST_F(WavPainters, MappingsClampToTheWidgetAndTheAxis) {
  wavPainterSelecter band(1000, 2, 0.5, 1, 0);
  band.resize(100, 50);
  EXPECT_EQ(band.xToIndex(0, false), 250);
  EXPECT_EQ(band.xToIndex(-500, true), 0);
  EXPECT_EQ(band.xToIndex(500, true), 999);
  EXPECT_EQ(band.indexToX(250, false), 0);
  EXPECT_EQ(band.indexToX(100, false), -30);
  EXPECT_EQ(band.indexToX(100, true), 0);
  EXPECT_EQ(band.indexToX(999, true), 99);
  EXPECT_EQ(band.fractionToX(1.0, true), 99);
  EXPECT_EQ(band.fractionToX(0.5, true), 50);
  EXPECT_EQ(band.valueToY(0.0, true), 49);
  EXPECT_EQ(band.valueToY(1.0, true), 0);
}

// The record keeps raw words; anything but a bit copy would change the values drawn.
TEST(WavChromaView, ReadsTheStoredWordsBitForBit) {
  const double odd = 0.1 + 1e-17;
  tAnalyzedCroma croma = chromaOf({{odd, -0.0}, {5e-324}});
  croma.valuesA64 = words({0.3});
  croma.value32 = 0xFFFFFFFE;
  croma.valuesB64 = words({1.5});
  croma.value64 = std::bit_cast<u64>(0.7);
  const wavChromaView view(&croma);
  EXPECT_EQ(view.rows(), 2);
  EXPECT_EQ(view.rowLength(0), 2);
  EXPECT_EQ(view.rowLength(1), 1);
  EXPECT_EQ(view.rowLength(2), 0);
  EXPECT_EQ(std::bit_cast<u64>(view.cell(0, 0)), std::bit_cast<u64>(odd));
  EXPECT_TRUE(std::signbit(view.cell(0, 1)));
  EXPECT_EQ(view.cell(1, 0), 5e-324);
  EXPECT_EQ(view.profile1(0), 0.3);
  EXPECT_EQ(view.profile1Scale(), -2);
  EXPECT_EQ(view.profile2(0), 1.5);
  EXPECT_EQ(view.profile2Scale(), 0.7);
  EXPECT_EQ(wavChromaView(nullptr).rows(), 0);
}

}  // namespace
