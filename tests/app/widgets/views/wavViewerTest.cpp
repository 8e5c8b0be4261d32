/*
 * Drives the wave viewer without a user: it builds a small song and analysis in memory, sends
 * clicks, drags and button calls, and reads back the selection, labels, zoom and pixels. The
 * fixture owns both records and hands the viewer pointers to them, so a test may change a record
 * under a living viewer and expect the next call to see it. Mouse positions come from the lanes'
 * own geometry and tick mapping, so a viewer is laid out and painted before any of them is
 * computed. Edits to the analysis are judged by comparing its whole XML before and after. A last
 * check runs the viewer on an analysed real song and compares the pixels of its bar lane with the
 * positions the lane's mapping gives.
 */
#include "app/widgets/views/wavViewer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointingDevice>

#include <set>
#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "app/widgets/views/wavPainter.h"
#include "app/widgets/views/wavPainter2D.h"
#include "app/widgets/views/wavPainterMetaText.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "tests/app/widgets/views/PlayReceiver.h"
#include "tests/app/widgets/views/wavChromaFixture.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"

namespace {

constexpr u64 kViewerBar = 3840;
// Side of the fixture's square zero matrix, and so the largest zoom the viewer should allow on it.
constexpr int kRows = 16;

CSecInfo section(const char* name, u64 start, u64 end) {
  CSecInfo s;
  s.name = name;
  s.timeS = start;
  s.timeE = end;
  return s;
}

// Comparing this output covers everything convToXml writes, so a stray change in any other section
// shows up too. A failed conversion marks the test as failed but still returns the lines collected
// so far.
std::vector<std::string> xmlOf(const CAnadInfo& analysis) {
  std::vector<std::string> lines;
  EXPECT_EQ(analysis.convToXml(lines), 0u);
  return lines;
}

// Reads the items a lane holds, in stored order, whether or not they are visible. The cast is
// unchecked, so lane must name a painter that is a wavPainterMetaText. An item with no text comes
// out as a bare tick, such as "11520:".
std::vector<std::string> labels(const wavViewer& viewer, int lane) {
  std::vector<std::string> out;
  for (const wavMetaItem& item : static_cast<wavPainterMetaText*>(viewer.painter(lane))->mItems) {
    out.push_back(std::to_string(item.tick) + ":" + item.label);
  }
  return out;
}

// The position is in the coordinates of the target widget, and the handler has run by the time
// this returns. Button is the one that caused the event and buttons are those held down, so a
// drag's move passes NoButton with LeftButton held.
void sendMouse(QWidget& to, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), to.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier,
                    QPointingDevice::primaryPointingDevice());
  QCoreApplication::sendEvent(&to, &event);
}

class WavViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    song.master.songLength = 8 * kViewerBar;
    for (u64 bar = 0; bar < 8; ++bar) song.master.barLine.push_back(bar * kViewerBar);
    // The chord lane should read these as C, G/ and Amin/ at ticks 0, 7680 and 15360. The first
    // gives no bass and its label has no slash.
    song.master.chord = {
        {.time = 0, .root = kChordRootC, .type = 0},
        {.time = 2 * kViewerBar, .root = 0x35, .type = 0, .bassRoot = 0x37, .bassType = 0},
        {.time = 4 * kViewerBar, .root = 0x36, .type = 8, .bassRoot = 0x36, .bassType = 0}};
    analysis.croma = wavtest::chromaOf(wavtest::zeros(kRows));
    // valueA is the tick and valueB picks the label: 3 is shown as "DT", while 2 gives an item
    // with empty text.
    analysis.markableChord = {{.valueA = kViewerBar, .valueB = 3},
                              {.valueA = 3 * kViewerBar, .valueB = 2}};
    // Pushed out of time order on purpose of the lane test, which expects the items in pushing
    // order. Main A therefore has record index 2, which the update test relies on.
    analysis.fabSec.pushSection(section("Main B", kViewerBar, 3 * kViewerBar));
    analysis.fabSec.pushSection(section("Intro A", 0, kViewerBar));
    analysis.fabSec.pushSection(section("Main A", 4 * kViewerBar, 6 * kViewerBar));
  }

  // A viewer laid out at its form size, as after its first paint.
  std::unique_ptr<wavViewer> makeViewer(QObject* receiver = nullptr) {
    // The viewer gets the addresses of the fixture's members, so it must be destroyed before the
    // fixture is. Each test keeps it in a local, which sees to that.
    auto viewer = std::make_unique<wavViewer>(&song, &analysis, 1, 0, 1, 0, receiver);
    viewer->resize(600, 410);
    viewer->grab();
    return viewer;
  }

  // Dialog coordinates of a tick in a lane's middle.
  static QPoint inLane(const wavViewer& viewer, int lane, int tick) {
    // Adds the frame's place in the viewer, the lane's place in the frame and the tick's place in
    // the lane. The tick is mapped unclamped, so one outside the view gives a point outside the
    // lane instead of one at its edge.
    const wavPainter* p = viewer.painter(lane);
    return viewer.mFrameWav->pos() + p->geometry().topLeft() +
           QPoint(p->indexToX(tick, false), p->height() / 2);
  }

  CInfoSmf song;
  CAnadInfo analysis;
};

