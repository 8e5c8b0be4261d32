#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QMetaObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QVariant>
#include <ostream>
#include <string>

#include "app/qml/SectionEditor.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/AppPreference.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopdropdown {
namespace {

// Main A is in A# major.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music005.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kASharp = 10;
constexpr int kMarkerTempo = 3;

enum class Place { kKeyEditor, kDetailEditWindow, kSettingsPanel };
// What the row sets up before the drop-down opens.
enum class Setting { kNone, kMinorKey, kVoiceNames, kUnlistedVoice, kTempoMarkers };

struct DropDownCase {
  const char* name;
  Place place;
  Setting setting;
  const char* control;
  // The current entry the drop-down shows, -1 for a value its list lacks.
  int current;
};

void PrintTo(const DropDownCase& row, std::ostream* out) {
  *out << row.name;
}

// Drop-downs opened on their first entry: where the list opened over a resting pointer, the
// entry under it took the highlight, and Space then Return turned the section's A# into C or
// a channel's "-" into "Rhy1"; a voice the list lacks became a listed one. Each opens on its
// current entry, highlighted and in view, and Return keeps the value. The pointer rests on the
// box, as after the click that gave it the focus; the grabs go to screenshots/dropdown-*.png.
class SceneScreensDesktopDropDownTest : public qmltest::SceneWindowTest,
                                        public testing::WithParamInterface<DropDownCase> {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "the pointer and the keyboard need a window manager";
  }
  void TearDown() override { tearDownPlaying(); }

  QQuickWidget& scene() const { return *window_->quickWidget(); }
  QObject* contextObject(const char* name) const {
    return scene().rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject*>();
  }
  // The window that holds the drop-down, shown with the keyboard.
  QWindow* show(const DropDownCase& row) {
    switch (row.place) {
      case Place::kKeyEditor: {
        window_->screenArrangement().setFtMode(1);
        window_->sectionViewModel().selectSection(0);
        if (row.setting == Setting::kMinorKey) {
          window_->sectionEditor().editSetctionKeySignature(0, kASharp, false);
        }
        qmltest::SceneProbe probe(scene());
        if (!QTest::qWaitFor([&] { return probe.find("sectionKeyText") != nullptr; }, kDeadlineMs))
          return nullptr;
        probe.click("sectionKeyText");
        return window_->windowHandle();
      }
      case Place::kSettingsPanel:
        window_->appPreference().setDisplayMarkerIndex(kMarkerTempo);
        QMetaObject::invokeMethod(scene().rootObject(), "clickedStackViewMenu", Q_ARG(QVariant, 2));
        return window_->windowHandle();
      case Place::kDetailEditWindow:
        break;
    }
    window_->slotOpenDetailEditWindow();
    auto* detail = scene().rootObject()->findChild<QQuickWindow*>("detailEditWindow");
    if (detail == nullptr) return nullptr;
    if (row.setting != Setting::kNone) detail->setProperty("showVoiceNames", true);
    if (row.setting == Setting::kUnlistedVoice) {
      // No bank of the voice list has this number.
      QMetaObject::invokeMethod(contextObject("smfMixerModel"), "updateMsb", Q_ARG(int32_t, 0),
                                Q_ARG(int32_t, 99));
    }
    return detail;
  }
  QQuickItem* controlIn(QWindow* window, const char* name) const {
    QObject* root = window == window_->windowHandle()
                        ? static_cast<QObject*>(scene().rootObject())
                        : static_cast<QQuickWindow*>(window)->contentItem();
    return qobject_cast<QQuickItem*>(findQuickItemByObjectName(root, QString::fromLatin1(name)));
  }
  QImage grabOf(QWindow* window) const {
    const QImage image = window == window_->windowHandle()
                             ? scene().grabFramebuffer()
                             : static_cast<QQuickWindow*>(window)->grabWindow();
    return image.convertToFormat(QImage::Format_RGB32);
  }
  QPoint globalCentreOf(QWindow* window, const QQuickItem* item) const {
    const QPoint inWindow =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    return window == window_->windowHandle() ? scene().mapToGlobal(inWindow)
                                             : window->mapToGlobal(inWindow);
  }
  // The row's drop-down focused with the pointer resting on it, as after the click that gave
  // it the focus, then opened by the key (Space unless named).
  void openUnderTheRestingPointer(const DropDownCase& row,
                                  QKeyCombination opener = QKeyCombination(Qt::Key_Space)) {
    boxWindow_ = show(row);
    ASSERT_NE(boxWindow_, nullptr);
    ASSERT_TRUE(waitForKeyboard(boxWindow_)) << "the window never had the keyboard";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          box_ = controlIn(boxWindow_, row.control);
          return box_ != nullptr && box_->isVisible();
        },
        kDeadlineMs));
    ASSERT_EQ(box_->property("currentIndex").toInt(), row.current);
    movePointerOnto(boxWindow_, globalCentreOf(boxWindow_, box_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box_->property("hovered").toBool(); }, kDeadlineMs));
    box_->forceActiveFocus(Qt::MouseFocusReason);
    shownBefore_ = box_->property("displayText").toString();
    press(boxWindow_, opener);
    popup_ = box_->property("popup").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup_->property("opened").toBool(); }, kDeadlineMs));
    // Frames for the pointer's hover to reach the entries under it.
    QTest::qWait(200);
  }
  // The system's pointer onto a point of the window, for the hover to wait on. Qt drops a move to
  // the place where it last saw the pointer, which it keeps from the case before (the move off
  // the windows at set-up reaches none of ours); a move of our own to the window's corner, taken
  // in at once, puts that place away from the point.
  static void movePointerOnto(QWindow* window, QPoint point) {
    QTest::mouseMove(window, QPoint(0, 0));
    QCursor::setPos(point);
  }
  void press(QWindow* window, QKeyCombination key) {
    if (window == window_->windowHandle()) {
      QTest::keyClick(&scene(), key.key(), key.keyboardModifiers());
    } else {
      QTest::keyClick(window, key.key(), key.keyboardModifiers());
    }
  }

  QWindow* boxWindow_ = nullptr;
  QQuickItem* box_ = nullptr;
  QObject* popup_ = nullptr;
  QString shownBefore_;
};

