#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/qml/SectionEditor.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/project/CFabricateSec.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/MidoDump.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace volumedial {
namespace {

// Its style plays Rhy2, Bass, Chd1 and Phr2; the other parts have dials but no channel.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music002.mid");
constexpr int kDeadlineMs = 10000;
enum Part { kRhy1 = 8, kRhy2, kBass, kChd1, kChd2, kPad, kPhr1, kPhr2 };

// The main window on the edit screen over the song, under a window manager, with the dials'
// values set as a saved project would bring them: no undo step yet.
class SceneScreensDesktopVolumeDialTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpOnDesktopEditScreen(kSong);
    ASSERT_TRUE(folder_.isValid());
  }

  void setVolume(int part, int volume) {
    window_->sectionEditor().beginEdit(10, part);
    window_->sectionEditor().editStyleVolume(part, volume);
    window_->undoStack().clear();
    ASSERT_EQ(gTavirelCore.getStyleVolume(static_cast<u8>(part)), volume);
  }
  QQuickItem* dial(int part) const {
    return shownItem(QStringLiteral("styleVolumeDial%1").arg(part));
  }
  // Bass and Chd1 at these volumes, with no undo step, and their dials.
  void setUpBassAndChord(int bassVolume, int chordVolume) {
    setVolume(kBass, bassVolume);
    setVolume(kChd1, chordVolume);
    if (HasFatalFailure()) return;
    bass_ = dial(kBass);
    chord_ = dial(kChd1);
    ASSERT_NE(bass_, nullptr);
    ASSERT_NE(chord_, nullptr);
  }
  // The number under the dial.
  std::string shown(int part) {
    const QQuickItem* value = item(QStringLiteral("styleVolumeValue%1").arg(part));
    return value != nullptr ? value->property("text").toString().toStdString() : "-";
  }
  static int volume(int part) { return gTavirelCore.getStyleVolume(static_cast<u8>(part)); }
  QPoint centreOf(const QQuickItem* shownItem) const {
    return inWindow(shownItem, {shownItem->width() / 2, shownItem->height() / 2}).toPoint();
  }

  // A key pressed and held: the window system repeats it as releases and presses marked as
  // repeats.
  void repeatHeldKey(Qt::Key key, int repeats) {
    for (int repeat = 0; repeat < repeats; ++repeat) {
      qt_handleKeyEvent(handle(), QEvent::KeyRelease, key, {}, {}, true);
      qt_handleKeyEvent(handle(), QEvent::KeyPress, key, {}, {}, true);
    }
    QCoreApplication::processEvents();
  }
  // A drag from the dial's centre by that many window pixels, down for a positive count.
  void drag(const QQuickItem* shownDial, int down) {
    const QPoint from = centreOf(shownDial);
    QTest::mousePress(handle(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(handle(), from + QPoint(0, down * step / 10));
    }
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + QPoint(0, down));
  }
  // Wheel turns over the dial, in eighths of a degree as the window system reports them.
  void turnWheel(const QQuickItem* shownDial, int angle) {
    QTest::mouseMove(handle(), centreOf(shownDial));
    const QPointF at = shownDial->mapToScene({shownDial->width() / 2, shownDial->height() / 2});
    QQuickWidget* scene = window_->quickWidget();
    QWheelEvent turn(at, scene->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene, &turn);
  }

  // The volumes the exported style gives the part in its sections, as the independent reader
  // reads them: the controller on each channel that plays the part.
  std::set<int> exportedVolumes(int part) {
    const QString path = folder_.filePath(QStringLiteral("dial.sty"));
    EXPECT_EQ(gTavirelCore.exportSTY(path.toStdWString()), kOk) << gTavirelCore.getStrErr();
    std::set<unsigned> channels;
    const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
    for (u8 section = 0; section < 20; ++section) {
      for (u8 channel = 0; channel < 16; ++channel) {
        if (style.getPartFromCh(section, channel) == part) channels.insert(channel);
      }
    }
    std::set<int> volumes;
    bool inSections = false;
    for (const std::string& line : testsupport::dumpWithMido(path.toStdString())) {
      EXPECT_NE(line, "failed");
      unsigned track = 0;
      unsigned tick = 0;
      unsigned status = 0;
      unsigned kind = 0;
      unsigned value = 0;
      if (std::sscanf(line.c_str(), "%u %u %x %x %x", &track, &tick, &status, &kind, &value) != 5) {
        continue;
      }
      // The set-up before the first section is the song's own.
      if (status == 0xff && kind == 0x06 && tick > 0) inSections = true;
      if (inSections && (status & 0xf0) == 0xb0 && kind == 0x07 &&
          channels.count(status & 0x0f) != 0) {
        volumes.insert(static_cast<int>(value));
      }
    }
    return volumes;
  }

  QTemporaryDir folder_;
  QQuickItem* bass_ = nullptr;
  QQuickItem* chord_ = nullptr;
};