TEST_F(WavViewer, FormAndLanes) {
  const auto viewer = makeViewer();
  EXPECT_EQ(viewer->windowTitle(), "wave viewer");
  EXPECT_FALSE(viewer->windowIcon().isNull());
  EXPECT_FALSE(viewer->mBtnHorViewNext->icon().isNull());
  EXPECT_EQ(viewer->mBtnY1ViewDown->size(), QSize(20, 20));
  EXPECT_EQ(viewer->mSpnThresh8->value(), 0.99);
  EXPECT_EQ(viewer->mSpnThresh3->pos(), QPoint(150, 10));
  EXPECT_EQ(labels(*viewer, wavViewer::kBarLineLane),
            (std::vector<std::string>{"0:1", "3840:2", "7680:3", "11520:4", "15360:5", "19200:6",
                                      "23040:7", "26880:8"}));
  EXPECT_EQ(labels(*viewer, wavViewer::kChordLane),
            (std::vector<std::string>{"0:C", "7680:G/", "15360:Amin/"}));
  EXPECT_EQ(labels(*viewer, wavViewer::kChordProgLane),
            (std::vector<std::string>{"3840:DT", "11520:"}));
  // A section adds two items, its name at the start and an empty label at the end, so three
  // sections give six. Item 2 * k is the start of section k.
  EXPECT_EQ(labels(*viewer, wavViewer::kSectionLane),
            (std::vector<std::string>{"3840:Main B", "11520:", "0:Intro A", "3840:", "15360:Main A",
                                      "23040:"}));
  // Every lane lies inside the selection band, so a drag over any lane selects.
  const QRect band = viewer->painter(wavViewer::kSelection)->geometry();
  for (int lane : {wavViewer::kBarLineLane, wavViewer::kSectionLane}) {
    EXPECT_TRUE(band.contains(viewer->painter(lane)->geometry())) << lane;
  }
}

