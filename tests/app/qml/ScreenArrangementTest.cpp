#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMargins>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QVariant>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/qml/IntSettingsIF.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SelectedSectionIF.h"
#include "app/qml/TimelineGeometryIF.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakePlayerHost.h"

namespace {

// A timeline whose page width and song extent the tests set; ticks map 1:1 to pixels.
class FakeTimeline : public TimelineGeometryIF {
 public:
  int maxTick() const override { return maxTicks; }
  int visibleTicks() const override { return visible; }
  int viewWidth() const override { return 1252; }
  int pianoRollWidth() const override { return rollWidth; }
  int timeToX(int time) const override { return time; }
  int measureToX(int inMeasure) const override { return inMeasure * barWidth; }

  int maxTicks = 0;
  int visible = 0;
  int rollWidth = 1252;
  int barWidth = 200;
};

class FakeSections : public SelectedSectionIF {
 public:
  int selectedSectionId() const override { return selected; }
  int sectionStartTick(int section) override { return 1000 * section; }
  int sectionEndTick(int section) override { return 1000 * section + 960; }
  int selected = -1;
};

class FakeSettings : public IntSettingsIF {
 public:
  bool getInt(const QString& key, int* out) override {
    auto found = values.find(key.toStdString());
    if (found == values.end()) return false;
    *out = found->second;
    return true;
  }
  bool setInt(const QString& key, int value) override {
    values[key.toStdString()] = value;
    writes.push_back({key.toStdString()});
    return true;
  }
  bool setInts(const std::vector<IntEntry>& entries) override {
    std::vector<std::string> keys;
    for (const IntEntry& entry : entries) {
      values[entry.key.toStdString()] = entry.value;
      keys.push_back(entry.key.toStdString());
    }
    writes.push_back(keys);
    return true;
  }
  std::map<std::string, int> values;
  std::vector<std::vector<std::string>> writes;  // the keys of each write, in order
};

class RecordingOwner : public ScreenArrangement::Notification {
 public:
  void notifyUiStatus(int uiStatus) override { statuses.push_back(uiStatus); }
  MainWindowPlace mainWindowPlace() const override { return place; }
  QMargins separateWindowFrame(const QString& objectName) const override {
    auto found = frames.find(objectName.toStdString());
    return found != frames.end() ? found->second : QMargins();
  }
  std::vector<int> statuses;
  MainWindowPlace place;
  std::map<std::string, QMargins> frames;  // by window, as the manager framed it when shown
};

class ScreenArrangementTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  // Writes "name=value" each time the signal fires, the value read at that moment.
  void record(void (ScreenArrangement::*signal)(), std::string name, std::function<int()> value) {
    QObject::connect(&screen_, signal,
                     [this, name, value] { log_.push_back(name + "=" + std::to_string(value())); });
  }
  void recordScroll() {
    QObject::connect(&screen_, &ScreenArrangement::scrollPositionChanged,
                     [this] { ++scrollSignals_; });
  }

  FakeTimeline timeline_;
  FakeSections sections_;
  FakeSettings settings_;
  RecordingOwner owner_;
  ScreenArrangement screen_{&timeline_, &sections_, &owner_, &settings_};
  std::vector<std::string> log_;
  int scrollSignals_ = 0;
};

TEST_F(ScreenArrangementTest, UiStatusIsTheNewestPushedAndZeroPopsIt) {
  record(&ScreenArrangement::uiStatusChanged, "ui", [this] { return screen_.uiStatus(); });
  for (int status : {3, 5, 0, 0, 0}) screen_.setUiStatus(status);
  EXPECT_EQ(log_, (std::vector<std::string>{"ui=3", "ui=5", "ui=3", "ui=0", "ui=0"}));
  EXPECT_EQ(owner_.statuses, (std::vector<int>{3, 5, 3, 0, 0}));
}

struct ModalCase {
  const char* name;
  std::vector<std::pair<int, int>> steps;  // {view, 0} opens, {-1, 0} closes
  std::vector<std::string> expected;
  int modalViewID;
};

