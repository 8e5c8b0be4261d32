#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <memory>
#include <ostream>
#include <string>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopkeys {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
constexpr int kDeadlineMs = 10000;

enum class Holder { kDetailEditWindow, kChordPalette };

struct FocusedControlCase {
  const char* name;
  Holder holder;
  // The detail-edit window names the voices instead of numbering them.
  bool voiceNames;
  const char* control;
  // How the control got the focus: a click, or Tab for a button, since a clicked button
  // leaves the keys to the scene.
  Qt::FocusReason reason;
  // A key the control takes, and the property of it that the press changes.
  Qt::Key taken;
  const char* changes;
  // A key the control leaves: the scene answers it.
  Qt::Key left;
};

void PrintTo(const FocusedControlCase& row, std::ostream* out) {
  *out << row.name;
}

// The separate windows carry the scene's keys, and these came before the window's focused
// control: a volume slider lost its arrows to the song's keys, a drop-down its Space, which
// started the song instead of opening the list. Run with a window manager, which gives the
// window the keyboard as a user's desktop does; the grabs go to screenshots/keys-*.png.
class SceneScreensDesktopKeysTest : public qmltest::SceneWindowTest,
                                    public testing::WithParamInterface<FocusedControlCase> {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
    distributor_ = window_->quickWidget()
                       ->rootContext()
                       ->contextProperty("shortCutDistributor")
                       .value<QObject*>();
    ASSERT_NE(distributor_, nullptr);
  }
  void TearDown() override { tearDownPlaying(); }

  QQuickWindow* sceneWindow(const char* name) const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(name);
  }
  // The window up in front with the keyboard, as its own road raises it.
  QQuickWindow* raise(Holder holder) {
    if (holder == Holder::kDetailEditWindow) {
      window_->slotOpenDetailEditWindow();
      return sceneWindow("detailEditWindow");
    }
    QQuickItem* button = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
        window_->quickWidget()->rootObject(), QStringLiteral("easyChordPaletteButton")));
    if (button == nullptr) return nullptr;
    qmltest::SceneProbe(*window_->quickWidget())
        .clickAt(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    return sceneWindow("chord_palette");
  }
  std::unique_ptr<QSignalSpy> sceneAnswerTo(Qt::Key key) const {
    return qmltest::sceneAnswerTo(distributor_, window_->quickWidget()->rootObject(), key);
  }

  QObject* distributor_ = nullptr;
};

TEST_P(SceneScreensDesktopKeysTest, TheFocusedControlKeepsItsKeyAndTheSceneGetsTheRest) {
  const FocusedControlCase& row = GetParam();
  QQuickWindow* holder = raise(row.holder);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(waitForKeyboard(holder)) << "the window never had the keyboard";
  if (row.voiceNames) holder->setProperty("showVoiceNames", true);
  QQuickItem* control = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        control = qobject_cast<QQuickItem*>(
            findQuickItemByObjectName(holder->contentItem(), QString::fromLatin1(row.control)));
        return control != nullptr && control->isVisible();
      },
      kDeadlineMs));
  control->forceActiveFocus(row.reason);
  ASSERT_TRUE(control->hasActiveFocus());

  const QVariant before = control->property(row.changes);
  const std::unique_ptr<QSignalSpy> kept = sceneAnswerTo(row.taken);
  QTest::keyPress(holder, row.taken);
  EXPECT_NE(control->property(row.changes), before) << row.changes;
  QTest::keyRelease(holder, row.taken);
  EXPECT_EQ(kept->count(), 0);
  EXPECT_FALSE(SmfPlayer_isRunning());
  const QString shot = QStringLiteral("keys-") + QString::fromLatin1(row.name);
  EXPECT_TRUE(testsupport::saveScreenshot(holder->grabWindow(), shot)) << shot.toStdString();

  // An open list holds every key until it closes.
  const QVariant popup = control->property("popup");
  if (popup.isValid()) {
    QTest::keyClick(holder, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !popup.value<QObject*>()->property("visible").toBool(); }, kDeadlineMs));
  }
  ASSERT_TRUE(control->hasActiveFocus());
  const std::unique_ptr<QSignalSpy> answered = sceneAnswerTo(row.left);
  QTest::keyClick(holder, row.left);
  EXPECT_EQ(answered->count(), 1);
  if (row.left == Qt::Key_Space) {
    EXPECT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, kDeadlineMs));
  }
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopKeys, SceneScreensDesktopKeysTest,
                         testing::Values(FocusedControlCase{.name = "DetailVolumeSliderTakesLeft",
                                                            .holder = Holder::kDetailEditWindow,
                                                            .voiceNames = false,
                                                            .control = "volume0",
                                                            .reason = Qt::MouseFocusReason,
                                                            .taken = Qt::Key_Left,
                                                            .changes = "value",
                                                            .left = Qt::Key_Space},
                                         FocusedControlCase{.name = "DetailVolumeSliderTakesRight",
                                                            .holder = Holder::kDetailEditWindow,
                                                            .voiceNames = false,
                                                            .control = "volume3",
                                                            .reason = Qt::MouseFocusReason,
                                                            .taken = Qt::Key_Right,
                                                            .changes = "value",
                                                            .left = Qt::Key_Space},
                                         FocusedControlCase{.name = "DetailPartDropDownTakesSpace",
                                                            .holder = Holder::kDetailEditWindow,
                                                            .voiceNames = false,
                                                            .control = "partChoice0",
                                                            .reason = Qt::MouseFocusReason,
                                                            .taken = Qt::Key_Space,
                                                            .changes = "down",
                                                            .left = Qt::Key_Left},
                                         FocusedControlCase{.name = "DetailVoiceDropDownTakesSpace",
                                                            .holder = Holder::kDetailEditWindow,
                                                            .voiceNames = true,
                                                            .control = "voiceName0",
                                                            .reason = Qt::MouseFocusReason,
                                                            .taken = Qt::Key_Space,
                                                            .changes = "down",
                                                            .left = Qt::Key_Right},
                                         FocusedControlCase{
                                             .name = "PaletteButtonReachedByTabTakesSpace",
                                             .holder = Holder::kChordPalette,
                                             .voiceNames = false,
                                             .control = "chordPaletteOnBassButton",
                                             .reason = Qt::TabFocusReason,
                                             .taken = Qt::Key_Space,
                                             .changes = "pressed",
                                             .left = Qt::Key_Left}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on the detail-edit window's ground gave the focus back to the control that held it
// last, which kept the song's keys from then on: Space opened the drop-down again.
TEST_F(SceneScreensDesktopKeysTest, AClickOnTheGroundGivesTheKeysBackToTheScene) {
  QQuickWindow* detail = raise(Holder::kDetailEditWindow);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(waitForKeyboard(detail)) << "the window never had the keyboard";
  auto* choice = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(detail->contentItem(), QStringLiteral("partChoice0")));
  ASSERT_NE(choice, nullptr);
  choice->forceActiveFocus(Qt::MouseFocusReason);
  // Beside the file's name, where no control lies.
  QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, QPoint(detail->width() / 3, 12));
  EXPECT_FALSE(choice->hasActiveFocus());
  const std::unique_ptr<QSignalSpy> answered = sceneAnswerTo(Qt::Key_Space);
  QTest::keyClick(detail, Qt::Key_Space);
  EXPECT_EQ(answered->count(), 1);
  EXPECT_FALSE(choice->property("down").toBool());
  EXPECT_TRUE(QTest::qWaitFor([] { return SmfPlayer_isRunning(); }, kDeadlineMs));
}

}  // namespace
}  // namespace desktopkeys
