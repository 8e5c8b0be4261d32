#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMargins>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/MainWindow.h"
#include "tests/qml/DesktopShot.h"
#include "tests/qml/SceneWindowTest.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopwindowfit {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music005.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kEasy = 0;
constexpr int kEdit = 1;
// A width past every display's limit: the main window takes the widest it may.
constexpr int kWidest = 10000;

using qmltest::describe;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

// Panels along the display's edges, as a desktop's task bars are: docks whose struts the window
// manager keeps the windows clear of, which shrinks the display's available area.
class DesktopPanels {
 public:
  explicit DesktopPanels(const QMargins& struts) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return;
    connection_ = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const auto cardinal = [](int value) { return static_cast<uint32_t>(value); };
    // Each edge's strut spans the whole edge: left, right, top, bottom, then their extents.
    const std::array<QRect, 4> along{QRect(0, 0, struts.left(), height),
                                     QRect(width - struts.right(), 0, struts.right(), height),
                                     QRect(0, 0, width, struts.top()),
                                     QRect(0, height - struts.bottom(), width, struts.bottom())};
    const std::array<int, 4> thickness{struts.left(), struts.right(), struts.top(),
                                       struts.bottom()};
    for (std::size_t edge = 0; edge < along.size(); ++edge) {
      if (thickness[edge] <= 0) continue;
      const QRect& place = along[edge];
      std::array<uint32_t, 12> strut{};
      strut[edge] = cardinal(thickness[edge]);
      strut[4 + 2 * edge + 1] = cardinal((edge < 2 ? height : width) - 1);
      const xcb_window_t panel = xcb_generate_id(connection_);
      const uint32_t grey = 0x505560;
      xcb_create_window(connection_, XCB_COPY_FROM_PARENT, panel, screen->root,
                        static_cast<int16_t>(place.x()), static_cast<int16_t>(place.y()),
                        static_cast<uint16_t>(place.width()), static_cast<uint16_t>(place.height()),
                        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                        &grey);
      const xcb_atom_t dock = atomNamed(connection_, "_NET_WM_WINDOW_TYPE_DOCK");
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel,
                          atomNamed(connection_, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                          &dock);
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel,
                          atomNamed(connection_, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                          12, strut.data());
      // Where the panel stands is its own to say (a user-given place), not the manager's.
      constexpr uint32_t kUserPlace = 1U | 2U;
      const std::array<uint32_t, 18> hints{kUserPlace, cardinal(place.x()), cardinal(place.y()),
                                           cardinal(place.width()), cardinal(place.height())};
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, XCB_ATOM_WM_NORMAL_HINTS,
                          XCB_ATOM_WM_SIZE_HINTS, 32, hints.size(), hints.data());
      xcb_map_window(connection_, panel);
      panels_.push_back(panel);
    }
    xcb_flush(connection_);
  }
  ~DesktopPanels() {
    for (xcb_window_t panel : panels_) xcb_destroy_window(connection_, panel);
    if (connection_ != nullptr) xcb_flush(connection_);
  }
  DesktopPanels(const DesktopPanels&) = delete;
  DesktopPanels& operator=(const DesktopPanels&) = delete;

 private:
  xcb_connection_t* connection_ = nullptr;
  std::vector<xcb_window_t> panels_;
};

struct MainWindowPlaceCase {
  const char* name;
  QRect available;  // what the display's panels leave of a 1920 x 1080 desktop
  int screen;       // the main window's screen, easy or edit
  int width;        // the main window's content width asked for
  double across;    // where its frame goes in the room the display leaves: 0 left, 1 right
  double down;      // 0 top, 1 bottom
  bool paletteFirst = false;
};

void PrintTo(const MainWindowPlaceCase& one, std::ostream* out) {
  *out << one.name;
}