class ModalViewTest : public ScreenArrangementTest,
                      public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalViewTest, HidesTheOpenPanelBeforeShowingTheNext) {
  record(&ScreenArrangement::leftStackViewVisibleChanged, "left",
         [this] { return screen_.leftStackViewVisible(); });
  record(&ScreenArrangement::rightStackViewVisibleChanged, "right",
         [this] { return screen_.rightStackViewVisible(); });
  // QML reads the id when a stack flag changes: it must already be the new one then.
  QObject::connect(&screen_, &ScreenArrangement::leftStackViewVisibleChanged, [this] {
    if (screen_.leftStackViewVisible())
      log_.push_back("id=" + std::to_string(screen_.modalViewID()));
  });
  QObject::connect(&screen_, &ScreenArrangement::modalViewIDChanged,
                   [this] { log_.push_back("modalViewIDChanged"); });
  for (const auto& [view, option] : GetParam().steps) {
    if (view < 0) {
      screen_.closeStyModalView();
    } else {
      screen_.openStyModalView(view, option);
    }
  }
  EXPECT_EQ(log_, GetParam().expected);
  EXPECT_EQ(screen_.modalViewID(), GetParam().modalViewID);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ModalViewTest,
    testing::Values(
        ModalCase{.name = "SettingsOpen",
                  .steps = {{2, 0}},
                  .expected = {"left=1", "id=2"},
                  .modalViewID = 2},
        ModalCase{.name = "SettingsAfterMidi",
                  .steps = {{1, 0}, {2, 0}},
                  .expected = {"left=1", "id=1", "left=0", "left=1", "id=2"},
                  .modalViewID = 2},
        ModalCase{.name = "ExportThenNone",
                  .steps = {{3, 0}, {0, 0}},
                  .expected = {"right=1", "right=0"},
                  .modalViewID = 0},
        ModalCase{.name = "ExportAfterMidi",
                  .steps = {{1, 0}, {3, 0}},
                  .expected = {"left=1", "id=1", "left=0", "right=1"},
                  .modalViewID = 3},
        ModalCase{.name = "SettingsClosed",
                  .steps = {{2, 0}, {-1, 0}},
                  .expected = {"left=1", "id=2", "left=0"},
                  .modalViewID = 0},
        ModalCase{
            .name = "CloseWithNothingOpen", .steps = {{-1, 0}}, .expected = {}, .modalViewID = 0},
        ModalCase{
            .name = "UnknownViewOnlyStored", .steps = {{5, 0}}, .expected = {}, .modalViewID = 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenArrangementTest, WithoutARangeThePageStaysWholeAndAStepGoesToAnEnd) {
  recordScroll();
  screen_.setScrollPosition(0.5);
  EXPECT_EQ(screen_.pageBegX(), 0);
  EXPECT_EQ(screen_.pageEndX(), 1252);
  screen_.pageUp(0.1);
  EXPECT_EQ(screen_.scrollPosition(), 1.0);
  screen_.pageDown(0.1);
  EXPECT_EQ(screen_.scrollPosition(), 0.0);
  const int signalsBefore = scrollSignals_;
  screen_.scrollToTick(5000);
  EXPECT_EQ(scrollSignals_, signalsBefore);
  EXPECT_EQ(screen_.scrollPosition(), 0.0);
}

TEST_F(ScreenArrangementTest, ScrollPositionIsClampedAndStillAnnouncedAtTheEnd) {
  timeline_.rollWidth = 2504;
  recordScroll();
  screen_.setScrollPosition(0.5);
  EXPECT_EQ(screen_.pageBegX(), 626);
  EXPECT_EQ(screen_.pageEndX(), 1878);
  screen_.setScrollPosition(1.5);
  screen_.setScrollPosition(1.5);
  EXPECT_EQ(screen_.scrollPosition(), 1.0);
  EXPECT_EQ(screen_.pageBegX(), 1252);
  EXPECT_EQ(scrollSignals_, 3);
  screen_.setScrollPosition(1.0);
  EXPECT_EQ(scrollSignals_, 3);
  // What a scroll view without range reports: the song's start, not an undefined page.
  screen_.setScrollPosition(std::nan(""));
  EXPECT_EQ(screen_.scrollPosition(), 0.0);
  EXPECT_EQ(screen_.pageBegX(), 0);
}

TEST_F(ScreenArrangementTest, ScrollFromTicks) {
  timeline_.rollWidth = 2504;
  timeline_.maxTicks = 10000;
  timeline_.visible = 5000;
  screen_.setBaseTick(2500);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.5);
  screen_.setBaseTick(20000);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 1.0);
  screen_.setPositionFromTick(1000);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.1);
  EXPECT_EQ(screen_.pageBegX(), 125);
  timeline_.visible = 10000;
  screen_.setBaseTick(2500);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.0);
  timeline_.maxTicks = 0;
  screen_.setPositionFromTick(2500);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.0);
}

// The song's end lies short of the content's end (ticks per pixel are rounded up, the last zoom
// step scales by the first bar). Once it lies more than a page short, a tick's share of the song
// put the page after the tick, every tick but the first: a zoom step showed neither the play
// start nor its cursor. The tick then stands as far into the page as it stands in the song.
TEST_F(ScreenArrangementTest, APositionFromATickShowsTheTick) {
  // An 18-bar song at zoom 4: its end at 17554, the content 20032 wide.
  timeline_.rollWidth = 20032;
  timeline_.maxTicks = 17554;
  const int range = timeline_.rollWidth - 1252;
  for (int tick : {0, 2000, 14043, 17554}) {
    screen_.setPositionFromTick(tick);
    EXPECT_LE(screen_.pageBegX(), tick) << tick;
    EXPECT_GE(screen_.pageEndX(), tick) << tick;
    EXPECT_DOUBLE_EQ(screen_.scrollPosition(), (tick - 1252.0 * tick / 17554) / range) << tick;
  }
}

TEST_F(ScreenArrangementTest, FollowingThePlayPositionScrollsOnlyWhenItLeavesThePage) {
  timeline_.rollWidth = 2504;
  recordScroll();
  screen_.scrollToTick(1000);
  EXPECT_EQ(scrollSignals_, 0);
  // Half a bar of lead before the position: (1600 - 200 / 2) / 1252.
  screen_.scrollToTick(1600);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 1500.0 / 1252);
  EXPECT_EQ(scrollSignals_, 1);
}

// Past the zoom step where one bar fills the page (a short song's steps 5 to 7), half a bar of
// lead put the followed position past the page's right edge at every report, so the playing
// cursor was never on the page. The lead is at most half the page.
TEST_F(ScreenArrangementTest, FollowingAPositionInABarWiderThanThePageShowsIt) {
  timeline_.rollWidth = 73728;
  timeline_.barWidth = 4096;
  screen_.scrollToTick(5674);
  // Half a page before it, where the page's start then lies once the view takes the position.
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), (5674.0 - 626) / (73728 - 1252));
}

TEST_F(ScreenArrangementTest, APageLockHoldsThePointerAndThePage) {
  timeline_.rollWidth = 2504;
  screen_.setScrollPosition(0.5);
  screen_.setPageLockOn(true);
  recordScroll();
  EXPECT_EQ(screen_.limitPosition(100), 626);
  EXPECT_EQ(screen_.limitPosition(2000), 1878);
  EXPECT_EQ(screen_.limitPosition(700), 700);
  screen_.pageScrollIfNeeded(2000, 0.1);
  screen_.scrollToTick(2400);
  EXPECT_EQ(scrollSignals_, 0);
  screen_.setPageLockOn(false);
  EXPECT_EQ(screen_.limitPosition(100), 100);
  screen_.pageScrollIfNeeded(2000, 0.1);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.6);
  screen_.pageScrollIfNeeded(100, 0.1);
  EXPECT_DOUBLE_EQ(screen_.scrollPosition(), 0.5);
}