QQuickItem* entryAt(QQuickItem* list, int index) {
  QQuickItem* entry = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry),
                            Q_ARG(int, index));
  return entry;
}

// A point on an entry's ground, left of its text.
QPoint groundOf(const QQuickItem* entry) {
  return entry->mapToScene(QPointF(3, entry->height() / 2)).toPoint();
}

TEST_P(SceneScreensDesktopDropDownTest, SpaceOpensOnTheCurrentEntryAndReturnKeepsIt) {
  const DropDownCase& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(openUnderTheRestingPointer(row));
  EXPECT_EQ(box_->property("highlightedIndex").toInt(), row.current);
  auto* list = popup_->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(list, nullptr);
  const QImage image = grabOf(boxWindow_);
  EXPECT_TRUE(testsupport::saveScreenshot(image, QStringLiteral("dropdown-") + row.name));
  if (row.current >= 0) {
    QQuickItem* entry = entryAt(list, row.current);
    ASSERT_NE(entry, nullptr) << "the current entry is not in the list's view";
    const qreal top = entry->y() - list->property("contentY").toReal();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + entry->height(), list->height());
    // Drawn lit, and lit unlike its neighbour.
    const QColor lit =
        entry->property("background").value<QObject*>()->property("color").value<QColor>();
    EXPECT_EQ(QColor(image.pixel(groundOf(entry))), lit);
    QQuickItem* neighbour = entryAt(list, row.current > 0 ? row.current - 1 : row.current + 1);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_NE(QColor(image.pixel(groundOf(neighbour))), lit);
  }

  press(boxWindow_, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup_->property("visible").toBool(); }, kDeadlineMs));
  EXPECT_EQ(box_->property("currentIndex").toInt(), row.current);
  EXPECT_EQ(box_->property("displayText").toString(), shownBefore_);
}

