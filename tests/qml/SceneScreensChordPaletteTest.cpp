#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <memory>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/chordBridge.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

namespace {

constexpr int kRootD = 2;
constexpr int kTypeM7 = 2;
constexpr int kTypeMin = 8;
constexpr int kNoBass = 127;
constexpr int kWhiteG = 4;
constexpr int kStylePlayPage = 3;
// A lit item is mostly orange; one at rest shows at most the anti-aliased edge of a lit
// neighbour.
constexpr double kLitShare = 0.4;
constexpr double kStrayShare = 0.02;

// The lit key and type pictures are orange; nothing at rest is.
bool isLit(QRgb pixel) {
  return qRed(pixel) > 180 && qGreen(pixel) > 70 && qGreen(pixel) < 150 && qBlue(pixel) < 80;
}

// The chord palette opened from the Easy page's button, drawn by OpenGL on a virtual display,
// read by pixels and clicked like a user would. The grabs go to screenshots/chord-palette-*.
class SceneScreensChordPaletteTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    LF_Chord_SetChord(kRootD, kTypeM7, kNoBass, kNoBass);
    window_->slotUpdateChord();
    window_->screenArrangement().setEasyPageNo(kStylePlayPage);
  }
  void TearDown() override {
    LF_Chord_SetChord(0, 0, kNoBass, kNoBass);
    SceneWindowTest::TearDown();
  }

  QQuickWindow* palette() {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("chord_palette");
  }
  QQuickItem* sceneItem(const QString& name) {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), name));
  }
  QQuickItem* paletteItem(const QString& name) {
    return qobject_cast<QQuickItem*>(findQuickItemByObjectName(palette()->contentItem(), name));
  }
  static QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }
  void clickPaletteButton(const QString& name = "easyChordPaletteButton") {
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (button = sceneItem(name)) != nullptr; }));
    QTest::mouseClick(window_->quickWidget(), Qt::LeftButton, {}, centreOf(button));
  }
  void clickInPalette(const QString& name) {
    QQuickItem* item = paletteItem(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(palette(), Qt::LeftButton, {}, centreOf(item));
  }
  // Share of lit pixels in an item of the palette, as the last grab shows it.
  double litShare(const QString& name) {
    QQuickItem* item = paletteItem(name);
    if (item == nullptr) return -1.0;
    const QRect area =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect() & grab_.rect();
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) lit += isLit(grab_.pixel(x, y));
    }
    return area.isEmpty() ? -1.0 : static_cast<double>(lit) / (area.width() * area.height());
  }
  // Grabs until the lit keys and types are exactly the ones expected.
  bool showsLit(const QStringList& lit, const QStringList& unlit) {
    return QTest::qWaitFor([&] {
      grab_ = palette()->grabWindow().convertToFormat(QImage::Format_RGB32);
      mismatch_.clear();
      for (const QString& name : lit) {
        if (litShare(name) < kLitShare)
          mismatch_ += QStringLiteral(" %1:%2").arg(name).arg(litShare(name));
      }
      for (const QString& name : unlit) {
        if (litShare(name) > kStrayShare)
          mismatch_ += QStringLiteral(" %1:%2").arg(name).arg(litShare(name));
      }
      return mismatch_.isEmpty();
    });
  }
  QString chordText() {
    return window_->quickWidget()
        ->rootContext()
        ->contextProperty("chordPaletteChordText")
        .toString();
  }

  QImage grab_;
  // What the last grab showed wrongly: item names and their lit shares.
  QString mismatch_;
};