TEST_F(ScreenArrangementTest, TheSelectedSectionGivesTheSelection) {
  sections_.selected = 3;
  screen_.storeScrollPosition(1.7);
  screen_.updateForSection();
  EXPECT_EQ(screen_.selectBegTime(), 3000);
  EXPECT_EQ(screen_.selectEndTime(), 3960);
  EXPECT_EQ(screen_.scrollPosition(), 1.0);
  // A style without sections selects -1: no record before the first is read.
  sections_.selected = -1;
  screen_.updateForSection();
  EXPECT_EQ(screen_.selectBegTime(), 0);
  EXPECT_EQ(screen_.selectEndTime(), 0);
}

TEST_F(ScreenArrangementTest, ModeChangesAreLoggedEvenWhenTheModeStays) {
  testsupport::FakePlayerWindow window;
  g_playerWindow = &window;
  int modeSignals = 0;
  QObject::connect(&screen_, &ScreenArrangement::ftModeChanged, [&] { ++modeSignals; });
  screen_.setFtMode(1);
  screen_.setFtMode(1);
  screen_.setFtMode(0);
  g_playerWindow = nullptr;
  EXPECT_EQ(modeSignals, 2);
  std::vector<std::string> events;
  for (const auto& event : window.events) {
    events.push_back(event.name + " " + event.keys.front() + "=" + event.values.front());
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"change_mode_edit Method=ScreenArrangement::setFtMode",
                                      "change_mode_edit Method=ScreenArrangement::setFtMode",
                                      "change_mode_easy Method=ScreenArrangement::setFtMode"}));
}

TEST_F(ScreenArrangementTest, MaximumWidthsFollowTheDisplayBelowTheTitleBar) {
  screen_.setVirtualScreenSize(QRect(0, 0, 1440, 900));
  screen_.updateChordPaletteMaxWidth();
  screen_.updateDetailEditMaxWidth();
  EXPECT_EQ(screen_.chordPaletteWindowMaxWidth(), 654);
  EXPECT_EQ(screen_.detailEditWindowMaxWidth(), 1425);
  screen_.setVirtualScreenSize(QRect(0, 0, 800, 600));
  screen_.updateChordPaletteMaxWidth();
  screen_.updateDetailEditMaxWidth();
  EXPECT_EQ(screen_.chordPaletteWindowMaxWidth(), 481);
  EXPECT_EQ(screen_.detailEditWindowMaxWidth(), 800);
}

TEST_F(ScreenArrangementTest, GeometryIsKeptInTheSettingsAndMissingKeysLeaveIt) {
  settings_.values["chordPaletteWindowX"] = 40;
  settings_.values["chordPaletteWindowWidth"] = 500;
  int widthSignals = 0;
  QObject::connect(&screen_, &ScreenArrangement::chordPaletteWindowWidthChanged,
                   [&] { ++widthSignals; });
  screen_.loadChordPaletteGeometry();
  screen_.loadDetailEditGeometry();
  EXPECT_EQ(screen_.chordPaletteWindowX(), 40);
  EXPECT_EQ(screen_.chordPaletteWindowY(), 0);
  EXPECT_EQ(screen_.chordPaletteWindowWidth(), 500);
  EXPECT_EQ(screen_.detailEditWindowWidth(), 1180);
  EXPECT_EQ(widthSignals, 0);
  // A place the program wrote, with no window's report of a user's move, is not the user's.
  screen_.setDetailEditWindowY(70);
  screen_.saveWindowGeometry();
  EXPECT_TRUE(settings_.writes.empty());
}