// The chord palette and the detail-edit window as they come up beside a main window that stands
// anywhere on a desktop with a window manager, with fresh settings and a song converted: the
// manager's whole frame of each lies on the display's available area. The grabs of the whole
// desktop go to screenshots/fit-*.png.
class SceneScreensDesktopWindowFitTest : public qmltest::SceneWindowTest,
                                         public testing::WithParamInterface<MainWindowPlaceCase> {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    QScreen* display = QGuiApplication::primaryScreen();
    const QRect whole = display->geometry();
    const QRect wanted = GetParam().available;
    if (!whole.contains(wanted)) {
      GTEST_SKIP() << "the display is " << describe(whole) << ", too small to leave "
                   << describe(wanted);
    }
    panels_ = std::make_unique<DesktopPanels>(
        QMargins(wanted.left() - whole.left(), wanted.top() - whole.top(),
                 whole.right() - wanted.right(), whole.bottom() - wanted.bottom()));
    if (!QTest::qWaitFor([&] { return display->availableGeometry() == wanted; }, kDeadlineMs)) {
      GTEST_SKIP() << "no window manager keeps the windows clear of the panels: the display "
                      "leaves "
                   << describe(display->availableGeometry());
    }
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "the windows' frames are a window manager's to draw";
  }
  void TearDown() override {
    tearDownPlaying();
    panels_.reset();
    QScreen* display = QGuiApplication::primaryScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return display->availableGeometry() == display->geometry(); },
                                kDeadlineMs))
        << "the panels' struts outlived them";
  }

  QQuickWindow* window(const char* name) const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(name);
  }
  // Shown and settled: the program placed it for the frame the manager drew.
  [[nodiscard]] bool shownAndSettled(QWindow* shown) {
    return QTest::qWaitFor(
        [&] { return shown->isExposed() && !window_->screenArrangement().windowPlacesSettling(); },
        kDeadlineMs);
  }
  void placeMainWindow() {
    const MainWindowPlaceCase& one = GetParam();
    window_->screenArrangement().setFtMode(one.screen);
    window_->resize(one.width, window_->height());
    const QSize frame = window_->frameGeometry().size();
    const QPoint at(one.available.left() +
                        static_cast<int>((one.available.width() - frame.width()) * one.across),
                    one.available.top() +
                        static_cast<int>((one.available.height() - frame.height()) * one.down));
    window_->move(at);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window_->frameGeometry().topLeft() == at; }, kDeadlineMs))
        << "the main window stands at " << describe(window_->frameGeometry()) << ", not at "
        << at.x() << "," << at.y();
  }
  void openDetailEdit() {
    window_->slotOpenDetailEditWindow();
    ASSERT_TRUE(shownAndSettled(window("detailEditWindow")));
  }
  // Through the palette's own button.
  void openPalette() {
    QMetaObject::invokeMethod(window_->quickWidget()->rootObject(), "toggleChordPalette");
    ASSERT_TRUE(shownAndSettled(window("chord_palette")));
  }
  void expectOnTheDisplay(const char* name) {
    const QRect frame = window(name)->frameGeometry();
    EXPECT_TRUE(GetParam().available.contains(frame))
        << name << " framed at " << describe(frame) << " on " << describe(GetParam().available)
        << " beside the main window at " << describe(window_->frameGeometry());
  }

  std::unique_ptr<DesktopPanels> panels_;
};

// A window placed for the main window's frame showed with a frame of its own: beside an edit
// screen whose size the display fixes, which the manager gives no resize handle, its bottom lay
// past the display by the handle. The detail-edit window was also a pixel taller than it was
// placed for at every width whose height had a fraction of a half or more.
TEST_P(SceneScreensDesktopWindowFitTest, EachSeparateWindowsFrameLiesOnTheDisplay) {
  if (!windowIsUp()) return;
  placeMainWindow();
  if (GetParam().paletteFirst) {
    openPalette();
    openDetailEdit();
  } else {
    openDetailEdit();
    openPalette();
  }
  expectOnTheDisplay("detailEditWindow");
  expectOnTheDisplay("chord_palette");
  // The window opened last is in front.
  std::vector<QQuickWindow*> front{window("detailEditWindow"), window("chord_palette")};
  if (GetParam().paletteFirst) std::swap(front.front(), front.back());
  EXPECT_TRUE(qmltest::saveDesktopShowing(
      QStringLiteral("fit-") + QString::fromLatin1(GetParam().name), *window_, front))
      << "the desktop never showed the windows";
}

