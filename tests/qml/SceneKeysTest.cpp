/*
 * Puts the keyboard focus on one control of the scene and checks how key presses are split between
 * that control and the scene's shortcuts. A table row names the screen, the control and its keys;
 * the fixture builds a fresh scene host for the row and one test body plays it through. The first
 * key has to change a property of the control and raise no shortcut signal; the second, where the
 * row has one, has to raise exactly one. Each signal spy is made before its key is sent, and QML
 * warnings are read before the host goes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <memory>
#include <ostream>
#include <string>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/SceneHost.h"

namespace {

// Upper limit for the control to appear. The wait ends as soon as its condition holds, so only a
// failing row takes the full time.
constexpr int kDeadlineMs = 3000;

// One row of the table. The designated initialisers below must follow the order of these fields,
// and the text fields hold string literals, which outlive every test.
struct FocusedKeyCase {
  const char* name;
  // Stored before the control is looked up. The rows use 1 for controls in the scene itself and 0
  // for those in the settings panel.
  int ftMode;
  // A floating editor to show first, or nullptr.
  const char* editor;
  // The side menu's panel to open first (2: settings), or 0.
  int panel;
  const char* control;
  // How the control got the focus: a click, or Tab for a button, since a clicked button
  // leaves the keys to the scene.
  Qt::FocusReason reason;
  // A key the control takes, and the property of it that the press changes.
  Qt::Key taken;
  // The name has to match a real property: an unknown one reads as an invalid QVariant before and
  // after the press, and the comparison then fails.
  const char* changes;
  // A key the control leaves, which the scene then answers; Qt::Key_unknown under a panel,
  // where the scene answers nothing.
  Qt::Key left;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FocusedKeyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FocusedKeyCase& row, std::ostream* out) {
  *out << row.name;
}

// The main scene's shortcuts came before its focused controls: a slider or a dial lost its
// arrows, a button and a drop-down their Space, a drop-down its typed letters.
class SceneFocusedKeyTest : public testing::TestWithParam<FocusedKeyCase> {
 protected:
  // Runs once, before the suite's first host, because the graphics interface must be set before a
  // window exists. In a process shared with other suites the first call decides, and a later
  // choice is ignored.
  static void SetUpTestSuite() { qmltest::ensureSceneApplication(QSGRendererInterface::Software); }
  void SetUp() override {
    // Removed before the host is built, so that no settings from an earlier test are on disk at
    // that point.
    QFile::remove(CalventoSettings::settingsFilePath());
    host_ = std::make_unique<qmltest::SceneHost>();
    // Starts away from the lowest zoom step, 0, so that Left on the zoom slider has room to change
    // its value.
    host_->positionConverter.setZoomProperty(4);
  }
  void TearDown() override {
    // The warnings are read through the host, so this comes before the reset. EXPECT lets the
    // clean-up below run even when there are some.
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  // Gives a new spy for each call, which counts from its creation on, so the first key's signals
  // are not mixed with the second's.
  std::unique_ptr<QSignalSpy> sceneAnswerTo(Qt::Key key) {
    return qmltest::sceneAnswerTo(&host_->shortCutReceiver, host_->probe.root(), key);
  }

  std::unique_ptr<qmltest::SceneHost> host_;
};

TEST_P(SceneFocusedKeyTest, TheFocusedControlKeepsItsKeyAndLeavesTheOthersToTheScene) {
  const FocusedKeyCase& row = GetParam();
  QObject* root = host_->probe.root();
  host_->screenArrangement.storeFtMode(row.ftMode);
  // An item counts as visible only when its ancestors are too, so the editor is shown before the
  // wait for the control.
  if (row.editor != nullptr) host_->probe.find(row.editor)->setProperty("visible", true);
  if (row.panel != 0) {
    // A QML function with untyped parameters is invoked with QVariant arguments, hence the wrapped
    // number.
    QMetaObject::invokeMethod(root, "clickedStackViewMenu", Q_ARG(QVariant, row.panel));
  }
  QQuickItem* control = nullptr;
  // The lookup is repeated in each round, since the control may be created or shown only after
  // events have run.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        control = qobject_cast<QQuickItem*>(findQuickItemByObjectName(root, row.control));
        return control != nullptr && control->isVisible();
      },
      kDeadlineMs));
  // Active focus needs the whole chain: an active window, the widget focused in it, then the item.
  // Setting the item's focus first would not yet give it the keys.
  host_->widget().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_->widget()));
  host_->widget().setFocus();
  // The focus is set directly, with no click or Tab sent, so the control's value and pressed state
  // are not touched by getting there.
  control->forceActiveFocus(row.reason);
  ASSERT_TRUE(control->hasActiveFocus());

  const QVariant before = control->property(row.changes);
  const std::unique_ptr<QSignalSpy> kept = sceneAnswerTo(row.taken);
  // Press and release are sent apart because some rows watch "pressed", which is true only while
  // the key is down. For zoomIn, Space turns it from false to true here; after a full click it
  // would read false again and equal the old value.
  QTest::keyPress(&host_->widget(), row.taken);
  EXPECT_NE(control->property(row.changes), before) << row.changes;
  QTest::keyRelease(&host_->widget(), row.taken);
  // Counted after the release, so a shortcut answering either half of the stroke would show.
  EXPECT_EQ(kept->count(), 0);

  if (row.left == Qt::Key_unknown) return;
  // If the first key had moved the focus away, the second would no longer show what the focused
  // control leaves to the scene.
  ASSERT_TRUE(control->hasActiveFocus());
  const std::unique_ptr<QSignalSpy> answered = sceneAnswerTo(row.left);
  QTest::keyClick(&host_->widget(), row.left);
  // No signal would mean the control swallowed the key, two that the scene answered it twice.
  EXPECT_EQ(answered->count(), 1);
}

// In the KeyDropDownTakesTheRootTyped row, G has to move currentIndex while the root's zoomChanged
// stays at 0 signals; H then has to raise zoomChanged once. The last argument turns each row's
// name into the test's suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Controls, SceneFocusedKeyTest,
                         testing::Values(FocusedKeyCase{.name = "ZoomSliderTakesLeft",
                                                        .ftMode = 1,
                                                        .editor = nullptr,
                                                        .panel = 0,
                                                        .control = "zoomSlider",
                                                        .reason = Qt::MouseFocusReason,
                                                        .taken = Qt::Key_Left,
                                                        .changes = "value",
                                                        .left = Qt::Key_Space},
                                         FocusedKeyCase{.name = "StyleVolumeDialTakesRight",
                                                        .ftMode = 1,
                                                        .editor = nullptr,
                                                        .panel = 0,
                                                        .control = "styleVolumeDial8",
                                                        .reason = Qt::MouseFocusReason,
                                                        .taken = Qt::Key_Right,
                                                        .changes = "value",
                                                        .left = Qt::Key_Space},
                                         FocusedKeyCase{.name = "ZoomButtonReachedByTabTakesSpace",
                                                        .ftMode = 1,
                                                        .editor = nullptr,
                                                        .panel = 0,
                                                        .control = "zoomIn",
                                                        .reason = Qt::TabFocusReason,
                                                        .taken = Qt::Key_Space,
                                                        .changes = "pressed",
                                                        .left = Qt::Key_Left},
                                         FocusedKeyCase{.name = "KeyDropDownTakesTheRootTyped",
                                                        .ftMode = 1,
                                                        .editor = "sectionKeyEditer",
                                                        .panel = 0,
                                                        .control = "sectionKeyList",
                                                        .reason = Qt::MouseFocusReason,
                                                        .taken = Qt::Key_G,
                                                        .changes = "currentIndex",
                                                        .left = Qt::Key_H},
                                         FocusedKeyCase{.name = "SettingsDropDownTakesSpace",
                                                        .ftMode = 0,
                                                        .editor = nullptr,
                                                        .panel = 2,
                                                        .control = "markerBox",
                                                        .reason = Qt::MouseFocusReason,
                                                        .taken = Qt::Key_Space,
                                                        .changes = "pressed",
                                                        .left = Qt::Key_unknown},
                                         FocusedKeyCase{
                                             .name = "SettingsCheckBoxReachedByTabTakesSpace",
                                             .ftMode = 0,
                                             .editor = nullptr,
                                             .panel = 2,
                                             .control = "openChordPaletteBox",
                                             .reason = Qt::TabFocusReason,
                                             .taken = Qt::Key_Space,
                                             .changes = "pressed",
                                             .left = Qt::Key_unknown}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