TEST_F(ScreenArrangementTest, AScreenChangeRereadsOnlyTheNamedWindowsDisplay) {
  const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect stale(5000, 5000, 10, 10);
  struct Case {
    int windowId;
    bool chordPaletteReread = false;
    bool detailEditReread = false;
  };
  for (const Case& one : {Case{.windowId = 1, .chordPaletteReread = true},
                          Case{.windowId = 2, .detailEditReread = true},
                          Case{.windowId = 0, .chordPaletteReread = true, .detailEditReread = true},
                          Case{.windowId = 3}}) {
    screen_.setVirtualScreenSize(stale);
    // A point on no screen falls back to the primary one.
    screen_.setChordPaletteCurrentDisplay(-99999, -99999);
    screen_.setDetailEditCurrentDisplay(primary.center().x(), primary.center().y());
    screen_.screenChanged(one.windowId);
    EXPECT_EQ(screen_.chordPaletteDisplayRect(), one.chordPaletteReread ? primary : stale)
        << "window " << one.windowId;
    EXPECT_EQ(screen_.detailEditDisplayRect(), one.detailEditReread ? primary : stale)
        << "window " << one.windowId;
  }
}

struct FitCase {
  const char* name;
  QRect display;
  int x, y, width;
  std::vector<int> placed;  // x, y, width handed to the window
};

class SceneRootTest : public ScreenArrangementTest {
 protected:
  // The root the scene would be: it records what it is asked to place.
  std::unique_ptr<QObject> makeRoot() {
    QQmlComponent component(&engine_);
    component.setData(
        "import QtQuick\n"
        "QtObject {\n"
        "  property var placed: []\n"
        "  property var detailPlaced: []\n"
        "  function setChordPaletteGeometry(x, y, width) { placed = [x, y, width] }\n"
        "  function setDetailEditGeometry(x, y, width) { detailPlaced = [x, y, width] }\n"
        "}\n",
        QUrl());
    if (!component.isReady()) ADD_FAILURE() << component.errorString().toStdString();
    return std::unique_ptr<QObject>(component.create());
  }
  static std::vector<int> placedBy(const QObject& root, const char* property) {
    std::vector<int> placed;
    for (const QVariant& value : root.property(property).toList()) placed.push_back(value.toInt());
    return placed;
  }
  QQmlEngine engine_;
};

class WindowFitTest : public SceneRootTest, public testing::WithParamInterface<FitCase> {};

TEST_P(WindowFitTest, ChordPaletteStaysOnItsDisplay) {
  std::unique_ptr<QObject> root = makeRoot();
  ASSERT_NE(root, nullptr);
  screen_.setQmlRoot(root.get());
  screen_.setVirtualScreenSize(GetParam().display);
  screen_.setChordPaletteWindowX(GetParam().x);
  screen_.setChordPaletteWindowY(GetParam().y);
  screen_.setChordPaletteWindowWidth(GetParam().width);
  screen_.fitChordPaletteGeometryToDesctop();
  EXPECT_EQ(placedBy(*root, "placed"), GetParam().placed);
}

// With no place of their own the separate windows start beside the main window, on its display,
// and are told so; a place the settings hold is kept, and once one is saved it holds.
TEST_F(SceneRootTest, WindowsWithoutAStoredPlaceStartBesideTheMainWindow) {
  std::unique_ptr<QObject> root = makeRoot();
  ASSERT_NE(root, nullptr);
  screen_.setQmlRoot(root.get());
  screen_.setTitlebarHeight(30);
  screen_.setVirtualScreenSize(QRect(0, 0, 800, 600));
  owner_.place = {.available = QRect(1920, 0, 1920, 1050),
                  .frame = QRect(2000, 100, 640, 670),
                  .frameMargins = {},
                  .sectionArea = QRect(2144, 272, 480, 300)};
  record(&ScreenArrangement::chordPaletteWindowXChanged, "x",
         [&] { return screen_.chordPaletteWindowX(); });
  screen_.loadChordPaletteGeometry();
  screen_.setDefaultChordPaletteGeometry();
  EXPECT_EQ(placedBy(*root, "placed"), (std::vector<int>{2640, 130, 436}));
  EXPECT_EQ(log_, std::vector<std::string>{"x=2640"});
  EXPECT_EQ(screen_.chordPaletteDisplayRect(), owner_.place.available);

  settings_.values["detailEditWindowX"] = 50;
  settings_.values["detailEditWindowY"] = 60;
  screen_.loadDetailEditGeometry();
  screen_.setDefaultDetailEditGeometry();
  EXPECT_TRUE(placedBy(*root, "detailPlaced").empty());
  EXPECT_EQ(screen_.detailEditWindowX(), 50);

  // Chosen by the program, the place is chosen again beside the main window where it is now.
  screen_.saveWindowGeometry();
  owner_.place.frame.translate(-80, 0);
  owner_.place.sectionArea.translate(-80, 0);
  screen_.loadChordPaletteGeometry();
  screen_.setDefaultChordPaletteGeometry();
  EXPECT_EQ(screen_.chordPaletteWindowX(), 2560);
}

// The windows as the scene raises and shows them, on a desktop whose main window shows the easy
// page at its left.
class SeparateWindowPlaceTest : public SceneRootTest {
 protected:
  void SetUp() override {
    root_ = makeRoot();
    ASSERT_NE(root_, nullptr);
    screen_.setQmlRoot(root_.get());
    screen_.setTitlebarHeight(30);
    screen_.setVirtualScreenSize(QRect(0, 0, 1920, 1050));
    owner_.place = {.available = QRect(0, 0, 1920, 1050),
                    .frame = QRect(0, 0, 640, 670),
                    .frameMargins = {},
                    .sectionArea = QRect(144, 172, 480, 300)};
  }
  // As main_2.qml raises a window; the window, shown, reports the place it was handed.
  void raisePalette() {
    screen_.loadChordPaletteGeometry();
    screen_.fitChordPaletteGeometryToDesctop();
    screen_.setDefaultChordPaletteGeometry();
    const std::vector<int> at = placedBy(*root_, "placed");
    ASSERT_EQ(at.size(), 3u);
    screen_.reportChordPaletteGeometry(true, at[0], at[1], at[2]);
  }
  void raiseDetailEdit() {
    screen_.loadDetailEditGeometry();
    screen_.fitDetailEditGeometryToDesctop();
    screen_.setDefaultDetailEditGeometry();
    const std::vector<int> at = placedBy(*root_, "detailPlaced");
    ASSERT_EQ(at.size(), 3u);
    screen_.reportDetailEditGeometry(true, at[0], at[1], at[2]);
  }
  [[nodiscard]] bool settled() {
    return QTest::qWaitFor([&] { return !screen_.windowPlacesSettling(); }, 10000);
  }
  std::unique_ptr<QObject> root_;
};

// Every move the palette reported used to write both windows' places, the detail-edit window's
// never shown among them, and the quit wrote them again: from then on no place was chosen anew.
TEST_F(SeparateWindowPlaceTest, ThePlacesTheProgramChoseAreNotStored) {
  raisePalette();
  EXPECT_EQ(placedBy(*root_, "placed"), (std::vector<int>{640, 30, 436}));
  // The window manager answers with a place a pixel off.
  screen_.reportChordPaletteGeometry(true, 641, 30, 436);
  screen_.saveWindowGeometry();
  ASSERT_TRUE(settled());
  screen_.reportChordPaletteGeometry(false, 641, 30, 436);
  // The edit screen fills the display: raised again, the palette goes where it is clear.
  owner_.place.frame = QRect(0, 0, 1600, 925);
  owner_.place.sectionArea = QRect(80, 150, 1500, 40);
  raisePalette();
  EXPECT_EQ(placedBy(*root_, "placed"), (std::vector<int>{1484, 534, 436}));
  ASSERT_TRUE(settled());
  screen_.saveChordPaletteGeometry();
  screen_.saveWindowGeometry();
  EXPECT_TRUE(settings_.writes.empty());
  EXPECT_TRUE(settings_.values.empty());
}