const QRect kWhole(0, 0, 1920, 1080);
// A 1280 x 1024 display's room, the edit screen's narrowest width.
const QRect kSmall(0, 0, 1280, 1024);
// Too low for the detail-edit window's width: it narrows to fit the height.
const QRect kLow(0, 0, 1920, 700);

INSTANTIATE_TEST_SUITE_P(
    Places, SceneScreensDesktopWindowFitTest,
    testing::Values(MainWindowPlaceCase{.name = "EditScreenTopLeft",
                                        .available = kWhole,
                                        .screen = kEdit,
                                        .width = 1600,
                                        .across = 0,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "EditScreenAtTheRight",
                                        .available = kWhole,
                                        .screen = kEdit,
                                        .width = 1600,
                                        .across = 1,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "EditScreenAtTheBottomRightPaletteFirst",
                                        .available = kWhole,
                                        .screen = kEdit,
                                        .width = 1600,
                                        .across = 1,
                                        .down = 1,
                                        .paletteFirst = true},
                    MainWindowPlaceCase{.name = "EditScreenWidest",
                                        .available = kWhole,
                                        .screen = kEdit,
                                        .width = kWidest,
                                        .across = 0,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "EditScreenNarrowestCentred",
                                        .available = kWhole,
                                        .screen = kEdit,
                                        .width = 1280,
                                        .across = 0.5,
                                        .down = 0.5},
                    MainWindowPlaceCase{.name = "EasyScreenAtTheBottomRight",
                                        .available = kWhole,
                                        .screen = kEasy,
                                        .width = 640,
                                        .across = 1,
                                        .down = 1},
                    MainWindowPlaceCase{.name = "SmallDisplayEditScreenAtTheBottom",
                                        .available = kSmall,
                                        .screen = kEdit,
                                        .width = 1280,
                                        .across = 0,
                                        .down = 1},
                    MainWindowPlaceCase{.name = "SmallDisplayEditScreenCentredPaletteFirst",
                                        .available = kSmall,
                                        .screen = kEdit,
                                        .width = 1280,
                                        .across = 0,
                                        .down = 0.5,
                                        .paletteFirst = true},
                    MainWindowPlaceCase{.name = "SmallDisplayEasyScreenWidest",
                                        .available = kSmall,
                                        .screen = kEasy,
                                        .width = kWidest,
                                        .across = 0,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "BottomPanelEditScreenWidest",
                                        .available = QRect(0, 0, 1920, 1040),
                                        .screen = kEdit,
                                        .width = kWidest,
                                        .across = 0,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "TopPanelEditScreenAtTheBottom",
                                        .available = QRect(0, 40, 1920, 1040),
                                        .screen = kEdit,
                                        .width = 1600,
                                        .across = 0,
                                        .down = 1},
                    MainWindowPlaceCase{.name = "LeftPanelEditScreenWidestAtTheRight",
                                        .available = QRect(60, 0, 1860, 1080),
                                        .screen = kEdit,
                                        .width = kWidest,
                                        .across = 1,
                                        .down = 1},
                    MainWindowPlaceCase{.name = "LowDisplayEasyScreen",
                                        .available = kLow,
                                        .screen = kEasy,
                                        .width = 640,
                                        .across = 0,
                                        .down = 0},
                    MainWindowPlaceCase{.name = "LowDisplayEasyScreenAtTheRight",
                                        .available = kLow,
                                        .screen = kEasy,
                                        .width = 640,
                                        .across = 1,
                                        .down = 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktopwindowfit
