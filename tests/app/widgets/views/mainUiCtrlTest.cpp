/*
 * Drives a main-window controller through real Qt widgets and checks what they then show: texts,
 * table rows, scroll positions, signals and painted pixels. The fixture opens a small song in a
 * core, creates the widgets under one form and hands both to the controller. Tests change the core
 * or send input, call a refresh where the display has to follow, and read the widgets back. The
 * candidate tests build a similar set of widgets around an analysed song and compare cell colours
 * in a grab.
 */
#include "app/widgets/views/mainUiCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/widgets/views/SectionAssignView.h"
#include "app/widgets/views/TrackView.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

// The widgets the main window's form would hand over, under one parent.
class MainUiCtrlTest : public ::testing::Test {
 protected:
  // Order matters here: Qt needs the application object before the first widget is made, and the
  // controller is handed a core whose song is already open. A failed ASSERT in SetUp keeps the
  // test body from running.
  void SetUp() override {
    testsupport::ensureQtApplication();
    ASSERT_TRUE(timelinetest::openTimelineSong(
        core, "mainui.mid", {.numerator = 3, .exponent = 2, .markers = {}, .chords = {}}))
        << core.getStrErr();
    form = std::make_unique<QWidget>();
    form->resize(1000, 600);
    // Each widget is a child of the form, so the form deletes it; the struct holds plain pointers
    // and owns nothing.
    widgets = {.syncScrollBox = new WSyncScrollBox(form.get()),
               .cmbSec = new QComboBox(form.get()),
               .tblVwSmfInfo = new QTableView(form.get()),
               .tblVwSmfInfoSec = new QTableView(form.get()),
               .tblVwSecCandi = new QTableView(form.get()),
               .mEditDiv = new QLineEdit(form.get()),
               .mEditMeter = new WClickedLabel(form.get()),
               .mEditTempo = new WClickedLabel(form.get()),
               .radiorRsetTempo = new QRadioButton(form.get())};
    widgets.syncScrollBox->resize(800, 300);
    controller = std::make_unique<mainUiCtrl>(widgets, core);
  }

  // A drag over the track row from x to x; the area it leaves.
  std::pair<u64, u64> dragArea(int from, int to) {
    TrackView* row = widgets.syncScrollBox->findChild<TrackView*>();
    EXPECT_NE(row, nullptr);
    row->resize(1000, 30);
    // Delivers one event straight to the row and returns once it is handled. The last two
    // arguments follow Qt's rule: the button that caused the event, then the buttons held after
    // it. A move is caused by no button while the left is held, and a release leaves none held.
    auto send = [row](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPointF at(x, 10);
      QMouseEvent event(type, at, row->mapToGlobal(at), button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    u64 start = 0, end = 0;
    controller->getArea(start, end);
    return {start, end};
  }

  // Members are destroyed from the bottom up: the controller goes first, then the form with its
  // widgets, and the core last, so nothing the controller was given disappears before it.
  TavirelCore core;
  std::unique_ptr<QWidget> form;
  mainUiWidgets widgets;
  std::unique_ptr<mainUiCtrl> controller;
};

TEST_F(MainUiCtrlTest, RefreshShowsDivisionMeterAndTempos) {
  controller->refreshAll(true);
  EXPECT_EQ(widgets.mEditDiv->text(), QString::number(timelinetest::kDivision));
  EXPECT_EQ(widgets.mEditMeter->text(), "3 / 4");
  EXPECT_EQ(widgets.mEditTempo->text(), QString::number(core.getEditedTempo()));
  EXPECT_EQ(widgets.radiorRsetTempo->text(), QString("MainA=%1").arg(core.getTempoMainA()));
  QScrollArea* trackCell = widgets.syncScrollBox->getScrollArea(scroolAreaMngr::kTrackRow, 0);
  ASSERT_NE(trackCell, nullptr);
  EXPECT_EQ(trackCell->widget()->minimumHeight(),
            static_cast<int>(core.getSmfWrk().getTrkList().size()) * 30);
  EXPECT_GE(widgets.tblVwSmfInfo->model()->rowCount(), 16);
}

// Sixteen tracks, each playing its own channel, under one 3/4 meter at 120 BPM.
TEST_F(MainUiCtrlTest, RefreshShowsTheSongsOwnValues) {
  std::vector<smfbytes::Track> tracks(16);
  // The denominator is given as a power of two, so 3 and 2 mean 3/4. The tempo is in microseconds
  // per quarter note: 60,000,000 / 500,000 = 120 BPM.
  tracks[0].timeSignature(0, 3, 2).tempo(0, 500000);
  for (u8 ch = 0; ch < 16; ++ch) {
    for (u64 beat = 0; beat < 12; ++beat) {
      tracks[ch].note(beat * 480, beat * 480 + 200, static_cast<u8>(48 + ch), ch);
    }
    tracks[ch].endTick = 12 * 480;
  }
  const std::string path = smfbytes::writeTemp("sixteen.mid", smfbytes::build(1, 480, tracks));
  ASSERT_EQ(core.openSmf(std::wstring(path.begin(), path.end())), kOk) << core.getStrErr();
  controller->refreshAll(true);
  EXPECT_EQ(widgets.mEditDiv->text(), "480");
  EXPECT_EQ(widgets.mEditMeter->text(), "3 / 4");
  EXPECT_EQ(widgets.mEditTempo->text(), "120");
  EXPECT_EQ(widgets.radiorRsetTempo->text(), "MainA=120");
  QScrollArea* trackCell = widgets.syncScrollBox->getScrollArea(scroolAreaMngr::kTrackRow, 0);
  ASSERT_NE(trackCell, nullptr);
  // 16 tracks of 30 pixels give 480; that this equals the division is chance.
  EXPECT_EQ(trackCell->widget()->minimumHeight(), 480);
}

TEST_F(MainUiCtrlTest, MeterTextFollowsTheStyleMeter) {
  ASSERT_EQ(core.setStyleTS({.time = 0, .numerator = 6, .denominator = 8}), kOk);
  controller->updateMeterDisplay();
  EXPECT_EQ(widgets.mEditMeter->text(), "6 / 8");
}

TEST_F(MainUiCtrlTest, SongWithoutMeterEventsShowsFourFour) {
  smfbytes::Track track;
  for (u64 beat = 0; beat < 12; ++beat) {
    track.note(beat * 480, beat * 480 + 200, 60, 0);
  }
  track.endTick = 12 * 480;
  const std::string path = smfbytes::writeTemp("nometer.mid", smfbytes::build(0, 480, {track}));
  ASSERT_EQ(core.openSmf(std::wstring(path.begin(), path.end())), kOk) << core.getStrErr();
  // A 3/4 style meter is put in place first, so the 4 / 4 below has to come from the refresh and
  // can't be what was there before.
  ASSERT_EQ(core.setStyleTS({.time = 0, .numerator = 3, .denominator = 4}), kOk);
  controller->refreshAll(true);
  EXPECT_EQ(widgets.mEditMeter->text(), "4 / 4");
  EXPECT_EQ(widgets.mEditDiv->text(), "480");
}

TEST_F(MainUiCtrlTest, TableSignalsAreRelayedAndRefreshEmitsNone) {
  std::vector<std::tuple<int, int, bool>> ticks;
  QObject::connect(controller.get(), &mainUiCtrl::signalItemChanged_TblTrk,
                   [&](int row, int column, bool on) { ticks.emplace_back(row, column, on); });
  controller->refreshAll(true);
  auto* model = static_cast<QStandardItemModel*>(widgets.tblVwSmfInfo->model());
  // The tick is flipped from whatever it was, because setting a check state an item already has
  // changes nothing in Qt and sends no signal.
  const bool wasOn = model->item(0, 0)->checkState() == Qt::Checked;
  model->item(0, 0)->setCheckState(wasOn ? Qt::Unchecked : Qt::Checked);
  controller->refreshAll(false);
  EXPECT_EQ(ticks, (std::vector<std::tuple<int, int, bool>>{{0, 0, !wasOn}}));
}

TEST_F(MainUiCtrlTest, TrackAndSectionTablesScrollTogether) {
  QScrollBar* trackBar = widgets.tblVwSmfInfo->verticalScrollBar();
  QScrollBar* sectionBar = widgets.tblVwSmfInfoSec->verticalScrollBar();
  // A scroll bar clamps its value to its range, so both get room for 40 and 7 whatever the tables
  // contain.
  trackBar->setRange(0, 100);
  sectionBar->setRange(0, 100);
  trackBar->setValue(40);
  EXPECT_EQ(sectionBar->value(), 40);
  // The link works in both directions. It comes to rest because a scroll bar set to the value it
  // already has emits nothing.
  sectionBar->setValue(7);
  EXPECT_EQ(trackBar->value(), 7);
}

TEST_F(MainUiCtrlTest, ChangeAreaTakesTheEndFlagFirst) {
  controller->refreshAll(true);
  struct Drag {
    int from;
    int to;
    bool snapsDiffer;  // a click snaps down for a start, up for an end
  };
  // A forward drag, a backward one and one of a single pixel. The first two give the same area
  // under either flag, so it is the third that would show the flags being swapped.
  for (const Drag& drag : {Drag{123, 377, false}, Drag{530, 211, false}, Drag{300, 301, true}}) {
    SCOPED_TRACE(drag.from);
    const int from = drag.from;
    const int to = drag.to;
    controller->setAreaSnap(false, true);
    const auto endSnapped = dragArea(from, to);
    // setAreaSnap takes the start flag first and changeArea the end flag, so (1, 0) here has to
    // match (false, true) above: end snapping on, start snapping off.
    controller->changeArea(1, 0);
    EXPECT_EQ(dragArea(from, to), endSnapped);
    controller->setAreaSnap(true, false);
    const auto startSnapped = dragArea(from, to);
    controller->changeArea(0, 1);
    EXPECT_EQ(dragArea(from, to), startSnapped);
    EXPECT_EQ(startSnapped != endSnapped, drag.snapsDiffer);
  }
}

// The pixels of the timeline's section rows in the magenta of the selected section's
// highlight, whatever the background it is blended over; other sections are yellow.
int highlightedPixels(WSyncScrollBox& box) {
  int count = 0;
  // findChildren also returns subclasses, and the track row is one of SectionAssignView, so both
  // rows are counted.
  for (SectionAssignView* row : box.findChildren<SectionAssignView*>()) {
    const QImage grab = testsupport::renderOnWhite(*row);
    for (int y = 0; y < grab.height(); ++y) {
      for (int x = 0; x < grab.width(); ++x) {
        const QColor c = grab.pixelColor(x, y);
        // Magenta has red and blue alike with green well below: at half strength over white it is
        // about (255, 128, 255), a gap of 127. Yellow has equal red and green, a gap of 0. The
        // condition adds 1 or 0.
        count += c.red() - c.green() > 30 && std::abs(c.red() - c.blue()) <= 4;
      }
    }
  }
  return count;
}

TEST_F(MainUiCtrlTest, SectionOutsideTheListSelectsNoName) {
  constexpr u64 kBar = 3 * timelinetest::kDivision;
  ASSERT_TRUE(timelinetest::openTimelineSong(core, "marked.mid",
                                             {.numerator = 3,
                                              .exponent = 2,
                                              .markers = {{0, "Main A"}, {4 * kBar, "Main B"}},
                                              .chords = {}}))
      << core.getStrErr();
  controller->refreshAll(true);
  controller->selectSection(0);
  EXPECT_GT(highlightedPixels(*widgets.syncScrollBox), 0) << "Main A is not highlighted";
  // Index 20 lies past the two sections. The highlight of Main A has to go, while the meter text
  // stays.
  controller->selectSection(20);
  EXPECT_EQ(highlightedPixels(*widgets.syncScrollBox), 0);
  EXPECT_EQ(widgets.mEditMeter->text(), "3 / 4");
}

}  // namespace

namespace {

// The candidate table of the real song: the marked row's "play" cell cyan, its "kind" cell light
// grey, no other row marked; row -1 clears every row.
void checkCandidateMarks(const QString& caseName) {
  testsupport::ensureQtApplication();
  TavirelCore* core = testsupport::analysedRealSong();
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Row 1 gets marked, so three rows give it an unmarked neighbour on both sides.
  ASSERT_GE(core->getCandidate().size(), 3u);
  QWidget form;
  form.resize(1200, 700);
  mainUiWidgets widgets{.syncScrollBox = new WSyncScrollBox(&form),
                        .cmbSec = new QComboBox(&form),
                        .tblVwSmfInfo = new QTableView(&form),
                        .tblVwSmfInfoSec = new QTableView(&form),
                        .tblVwSecCandi = new QTableView(&form),
                        .mEditDiv = new QLineEdit(&form),
                        .mEditMeter = new WClickedLabel(&form),
                        .mEditTempo = new WClickedLabel(&form),
                        .radiorRsetTempo = new QRadioButton(&form)};
  widgets.syncScrollBox->setGeometry(0, 0, 1200, 330);
  widgets.tblVwSmfInfo->setGeometry(0, 340, 300, 360);
  widgets.tblVwSmfInfoSec->setGeometry(300, 340, 250, 360);
  widgets.tblVwSecCandi->setGeometry(560, 340, 640, 360);
  mainUiCtrl controller(widgets, *core);
  controller.refreshAll(true);
  const int marked = 1;
  controller.onChangeIndicate_SecCandi(marked, 4, true);
  controller.onChangeIndicate_SecCandi(marked, 3, true);
  // Showing the form and running the event loop lets Qt lay out the table before its cell
  // rectangles are used and its pixels grabbed.
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::saveScreenshot(form.grab().toImage(), caseName));

  QTableView& table = *widgets.tblVwSecCandi;
  // Sampled in the cell's top right corner, clear of its left-aligned text.
  auto cellColour = [&table](const QImage& grab, int row, int column) {
    // visualRect is in viewport coordinates, which is why the viewport is grabbed and not the
    // whole table with its headers.
    const QRect cell = table.visualRect(table.model()->index(row, column));
    return grab.pixelColor(cell.right() - 3, cell.top() + 3);
  };
  const QImage grab = table.viewport()->grab().toImage();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cellColour(grab, row, 4) == QColor(Qt::cyan), row == marked);
    EXPECT_EQ(cellColour(grab, row, 3) == QColor(Qt::lightGray), row == marked);
  }
  controller.onChangeIndicate_SecCandi(-1, 3, false);
  controller.onChangeIndicate_SecCandi(-1, 4, false);
  QApplication::processEvents();
  const QImage cleared = table.viewport()->grab().toImage();
  EXPECT_NE(cellColour(cleared, marked, 4), QColor(Qt::cyan));
  EXPECT_NE(cellColour(cleared, marked, 3), QColor(Qt::lightGray));
}

TEST(MainUiCandidateMarks, PlayAndKindCellsOfOneRow) {
  checkCandidateMarks("MainUiCandidateMarks");
}

// The same in a real window on an X display.
TEST(WidgetScreensMainUi, PlayAndKindCellsOfOneRow) {
  checkCandidateMarks("WidgetScreensMainUi");
}

}  // namespace