// A user's drag is stored once it ends, its three keys in one write, and holds from then on.
TEST_F(SeparateWindowPlaceTest, AMoveOfTheUsersIsStoredOnceAndWins) {
  raisePalette();
  ASSERT_TRUE(settled());
  for (int step = 1; step <= 100; ++step) {
    screen_.reportChordPaletteGeometry(true, 640 + 3 * step, 30 + step, 436);
  }
  EXPECT_EQ(screen_.chordPaletteWindowX(), 940);
  EXPECT_TRUE(settings_.writes.empty()) << "written while it moves";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !settings_.writes.empty(); }, 10000));
  ASSERT_TRUE(settled());
  EXPECT_EQ(settings_.writes,
            (std::vector<std::vector<std::string>>{
                {"chordPaletteWindowX", "chordPaletteWindowY", "chordPaletteWindowWidth"}}));
  EXPECT_EQ(settings_.values, (std::map<std::string, int>{{"chordPaletteWindowWidth", 436},
                                                          {"chordPaletteWindowX", 940},
                                                          {"chordPaletteWindowY", 130}}));
  owner_.place.frame = QRect(0, 0, 1600, 925);
  raisePalette();
  EXPECT_EQ(placedBy(*root_, "placed"), (std::vector<int>{940, 130, 436}));
  screen_.saveWindowGeometry();
  EXPECT_EQ(settings_.writes.size(), 1u);
}

// Raised, closed or quit before a drag settles, the window keeps the user's place: a raise
// would otherwise choose the program's place over it.
TEST_F(SeparateWindowPlaceTest, AMoveStillSettlingIsStoredBeforeItIsLost) {
  raisePalette();
  raiseDetailEdit();
  ASSERT_TRUE(settled());
  screen_.reportChordPaletteGeometry(true, 900, 100, 436);
  raisePalette();
  EXPECT_EQ(placedBy(*root_, "placed"), (std::vector<int>{900, 100, 436}));
  screen_.reportDetailEditGeometry(true, 300, 200, 1000);
  screen_.saveDetailEditGeometry();
  ASSERT_TRUE(settled());
  screen_.reportChordPaletteGeometry(true, 950, 120, 436);
  screen_.reportDetailEditGeometry(true, 310, 210, 1000);
  screen_.saveWindowGeometry();
  EXPECT_EQ(settings_.writes,
            (std::vector<std::vector<std::string>>{
                {"chordPaletteWindowX", "chordPaletteWindowY", "chordPaletteWindowWidth"},
                {"detailEditWindowX", "detailEditWindowY", "detailEditWindowWidth"},
                {"chordPaletteWindowX", "chordPaletteWindowY", "chordPaletteWindowWidth",
                 "detailEditWindowX", "detailEditWindowY", "detailEditWindowWidth"}}));
  EXPECT_EQ(settings_.values["chordPaletteWindowX"], 950);
  EXPECT_EQ(settings_.values["detailEditWindowWidth"], 1000);
}

// The detail-edit window used to open over the shown palette whenever the right of the main
// window was free for it.
TEST_F(SeparateWindowPlaceTest, EachWindowKeepsClearOfTheOtherWhileItShows) {
  raisePalette();
  raiseDetailEdit();
  EXPECT_EQ(placedBy(*root_, "detailPlaced"), (std::vector<int>{740, 330, 1180}));
  screen_.reportChordPaletteGeometry(false, 640, 30, 436);
  raiseDetailEdit();
  EXPECT_EQ(placedBy(*root_, "detailPlaced"), (std::vector<int>{640, 30, 1180}));
}

