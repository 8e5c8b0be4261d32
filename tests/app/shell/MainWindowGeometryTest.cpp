/*
 * Checks where the main window opens, how large its page may get, and when place and width reach
 * the settings. The size limits are first checked as a plain calculation with no window. The
 * remaining tests build a real window through the harness, hand it a display rectangle or settings
 * values, and compare its position, page size and scale with worked numbers. Place and widths pass
 * through the settings file in both directions: the tests write it to stand in for an earlier
 * session and read it back to see what the window stored. Because that write is deferred, a test
 * has to wait for a stored value before it relies on it.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <string>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/FileReadCounter.h"

namespace {

// Makes a settings object for each read, so a polling caller holds none across the window's own
// writes. The result is -1 unless getInt writes through the pointer, and none of the places or
// widths expected here is negative.
int storedInt(const char* key) {
  int value = -1;
  CalventoSettings().getInt(QString::fromLatin1(key), &value);
  return value;
}

// The window writes its place and widths once a move or a resize settles.
[[nodiscard]] bool storedSoon(const char* key, int value) {
  // qWaitFor keeps processing events while it polls, which the deferred write needs; a plain sleep
  // would block the window's thread. It returns as soon as the value matches, even if it matched
  // beforehand, and gives up after ten seconds.
  return QTest::qWaitFor([&] { return storedInt(key) == value; }, 10000);
}

// Takes both widths because each page has its own key and the window uses the one for the page on
// show. The values go in unchecked, so a case can store a width or place that no display allows.
void storeWindow(int x, int y, int widthEasy, int widthEdit) {
  CalventoSettings settings;
  settings.setInt("sMainWindowX", x);
  settings.setInt("sMainWindowY", y);
  settings.setInt("sWidthEasy", widthEasy);
  settings.setInt("sWidthEdit", widthEdit);
}

// The largest pages of a display once the title and menu bars are taken off its height.
struct LimitsCase {
  std::string name;
  // May start anywhere on the desktop: the case at x 1920 expects the same kind of limits as those
  // at the origin, since only width and height count.
  QRect display;
  // Height in pixels that the page cannot use, taken off before either maximum is worked out.
  int reserved;
  int easyMaxWidth;
  // Not necessarily 16:9, because the width is capped or raised without changing the height. For
  // 1080x1920 the height is 1080 * 9 / 16 = 607, while the width is raised from 1080 to the
  // minimum of 1280.
  QSize editMaxSize;
};

// Needs no harness: the limits come from a static function, so neither a window nor settings are
// involved.
class MainWindowSizeLimitsTest : public testing::TestWithParam<LimitsCase> {};

TEST_P(MainWindowSizeLimitsTest, TheDisplayBoundsBothPagesWithinTheirCaps) {
  const LimitsCase& c = GetParam();
  const MainWindow::WindowSizeLimits limits =
      MainWindow::windowSizeLimitsFor(c.display, c.reserved);
  EXPECT_EQ(limits.easyMaxWidth, c.easyMaxWidth);
  EXPECT_EQ(limits.editMaxSize, c.editMaxSize);
}

// Worked numbers: 800 - 28 leaves 772 for the square easy page, while the edit page is bound by
// the width, 1280 * 9 / 16 = 720. On full HD the height binds instead: 1080 - 28 = 1052 allows a
// width of 1052 * 16 / 9 = 1870. The name function makes each case's name part of the test name,
// so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Displays, MainWindowSizeLimitsTest,
    testing::Values(LimitsCase{.name = "laptop_1280x800",
                               .display = QRect(0, 0, 1280, 800),
                               .reserved = 28,
                               .easyMaxWidth = 772,
                               .editMaxSize = QSize(1280, 720)},
                    LimitsCase{.name = "full_hd_beside_another",
                               .display = QRect(1920, 0, 1920, 1080),
                               .reserved = 28,
                               .easyMaxWidth = 960,
                               .editMaxSize = QSize(1870, 1052)},
                    // Beyond 2560 only the edit width is capped, not its height.
                    LimitsCase{.name = "uhd_3840x2160",
                               .display = QRect(0, 0, 3840, 2160),
                               .reserved = 28,
                               .easyMaxWidth = 960,
                               .editMaxSize = QSize(2560, 2132)},
                    // Below the minimum widths the minimum is also the maximum.
                    LimitsCase{.name = "tiny_300x200",
                               .display = QRect(0, 0, 300, 200),
                               .reserved = 28,
                               .easyMaxWidth = 320,
                               .editMaxSize = QSize(1280, 168)},
                    LimitsCase{.name = "portrait_1080x1920",
                               .display = QRect(0, 0, 1080, 1920),
                               .reserved = 52,
                               .easyMaxWidth = 960,
                               .editMaxSize = QSize(1280, 607)}),
    [](const auto& info) { return info.param.name; });

// The shown window fitted to a display it is handed, from what the settings hold.
struct MainWindowFitCase {
  std::string name;
  QRect display;
  // kEasy or kEdit; selects the page shown and with it the width key, aspect and scale that are
  // checked.
  int ftMode;
  QPoint stored;
  int storedWidth;
  // The top left expected after the fit, in desktop coordinates, so on a second display it is not
  // (0, 0).
  QPoint position;
  int pageWidth;  // 0: the largest page the display allows
};

class MainWindowGeometryTest : public MainWindowHarness {
 protected:
  // An ASSERT failing in here leaves only this helper, and the calling test goes on. The wait
  // matters because showing a window completes only through the event loop.
  void show() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The page alone, without the bars above it; the window is taller by pageTop().
  QSize page() const { return window_->quickWidget()->size(); }
  ScreenArrangement& screen() { return window_->screenArrangement(); }
  // Null when the object found is not a QQuickItem, or when there is none, since qobject_cast
  // passes null through. A test can therefore poll with it while the scene is still being built.
  QQuickItem* item(const QString& name) const {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), name));
  }
  void click(QQuickItem* target) {
    // The centre is taken in the item's own units, and mapToScene then applies the scaling and
    // offsets of its ancestors. The result serves as a position in the quick widget, whose scene
    // shares its coordinates.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, centre.toPoint());
  }
};

// The harness already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MainWindowFitTest : public MainWindowGeometryTest,
                          public testing::WithParamInterface<MainWindowFitCase> {};

TEST_P(MainWindowFitTest, TheWindowKeepsItsPageInsideTheDisplay) {
  const MainWindowFitCase& c = GetParam();
  start();
  show();
  // The page is chosen and the settings are written before the fit, because the fit works on the
  // page on show and takes place and width from the settings.
  screen().setFtMode(c.ftMode);
  storeWindow(c.stored.x(), c.stored.y(), c.storedWidth, c.storedWidth);
  window_->fitWindowsToDisplay(c.display);

  EXPECT_EQ(window_->pos(), c.position);
  // The 1280x600 case gives 0 because its largest page depends on the heights of the title bar and
  // the bars above the page, which differ by platform. The limit is then read back from the window
  // after the fit.
  const int pageWidth = c.pageWidth > 0 ? c.pageWidth : window_->windowSizeLimits().easyMaxWidth;
  const int pageHeight = MainWindow::pageHeightOf(pageWidth, c.ftMode);
  EXPECT_EQ(page(), QSize(pageWidth, pageHeight));
  EXPECT_EQ(window_->size(), QSize(pageWidth, pageHeight + window_->pageTop()));
  EXPECT_TRUE(c.display.contains(QRect(window_->pos(), window_->size())));
  // A scale is the page width over that page's design width, so multiplying back must give the
  // page width: 800 / 640 = 1.25, and 1.25 * 640 = 800.
  const double scale = c.ftMode == kEdit ? screen().editScale() * MainWindow::kEditPageWidth
                                         : screen().easyScale() * MainWindow::kEasyPageWidth;
  EXPECT_DOUBLE_EQ(scale, pageWidth);
  EXPECT_TRUE(storedSoon(c.ftMode == kEdit ? "sWidthEdit" : "sWidthEasy", pageWidth));
}

// Stored x 2500 lies outside a display ending at 1920, and (100, 100) lies outside one starting
// there, so both windows go to the top left of the display they are given. Stored width 1000 is
// cut to the easy cap of 960. For edit on 1280x800, minimum and maximum are both 1280, so 1600 can
// only become 1280.
INSTANTIATE_TEST_SUITE_P(
    Displays, MainWindowFitTest,
    testing::Values(MainWindowFitCase{.name = "stored_place_kept",
                                      .display = QRect(0, 0, 1920, 1080),
                                      .ftMode = kEasy,
                                      .stored = QPoint(100, 50),
                                      .storedWidth = 800,
                                      .position = QPoint(100, 50),
                                      .pageWidth = 800},
                    // A monitor that was removed took the stored place with it.
                    MainWindowFitCase{.name = "off_every_display_goes_top_left",
                                      .display = QRect(0, 0, 1920, 1080),
                                      .ftMode = kEasy,
                                      .stored = QPoint(2500, 40),
                                      .storedWidth = 640,
                                      .position = QPoint(0, 0),
                                      .pageWidth = 640},
                    MainWindowFitCase{.name = "second_display_top_left",
                                      .display = QRect(1920, 0, 1280, 1024),
                                      .ftMode = kEdit,
                                      .stored = QPoint(100, 100),
                                      .storedWidth = 1280,
                                      .position = QPoint(1920, 0),
                                      .pageWidth = 1280},
                    MainWindowFitCase{.name = "stored_width_beyond_the_largest_page",
                                      .display = QRect(0, 0, 1920, 1080),
                                      .ftMode = kEasy,
                                      .stored = QPoint(0, 0),
                                      .storedWidth = 1000,
                                      .position = QPoint(0, 0),
                                      .pageWidth = 960},
                    MainWindowFitCase{.name = "edit_too_wide_anywhere_gets_the_minimum",
                                      .display = QRect(0, 0, 1280, 800),
                                      .ftMode = kEdit,
                                      .stored = QPoint(0, 0),
                                      .storedWidth = 1600,
                                      .position = QPoint(0, 0),
                                      .pageWidth = 1280},
                    // The shown window shrinks to the new limit before it is placed.
                    MainWindowFitCase{.name = "easy_too_tall_shrinks_to_the_largest_page",
                                      .display = QRect(0, 0, 1280, 600),
                                      .ftMode = kEasy,
                                      .stored = QPoint(0, 0),
                                      .storedWidth = 640,
                                      .position = QPoint(0, 0),
                                      .pageWidth = 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainWindowGeometryTest, ResizingKeepsTheAspectAndStaysWithinTheDisplay) {
  start();
  show();
  // The edit maximum of this display is 1700 x 956.
  const QRect display(0, 0, 1700, 957 + screen().titlebarHeight() + window_->pageTop());
  // The height is 957, not 956, because 956 * 16 / 9 is 1699.6 and would cut the width to 1699.
  // With 957 the width of 1700 binds, and 1700 * 9 / 16 gives 956.
  window_->fitWindowsToDisplay(display);
  ASSERT_EQ(window_->windowSizeLimits().editMaxSize, QSize(1700, 956));
  screen().setFtMode(kEdit);
  window_->resize(2000, 1200);
  EXPECT_EQ(page(), QSize(1700, 956));
  EXPECT_TRUE(storedSoon("sWidthEdit", 1700));
  EXPECT_DOUBLE_EQ(screen().editScale(), 1700 / 1600.0);

  // The easy page stays square whatever shape the user drags.
  screen().setFtMode(kEasy);
  // The width decides and the height follows from it: 800 x 700 becomes an 800 x 800 page.
  window_->resize(800, 700);
  EXPECT_EQ(page(), QSize(800, 800));
  // Waiting here also makes sure the width is stored before the mode changes below, after which
  // the page must come back at it.
  EXPECT_TRUE(storedSoon("sWidthEasy", 800));
  EXPECT_DOUBLE_EQ(screen().easyScale(), 1.25);
  // Each screen comes back at its own stored width.
  screen().setFtMode(kEdit);
  EXPECT_EQ(page(), QSize(1700, 956));
  // The minimum changes with the page, so a switch has to set it anew: 1280 x 720 for edit, 320 x
  // 320 for easy, each plus the bars above.
  EXPECT_EQ(window_->minimumSize(), QSize(1280, 720 + window_->pageTop()));
  screen().setFtMode(kEasy);
  EXPECT_EQ(page(), QSize(800, 800));
  EXPECT_EQ(window_->minimumSize(), QSize(320, 320 + window_->pageTop()));
}

TEST_F(MainWindowGeometryTest, TheNextStartOpensWhereTheWindowWasLeft) {
  start();
  show();
  window_->move(150, 120);
  window_->resize(720, 720);
  // The close stores the place again, whatever the settings held meanwhile.
  storeWindow(0, 0, 640, 1600);
  window_->close();
  // Read without waiting: the close itself must have written the place by the time it returns.
  EXPECT_EQ(storedInt("sMainWindowX"), 150);
  EXPECT_EQ(storedInt("sMainWindowY"), 120);
  // start() constructs the new window before the assignment destroys the old one, so without this
  // reset two main windows would exist at once.
  window_.reset();

  // Written out in full so that the second start rests on known values and not on what the close
  // stored.
  storeWindow(150, 120, 720, 1600);
  start();
  show();
  EXPECT_EQ(window_->pos(), QPoint(150, 120));
  EXPECT_EQ(page(), QSize(720, 720));
  EXPECT_DOUBLE_EQ(screen().easyScale(), 720 / 640.0);
}

// The quit used to store both separate windows' places, the ones the program had chosen and
// that of a window never shown: from then on neither was placed beside the main window again.
TEST_F(MainWindowGeometryTest, TheQuitStoresNoPlaceTheProgramChose) {
  start();
  show();
  screen().raiseChordPaletteWindow();
  window_->chordPaletteWindow()->show();
  auto* palette = window_->qmlRoot()->findChild<QWindow*>("chord_palette");
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return palette->isVisible(); }));
  window_->close();
  // SetUp removed the settings file, so a key found here was written during this test. The palette
  // was shown and the detail window was not, which covers both kinds of separate window.
  for (const char* key : {"chordPaletteWindowX", "chordPaletteWindowY", "chordPaletteWindowWidth",
                          "detailEditWindowX", "detailEditWindowY", "detailEditWindowWidth"}) {
    EXPECT_FALSE(CalventoSettings().contains(QString::fromLatin1(key))) << key;
  }
}

// A drag of the window used to rewrite the settings file twice at each step, its x and its y
// apart: 100 steps, 200 rewrites, each locked and flushed to the disk on the window's thread.
TEST_F(MainWindowGeometryTest, ADragIsWrittenOnceItSettlesPlaceAndWidthTogether) {
  start();
  show();
  // The writes caused by opening must be over before the counter starts, or they would be counted
  // as part of the drag.
  ASSERT_TRUE(storedSoon("sWidthEasy", 640)) << "the first place and width settle";
  testsupport::FileReadCounter counter(CalventoSettings::settingsFilePath());
  ASSERT_TRUE(counter.isWatching());
  for (int step = 1; step <= 100; ++step) {
    window_->move(100 + step, 50 + step);
    if (step % 10 == 0) window_->resize(640 + step, 640 + step);
    // Lets events run between steps, so a write that did not wait for the drag to settle would
    // show up in the count.
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(storedSoon("sMainWindowY", 150));
  // Only y is waited for. The last step leaves x at 100 + 100 = 200 and the width at 640 + 100 =
  // 740, and both must already be there because one write carries them together.
  EXPECT_EQ(storedInt("sMainWindowX"), 200);
  EXPECT_EQ(storedInt("sWidthEasy"), 740);
  EXPECT_EQ(counter.replacements(), 1);
}

// Moved to another display, the window keeps its place and only takes that display's limits;
// a change of the desktop fits it again from what the settings hold.
TEST_F(MainWindowGeometryTest, DisplayChangesFollowTheDisplayTheWindowIsOn) {
  start();
  show();
  // Starts from a display only 800 high, where the easy page cannot reach 960; finding 960 later
  // shows that the limits were worked out again.
  window_->fitWindowsToDisplay(QRect(0, 0, 1280, 800));
  ASSERT_EQ(window_->windowSizeLimits().editMaxSize.width(), 1280);
  window_->move(40, 30);
  QScreen* desktop = QGuiApplication::primaryScreen();
  window_->slotScreenChanged(desktop);
  EXPECT_EQ(window_->availableDisplayRect(), desktop->availableGeometry());
  EXPECT_EQ(window_->windowSizeLimits().easyMaxWidth, 960);
  EXPECT_EQ(window_->maximumWidth(), 960);
  EXPECT_EQ(window_->pos(), QPoint(40, 30));
  EXPECT_EQ(page(), QSize(640, 640));

  // Differs from the window's present place and width, so the checks below pass only if the
  // settings are read again.
  storeWindow(200, 100, 700, 1600);
  window_->slotScreenVirtualGeometryChanged();
  EXPECT_EQ(window_->pos(), QPoint(200, 100));
  EXPECT_EQ(page(), QSize(700, 700));
}

TEST_F(MainWindowGeometryTest, TheDeveloperToggleUncoversAllButTheSideMenu) {
  start();
  show();
  QObject* root = window_->qmlRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(root, "onToggleQML"));
  // 120 is narrower than the easy page's usual minimum of 320, so the toggle has to get past that
  // limit; the second call must restore the full page.
  EXPECT_EQ(page(), QSize(120, 640));
  ASSERT_TRUE(QMetaObject::invokeMethod(root, "onToggleQML"));
  EXPECT_EQ(page(), QSize(640, 640));
}

TEST_F(MainWindowGeometryTest, ZoomControlsReachTheEditView) {
  const QString song = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
  if (!QFileInfo::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  start();
  show();
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
  screen().setFtMode(kEdit);
  QQuickItem* contents = nullptr;
  // A section label some way into the song; the lane makes its labels anew for each zoom.
  QString labelName;
  // Looks the label up by name at each call, since a pointer kept from before a zoom would refer
  // to an item that has been replaced.
  const auto labelX = [&] { return item(labelName)->x(); };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    contents = item("pianoRollContents");
    // Labels at x 0 are passed over, because doubling 0 could not show that the zoom moved them.
    // The search stops at the first match, and the wait repeats it until the scene has been
    // filled.
    for (int section = 0; section < 20 && labelName.isEmpty(); ++section) {
      QQuickItem* candidate = item(QStringLiteral("sectionLabel%1").arg(section));
      if (candidate != nullptr && candidate->x() > 0) labelName = candidate->objectName();
    }
    return contents != nullptr && !labelName.isEmpty();
  }));
  PositionConverter& converter = window_->positionConverter();
  ASSERT_EQ(converter.zoom(), 0);
  EXPECT_EQ(contents->width(), PositionConverter::kViewWidth);
  const qreal unzoomedX = labelX();
  PartPanelViewModel& partPanel = window_->partPanelViewModel();
  // Opened only so that the zoom click can be seen to close it.
  partPanel.open(0, 0);
  ASSERT_TRUE(partPanel.visible());

  click(item("zoomIn"));
  EXPECT_EQ(converter.zoom(), 1);
  EXPECT_FALSE(partPanel.visible());
  // One zoom level doubles the width, and the label must move with it; the tolerance of one pixel
  // leaves room for rounding.
  EXPECT_EQ(contents->width(), 2 * PositionConverter::kViewWidth);
  EXPECT_NEAR(labelX(), 2 * unzoomedX, 1.0);

  // The shortcut and the slider take the same road; the level stays within the zoom range.
  QObject* root = window_->qmlRoot();
  // 12 is meant to lie beyond the range, so the level must stop at maxZoom(). The contents are
  // then compared with the converter's own width, which keeps the view and the conversion in step.
  ASSERT_TRUE(QMetaObject::invokeMethod(root, "zoomChanged", Q_ARG(int, 12)));
  EXPECT_EQ(converter.zoom(), converter.maxZoom());
  EXPECT_EQ(contents->width(), converter.pianoRollWidth());
  ASSERT_TRUE(QMetaObject::invokeMethod(root, "zoomChanged", Q_ARG(int, 0)));
  EXPECT_EQ(contents->width(), PositionConverter::kViewWidth);
  EXPECT_NEAR(labelX(), unzoomedX, 1.0);
}

}  // namespace
