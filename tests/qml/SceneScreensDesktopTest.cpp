#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "app/shell/appReset.h"
#include "tests/qml/DesktopShot.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace firstsectionplay {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
constexpr int kDeadlineMs = 10000;

using qmltest::describe;

// A first section play as a new user meets it, on a virtual desktop that a window manager runs
// where the display stage starts one: fresh settings, a song open, a section played. The chord
// palette opens by itself; it must leave the section controls free and the scene's keys
// working. The grabs of the whole desktop go to screenshots/palette-*.png.
class SceneScreensDesktopTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
    ASSERT_EQ(window_->screenArrangement().easyPageNo(), 3);
    ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kMainA));
  }
  void TearDown() override {
    probe_.reset();
    tearDownPlaying();
  }

  QQuickItem* item(const QString& name) const {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), name));
  }
  QQuickWindow* palette() const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("chord_palette");
  }
  // Where an item of the scene is on the desktop.
  QRect onScreen(const QQuickItem* shown) const {
    const QRect inScene =
        shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())).toRect();
    return inScene.translated(window_->quickWidget()->mapToGlobal(QPoint(0, 0)));
  }
  bool paletteShown() const {
    return window_->chordPaletteWindow()->isOpen() && palette()->isExposed();
  }
  bool paletteHasKeyboard() const { return QGuiApplication::focusWindow() == palette(); }
  // The key goes to `holder` once it has the keyboard, as a user's would.
  [[nodiscard]] static bool pressIn(QWindow* holder, Qt::Key key,
                                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!waitForKeyboard(holder)) return false;
    QTest::keyClick(holder, key, modifiers);
    return true;
  }
  // The whole desktop with the window manager's frames, once the X server shows what the
  // main window and the open palette draw.
  void saveDesktop(const QString& name) {
    EXPECT_TRUE(qmltest::saveDesktopShowing(name, *window_, {palette()}))
        << name.toStdString() << ": the desktop never showed the windows' frames";
  }
  void playSectionFromItsButton(int section) {
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          button = item(QStringLiteral("sectionButton%1").arg(section));
          return button != nullptr && button->isVisible();
        },
        kDeadlineMs));
    probe_->clickAt(
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window_->sectionPlayInfo().playSectionNo() == section; }, kDeadlineMs));
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
};

// The palette opens beside the window, never over the section controls a user goes on clicking:
// on the style-play page its buttons, on the edit screen the section labels.
TEST_F(SceneScreensDesktopTest, ThePaletteOpensClearOfTheSectionControls) {
  ASSERT_NE(palette(), nullptr);
  playSectionFromItsButton(kMainA);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paletteShown(); }, kDeadlineMs));
  const QRect buttons = onScreen(item("sectionButtons"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !palette()->frameGeometry().intersects(buttons); }, kDeadlineMs))
      << "palette " << describe(palette()->frameGeometry()) << " over the buttons "
      << describe(buttons);
  EXPECT_TRUE(palette()->screen()->availableGeometry().contains(palette()->frameGeometry()))
      << describe(palette()->frameGeometry());
  saveDesktop("palette-first-easy");

  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !palette()->isVisible(); }, kDeadlineMs));
  window_->screenArrangement().setFtMode(1);
  QQuickItem* labels = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (labels = item("sectionLabels")) != nullptr && labels->isVisible(); },
      kDeadlineMs));
  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paletteShown(); }, kDeadlineMs));
  const QRect lane = onScreen(labels) & onScreen(item("pianoRollScrollView"));
  ASSERT_FALSE(lane.isEmpty());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !palette()->frameGeometry().intersects(lane); }, kDeadlineMs))
      << "palette " << describe(palette()->frameGeometry()) << " over the labels "
      << describe(lane);
  EXPECT_TRUE(palette()->screen()->availableGeometry().contains(palette()->frameGeometry()))
      << describe(palette()->frameGeometry());
  saveDesktop("palette-first-edit");
}

// The palette comes to the front with the keyboard; the scene's keys still stop the section
// and start the song from it.
TEST_F(SceneScreensDesktopTest, TheScenesKeysWorkWhileThePaletteHasTheKeyboard) {
  if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
  playSectionFromItsButton(kMainA);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paletteShown() && paletteHasKeyboard(); }, kDeadlineMs));
  saveDesktop("palette-keys-section-playing");
  ASSERT_TRUE(pressIn(palette(), Qt::Key_Space, Qt::ShiftModifier));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !window_->sectionPlayInfo().isPlaying(); }, kDeadlineMs));
  EXPECT_TRUE(QTest::qWaitFor([] { return !gMidiAccessor.isSequencerRunning(); }, kDeadlineMs));

  // The palette's own button brings it back in front, as a user would, with the keyboard.
  QQuickItem* button = item("easyChordPaletteButton");
  ASSERT_NE(button, nullptr);
  probe_->clickAt(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return paletteShown() && paletteHasKeyboard(); }, kDeadlineMs));
  ASSERT_TRUE(pressIn(palette(), Qt::Key_Space));
  EXPECT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, kDeadlineMs));
  // The song puts the palette away, and the keyboard goes back to the main window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !palette()->isVisible(); }, kDeadlineMs));
  saveDesktop("palette-keys-song-playing");
  ASSERT_TRUE(pressIn(window_->windowHandle(), Qt::Key_Space));
  EXPECT_TRUE(QTest::qWaitFor([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
  // A popup holds the interface: the same key reaches nothing then.
  window_->screenArrangement().setUiStatus(3);
  ASSERT_TRUE(pressIn(window_->windowHandle(), Qt::Key_Space));
  EXPECT_FALSE(SmfPlayer_isRunning());
  window_->screenArrangement().setUiStatus(0);
}

// The detail-edit window answers the scene's keys too, but a field being typed in keeps the
// keys that type.
TEST_F(SceneScreensDesktopTest, TheDetailWindowAnswersTheScenesKeysButItsFieldsKeepTheirs) {
  if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
  auto* detail = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  ASSERT_NE(detail, nullptr);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(pressIn(detail, Qt::Key_Space)) << "the detail-edit window never had the keyboard";
  EXPECT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, kDeadlineMs));
  ASSERT_TRUE(pressIn(detail, Qt::Key_Space));
  EXPECT_TRUE(QTest::qWaitFor([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));

  auto* field = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(detail->contentItem(), QStringLiteral("voiceProgram0Input")));
  ASSERT_NE(field, nullptr);
  field->forceActiveFocus();
  ASSERT_TRUE(field->hasActiveFocus());
  const QString before = field->property("text").toString();
  ASSERT_TRUE(pressIn(detail, Qt::Key_End));
  ASSERT_TRUE(pressIn(detail, Qt::Key_Space));
  EXPECT_EQ(field->property("text").toString(), before + " ");
  EXPECT_FALSE(SmfPlayer_isRunning());
}

}  // namespace
}  // namespace firstsectionplay