// The edit screen fills the display's top, framed without a resize handle as a window of fixed
// size; the detail-edit window's own frame has one. Placed for the main window's frame, its
// frame's bottom lay past the display, and nothing placed it again once its frame was known.
TEST_F(SeparateWindowPlaceTest, AProgramsPlaceIsChosenAgainForTheFrameTheWindowShowsWith) {
  const QRect display(0, 0, 1920, 1080);
  const QMargins handled(1, 20, 1, 5);
  screen_.setVirtualScreenSize(display);
  owner_.place = {.available = display,
                  .frame = QRect(0, 0, 1602, 945),
                  .frameMargins = QMargins(1, 20, 1, 1),
                  .sectionArea = QRect(80, 150, 1500, 40)};
  owner_.frames["detailEditWindow"] = handled;
  const auto framed = [&](const std::vector<int>& at) {
    return QRect(at[0], at[1], at[2], screen_.detailEditWindowHeight(at[2])).marginsAdded(handled);
  };
  raiseDetailEdit();
  const std::vector<int> first = placedBy(*root_, "detailPlaced");
  ASSERT_FALSE(display.contains(framed(first))) << "the case no longer shows the fault";
  // Once the window's reports pause, the frame it shows with is known.
  ASSERT_TRUE(QTest::qWaitFor([&] { return placedBy(*root_, "detailPlaced") != first; }, 10000))
      << "not placed again";
  const std::vector<int> again = placedBy(*root_, "detailPlaced");
  EXPECT_TRUE(display.contains(framed(again)))
      << "placed at " << again[0] << "," << again[1] << " width " << again[2];
  // The window answers the new place: still the program's, so nothing is stored.
  screen_.reportDetailEditGeometry(true, again[0], again[1], again[2]);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(settings_.writes.empty());

  // Known now, the frame counts at the next raise from the start.
  screen_.reportDetailEditGeometry(false, again[0], again[1], again[2]);
  raiseDetailEdit();
  EXPECT_EQ(placedBy(*root_, "detailPlaced"), again);

  // A user's drag that leaves the frame's bottom past the display is the user's to keep.
  ASSERT_TRUE(settled());
  screen_.reportDetailEditGeometry(true, again[0], again[1] + 40, again[2]);
  ASSERT_TRUE(settled());
  EXPECT_EQ(settings_.values["detailEditWindowY"], again[1] + 40);
  EXPECT_EQ(screen_.detailEditWindowY(), again[1] + 40) << "the user's place was moved";
}

// A drag that begins before the window's first reports pause is taken for the window manager's
// answer; it used to be undone once the frame was known, where it left the frame's bottom edge
// past the display.
TEST_F(SeparateWindowPlaceTest, ADragInTheAnswersToAShowIsNotPlacedAgain) {
  owner_.frames["detailEditWindow"] = QMargins(1, 20, 1, 5);
  raiseDetailEdit();
  const std::vector<int> first = placedBy(*root_, "detailPlaced");
  const int bottomRow = 1050 - screen_.detailEditWindowHeight(first[2]);
  screen_.reportDetailEditGeometry(true, 200, bottomRow, first[2]);
  ASSERT_TRUE(settled());
  EXPECT_EQ(placedBy(*root_, "detailPlaced"), first);
  EXPECT_EQ(screen_.detailEditWindowX(), 200) << "the user's place was moved";
  EXPECT_EQ(screen_.detailEditWindowY(), bottomRow) << "the user's place was moved";
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowFitTest,
                         testing::Values(FitCase{.name = "FitsWhereItIs",
                                                 .display = QRect(0, 0, 1440, 900),
                                                 .x = 100,
                                                 .y = 100,
                                                 .width = 436,
                                                 .placed = {100, 100, 436}},
                                         FitCase{.name = "UnderTheTitleBarMovesDown",
                                                 .display = QRect(0, 0, 1440, 900),
                                                 .x = 100,
                                                 .y = 10,
                                                 .width = 436,
                                                 .placed = {0, 30, 436}},
                                         FitCase{.name = "OffTheDisplayMovesToItsCorner",
                                                 .display = QRect(1440, 0, 1440, 900),
                                                 .x = -2000,
                                                 .y = 5000,
                                                 .width = 436,
                                                 .placed = {1440, 30, 436}},
                                         FitCase{.name = "TooTallFallsBackToTheSmallestSize",
                                                 .display = QRect(0, 0, 800, 500),
                                                 .x = 50,
                                                 .y = 50,
                                                 .width = 436,
                                                 .placed = {0, 30, 327}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
