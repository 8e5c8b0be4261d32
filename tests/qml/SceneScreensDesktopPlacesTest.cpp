#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/CMidiAccessor.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/DesktopShot.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/FileReadCounter.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopplaces {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
constexpr int kDeadlineMs = 10000;
const char* const kPlaceKeys[] = {"chordPaletteWindowX",     "chordPaletteWindowY",
                                  "chordPaletteWindowWidth", "detailEditWindowX",
                                  "detailEditWindowY",       "detailEditWindowWidth"};

using qmltest::describe;

// Asks the window manager to move a window, as a user's drag does: the request comes from
// outside the application, through the root window, marked as a user's (a pager's). `at` is
// where the window's content goes: the window's own gravity, which Qt sets to keep the content
// where it is asked, applies.
bool moveByWindowManager(QWindow* window, const QPoint& at) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  static const char kName[] = "_NET_MOVERESIZE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window->winId());
  event.type = atom->atom;
  free(atom);
  constexpr uint32_t kXGiven = 1U << 8, kYGiven = 1U << 9, kFromUser = 2U << 12;
  event.data.data32[0] = kXGiven | kYGiven | kFromUser;
  event.data.data32[1] = static_cast<uint32_t>(at.x());
  event.data.data32[2] = static_cast<uint32_t>(at.y());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  return true;
}

// The display the display stage gives these cases (xvfb-run -s "-screen 0 1920x1080x24").
constexpr QSize kDesktop(1920, 1080);

// Where the chord palette and the detail-edit window go on a desktop with a window manager, as
// a musician plays sections on both screens, moves the windows or leaves them be: fresh
// settings, a song open. The grabs of the whole desktop go to screenshots/places-*.png.
class SceneScreensDesktopPlacesTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    // A window manager frames the windows it manages, and moves them for the user.
    if (window_->frameGeometry() == window_->geometry()) {
      GTEST_SKIP() << "the windows' places are a window manager's to give";
    }
    // The places asked for need the room of a common desktop: on a smaller one the edit screen,
    // the detail-edit window and the palette cannot all keep clear of each other.
    const QSize desktop = window_->screen()->size();
    if (desktop.width() < kDesktop.width() || desktop.height() < kDesktop.height()) {
      GTEST_SKIP() << "the display is " << desktop.width() << "x" << desktop.height()
                   << ", smaller than the " << kDesktop.width() << "x" << kDesktop.height()
                   << " desktop these places are laid out on";
    }
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
  }
  void TearDown() override {
    probe_.reset();
    tearDownPlaying();
  }

  QQuickWindow* palette() const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("chord_palette");
  }
  QQuickWindow* detailEdit() const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  }
  ScreenArrangement& screen() { return window_->screenArrangement(); }
  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), QString::fromLatin1(name)));
  }
  // Where an item of the scene is on the desktop; empty while it is hidden.
  QRect onScreen(const char* name) const {
    QQuickItem* shown = item(name);
    if (shown == nullptr || !shown->isVisible()) return {};
    const QRect inScene =
        shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())).toRect();
    return inScene.translated(window_->quickWidget()->mapToGlobal(QPoint(0, 0)));
  }
  // The section controls a user goes on clicking: the buttons, or the edit screen's lane.
  QRect sectionControls() const {
    if (screenArrangementMode() == 0) return onScreen("sectionButtons");
    return onScreen("sectionLabels") & onScreen("pianoRollScrollView");
  }
  int screenArrangementMode() const { return window_->screenArrangement().ftMode(); }
  // Shown, drawn where it was placed, and settled: nothing it reports now is the program's.
  [[nodiscard]] bool shownAndSettled(QWindow* window) {
    return QTest::qWaitFor(
        [&] { return window->isExposed() && !window_->screenArrangement().windowPlacesSettling(); },
        kDeadlineMs);
  }
  void clickItem(const char* name) {
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (button = item(name)) != nullptr && button->isVisible(); }, kDeadlineMs))
        << name;
    probe_->clickAt(
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  }
  // Main A plays, and the palette comes with it.
  void playSection() {
    ASSERT_FALSE(window_->sectionPlayInfo().isPlaying());
    window_->toggleSectionPlay();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return window_->sectionPlayInfo().isPlaying() && window_->chordPaletteWindow()->isOpen();
        },
        kDeadlineMs));
    ASSERT_TRUE(shownAndSettled(palette()));
  }
  void stopSection() {
    window_->toggleSectionPlay();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !palette()->isVisible() && !gMidiAccessor.isSequencerRunning(); },
        kDeadlineMs));
  }
  // The palette's own button on the page that shows: the palette opens, then closes.
  void openAndCloseThePalette() {
    const char* button =
        screenArrangementMode() == 0 ? "easyChordPaletteButton" : "editChordPaletteButton";
    clickItem(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return palette()->isVisible(); }, kDeadlineMs));
    ASSERT_TRUE(shownAndSettled(palette()));
    EXPECT_FALSE(palette()->frameGeometry().intersects(sectionControls()))
        << "palette " << describe(palette()->frameGeometry()) << " over the sections "
        << describe(sectionControls());
    clickItem(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !palette()->isVisible(); }, kDeadlineMs));
  }
  void showEditScreen() {
    screen().setFtMode(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sectionControls().isEmpty(); }, kDeadlineMs));
  }
  void openDetailEdit() {
    window_->slotOpenDetailEditWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailEdit()->isVisible(); }, kDeadlineMs));
    ASSERT_TRUE(shownAndSettled(detailEdit()));
  }
  static std::vector<std::string> storedPlaceKeys() {
    std::vector<std::string> keys;
    for (const char* key : kPlaceKeys) {
      if (CalventoSettings().contains(QString::fromLatin1(key))) keys.emplace_back(key);
    }
    return keys;
  }
  // Moves the palette as a user's drag does, and waits until its place is stored.
  [[nodiscard]] bool dragPaletteUntilStored(const QPoint& target) {
    return moveByWindowManager(palette(), target) &&
           QTest::qWaitFor(
               [&] {
                 int x = 0;
                 return palette()->position() == target && !screen().windowPlacesSettling() &&
                        CalventoSettings().getInt(QStringLiteral("chordPaletteWindowX"), &x) &&
                        x == target.x();
               },
               kDeadlineMs);
  }
  void saveDesktop(const QString& name, const std::vector<QQuickWindow*>& front) {
    EXPECT_TRUE(qmltest::saveDesktopShowing(name, *window_, front))
        << name.toStdString() << ": the desktop never showed the windows";
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
};

// Each place the palette took used to write both windows' places, and so did the quit, the
// detail-edit window's never shown among them: the detail-edit window then opened where it
// once stood beside the easy window, over the edit screen's section lane.
TEST_F(SceneScreensDesktopPlacesTest, ThePlacesTheProgramChoseAreChosenAgainNotStored) {
  playSection();
  EXPECT_FALSE(palette()->frameGeometry().intersects(window_->frameGeometry()))
      << "palette " << describe(palette()->frameGeometry()) << " beside the easy window "
      << describe(window_->frameGeometry());
  stopSection();
  openAndCloseThePalette();
  showEditScreen();
  playSection();
  EXPECT_FALSE(palette()->frameGeometry().intersects(sectionControls()))
      << "palette " << describe(palette()->frameGeometry()) << " over the lane "
      << describe(sectionControls());
  stopSection();
  openAndCloseThePalette();
  EXPECT_EQ(storedPlaceKeys(), std::vector<std::string>{});

  openDetailEdit();
  const QRect lane = sectionControls();
  EXPECT_FALSE(detailEdit()->frameGeometry().intersects(lane))
      << "detail-edit window " << describe(detailEdit()->frameGeometry()) << " over the lane "
      << describe(lane);
  EXPECT_TRUE(detailEdit()->screen()->availableGeometry().contains(detailEdit()->frameGeometry()));
  saveDesktop("places-detail-edit-after-plays", {detailEdit()});

  // The quit stores the main window's place before it asks whether to save the song's
  // project; Escape keeps the window open.
  probe_->pressWhenShown("alertDialog", Qt::Key_Escape);
  window_->close();
  EXPECT_EQ(storedPlaceKeys(), std::vector<std::string>{});
}

// A place the user gives the palette holds on both screens, and is written once, when the move
// has settled: each step of a move used to rewrite the settings file six times.
TEST_F(SceneScreensDesktopPlacesTest, APlaceTheUserGaveHoldsAndIsWrittenOnce) {
  playSection();
  testsupport::FileReadCounter counter(CalventoSettings::settingsFilePath());
  ASSERT_TRUE(counter.isWatching());
  const QPoint target(900, 300);
  ASSERT_TRUE(dragPaletteUntilStored(target)) << "palette at " << describe(palette()->geometry());
  EXPECT_EQ(counter.replacements(), 1);
  EXPECT_EQ(storedPlaceKeys(),
            (std::vector<std::string>{"chordPaletteWindowX", "chordPaletteWindowY",
                                      "chordPaletteWindowWidth"}));
  stopSection();

  showEditScreen();
  playSection();
  EXPECT_EQ(palette()->position(), target);
  saveDesktop("places-palette-where-the-user-put-it", {palette()});
}

// With no room on the right, the palette used to go to the far corner of the display.
TEST_F(SceneScreensDesktopPlacesTest, ThePaletteGoesLeftOfAWindowAtTheRightEdge) {
  const QRect desktop = window_->screen()->availableGeometry();
  const QRect frame = window_->frameGeometry();
  window_->move(window_->pos() + QPoint(desktop.right() - frame.right(), 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->frameGeometry().right() == desktop.right(); },
                              kDeadlineMs));
  playSection();
  const QRect main = window_->frameGeometry();
  const QRect placed = palette()->frameGeometry();
  EXPECT_TRUE(placed.right() < main.left() && main.left() - placed.right() <= 2 &&
              placed.top() <= main.top() + 8)
      << "palette " << describe(placed) << " left of " << describe(main);
  saveDesktop("places-palette-left-of-the-window", {palette()});
}

// On the edit screen the palette used to open on the detail-edit window's buttons.
TEST_F(SceneScreensDesktopPlacesTest, ThePaletteKeepsClearOfTheDetailEditWindow) {
  showEditScreen();
  openDetailEdit();
  playSection();
  const QRect placed = palette()->frameGeometry();
  EXPECT_FALSE(placed.intersects(detailEdit()->frameGeometry()))
      << "palette " << describe(placed) << " over " << describe(detailEdit()->frameGeometry());
  EXPECT_FALSE(placed.intersects(sectionControls()))
      << "palette " << describe(placed) << " over the lane " << describe(sectionControls());
  saveDesktop("places-palette-beside-detail-edit", {detailEdit(), palette()});
}

// A drag that begins while the window manager's answers to the show may still come is not told
// from them, but its place is kept: the frame, once known, used to put the window back beside
// the main window when the drag had left the frame's bottom edge past the display.
TEST_F(SceneScreensDesktopPlacesTest, ADragRightAfterTheWindowShowsIsNotUndone) {
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return detailEdit()->isExposed(); }, kDeadlineMs));
  const QRect display = detailEdit()->screen()->availableGeometry();
  // The title bar and the content on the display, the frame's bottom edge past it.
  const QPoint target(200, display.bottom() + 1 - detailEdit()->height());
  ASSERT_TRUE(moveByWindowManager(detailEdit(), target));
  ASSERT_TRUE(QTest::qWaitFor([&] { return detailEdit()->position() == target; }, kDeadlineMs))
      << "the drag left the window at " << describe(detailEdit()->geometry());
  ASSERT_TRUE(shownAndSettled(detailEdit()));
  EXPECT_EQ(detailEdit()->position(), target)
      << "the user's place was moved to " << describe(detailEdit()->geometry());
}

// Raised again where it stands, as a section's play raises the open palette, the window hears of
// no new place and answers nothing: the drag that followed was taken for the answer and lost.
TEST_F(SceneScreensDesktopPlacesTest, ADragAfterARaiseThatKeptThePlaceIsStored) {
  openAndCloseThePalette();
  playSection();
  screen().raiseChordPaletteWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen().windowPlacesSettling(); }, kDeadlineMs));
  EXPECT_TRUE(dragPaletteUntilStored(QPoint(900, 300)))
      << "palette at " << describe(palette()->geometry()) << ", stored " << storedPlaceKeys().size()
      << " keys";
  stopSection();
}

// A place another session stored (a second instance, where the user dragged its window) is read
// at the next raise, but silently, and the window, whose own place is bound to it, kept the one
// it had: it opened beside the main window, and the drag that followed was taken for the answer
// to a place it never took, and lost.
TEST_F(SceneScreensDesktopPlacesTest, APlaceAnotherSessionStoredIsWhereTheWindowOpens) {
  const QRect stored(120, 200, 1000, 0);
  ASSERT_TRUE(CalventoSettings().setInts({{"detailEditWindowX", stored.x()},
                                          {"detailEditWindowY", stored.y()},
                                          {"detailEditWindowWidth", stored.width()}}));
  openDetailEdit();
  EXPECT_EQ(detailEdit()->position(), stored.topLeft())
      << "opened at " << describe(detailEdit()->geometry());
  EXPECT_EQ(detailEdit()->width(), stored.width());
}

}  // namespace
}  // namespace desktopplaces