TEST_F(SceneScreensChordPaletteTest, TheButtonOpensThePaletteWhoseClicksChangeTheChord) {
  ASSERT_NE(palette(), nullptr);
  EXPECT_FALSE(palette()->isVisible());
  clickPaletteButton();
  ASSERT_TRUE(window_->chordPaletteWindow()->isOpen());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette()));
  EXPECT_EQ(palette()->width(), window_->screenArrangement().chordPaletteWindowWidth());
  EXPECT_EQ(palette()->height(), palette()->width() * 516 / 436);

  // D and M7 lit; no bass key while there is no on-bass note; the hint to set an input shows.
  const bool dLit = showsLit({"chordKeysWhite1", "chordType2"},
                             {"chordKeysWhite0", "chordKeysWhite4", "chordKeysBlack1", "chordType0",
                              "chordType8", "bassKeysWhite1"});
  testsupport::saveScreenshot(grab_, "chord-palette-dm7");
  ASSERT_TRUE(dLit) << mismatch_.toStdString();
  EXPECT_EQ(chordText(), "DM7");
  EXPECT_TRUE(paletteItem("chordPaletteMidiHint")->isVisible());
  // The gap between D# and F# shows nothing; a click there reaches the white key below.
  EXPECT_EQ(paletteItem("chordKeysBlack2")->opacity(), 0.0);

  clickInPalette(QStringLiteral("chordKeysWhite%1").arg(kWhiteG));
  clickInPalette(QStringLiteral("chordType%1").arg(kTypeMin));
  const bool gLit = showsLit({"chordKeysWhite4", "chordType8"},
                             {"chordKeysWhite1", "chordType2", "chordKeysBlack2"});
  testsupport::saveScreenshot(grab_, "chord-palette-gmin");
  ASSERT_TRUE(gLit) << mismatch_.toStdString();
  EXPECT_EQ(chordText(), "Gmin");
  u8 root = 0, type = 0, bassRoot = 0, bassType = 0;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  EXPECT_EQ(root, 7);
  EXPECT_EQ(type, kTypeMin);
  EXPECT_EQ(bassRoot, kNoBass);

  // The gap takes no click: the white key under its middle, F, gets it.
  clickInPalette("chordKeysBlack2");
  EXPECT_TRUE(QTest::qWaitFor([&] { return chordText() == "Fmin"; })) << chordText().toStdString();

  // The button closes it again; the edit screen has one of its own.
  clickPaletteButton();
  EXPECT_FALSE(window_->chordPaletteWindow()->isOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !palette()->isVisible(); }));
  window_->screenArrangement().setFtMode(1);
  clickPaletteButton("editChordPaletteButton");
  EXPECT_TRUE(window_->chordPaletteWindow()->isOpen());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(palette()));
}

// The palette's On Bass button switches the pedal row on; a pedal key then sets the bass note
// alone.
TEST_F(SceneScreensChordPaletteTest, OnBassWakesThePedalRowWhoseKeysSetOnlyTheBass) {
  window_->chordPaletteWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette()));
  clickInPalette("bassKeysWhite0");
  u8 root = 0, type = 0, bassRoot = 0, bassType = 0;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  EXPECT_EQ(bassRoot, kNoBass);

  clickInPalette("chordPaletteOnBassButton");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return window_->quickWidget()->rootContext()->contextProperty("onBassEnabled").toBool();
  }));
  clickInPalette("bassKeysWhite0");
  const bool bassLit = showsLit({"chordKeysWhite1", "chordType2", "bassKeysWhite0"},
                                {"chordKeysWhite0", "bassKeysWhite1"});
  testsupport::saveScreenshot(grab_, "chord-palette-on-bass");
  ASSERT_TRUE(bassLit) << mismatch_.toStdString();
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  EXPECT_EQ(root, kRootD);
  EXPECT_EQ(type, kTypeM7);
  EXPECT_EQ(bassRoot, 0);
  clickInPalette("chordPaletteOnBassButton");
}

// With no window manager the keyboard goes only where the program sends it, as it does where a
// manager leaves it to no window: the palette that the song puts away must give it back to the
// window that had it before, or the scene's keys reach nothing.
class SceneScreensPaletteKeyboardTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    setUpPlaying(QStringLiteral("/usr/share/planetblupi/music/music009.mid"));
  }
  void TearDown() override { tearDownPlaying(); }

  QQuickWindow* separate(const char* name) const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(name);
  }
  // The palette takes the keyboard, and Space there starts the song, which puts it away.
  void playFromThePalette() {
    QQuickWindow* palette = separate("chord_palette");
    ASSERT_NE(palette, nullptr);
    window_->chordPaletteWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    palette->requestActivate();
    ASSERT_TRUE(waitForKeyboard(palette));
    QTest::keyClick(palette, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !palette->isVisible(); }, 10000));
  }
};

TEST_F(SceneScreensPaletteKeyboardTest, TheSongPutsThePaletteAwayAndTheMainWindowTakesTheKeyboard) {
  window_->windowHandle()->requestActivate();
  ASSERT_TRUE(waitForKeyboard(window_->windowHandle()));
  playFromThePalette();
  EXPECT_TRUE(waitForKeyboard(window_->windowHandle()))
      << "the keyboard stayed with the palette put away";
}

TEST_F(SceneScreensPaletteKeyboardTest, TheDetailWindowThatHadTheKeyboardGetsItBack) {
  QQuickWindow* detail = separate("detailEditWindow");
  ASSERT_NE(detail, nullptr);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(detail));
  detail->requestActivate();
  ASSERT_TRUE(waitForKeyboard(detail));
  playFromThePalette();
  EXPECT_TRUE(waitForKeyboard(detail)) << "the keyboard went elsewhere than where it came from";
  EXPECT_TRUE(detail->isVisible());
}

}  // namespace