struct KeyCase {
  const char* name;
  int part;
  int start;
  Qt::Key key;
  // Presses and releases one after the other.
  int taps = 1;
  // Repeats of the first press while the key is held.
  int repeats = 0;
  int taken;
  // The volume the first press sets, before its key is let go, when it is not the one taken.
  int first = -1;
};

void PrintTo(const KeyCase& row, std::ostream* out) {
  *out << row.name;
}

// An arrow key on a dial set its part to 0 or 1 and stepped from there, a value that went into
// the export; the dial's keys began from 0, where the dial stood before the model's value was
// bound. Reached by Tab, as a keyboard user reaches it; Left and Right come by the scene's
// shortcuts, which offer them to the focused dial; the grabs go to screenshots/dial-keys-*.png.
class SceneScreensDesktopVolumeDialKeysTest : public SceneScreensDesktopVolumeDialTest,
                                              public testing::WithParamInterface<KeyCase> {};

TEST_P(SceneScreensDesktopVolumeDialKeysTest, TheKeysStepTheShownValueHeardAtOnceAsOneUndoStep) {
  const KeyCase& row = GetParam();
  setVolume(row.part, row.start);
  if (HasFatalFailure()) return;
  QQuickItem* shownDial = dial(row.part);
  ASSERT_NE(shownDial, nullptr);
  ASSERT_TRUE(tabTo(shownDial)) << "Tab never reached the dial";
  const std::set<int> before = exportedVolumes(row.part);

  // Heard at once: the first press sets the part's volume before its key is let go.
  QTest::keyPress(handle(), row.key);
  EXPECT_EQ(volume(row.part), row.first >= 0 ? row.first : row.taken);
  repeatHeldKey(row.key, row.repeats);
  QTest::keyRelease(handle(), row.key);
  for (int tap = 1; tap < row.taps; ++tap) QTest::keyClick(handle(), row.key);

  EXPECT_EQ(volume(row.part), row.taken);
  EXPECT_EQ(shown(row.part), std::to_string(row.taken));
  EXPECT_EQ(shownDial->property("value").toInt(), row.taken);
  EXPECT_TRUE(shownDial->hasActiveFocus());
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("dial-keys-") + row.name));
  if (!before.empty()) {
    EXPECT_EQ(exportedVolumes(row.part), std::set<int>{row.taken});
  }

  ASSERT_EQ(window_->undoStack().count(), row.taken == row.start ? 0 : 1);
  if (row.taken == row.start) return;
  window_->undoStack().undo();
  EXPECT_EQ(volume(row.part), row.start);
  EXPECT_EQ(shown(row.part), std::to_string(row.start));
  if (!before.empty()) {
    EXPECT_EQ(exportedVolumes(row.part), before);
  }
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopVolumeDialKeys, SceneScreensDesktopVolumeDialKeysTest,
                         testing::Values(KeyCase{.name = "UpAtTheTopStays",
                                                 .part = kRhy2,
                                                 .start = 127,
                                                 .key = Qt::Key_Up,
                                                 .taken = 127},
                                         KeyCase{.name = "DownAtTheTopStepsDown",
                                                 .part = kBass,
                                                 .start = 127,
                                                 .key = Qt::Key_Down,
                                                 .taken = 126},
                                         KeyCase{.name = "UpFromAHundred",
                                                 .part = kChd1,
                                                 .start = 100,
                                                 .key = Qt::Key_Up,
                                                 .taken = 101},
                                         KeyCase{.name = "UpOnAPartWithoutAChannel",
                                                 .part = kPad,
                                                 .start = 100,
                                                 .key = Qt::Key_Up,
                                                 .taken = 101},
                                         KeyCase{.name = "DownAtTheBottomStays",
                                                 .part = kPhr2,
                                                 .start = 0,
                                                 .key = Qt::Key_Down,
                                                 .taken = 0},
                                         KeyCase{.name = "RightFromAHundred",
                                                 .part = kRhy2,
                                                 .start = 100,
                                                 .key = Qt::Key_Right,
                                                 .taken = 101},
                                         KeyCase{.name = "LeftFromAHundred",
                                                 .part = kBass,
                                                 .start = 100,
                                                 .key = Qt::Key_Left,
                                                 .taken = 99},
                                         KeyCase{.name = "PageUpStopsAtTheTop",
                                                 .part = kBass,
                                                 .start = 120,
                                                 .key = Qt::Key_PageUp,
                                                 .taken = 127},
                                         KeyCase{.name = "PageDownFromAHundred",
                                                 .part = kChd1,
                                                 .start = 100,
                                                 .key = Qt::Key_PageDown,
                                                 .taken = 90},
                                         KeyCase{.name = "HomeGoesToTheBottom",
                                                 .part = kChd1,
                                                 .start = 100,
                                                 .key = Qt::Key_Home,
                                                 .taken = 0},
                                         KeyCase{.name = "EndGoesToTheTop",
                                                 .part = kBass,
                                                 .start = 60,
                                                 .key = Qt::Key_End,
                                                 .taken = 127},
                                         KeyCase{.name = "ThreeTapsAreOneStep",
                                                 .part = kBass,
                                                 .start = 127,
                                                 .key = Qt::Key_Down,
                                                 .taps = 3,
                                                 .taken = 124,
                                                 .first = 126},
                                         KeyCase{.name = "AHeldKeyRepeats",
                                                 .part = kRhy2,
                                                 .start = 100,
                                                 .key = Qt::Key_Up,
                                                 .repeats = 9,
                                                 .taken = 110,
                                                 .first = 101},
                                         KeyCase{.name = "AHeldLeftRepeatsThroughTheScenesKey",
                                                 .part = kBass,
                                                 .start = 100,
                                                 .key = Qt::Key_Left,
                                                 .repeats = 5,
                                                 .taken = 94,
                                                 .first = 99},
                                         KeyCase{.name = "AHeldKeyStopsAtTheBottom",
                                                 .part = kBass,
                                                 .start = 3,
                                                 .key = Qt::Key_Down,
                                                 .repeats = 6,
                                                 .taken = 0,
                                                 .first = 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
  const char* name;
  int start;
  // Window pixels, down for a positive count.
  int down;
  int taken;
};

void PrintTo(const DragCase& row, std::ostream* out) {
  *out << row.name;
}

// The dial turned as a circle under the pointer, so a 60-pixel drag took Bass from 127 to 0;
// a drag now takes two pixels a step, the whole range over some 250.
class SceneScreensDesktopVolumeDialDragTest : public SceneScreensDesktopVolumeDialTest,
                                              public testing::WithParamInterface<DragCase> {};

TEST_P(SceneScreensDesktopVolumeDialDragTest, ADragSetsTheValueByHand) {
  const DragCase& row = GetParam();
  setVolume(kBass, row.start);
  if (HasFatalFailure()) return;
  QQuickItem* shownDial = dial(kBass);
  ASSERT_NE(shownDial, nullptr);
  drag(shownDial, row.down);
  EXPECT_EQ(volume(kBass), row.taken);
  EXPECT_EQ(shown(kBass), std::to_string(row.taken));
  EXPECT_EQ(exportedVolumes(kBass), std::set<int>{row.taken});
  EXPECT_EQ(window_->undoStack().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopVolumeDialDrag, SceneScreensDesktopVolumeDialDragTest,
    testing::Values(DragCase{.name = "SixtyPixelsDown", .start = 127, .down = 60, .taken = 97},
                    DragCase{.name = "TenPixelsUp", .start = 90, .down = -10, .taken = 95},
                    DragCase{.name = "PastTheTop", .start = 20, .down = -300, .taken = 127}),
    [](const auto& info) { return std::string(info.param.name); });

// After a mouse turn the arrows and the wheel did nothing on the dial. A turn, keys and wheel
// turns on one part in a row make one undo step, and another part's keys a second.
TEST_F(SceneScreensDesktopVolumeDialTest, TheDialTakesKeysAndTheWheelAfterATurn) {
  setUpBassAndChord(127, 100);
  if (HasFatalFailure()) return;
  QQuickItem* bass = bass_;
  QQuickItem* chord = chord_;

  drag(bass, 20);
  ASSERT_EQ(volume(kBass), 117);
  QTest::keyClick(handle(), Qt::Key_Up);
  EXPECT_EQ(volume(kBass), 118);
  turnWheel(bass, 2 * 120);
  EXPECT_EQ(volume(kBass), 120) << "heard at once";
  EXPECT_EQ(shown(kBass), "120");
  // The wheel's turns end a moment after the last.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !bass->parentItem()->property("held").toBool(); }, kDeadlineMs));
  // A touchpad's parts of a notch add up.
  for (int part = 0; part < 6; ++part) turnWheel(bass, -40);
  EXPECT_EQ(volume(kBass), 118);
  // Leaving the dial ends the turns at once.
  QTest::mouseMove(handle(), centreOf(chord));
  EXPECT_FALSE(bass->parentItem()->property("held").toBool());
  QTest::keyClick(handle(), Qt::Key_Home);
  EXPECT_EQ(volume(kBass), 0);
  QTest::keyClick(handle(), Qt::Key_End);
  EXPECT_EQ(volume(kBass), 127);
  QTest::keyClick(handle(), Qt::Key_PageDown);
  EXPECT_EQ(volume(kBass), 117);
  EXPECT_EQ(shown(kBass), "117");
  EXPECT_EQ(exportedVolumes(kBass), std::set<int>{117});
  EXPECT_EQ(window_->undoStack().count(), 1);

  chord->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(handle(), Qt::Key_Down);
  EXPECT_EQ(volume(kChd1), 99);
  ASSERT_EQ(window_->undoStack().count(), 2);
  window_->undoStack().undo();
  EXPECT_EQ(volume(kChd1), 100);
  EXPECT_EQ(volume(kBass), 117);
  window_->undoStack().undo();
  EXPECT_EQ(volume(kBass), 127);
  EXPECT_EQ(shown(kBass), "127");
  EXPECT_EQ(bass->property("value").toInt(), 127);
}

// What the keyboard does in the moment after wheel turns, before their run would end.
struct AfterTheTurnsCase {
  const char* name;
  // Ctrl+Z, in the main window or in the chord palette's, which has the keyboard while the
  // wheel turns the main window's dial; else another dial's keys.
  bool undo;
  bool inThePalette = false;
  // Turned by a touchpad's parts of a notch, which add up to whole steps, else by two notches.
  bool touchpad = false;
};

void PrintTo(const AfterTheTurnsCase& row, std::ostream* out) {
  *out << row.name;
}

// Wheel turns waited for a pause to be recorded while their steps were already in the style, so
// an undo in that moment undid the edit before them and recorded them after it, and another
// dial's keys took them into their own undo step (or into none, on an empty history). The turns
// are one step of their own, before whatever the keyboard does next.
class SceneScreensDesktopVolumeDialWheelTest
    : public SceneScreensDesktopVolumeDialTest,
      public testing::WithParamInterface<AfterTheTurnsCase> {};

TEST_P(SceneScreensDesktopVolumeDialWheelTest, TheTurnsAreAStepOfTheirOwnBeforeTheNextKey) {
  const AfterTheTurnsCase& row = GetParam();
  setUpBassAndChord(100, 100);
  if (HasFatalFailure()) return;
  QQuickItem* bass = bass_;
  QQuickItem* chord = chord_;
  ASSERT_TRUE(tabTo(chord));
  QTest::keyClick(handle(), Qt::Key_Down);
  ASSERT_EQ(window_->undoStack().count(), 1);
  QWindow* keys = handle();
  if (row.inThePalette) {
    const QQuickItem* button = shownItem(QStringLiteral("editChordPaletteButton"));
    ASSERT_NE(button, nullptr);
    clickOn(button);
    keys = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(
        QStringLiteral("chord_palette"));
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(waitForKeyboard(keys)) << "the palette never had the keyboard";
  }

  // Two notches, or twelve parts of five twelfths of a notch: five steps.
  const int turned = row.touchpad ? 105 : 102;
  if (row.touchpad) {
    for (int part = 0; part < 12; ++part) turnWheel(bass, 50);
  } else {
    turnWheel(bass, 2 * 120);
  }
  ASSERT_EQ(volume(kBass), turned);
  if (row.undo) {
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(volume(kBass), 100);
    EXPECT_EQ(shown(kBass), "100");
    EXPECT_EQ(volume(kChd1), 99);
    EXPECT_EQ(window_->undoStack().index(), 1);
    window_->undoStack().redo();
    EXPECT_EQ(volume(kBass), turned);
    return;
  }
  ASSERT_TRUE(tabTo(chord));
  QTest::keyClick(handle(), Qt::Key_Down);
  EXPECT_EQ(volume(kChd1), 98);
  window_->undoStack().undo();
  EXPECT_EQ(volume(kChd1), 99);
  EXPECT_EQ(volume(kBass), turned);
  EXPECT_EQ(shown(kBass), std::to_string(turned));
  window_->undoStack().undo();
  EXPECT_EQ(volume(kBass), 100);
  EXPECT_EQ(volume(kChd1), 99);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopVolumeDialWheel, SceneScreensDesktopVolumeDialWheelTest,
                         testing::Values(AfterTheTurnsCase{.name = "Undo", .undo = true},
                                         AfterTheTurnsCase{.name = "UndoInThePaletteAfterATouchpad",
                                                           .undo = true,
                                                           .inThePalette = true,
                                                           .touchpad = true},
                                         AfterTheTurnsCase{.name = "AnotherDialsKeys",
                                                           .undo = false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace volumedial
