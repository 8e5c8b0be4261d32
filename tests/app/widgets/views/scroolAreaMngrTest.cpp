/*
 * Checks a timeline grid whose rows are painted views in a shared scroll box, steered by one
 * manager. Each test wraps a core in a Timeline, which builds the box, the section list and the
 * manager and wires them up. From there the song length sets the zoom limit, zoom and play
 * position reach the rows through the manager, and the rows' menu commands come back out as the
 * manager's signals. The last part paints an analysed song and checks the pixels against the
 * song's own events and sections.
 */
#include "app/widgets/views/scroolAreaMngr.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgChangePartAssign.h"
#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "app/widgets/views/LabelTextView.h"
#include "app/widgets/views/RulerView.h"
#include "app/widgets/views/SectionAssignView.h"
#include "app/widgets/views/TrackView.h"
#include "app/widgets/views/timelinePartNames.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"

namespace {

// A timeline grid over a facade, as the widget controller builds it.
struct Timeline {
  // setupViews makes the rows, so it runs before the calls that connect them and load their
  // sections. The box already has its size and is shown by then.
  explicit Timeline(TavirelCore& core, QSize size = QSize(591, 591)) {
    box = std::make_unique<WSyncScrollBox>();
    sections = std::make_unique<QComboBox>();
    box->resize(size);
    box->show();
    manager = std::make_unique<scroolAreaMngr>(box.get(), &core, sections.get());
    manager->setupViews();
    manager->connectSignals();
    manager->reloadSections();
  }

  // The manager is given plain pointers to the box and the combo; declared last, it is destroyed
  // first, while both still exist.
  std::unique_ptr<WSyncScrollBox> box;
  std::unique_ptr<QComboBox> sections;
  std::unique_ptr<scroolAreaMngr> manager;
};

class TimelineManager : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    // An exponent of 2 stands for a denominator of 4, so this is 4/4. The first marker sits one
    // bar in; Main A covers two bars and the fill one.
    ASSERT_TRUE(timelinetest::openTimelineSong(core, "manager.mid",
                                               {.numerator = 4,
                                                .exponent = 2,
                                                .markers = {{timelinetest::kBar, "Main A"},
                                                            {3 * timelinetest::kBar, "Fill In AA"},
                                                            {4 * timelinetest::kBar, "Main B"}},
                                                .chords = {}}));
  }

  TavirelCore core;
};

TEST_F(TimelineManager, BuildsTheFiveRowsOnceAndKeepsThemWhenBuiltAgain) {
  Timeline timeline(core);
  scroolAreaMngr& manager = *timeline.manager;
  ASSERT_NE(manager.getSectionAssignView(), nullptr);
  ASSERT_NE(manager.getRulerView(), nullptr);
  ASSERT_NE(manager.getTrackView(), nullptr);
  ASSERT_NE(manager.getChordRowView(), nullptr);
  ASSERT_NE(manager.getLabelRowView(), nullptr);
  EXPECT_NE(static_cast<SmfView*>(manager.getChordRowView()), manager.getLabelRowView());
  // The track row is no section row, though it is a kind of one.
  EXPECT_EQ(manager.getSectionAssignView()->metaObject(), &SectionAssignView::staticMetaObject);
  const int tracks = static_cast<int>(core.getSmfWrk().getTrkList().size());
  EXPECT_EQ(manager.getTrackView()->minimumHeight(), tracks * 30);
  EXPECT_EQ(manager.getTrackView()->laneHeight(), 30);
  EXPECT_EQ(timeline.box->getScrollArea(2, 0)->height(), 485);

  // A QPointer turns null when its object is deleted, so rows that were thrown away and rebuilt
  // would fail the comparison even if a new one landed at the old address.
  QPointer<TrackView> tracksRow = manager.getTrackView();
  manager.setupViews();
  EXPECT_EQ(manager.getTrackView(), tracksRow.data());

  // The type is cut to its low byte: 0x105 & 0xFF = 5, while 2 passes unchanged.
  manager.setTextRowTypes(0x105, 2);
  EXPECT_EQ(manager.getChordRowView()->labelType(), 5);
  EXPECT_EQ(manager.getLabelRowView()->labelType(), 2);
}