// Held off a resting pointer, the highlight still follows one that moves, and a click picks.
TEST_F(SceneScreensDesktopDropDownTest, APointerThatMovesTakesTheHighlight) {
  ASSERT_NO_FATAL_FAILURE(openUnderTheRestingPointer({.name = "KeyEditorRoot",
                                                      .place = Place::kKeyEditor,
                                                      .setting = Setting::kNone,
                                                      .control = "sectionKeyList",
                                                      .current = kASharp}));
  QQuickItem* g = entryAt(popup_->property("contentItem").value<QQuickItem*>(), 7);
  ASSERT_NE(g, nullptr);
  // Two steps, the second once the list has seen a place: the first place it sees may be where
  // the pointer rested. The pointer came onto the box through the system, so neither is dropped.
  QCursor::setPos(globalCentreOf(boxWindow_, g) - QPoint(4, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box_->property("pointerSeenAt").toPointF().x() >= 0; },
                              kDeadlineMs));
  QCursor::setPos(globalCentreOf(boxWindow_, g));
  EXPECT_TRUE(QTest::qWaitFor([&] { return box_->property("highlightedIndex").toInt() == 7; },
                              kDeadlineMs));
  qmltest::SceneProbe(scene()).clickAt(
      g->mapToScene(QPointF(g->width() / 2, g->height() / 2)).toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup_->property("visible").toBool(); }, kDeadlineMs));
  EXPECT_EQ(box_->property("currentText").toString(), "G");
}

// Alt+Down opens the list as on the desktop, and Alt+Up closes it: the box took them for its
// Down and Up, so a user opening the section key's root list that way turned A# into B.
TEST_F(SceneScreensDesktopDropDownTest, AltDownOpensTheListAndAltUpClosesItKeepingTheValue) {
  ASSERT_NO_FATAL_FAILURE(openUnderTheRestingPointer({.name = "KeyEditorRoot",
                                                      .place = Place::kKeyEditor,
                                                      .setting = Setting::kNone,
                                                      .control = "sectionKeyList",
                                                      .current = kASharp},
                                                     Qt::AltModifier | Qt::Key_Down));
  EXPECT_EQ(box_->property("highlightedIndex").toInt(), kASharp);
  EXPECT_EQ(box_->property("currentIndex").toInt(), kASharp);
  press(boxWindow_, Qt::AltModifier | Qt::Key_Up);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup_->property("visible").toBool(); }, kDeadlineMs));
  EXPECT_EQ(box_->property("currentIndex").toInt(), kASharp);
  EXPECT_EQ(box_->property("displayText").toString(), shownBefore_);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopDropDown, SceneScreensDesktopDropDownTest,
                         testing::Values(DropDownCase{.name = "KeyEditorRoot",
                                                      .place = Place::kKeyEditor,
                                                      .setting = Setting::kNone,
                                                      .control = "sectionKeyList",
                                                      .current = kASharp},
                                         DropDownCase{.name = "KeyEditorMinor",
                                                      .place = Place::kKeyEditor,
                                                      .setting = Setting::kMinorKey,
                                                      .control = "sectionModeList",
                                                      .current = 1},
                                         DropDownCase{.name = "DetailPartNone",
                                                      .place = Place::kDetailEditWindow,
                                                      .setting = Setting::kNone,
                                                      .control = "partChoice0",
                                                      .current = 8},
                                         DropDownCase{.name = "DetailVoiceFarDown",
                                                      .place = Place::kDetailEditWindow,
                                                      .setting = Setting::kVoiceNames,
                                                      .control = "voiceName9",
                                                      .current = 128},
                                         DropDownCase{.name = "DetailVoiceNotListed",
                                                      .place = Place::kDetailEditWindow,
                                                      .setting = Setting::kUnlistedVoice,
                                                      .control = "voiceName0",
                                                      .current = -1},
                                         DropDownCase{.name = "SettingsMarkers",
                                                      .place = Place::kSettingsPanel,
                                                      .setting = Setting::kTempoMarkers,
                                                      .control = "markerBox",
                                                      .current = kMarkerTempo}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktopdropdown
