#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStringList>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <ostream>
#include <string>

#include "app/qml/ScreenArrangement.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace popupheld {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr int kDeadlineMs = 10000;
// As the window system sends a key held past its repeat delay.
constexpr int kRepeats = 3;

// The main window under a window manager on the edit screen, Main A selected, the keyboard on
// the Bass dial as Tab gives it.
class PopupHeldKeysFixture : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpOnDesktopEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(tabToBassDial(kMainA), nullptr);
    steps_ = window_->undoStack().count();
  }
  void send(QEvent::Type type, Qt::Key key, bool repeat) const {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(window_->quickWidget(), &event);
  }
  // A key held down: its press, the repeats' releases and presses, its release.
  void sendRepeatsAndRelease(Qt::Key key) const {
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
      send(QEvent::KeyRelease, key, true);
      send(QEvent::KeyPress, key, true);
    }
    send(QEvent::KeyRelease, key, false);
  }
  void hold(Qt::Key key) const {
    send(QEvent::KeyPress, key, false);
    sendRepeatsAndRelease(key);
  }
  // The common question, as the host asks it.
  void ask() const {
    const QVariant captions = QStringList{"YES", "NO"};
    QMetaObject::invokeMethod(window_->quickWidget()->rootObject(), "openAlertDialog",
                              Q_ARG(QVariant, 0), Q_ARG(QVariant, QStringLiteral("Tavirel")),
                              Q_ARG(QVariant, QStringLiteral("Delete?")), Q_ARG(QVariant, 1),
                              Q_ARG(QVariant, captions));
  }

  int steps_ = 0;
};

// The editors a question can show over, each by the road a user takes to it.
struct EditorCase {
  const char* name;
  // Clicked to open the editor, or none for the section panel (a click on a label opens it).
  const char* openedBy;
  const char* ground;
  const char* firstField;
};

void PrintTo(const EditorCase& row, std::ostream* out) {
  *out << row.name;
}

class SceneScreensDesktopPopupHeldEscapeTest : public PopupHeldKeysFixture,
                                               public testing::WithParamInterface<EditorCase> {};

// Escape held on a question over an open editor closed the question, and its repeats then went
// to the editor the keyboard was given back to and closed it too. The grabs go to
// screenshots/popup-held-escape-*.png.
TEST_P(SceneScreensDesktopPopupHeldEscapeTest, AHeldEscapeClosesTheQuestionOnly) {
  const EditorCase& row = GetParam();
  if (row.openedBy != nullptr) {
    QQuickItem* opener = shownItem(row.openedBy);
    ASSERT_NE(opener, nullptr);
    clickOn(opener);
  } else {
    window_->screenArrangement().openSectionPannel();
  }
  QQuickItem* ground = shownItem(row.ground);
  QQuickItem* field = shownItem(row.firstField);
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();
  ask();
  QQuickItem* question = shownItem(QStringLiteral("alertDialog"));
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return holds(question, focused()); }, kDeadlineMs))
      << "the keyboard is on " << focusedName();

  hold(Qt::Key_Escape);
  EXPECT_FALSE(question->isVisible());
  // The beat editor is made anew at each opening and goes as it closes.
  const auto shown = [&] {
    const QQuickItem* now = item(QString::fromLatin1(row.ground));
    return now != nullptr && now->isVisible();
  };
  ASSERT_TRUE(shown()) << "the repeats closed the editor";
  EXPECT_TRUE(field->hasActiveFocus()) << "the keyboard is on " << focusedName();
  EXPECT_EQ(window_->undoStack().count(), steps_);
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("popup-held-escape-") + row.name));
  // The editor still holds Tab and Escape.
  QTest::keyClick(handle(), Qt::Key_Tab);
  EXPECT_TRUE(holds(ground, focused())) << "Tab went to " << focusedName();
  QTest::keyClick(handle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, kDeadlineMs))
      << "Escape left the editor open";
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopPopupHeldEscape, SceneScreensDesktopPopupHeldEscapeTest,
                         testing::Values(EditorCase{.name = "BeatEditor",
                                                    .openedBy = "sectionBeatText",
                                                    .ground = "styleBeatEditor",
                                                    .firstField = "beatNumerator"},
                                         EditorCase{.name = "SectionPanel",
                                                    .openedBy = nullptr,
                                                    .ground = "sectionPannel",
                                                    .firstField = "sectionPannelButton8"},
                                         EditorCase{.name = "MidiPage",
                                                    .openedBy = "menuMidi",
                                                    .ground = "midiView",
                                                    .firstField = "midiInBox"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace popupheld