TEST_F(WavViewer, ZoomAndShiftStayWithinTheData) {
  const auto viewer = makeViewer();
  viewer->releasedBtnHorZoomOut();
  EXPECT_EQ(viewer->horZoom(), 1);
  EXPECT_EQ(viewer->horOffset(), 0);
  viewer->releasedBtnHorViewNext();
  EXPECT_EQ(viewer->horOffset(), 0);
  // Doubling six times from 1 would reach 64; the zoom has to stop at the 16 rows.
  for (int k = 0; k < 6; ++k) viewer->releasedBtnY1ZoomIn();
  EXPECT_EQ(viewer->y1Zoom(), kRows);

  // At zoom 4 the offset may not pass 3, which is zoom - 1. A step is 0.02, so 2.99 would become
  // 3.01 and is held at 3. The scroll bar counts the same steps: 3 / 0.02 is 150, and position 25
  // is offset 0.5.
  viewer->setView(4, 1, 2.99, 0);
  viewer->releasedBtnHorViewNext();
  EXPECT_EQ(viewer->horOffset(), 3.0);
  EXPECT_EQ(viewer->mScrollBarX->maximum(), 150);
  EXPECT_EQ(viewer->mScrollBarX->value(), 150);
  viewer->mScrollBarX->setValue(25);
  EXPECT_EQ(viewer->horOffset(), 0.5);
  viewer->releasedBtnHorViewPrev();
  EXPECT_DOUBLE_EQ(viewer->horOffset(), 0.48);
  // Zooming out from 8 to 4 lowers the largest offset from 7 to 3, so the offset has to follow the
  // zoom down.
  viewer->setView(8, 1, 7, 0);
  viewer->releasedBtnHorZoomOut();
  EXPECT_EQ(viewer->horZoom(), 4);
  EXPECT_EQ(viewer->horOffset(), 3);
  EXPECT_EQ(viewer->painter(wavViewer::kRowMeans)->mHorZoom, 4);

  // A view past the rows is brought back within them, and an empty matrix keeps zoom 1.
  viewer->setView(64, 1, 60, 0);
  viewer->releasedBtnHorZoomIn();
  EXPECT_EQ(viewer->horZoom(), kRows);
  EXPECT_LE(viewer->horOffset(), kRows - 1);
  // The matrix is emptied behind the viewer's back. A row count remembered from construction would
  // let the next zoom step succeed.
  analysis.croma.groups64.clear();
  viewer->setView(1, 1, 0, 0);
  viewer->releasedBtnHorZoomIn();
  EXPECT_EQ(viewer->horZoom(), 1);
  EXPECT_EQ(viewer->horOffset(), 0);
}

TEST_F(WavViewer, ThresholdsStayAscending) {
  const auto viewer = makeViewer();
  const auto& map = *static_cast<wavPainter2D*>(viewer->painter(wavViewer::kMatrix));
  EXPECT_EQ(map.mThresh[0], 0.7);
  // A value that would cross a neighbour stops 0.001 short of it: 0.6 is raised to 0.751 and 0.85
  // is lowered to 0.849. The spin box and the painter must show the corrected value as well.
  // Thresholds count from 1 and mThresh from 0, so threshold 3 is mThresh[2].
  viewer->mSpnThresh3->setValue(0.6);
  EXPECT_DOUBLE_EQ(viewer->threshold(3), 0.751);
  EXPECT_DOUBLE_EQ(viewer->mSpnThresh3->value(), 0.751);
  EXPECT_DOUBLE_EQ(map.mThresh[2], 0.751);
  viewer->mSpnThresh3->setValue(0.85);
  EXPECT_DOUBLE_EQ(viewer->threshold(3), 0.849);
  viewer->mSpnThresh5->setValue(0.93);
  EXPECT_DOUBLE_EQ(viewer->threshold(5), 0.93);
  EXPECT_DOUBLE_EQ(map.mThresh[4], 0.93);
}

// The ticks under chosen pixels decide the bar lines, which the viewer reads live from the song.
TEST_F(WavViewer, SelectionSnapsToTheLaneUnderThePointer) {
  const auto viewer = makeViewer();
  const wavPainter& lane = *viewer->painter(wavViewer::kBarLineLane);
  const QPoint origin = viewer->mFrameWav->pos() + lane.geometry().topLeft();
  const auto at = [&](int x) { return origin + QPoint(x, lane.height() / 2); };
  // Pixels are turned into ticks first and the bar lines placed around those ticks, so the
  // distances are exact whatever width the lane has.
  const int early = lane.xToIndex(10, true), middle = lane.xToIndex(200, true);
  const int late = lane.xToIndex(lane.width() - 5, true);
  // Past the last bar line, the song's last tick is the other candidate to snap to.
  const int last = static_cast<int>(song.master.songLength) - 1;
  struct Case {
    const char* name;
    std::vector<u64> bars;
    int x;
    int expected;
  };
  // Turning a non-constant int into u64 inside braces is a narrowing error, hence the cast. The
  // argument must not be negative or it would wrap.
  const auto tick = [](int t) { return static_cast<u64>(t); };
  // With the pointer at tick t, a bar at 2t + 1 is t + 1 away and tick 0 only t, so 0 wins without
  // being a bar line. Bars at t - 50 and t + 50 tie, and the later one wins; 49 against 51 picks
  // the earlier. A last bar at 2 * late - last is as far from late as the last tick is, and the
  // last tick wins. With no bars the tick stays unsnapped.
  const std::vector<Case> cases = {
      {.name = "nearer 0", .bars = {tick(2 * early + 1)}, .x = 10, .expected = 0},
      {.name = "halfway",
       .bars = {tick(middle - 50), tick(middle + 50)},
       .x = 200,
       .expected = middle + 50},
      {.name = "nearer earlier",
       .bars = {tick(middle - 49), tick(middle + 51)},
       .x = 200,
       .expected = middle - 49},
      {.name = "after last, nearer it",
       .bars = {tick(late - 1)},
       .x = lane.width() - 5,
       .expected = late - 1},
      {.name = "after last, tie",
       .bars = {tick(2 * late - last)},
       .x = lane.width() - 5,
       .expected = last},
      {.name = "no bar lines", .bars = {}, .x = 200, .expected = middle}};
  for (const Case& c : cases) {
    song.master.barLine = c.bars;
    EXPECT_EQ(viewer->snapToTick(at(c.x)), c.expected) << c.name;
  }
}

