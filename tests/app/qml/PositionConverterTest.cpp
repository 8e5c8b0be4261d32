/*
 * Checks how song ticks, pixels, measures and zoom levels map onto each other in a view 1252
 * pixels wide. The fixture puts a fake playback core behind the converter; a test fills the core's
 * song length and bar lines, calls update() and then reads the layout. Zoom comes after the
 * update, through setZoom() where the layout has to follow. The parameterized suites cover the
 * ruler's label step and songs without a usable second bar line.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QVariant>
#include <string>
#include <vector>

#include "app/qml/PositionConverter.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakePlayerHost.h"

namespace {

constexpr int kBar = 1920;  // 4/4 at 480

// A song of the given length in 4/4 at 480 with a bar line every bar.
class PositionConverterTest : public testing::Test {
 protected:
  // The converter measures labels in its constructor, which needs the application first.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override { g_playbackCore = &core_; }
  // The core dies with the fixture, so the global pointer must not outlive it.
  void TearDown() override { g_playbackCore = nullptr; }

  void loadSong(int ticks) {
    core_.info.master.songLength = static_cast<u64>(ticks);
    core_.info.master.barLine.clear();
    // Bar lines lie strictly before the song's end: 125200 ticks give bars 0 to 65, as 65 * 1920 =
    // 124800.
    for (int bar = 0; bar * kBar < ticks; ++bar) {
      core_.info.master.barLine.push_back(static_cast<u64>(bar * kBar));
    }
    converter_.update();
  }

  // Declared before the converter, which is built from a reference to it; members are constructed
  // in this order and destroyed in reverse.
  testsupport::FakePlaybackCore core_;
  PositionConverter converter_{core_};
};

TEST_F(PositionConverterTest, TheWholeSongFitsTheViewAtZoomZero) {
  loadSong(125200);
  // 125200 / 1252 is exactly 100, yet the result is 101: one is added even without a remainder.
  // The song then ends at 125200 / 101 = 1239, short of the view's edge.
  EXPECT_EQ(converter_.ticksPerPixel(), 101);
  EXPECT_EQ(converter_.maxXPosition(), 1239);
  EXPECT_EQ(converter_.getMaxXPos(), 1239);
  EXPECT_EQ(converter_.pianoRollWidth(), 1252);
  EXPECT_EQ(converter_.contentPianoRollWidth(), 1252);
  EXPECT_DOUBLE_EQ(converter_.scrollContentCoef(), 0.0);
  EXPECT_EQ(converter_.measureCount(), 66);
}

TEST_F(PositionConverterTest, ZoomIsClampedAndTheTopLevelShowsOneMeasure) {
  loadSong(125200);
  converter_.setZoom(-3);
  EXPECT_EQ(converter_.zoom(), 0);
  EXPECT_DOUBLE_EQ(converter_.scale(), 1.0);
  converter_.setZoom(3);
  EXPECT_DOUBLE_EQ(converter_.scale(), 8.0);
  EXPECT_EQ(converter_.pianoRollWidth(), 8 * 1252);
  EXPECT_EQ(converter_.contentPianoRollWidth(), 7 * 1252);
  // The view's 126452 ticks at zoom 0, divided by the scale of 8 and cut to 15806.
  EXPECT_EQ(converter_.visibleTicks(), 101 * 1252 / 8);
  converter_.setZoom(12);
  EXPECT_EQ(converter_.zoom(), 8);
  const int x = converter_.timeToX(kBar);
  // Truncation may cost the last pixel, so the first bar's end may land on either value.
  EXPECT_GE(x, 1251);
  EXPECT_LE(x, 1252);
}

TEST_F(PositionConverterTest, PositionsOutsideTheSongAreClamped) {
  loadSong(125200);
  EXPECT_EQ(converter_.xToTime(-10), 0);
  // Pixel 5000 would be tick 505000, so the song's length is returned instead.
  EXPECT_EQ(converter_.xToTime(5000), 125200);
  EXPECT_EQ(converter_.xToTime(100), 10100);
  // Measures count from 0 here, so the count itself is already one past the last; an index outside
  // the list gives 0.
  EXPECT_EQ(converter_.measureToX(converter_.measureCount()), 0);
  EXPECT_EQ(converter_.measureToX(-1), 0);
  EXPECT_EQ(converter_.measureToX(2), converter_.timeToX(2 * kBar));
}

struct StepCase {
  const char* name;
  int lastMeasure;
  int expectStep;
};

class MeasureStepTest : public PositionConverterTest,
                        public testing::WithParamInterface<StepCase> {};

TEST_P(MeasureStepTest, TheRulerLabelsAboutSixteenMeasures) {
  // At zoom 0 the view ends at the song's last tick.
  loadSong(GetParam().lastMeasure * kBar - 1);
  EXPECT_EQ(converter_.measureStep(), GetParam().expectStep);
}

// The expected step is the power of two that leaves at most sixteen labels: 17 measures need step
// 2, 40 need 4 because 2 would leave 20, and 65 need 8 because 4 would leave 17.
INSTANTIATE_TEST_SUITE_P(Widths, MeasureStepTest,
                         testing::Values(StepCase{"measure16", 16, 1}, StepCase{"measure17", 17, 2},
                                         StepCase{"measure32", 32, 2}, StepCase{"measure40", 40, 4},
                                         StepCase{"measure65", 65, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionConverterTest, PositionTextGivesMeasureAndBeat) {
  loadSong(16 * kBar);
  EXPECT_EQ(converter_.positionText(0), "1.1");
  // Both parts count from 1: four whole bars lead to measure 5, and 960 / 480 = 2 whole beats lead
  // to beat 3.
  EXPECT_EQ(converter_.positionText(4 * kBar + 2 * 480), "5.3");
  EXPECT_EQ(converter_.timeToMeasure(4 * kBar + 2 * 480), 5);
}

struct FirstMeasureCase {
  const char* name;
  std::vector<u64> barLines;
};

class FirstMeasureTest : public PositionConverterTest,
                         public testing::WithParamInterface<FirstMeasureCase> {};

// Fewer than two bar lines used to read past the list; a second one at tick 0 divided by zero.
TEST_P(FirstMeasureTest, WithoutAUsableSecondBarLineTheFirstMeasureCounts480Ticks) {
  core_.info.master.songLength = 48000;
  core_.info.master.barLine = GetParam().barLines;
  converter_.update();
  converter_.setZoom(8);
  // 48000 / 1252 gives 38, plus one is 39 ticks per pixel; the scale stretches 480 ticks, about
  // 12.3 pixels, to the full 1252.
  EXPECT_DOUBLE_EQ(converter_.oneMeasureScale(), 39.0 * 1252 / 480);
  EXPECT_EQ(converter_.timeToX(480), 1252);
}

INSTANTIATE_TEST_SUITE_P(BarLines, FirstMeasureTest,
                         testing::Values(FirstMeasureCase{"none", {}}, FirstMeasureCase{"one", {0}},
                                         FirstMeasureCase{"secondAtZero", {0, 0, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionConverterTest, AWriteFromQmlChangesOnlyTheProperty) {
  loadSong(125200);
  int zoomSignals = 0;
  int widthSignals = 0;
  QObject::connect(&converter_, &PositionConverter::zoomChanged, [&] { ++zoomSignals; });
  QObject::connect(&converter_, &PositionConverter::pianoRollWidthChanged, [&] { ++widthSignals; });
  converter_.setProperty("zoom", QVariant(4));
  converter_.setProperty("zoom", QVariant(4));
  EXPECT_EQ(converter_.zoom(), 4);
  EXPECT_EQ(zoomSignals, 1);
  EXPECT_EQ(widthSignals, 0);
  // The scale and width stay those of zoom 0; setZoom(), unlike the property write, recomputes
  // them.
  EXPECT_DOUBLE_EQ(converter_.scale(), 1.0);
  EXPECT_EQ(converter_.pianoRollWidth(), 1252);
}

TEST_F(PositionConverterTest, SnapsStayInsideTheSong) {
  loadSong(10 * kBar + 100);
  EXPECT_EQ(converter_.getSnapTime(kBar + 5, 0, 1), kBar);
  EXPECT_EQ(converter_.getSnapTime(kBar + 5, 1, 1), 2 * kBar);
  // No bar line follows 19200, so the snap forward stops at the song's end, 19300.
  EXPECT_EQ(converter_.getSnapTime(10 * kBar + 50, 1, 0), 10 * kBar + 100);
  // Half a bar is 960 ticks: 900 past the line goes back, 1000 goes on to the next.
  EXPECT_EQ(converter_.getSnapTimeNear(kBar + 900), kBar);
  EXPECT_EQ(converter_.getSnapTimeNear(kBar + 1000), 2 * kBar);
  // From tick 5770 the plain drag snap goes up to 7680, the near one back to 5760; with 1 as the
  // last argument the near one lands a bar earlier.
  EXPECT_EQ(converter_.getDragUpdateSnapTime(0, kBar, 3 * kBar + 10, 0, 0), 4 * kBar);
  EXPECT_EQ(converter_.getDragUpdateSnapTimeNear(0, kBar, 3 * kBar + 10, 0, 0), 3 * kBar);
  EXPECT_EQ(converter_.getDragUpdateSnapTimeNear(0, kBar, 3 * kBar + 10, 0, 1), 2 * kBar);
}

TEST_F(PositionConverterTest, LabelRoomIsMeasuredInTheBundledBoldFace) {
  const int id = QFontDatabase::addApplicationFont(QStringLiteral(SF_LABEL_FONT_RESOURCE));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  // Stops here when the font did not load, since first() on an empty list is invalid.
  ASSERT_FALSE(families.isEmpty()) << "label font missing from the resources";
  QFont face(families.first());
  face.setPixelSize(13);
  face.setWeight(QFont::Bold);
  EXPECT_EQ(converter_.sectionLabelMinWidth(),
            QFontMetrics(face).horizontalAdvance("Ending III") + 16);
}

}  // namespace