TEST_F(TimelineManager, SongLengthSetsTheZoomLimit) {
  Timeline timeline(core);
  scroolAreaMngr& manager = *timeline.manager;
  manager.setSongLength(100 * 960, 960);
  EXPECT_EQ(timeline.box->getHorizontalMaximum(0), 100);

  // Shorter than a beat: nothing to zoom; a beat of 0 ticks counts as one tick.
  manager.setSongLength(500, 960);
  EXPECT_EQ(timeline.box->getHorizontalMaximum(0), 1);
  manager.setSongLength(500, 0);
  EXPECT_EQ(timeline.box->getHorizontalMaximum(0), 500);

  // However long the song, the widest zoom stays within Qt's widget size.
  const TrackView& tracks = *manager.getTrackView();
  // 4800 beats of one tick would allow a zoom of 4800, but the limit has to stay lower here, as
  // the content would outgrow QWIDGETSIZE_MAX.
  manager.setSongLength(4800, 1);
  const int widest = timeline.box->getHorizontalMaximum(0);
  ASSERT_LT(widest, 4800);
  manager.syncScrollBoxHorizontalMagnificationChanged(0, widest);
  EXPECT_LE(tracks.getContentWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(tracks.minimumWidth(), tracks.getContentWidth());
  // Calling the slot directly gets past the limit. One step more must be too wide, which proves
  // the limit is the largest zoom that fits and not just a small enough one.
  manager.syncScrollBoxHorizontalMagnificationChanged(0, widest + 1);
  EXPECT_GT(static_cast<s64>(tracks.getContentWidth()), QWIDGETSIZE_MAX);
}

TEST_F(TimelineManager, ZoomKeepsEveryViewOfTheColumnInStep) {
  Timeline timeline(core);
  scroolAreaMngr& manager = *timeline.manager;
  manager.setSongLength(core.getLastTime(), timelinetest::kDivision);
  QPushButton* zoomIn = nullptr;
  for (QPushButton* button : timeline.box->findChildren<QPushButton*>()) {
    // The zoom button is found by its "offset" property being 1 and by being visible within the
    // box, which does not depend on the window itself being on screen.
    if (button->isVisibleTo(timeline.box.get()) && button->property("offset").toInt() == 1) {
      zoomIn = button;
    }
  }
  ASSERT_NE(zoomIn, nullptr);
  // Two clicks must reach 4, which fits 1, 2, 4 rather than steps of one.
  zoomIn->click();
  zoomIn->click();
  const TrackView& tracks = *manager.getTrackView();
  EXPECT_EQ(tracks.magnification(), 4);
  for (SmfView* view :
       std::vector<SmfView*>{manager.getSectionAssignView(), manager.getRulerView(),
                             manager.getChordRowView(), manager.getLabelRowView()}) {
    EXPECT_EQ(view->magnification(), 4);
    EXPECT_EQ(view->tickToX(timelinetest::kBar), tracks.tickToX(timelinetest::kBar));
    EXPECT_EQ(view->minimumWidth(), tracks.getContentWidth());
  }
  // At its maximum the bar shows the last page, whose right edge is the end of the content:
  // content width minus one page.
  EXPECT_EQ(timeline.box->getHorizontalScrollBar(0)->maximum(),
            tracks.getContentWidth() - timeline.box->getHorizontalScrollBar(0)->pageStep());
}

TEST_F(TimelineManager, PlayPositionScrollsIntoViewWhenAutoScrollIsOn) {
  Timeline timeline(core, QSize(500, 591));
  scroolAreaMngr& manager = *timeline.manager;
  QScrollBar& bar = *timeline.box->getHorizontalScrollBar(0);
  // A page of 500 pixels.
  timeline.box->resize(500 + timeline.box->getVerticalScrollBar(0)->sizeHint().width(), 591);
  manager.setSongLength(core.getLastTime(), timelinetest::kDivision);
  manager.syncScrollBoxHorizontalMagnificationChanged(0, 8);
  // The box was widened by the vertical bar's hint, so 500 pixels are really visible; the numbers
  // in the steps below count on that page.
  ASSERT_EQ(bar.pageStep(), 500);
  const TrackView& tracks = *manager.getTrackView();
  ASSERT_GT(tracks.getContentWidth(), 2000);
  // Going from x to a tick and back need not give the same x, so the third step below converts its
  // expected value the same way.
  const auto tickAtX = [&](int x) { return static_cast<u64>(tracks.xToTick(x)); };

  // With a page of 500, a play line at x 500 is just off a view that starts at 0, so the view
  // moves to 450 and the line lands 50 from the left. A view at 450 covers 450 to 949, so 700
  // stays. Going back from 1500, the line is put 450 from the left: about 700 - 450 = 250. For x
  // 100 that would be -350, which is held at 0.
  const struct {
    const char* name;
    int value;   // scroll value before
    int playX;   // x of the new play position
    int expect;  // scroll value after
  } steps[] = {{"reaching the right edge moves 450", 0, 500, 450},
               {"inside the page stays", 450, 700, 450},
               {"back before the page shows it 450 from the left", 1500, 700,
                tracks.tickToX(tickAtX(700)) - 450},
               {"or at the start", 1500, 100, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    bar.setValue(s.value);
    manager.setLocation(tickAtX(s.playX));
    EXPECT_EQ(bar.value(), s.expect);
    EXPECT_EQ(timeline.box->getScrollArea(2, 0)->horizontalScrollBar()->value(), s.expect);
    EXPECT_EQ(timeline.box->getScrollArea(0, 0)->horizontalScrollBar()->value(), s.expect);
  }
  EXPECT_EQ(manager.getLocation(), tickAtX(100));
  EXPECT_EQ(manager.getSectionAssignView()->currentTime(), tickAtX(100));

  // Turns automatic scrolling off. X 900 is outside the page from 0 to 499 and would scroll it
  // otherwise; the position itself still has to be stored.
  core.getConfig().sys[8] = 0;
  bar.setValue(0);
  manager.setLocation(tickAtX(900));
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(manager.getLocation(), tickAtX(900));
}

TEST_F(TimelineManager, TheAreaReachesTheMainWindowAfterThePlayLineMoved) {
  Timeline timeline(core);
  scroolAreaMngr& manager = *timeline.manager;
  std::vector<std::string> seen;
  // The slot notes the play position at the moment the signal arrives, so the text "at 100" proves
  // the line had already moved to the start of the area.
  QObject::connect(&manager, &scroolAreaMngr::signalsChangeArea, [&](int start, int end) {
    seen.push_back(std::to_string(start) + " " + std::to_string(end) + " at " +
                   std::to_string(manager.getLocation()));
  });
  manager.onChangeArea(100, 4000);
  EXPECT_EQ(seen, std::vector<std::string>{"100 4000 at 100"});

  manager.setArea(3840, 7680);
  u64 start = 0, end = 0;
  manager.getArea(start, end);
  EXPECT_EQ(start, 3840u);
  EXPECT_EQ(end, 7680u);
  manager.getSectionAssignView()->getArea(start, end);
  EXPECT_EQ(end, 7680u);
}

// Both rows' menus end at the main window: the section row's no less than the track row's.
TEST_F(TimelineManager, CommandsOfBothRowsAreRelayed) {
  Timeline timeline(core);
  scroolAreaMngr& manager = *timeline.manager;
  manager.setSongLength(core.getLastTime(), timelinetest::kDivision);
  // One list takes what all three signals deliver, in order. The area listener is there to show
  // that right presses leave the area alone: no "area" entry is expected.
  std::vector<std::string> relayed;
  QObject::connect(&manager, &scroolAreaMngr::signalsClearSection,
                   [&](int s) { relayed.push_back("clear " + std::to_string(s)); });
  QObject::connect(&manager, &scroolAreaMngr::signalsChangePartAssign, [&](int s, int t, int p) {
    relayed.push_back("part " + std::to_string(s) + " " + std::to_string(t) + " " +
                      std::to_string(p));
  });
  QObject::connect(&manager, &scroolAreaMngr::signalsChangeArea, [&](int a, int b) {
    relayed.push_back("area " + std::to_string(a) + " " + std::to_string(b));
  });
  const auto rightPress = [](SectionAssignView& row, u64 tick, int y) {
    const QPointF at(row.tickToX(tick), y);
    QMouseEvent press(QEvent::MouseButtonPress, at, row.mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &press);
  };
  for (SectionAssignView* row :
       {manager.getSectionAssignView(), static_cast<SectionAssignView*>(manager.getTrackView())}) {
    rightPress(*row, timelinetest::kBar + 500, 10);
    // The answerer is made before the trigger because trigger does not return while the modal
    // dialog is open.
    testsupport::ModalAnswerer accept(
        [](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    row->action(SectionAssignView::kClearSection)->trigger();
  }
  // y 100 falls in lane 100 / 30 = 3, the track number in "part 0 3 10"; the tick lies 500 past
  // the start of Main A, section 0.
  rightPress(*manager.getTrackView(), timelinetest::kBar + 500, 100);
  testsupport::ModalAnswerer bass([](QWidget* modal) {
    auto* dialog = qobject_cast<dlgChangePartAssign*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->cmbPart1->setCurrentIndex(dialog->cmbPart1->findText("Bass"));
    dialog->accept();
  });
  manager.getTrackView()->action(SectionAssignView::kChangePartAssign)->trigger();
  EXPECT_EQ(relayed, (std::vector<std::string>{"clear 0", "clear 0", "part 0 3 10"}));
}

// --- The real song ---

bool hasNotes(const CTrk& track) {
  for (const CEvnt* event : track.getEvntList()) {
    u8 status = 0, note = 0, velocity = 0, unused = 0;
    event->getStatus(status);
    event->getPost(note, velocity, unused, unused);
    // A note-on with velocity 0 ends a note in MIDI, so it does not count as one.
    if (status == 0x90 && velocity > 0) return true;
  }
  return false;
}

// Every fill of the track row leaves green at full; only notes and lines darken it.
bool isNotePixel(const QColor& c) {
  return c.green() < 236;
}
// The section fill at half opacity over the row's background.
bool isSectionFill(const QColor& c) {
  return c.red() >= 240 && c.green() >= 240 && c.blue() <= 175;
}

void checkRealSongGrabs(const char* caseName) {
  TavirelCore* core = testsupport::analysedRealSong();
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  Timeline timeline(*core);
  scroolAreaMngr& manager = *timeline.manager;
  manager.setSongLength(core->getLastTime(), core->getInfoSmf().master.division);
  QApplication::processEvents();
  ASSERT_TRUE(testsupport::saveScreenshot(timeline.box->grab().toImage(), caseName));

  // The track row: notes exactly in the lanes of tracks that have them.
  TrackView& tracks = *manager.getTrackView();
  const QImage trackGrab = tracks.grab().toImage();
  // Part names are painted dark in the lanes and would pass for notes, so their boxes are left out
  // of the search.
  std::vector<QRect> excluded;
  const QFontMetrics metrics(tracks.font());
  for (const PartArea& area : tracks.partAreas()) {
    const int index = area.part - kFirstStylePart;
    if (index < 0 || index >= static_cast<int>(kTimelinePartName.size())) continue;
    // boundingRect is relative to the start of the text's baseline, so it is moved there: for lane
    // 2 the baseline is at 2 * 30 + 14 = 74. The box then grows by 2 on all sides to take in soft
    // edges.
    excluded.push_back(metrics.boundingRect(kTimelinePartName[static_cast<size_t>(index)])
                           .translated(tracks.tickToX(area.start) + 2, area.track * 30 + 14)
                           .adjusted(-2, -2, 2, 2));
  }
  std::vector<int> lineColumns = {tracks.getCurrentX()};
  for (const SectionArea& area : tracks.sectionAreas()) {
    lineColumns.push_back(tracks.tickToX(area.start));
    lineColumns.push_back(tracks.tickToX(area.end));
  }
  const CSmf& song = core->getSmfWrk();
  const int right = tracks.getContentWidth();
  int lanesWithNotes = 0;
  for (int lane = 0; lane < static_cast<int>(song.getTrkList().size()); ++lane) {
    bool found = false;
    // Searches the inside of the lane, away from its borders: lane 1 covers y 31 to 57. Both loops
    // stop at the first note pixel.
    for (int y = lane * 30 + 1; y < lane * 30 + 28 && !found; ++y) {
      for (int x = 3; x < right && !found; ++x) {
        if (std::find(lineColumns.begin(), lineColumns.end(), x) != lineColumns.end()) continue;
        bool inLabel = false;
        for (const QRect& r : excluded) inLabel = inLabel || r.contains(x, y);
        found = !inLabel && isNotePixel(trackGrab.pixelColor(x, y));
      }
    }
    const bool notes = hasNotes(*song.getTrk(static_cast<u64>(lane)));
    // Checked both ways: a lane with notes must show some and a silent lane must show none.
    EXPECT_EQ(found, notes) << "lane " << lane;
    lanesWithNotes += notes;
  }
  // Keeps the comparison from passing on a song with hardly any notes.
  EXPECT_GT(lanesWithNotes, 2);

  // The section row: the fill inside every section's span and nowhere else.
  SectionAssignView& sections = *manager.getSectionAssignView();
  const QImage sectionGrab = sections.grab().toImage();
  ASSERT_FALSE(sections.sectionAreas().empty());
  std::vector<bool> inside(static_cast<size_t>(sectionGrab.width()), false);
  for (const SectionArea& area : sections.sectionAreas()) {
    const int x1 = sections.tickToX(area.start), x2 = sections.tickToX(area.end);
    // The fill stops short of the end: for borders at 100 and 200, columns 100 to 197 count as
    // inside, and 198 and 199 must be unfilled unless another section covers them.
    for (int x = x1; x <= x2 - 3 && x < sectionGrab.width(); ++x) {
      inside[static_cast<size_t>(x)] = true;
    }
  }
  for (int x = 1; x < sectionGrab.width() - 1; ++x) {
    if (std::find(lineColumns.begin(), lineColumns.end(), x) != lineColumns.end()) continue;
    EXPECT_EQ(isSectionFill(sectionGrab.pixelColor(x, 2)), inside[static_cast<size_t>(x)])
        << "x " << x;
  }
}

TEST(TimelineRealSong, TrackLanesAndSectionsShowTheAnalysedSong) {
  testsupport::ensureQtApplication();
  checkRealSongGrabs("TimelineRealSong");
}

// The same in a real window on an X display.
TEST(WidgetScreensTimeline, TrackLanesAndSectionsShowTheAnalysedSong) {
  testsupport::ensureQtApplication();
  checkRealSongGrabs("WidgetScreensTimeline");
}

}  // namespace