TEST_F(WavViewer, DragSelectsBetweenSnappedEndsEitherWay) {
  const auto viewer = makeViewer();
  // The drag runs right to left: tick 22740 snaps up to 23040 and 7880 down to 7680, and the start
  // must still be the smaller one.
  const QPoint from = inLane(*viewer, wavViewer::kBarLineLane, 6 * kViewerBar - 300);
  const QPoint to = inLane(*viewer, wavViewer::kBarLineLane, 2 * kViewerBar + 200);
  sendMouse(*viewer, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  sendMouse(*viewer, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(viewer->selectionStart(), 2 * kViewerBar);
  EXPECT_EQ(viewer->selectionEnd(), 6 * kViewerBar);
  // The info text of the press reaches the box at the next paint.
  EXPECT_TRUE(viewer->infoText().startsWith("[ ")) << viewer->infoText().toStdString();
  viewer->grab();
  EXPECT_EQ(viewer->mEditInfo->text(), viewer->infoText());

  // A press outside the frame keeps the press position and the text.
  const QString before = viewer->infoText();
  sendMouse(*viewer, QEvent::MouseButtonPress, QPoint(5, 400), Qt::LeftButton, Qt::LeftButton);
  sendMouse(*viewer, QEvent::MouseMove,
            inLane(*viewer, wavViewer::kBarLineLane, 7 * kViewerBar + 100), Qt::NoButton,
            Qt::LeftButton);
  EXPECT_EQ(viewer->infoText(), before);
  EXPECT_EQ(viewer->selectionStart(), 6 * kViewerBar);
  EXPECT_EQ(viewer->selectionEnd(), 7 * kViewerBar);
}

TEST_F(WavViewer, PressReportsTheMatrixCellAndBarBeat) {
  const auto viewer = makeViewer();
  const QRect frame = viewer->mFrameWav->geometry();
  // A right press fills the info text just as the left press of the drag test does. Halfway across
  // 18 columns is column 9.
  sendMouse(*viewer, QEvent::MouseButtonPress, frame.topLeft() + QPoint(frame.width() / 2, 140),
            Qt::RightButton, Qt::RightButton);
  // Columns count rows + 2 across the frame; 16 rows up its height.
  EXPECT_EQ(viewer->infoText(), "[ 9 , 8 ] - ( 2 : 1 : 0 )");
}

TEST_F(WavViewer, UpdateSectionMovesTheNamedSectionOnly) {
  const auto viewer = makeViewer();
  sendMouse(*viewer, QEvent::MouseButtonPress,
            inLane(*viewer, wavViewer::kBarLineLane, 2 * kViewerBar), Qt::LeftButton,
            Qt::LeftButton);
  sendMouse(*viewer, QEvent::MouseMove, inLane(*viewer, wavViewer::kBarLineLane, 3 * kViewerBar),
            Qt::NoButton, Qt::LeftButton);
  // The expected record below is built from these two ticks, so the test stops here if the drag
  // missed them.
  ASSERT_EQ(viewer->selectionStart(), 2 * kViewerBar);
  ASSERT_EQ(viewer->selectionEnd(), 3 * kViewerBar);

  CAnadInfo expected = analysis;
  expected.fabSec.setTimeS(2, 2 * kViewerBar);
  expected.fabSec.setTimeE(2, 3 * kViewerBar);
  {
    // The answerer has to exist before the call that opens the dialog, since a modal dialog would
    // otherwise wait for input. The inner block ends its life before the next dialog.
    testsupport::ModalAnswerer answer([](QWidget* modal) {
      auto* dialog = qobject_cast<dlgUpdateSec*>(modal);
      // This returns from the lambda alone, not from the test.
      ASSERT_NE(dialog, nullptr);
      // Three numberings meet here: the combo index 0, the record index 2 and the section numbers
      // that updateSection and clearSection take all differ.
      dialog->cmbSec1->setCurrentIndex(0);  // Main A
      dialog->accept();
    });
    viewer->onUpdateSection();
  }
  EXPECT_EQ(xmlOf(analysis), xmlOf(expected));
  EXPECT_EQ(labels(*viewer, wavViewer::kSectionLane)[4], "7680:Main A");

  // A section no record names is appended; a cancelled choice changes nothing.
  viewer->updateSection(13);
  // The selection is still 7680 to 11520, and the new record takes both ends from it.
  ASSERT_EQ(analysis.fabSec.getSectionSize(), 4);
  EXPECT_EQ(analysis.fabSec.sections[3].name, "Ending B");
  EXPECT_EQ(analysis.fabSec.sections[3].timeS, 2 * kViewerBar);
  const std::vector<std::string> beforeCancel = xmlOf(analysis);
  {
    testsupport::ModalAnswerer answer(
        [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    viewer->onClearSection();
  }
  EXPECT_EQ(xmlOf(analysis), beforeCancel);
  viewer->clearSection(8);  // Intro A
  EXPECT_EQ(analysis.fabSec.getSectionIndex(8), -1);
  // Four sections less Intro A leaves three, with two items each.
  EXPECT_EQ(labels(*viewer, wavViewer::kSectionLane).size(), 6u);
}

TEST_F(WavViewer, PlayRequestsCarryTheSelection) {
  wavtest::PlayReceiver receiver;
  const auto viewer = makeViewer(&receiver);
  sendMouse(*viewer, QEvent::MouseButtonPress, inLane(*viewer, wavViewer::kBarLineLane, kViewerBar),
            Qt::LeftButton, Qt::LeftButton);
  sendMouse(*viewer, QEvent::MouseMove, inLane(*viewer, wavViewer::kBarLineLane, 2 * kViewerBar),
            Qt::NoButton, Qt::LeftButton);
  viewer->mBtnPlay->click();
  // Stopping from the receiver's side must uncheck the button and send a second request, carrying
  // the same range with its flag false.
  receiver.stop();
  EXPECT_FALSE(viewer->mBtnPlay->isChecked());
  using R = wavtest::PlayReceiver::Request;
  EXPECT_EQ(receiver.requests, (std::vector<R>{{true, 3840, 7680}, {false, 3840, 7680}}));
  // The stop link is made again after the button is unchecked.
  viewer->mBtnPlay->click();
  receiver.stop();
  EXPECT_EQ(receiver.requests.size(), 4u);
}

// An empty song: no lane draws, and a drag keeps the selection at 0.
TEST_F(WavViewer, EmptySongDrawsNoLanes) {
  song.master = tMasterInfo();
  analysis = CAnadInfo();
  // A section of zero length keeps an item in the section lane, so that lane has something it must
  // refrain from drawing.
  analysis.fabSec.pushSection(section("Main A", 0, 0));
  const auto viewer = makeViewer();
  sendMouse(*viewer, QEvent::MouseButtonPress, inLane(*viewer, wavViewer::kSectionLane, 0),
            Qt::LeftButton, Qt::LeftButton);
  sendMouse(*viewer, QEvent::MouseMove,
            inLane(*viewer, wavViewer::kSectionLane, 0) + QPoint(100, 0), Qt::NoButton,
            Qt::LeftButton);
  EXPECT_EQ(viewer->selectionStart(), 0);
  EXPECT_EQ(viewer->selectionEnd(), 0);
  // The step depends on the numeric values of the lane constants, so renumbering them changes
  // which painters are checked here.
  for (int lane = wavViewer::kBarLineLane; lane <= wavViewer::kSectionLane; lane += 2) {
    const QImage image = testsupport::renderOnWhite(*viewer->painter(lane));
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << lane << " " << x << "," << y;
      }
    }
  }
}

// The real song in a window the size of a small screen: the bar lane shows a full-height line at
// each visible bar line and at no other column, and the unfilled chroma leaves the map white.
// The viewer works on copies, and leaves the analysis as it was.
void checkRealSongViewer(const char* caseName) {
  TavirelCore* core = testsupport::analysedRealSong();
  // The skip leaves this helper only, which is why it returns void and why the tests call it last.
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  CInfoSmf song = core->getInfoSmf();
  CAnadInfo analysis = core->getAnadInfo();
  const std::vector<std::string> before = xmlOf(analysis);
  // Zoomed in far enough that a bar's label ends before the next bar's line.
  wavViewer viewer(&song, &analysis, 16, 1, 1, 0, nullptr);
  viewer.resize(1000, 700);
  viewer.show();
  viewer.grab();
  const QImage grab = viewer.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, caseName));

  wavPainter& lane = *viewer.painter(wavViewer::kBarLineLane);
  const QImage laneImage = lane.grab().toImage();
  std::set<int> expected;
  // The bar that starts left of the view keeps its label at the left edge, over what lies there.
  int edgeLabelEnd = 0;
  const QFontMetrics metrics(lane.font());
  for (size_t i = 0; i < song.master.barLine.size(); ++i) {
    // Unclamped, so that bars outside the view can be told apart and dropped; clamping would pile
    // them up on the edge columns.
    const int x = lane.indexToX(static_cast<int>(song.master.barLine[i]), false);
    // Overwritten by each later bar left of the view, so the nearest one decides. The label starts
    // 2 pixels in and shows the bar number counted from 1.
    if (x < 0) edgeLabelEnd = 2 + metrics.horizontalAdvance(QString::number(i + 1));
    if (x >= 0 && x < laneImage.width()) expected.insert(x);
  }
  // With few or no visible bars the column check would prove little.
  ASSERT_GT(expected.size(), 4u);
  const QColor magenta(Qt::darkMagenta);
  // Columns under the edge label are left out because its text may cover a line there. In the
  // rest, a column must be magenta from top to bottom exactly when a bar line maps to it, so
  // missing and extra lines both fail.
  for (int x = edgeLabelEnd + 1; x < laneImage.width(); ++x) {
    bool full = true;
    for (int y = 0; y < laneImage.height() && full; ++y)
      full = laneImage.pixelColor(x, y) == magenta;
    EXPECT_EQ(full, expected.count(x) == 1) << "x " << x;
  }
  const QImage map = viewer.painter(wavViewer::kMatrix)->grab().toImage();
  for (int y = 0; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      ASSERT_EQ(map.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
  }
  EXPECT_EQ(xmlOf(analysis), before);
}

TEST(WavViewerRealSong, BarLinesAndAnEmptyMap) {
  testsupport::ensureQtApplication();
  checkRealSongViewer("WavViewerRealSong");
}

// Same check under a second suite name, so a filter on the suite can pick it; its own case name
// keeps the screenshots apart.
TEST(WidgetScreensWaveViewer, BarLinesAndAnEmptyMap) {
  testsupport::ensureQtApplication();
  checkRealSongViewer("WidgetScreensWaveViewer");
}

}  // namespace
