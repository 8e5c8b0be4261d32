/*
 * Tests the chord palette, a small keyboard for the root and a set of buttons for the chord type.
 * A press announces a choice by signal, but the palette's own root and type change only when the
 * owner answers through slotChordRoot and slotChordType. The image tests tie the pictures to the
 * hit-test geometry and the chord-name table, and the grab tests check that an owner's chord shows
 * on screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <vector>

#include "app/playback/chordNames.h"
#include "app/widgets/views/ChordPalette.h"
#include "app/widgets/views/keyboardGeometry.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

// The palette reacts to the press itself, so no release is sent.
void press(QWidget* widget, QPoint at, Qt::MouseButton which = Qt::LeftButton) {
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), which,
                    which, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class Palette : public ::testing::Test {
 protected:
  // The widget members need the application before the fixture is built.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  void SetUp() override {
    QObject::connect(&palette, &ChordPalette::signalsChordRootSelected,
                     [this](int root) { roots.push_back(root); });
    QObject::connect(&palette, &ChordPalette::signalsChordTypeSelected,
                     [this](int type) { types.push_back(type); });
  }

  ChordPalette palette;
  std::vector<int> roots;
  std::vector<int> types;
};

TEST_F(Palette, KeyboardPressesPickRootsAndKeepTheKeyInTheGaps) {
  // The steps build on each other, because a press in a gap keeps the key of the step before. The
  // first two share x = 30 and differ in height: at y = 10 the black key is hit, at y = 40 the
  // white one below it.
  const struct {
    const char* name;
    QPoint at;
    int key;
  } presses[] = {
      {.name = "black C# above", .at = {30, 10}, .key = 1},
      {.name = "white C below", .at = {30, 40}, .key = 0},
      {.name = "E below", .at = {90, 50}, .key = 4},
      {.name = "gap after C keeps E", .at = {40, 40}, .key = 4},
      {.name = "B above", .at = {280, 5}, .key = 11},
      {.name = "right of the upper spans keeps B", .at = {285, 5}, .key = 11},
      {.name = "left of the upper spans keeps B", .at = {2, 5}, .key = 11},
      {.name = "G below", .at = {170, 60}, .key = 7},
      {.name = "right of the seventh white key keeps G", .at = {290, 60}, .key = 7},
  };
  std::vector<int> expected;
  for (const auto& step : presses) {
    SCOPED_TRACE(step.name);
    press(palette.mKeyBoardWidget, step.at);
    EXPECT_EQ(palette.mKeyBoardWidget->getSelectedKey(), step.key);
    // A press in a gap is announced too, with the key that was kept, so each step adds one root.
    expected.push_back(step.key);
  }
  EXPECT_EQ(roots, expected);
  // The palette's own root is the owner's and stays.
  EXPECT_EQ(palette.getChordRoot(), 0);
}

TEST_F(Palette, TypeIsAnnouncedOnPressAndOwnerSetsTheShownChord) {
  press(palette.typeButton(10), {5, 5});
  EXPECT_EQ(types, std::vector<int>{10});
  EXPECT_EQ(palette.getChordType(), 0);
  // Type 0 stays ticked although another button was pressed, since the owner has not confirmed the
  // choice.
  EXPECT_TRUE(palette.typeButton(0)->isChecked());

  palette.slotChordType(20);
  palette.slotChordRoot(9);
  EXPECT_TRUE(palette.typeButton(20)->isChecked());
  EXPECT_FALSE(palette.typeButton(0)->isChecked());
  EXPECT_EQ(palette.mKeyBoardWidget->getSelectedKey(), 9);
  // Types run from 0 to 34 and roots from 0 to 11. The values just outside, on either side, must
  // leave the chord as it is.
  for (int outside : {-1, 35}) palette.slotChordType(outside);
  for (int outside : {-1, 12}) palette.slotChordRoot(outside);
  EXPECT_EQ(palette.getChordType(), 20);
  EXPECT_EQ(palette.getChordRoot(), 9);
  EXPECT_EQ(palette.mKeyBoardWidget->getSelectedKey(), 9);
}

TEST_F(Palette, ClosingTheWindowIsAnnounced) {
  int closes = 0;
  QObject::connect(&palette, &ChordPalette::signalsClose, [&closes] { ++closes; });
  // A window that was never shown closes without an announcement; the close after show is
  // announced once.
  EXPECT_TRUE(palette.close());
  EXPECT_EQ(closes, 0);
  palette.show();
  EXPECT_TRUE(palette.QWidget::close());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(palette.isVisible());
}

// Each keyboard picture lights its own key where the hit test puts the key and no other
// picture does: picture and hit test come from the same numbers.
TEST(ChordPaletteImages, KeyPictureLightsItsKeyAtTheKeysHitCentre) {
  testsupport::ensureQtApplication();
  std::vector<QImage> pictures;
  for (int key = 0; key < 12; ++key) {
    pictures.emplace_back(
        QString::asprintf(":/img/NewDesign/ChordPalette/ChordPaletteKb%02d.png", key));
    // A picture that fails to load has size 0 by 0 and stops the test here, before its pixels are
    // read.
    ASSERT_EQ(pictures.back().size(), QSize(299, 70)) << key;
  }
  for (int key = 0; key < 12; ++key) {
    const keyboardGeometry::KeySpan span = keyboardGeometry::kUpperSpans[key];
    // Row 15 is in the upper part of the keyboard, where black and white keys both have a span, so
    // one height serves all twelve.
    const QPoint centre((span.first + span.last) / 2, 15);
    // Confirms that the sample point belongs to this key before any colours are compared.
    ASSERT_EQ(keyboardGeometry::keyAt(centre.x(), centre.y()), key);
    for (int other = 0; other < 12; ++other) {
      // A key lit in its own picture alone must differ from the other eleven at this point.
      if (other == key) continue;
      EXPECT_NE(pictures[key].pixel(centre), pictures[other].pixel(centre))
          << "key " << key << " picture " << other;
    }
  }
}

// The buttons' pictures are painted at build time from a name list of the build script; the
// name each carries must be the one the chord-name table gives the type.
TEST(ChordPaletteImages, TypePicturesCarryTheTypeNames) {
  testsupport::ensureQtApplication();
  for (int type = 0; type < 35; ++type) {
    SCOPED_TRACE(type);
    const QImage picture(
        QString::asprintf(":/img/NewDesign/ChordPalette/ChordType_%02d.png", type));
    ASSERT_EQ(picture.size(), QSize(57, 30));
    // The name is stored in the file as text under Title, so it can be compared without reading
    // the painted letters.
    EXPECT_EQ(picture.text("Title").toStdString(), getChordTypeNameAt(type));
    // The 30 rows hold two stripes of 15, and rows 7 and 22 are the same spot in each. Equal
    // pixels would mean that on and off look alike.
    EXPECT_NE(picture.pixel(1, 7), picture.pixel(1, 22));
  }
  EXPECT_EQ(QImage(":/img/NewDesign/ChordPalette/background.png").size(), QSize(407, 224));
}

// The owner's chord as a person sees it: the root's key lit on the keyboard, the type's button
// showing its on stripe, the others their off stripe.
void checkPaletteGrab(const char* caseName) {
  // Two tests share this check and differ in their name, which also names the screenshot.
  testsupport::ensureQtApplication();
  ChordPalette palette;
  palette.slotChordRoot(6);
  palette.slotChordType(10);
  palette.show();
  QApplication::processEvents();
  const QImage grab = palette.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, caseName));
  // Child positions are relative to the palette, so adding them turns points on a child into
  // points in the grab.
  const QPoint keyboard = palette.mKeyBoardWidget->pos();
  const QPoint blackKey = keyboard + QPoint(160, 15);
  const QPoint whiteKey = keyboard + QPoint(20, 50);
  // Root 6 is a black key and must have the highlight colour at its spot, while a point low on the
  // left, on a white key, must not.
  EXPECT_EQ(grab.pixelColor(blackKey), QColor(0xFF, 0x8C, 0x00));
  EXPECT_NE(grab.pixelColor(whiteKey), QColor(0xFF, 0x8C, 0x00));
  const QImage onStripe(":/img/NewDesign/ChordPalette/ChordType_10.png");
  const QPoint checked = palette.typeButton(10)->pos() + QPoint(1, 1);
  const QPoint unchecked = palette.typeButton(11)->pos() + QPoint(1, 1);
  // Row 16 is row 1 of the lower, on stripe. The unchecked button is compared with row 1 of the
  // same picture, which works because this corner shows the plain stripe colour, not the name.
  EXPECT_EQ(grab.pixel(checked), onStripe.pixel(1, 16));
  EXPECT_EQ(grab.pixel(unchecked), onStripe.pixel(1, 1));
}

TEST(ChordPaletteGrab, ShowsTheOwnersChord) {
  checkPaletteGrab("ChordPaletteGrab");
}

TEST(WidgetScreensChordPalette, ShowsTheOwnersChord) {
  checkPaletteGrab("WidgetScreensChordPalette");
}

}  // namespace
