/*
 * Tests a two-state button that carries a value, can switch on press or on release, and draws
 * itself from stripes of one combined picture. The fixture sends mouse events straight to the
 * button and logs its signals in order, so the tests can check both the state and the sequence.
 * Checked state and value are linked one way at once: a toggle moves the value to an end of its
 * range, but a new value changes the check only through syncCheckedFromValue. The drawing tests
 * rely on checkUpdate to take over a changed down state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

#include "app/widgets/views/COnOffButton.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

class OnOffButton : public ::testing::Test {
 protected:
  // The widget members need the application before the fixture is built.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  void SetUp() override {
    // The drawing test samples (20, 10), the centre of this size.
    button.resize(40, 20);
    QObject::connect(&button, &QAbstractButton::pressed, [this] { seen.push_back("pressed"); });
    QObject::connect(&button, &QAbstractButton::released, [this] { seen.push_back("released"); });
    QObject::connect(&button, &QAbstractButton::clicked, [this] { seen.push_back("clicked"); });
    QObject::connect(&button, &COnOffButton::signalsOfTriggered,
                     [this] { seen.push_back("triggered"); });
  }

  // Sends one event synchronously. The set of held buttons contains the button on a press and is
  // empty on a release, as Qt reports it. The point lies inside the button, since a release
  // outside would not count as a click.
  void mouse(QEvent::Type type, Qt::MouseButton which) {
    const QPointF at(5, 5);
    QMouseEvent event(type, at, button.mapToGlobal(at), which,
                      type == QEvent::MouseButtonPress ? which : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
  }

  COnOffButton button;
  std::vector<std::string> seen;
};

TEST_F(OnOffButton, PushTriggerSwitchesOnPressAndNeverClicks) {
  button.setCheckable(true);
  button.setStateTrigger(COnOffButton::ButtonPush);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_TRUE(button.isChecked());
  EXPECT_TRUE(button.isDown());
  // The value jumps with the check, to 100 when on and to 0 when off, the ends of the range used
  // here.
  EXPECT_EQ(button.value(), 100.0);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_TRUE(button.isChecked());
  EXPECT_FALSE(button.isDown());
  // The press has already switched the button, so the release adds no click. Code that listens to
  // clicked hears nothing in this mode.
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "triggered", "released"}));
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_FALSE(button.isChecked());
  EXPECT_EQ(button.value(), 0.0);
}

// Only the left button switches on press; any other press takes the standard way and is
// still announced.
TEST_F(OnOffButton, RightPressOfPushTriggerIsStillAnnounced) {
  button.setCheckable(true);
  button.setStateTrigger(COnOffButton::ButtonPush);
  mouse(QEvent::MouseButtonPress, Qt::RightButton);
  EXPECT_FALSE(button.isChecked());
  EXPECT_EQ(seen, std::vector<std::string>{"triggered"});
}

TEST_F(OnOffButton, ReleaseTriggerSwitchesOnReleaseWithClick) {
  // No trigger is set here, so this is also the default mode. The check changes on release, and
  // triggered comes before released and clicked.
  button.setCheckable(true);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_FALSE(button.isChecked());
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_TRUE(button.isChecked());
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "triggered", "released", "clicked"}));
}

TEST_F(OnOffButton, ValueMovesTheCheckOnlyThroughSync) {
  button.setCheckable(true);
  button.setMinimum(10);
  button.setMaximum(20);
  // The range 10 to 20 has its middle at 15. 16 lies above it and counts as on, while 15 itself,
  // tried further down, counts as off.
  button.setValue(16);
  EXPECT_FALSE(button.isChecked());
  button.syncCheckedFromValue();
  EXPECT_TRUE(button.isChecked());
  // The toggle sets the value to the end of the range it reached.
  EXPECT_EQ(button.value(), 20.0);
  button.setValue(15);
  button.syncCheckedFromValue();
  EXPECT_FALSE(button.isChecked());
  // Without checkable even the maximum of 20 must not tick the button.
  button.setCheckable(false);
  button.setValue(20);
  button.syncCheckedFromValue();
  EXPECT_FALSE(button.isChecked());
}

// A 30-pixel picture of four stripes: stripe k starts at 30k/4 and is 7 pixels high.
TEST_F(OnOffButton, FourStripesOfAThirtyPixelPicture) {
  QPixmap picture(10, 30);
  button.setCombinedImage(picture);
  button.setCombinedImageOrder(COnOffButton::Off_PushOn_PushOff_On);
  button.setCheckable(true);
  // Integer division gives the tops 30/4 = 7, 60/4 = 15 and 90/4 = 22, so the gaps are uneven. The
  // rows follow the order named above: off, pressed on, pressed off, on.
  const struct {
    bool down;
    bool checked;
    int top;
  } cases[] = {{.down = false, .checked = false, .top = 0},
               {.down = true, .checked = true, .top = 7},
               {.down = true, .checked = false, .top = 15},
               {.down = false, .checked = true, .top = 22}};
  for (const auto& state : cases) {
    SCOPED_TRACE(state.top);
    button.setChecked(state.checked);
    button.setDown(state.down);
    // Setting the down state from code does not refresh the look, so the stripe is brought up to
    // date by hand.
    button.checkUpdate();
    EXPECT_EQ(button.stripeRect(), QRect(0, state.top, 10, 7));
  }
}

TEST_F(OnOffButton, DrawsTheStripeOfItsStateAndNothingForAnUnknownOrder) {
  QImage picture(8, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // The painter is a temporary and ends with this statement, which frees the image for the
  // conversion below. The picture now has two stripes of 10 pixels, blue for off and red for on.
  QPainter(&picture).fillRect(0, 10, 8, 10, Qt::red);
  button.setCombinedImage(QPixmap::fromImage(picture));
  button.setCheckable(true);
  auto centre = [this] { return button.grab().toImage().pixelColor(20, 10); };
  EXPECT_EQ(centre(), QColor(Qt::blue));
  // Pressed but not checked already shows the on stripe.
  // The look follows the states seen at the last press, release or toggle.
  button.setDown(true);
  EXPECT_EQ(centre(), QColor(Qt::blue));
  button.checkUpdate();
  EXPECT_EQ(centre(), QColor(Qt::red));
  button.setDown(false);
  // A number outside the orders this test treats as known: the button has to draw nothing rather
  // than pick some stripe.
  button.setCombinedImageOrder(static_cast<COnOffButton::CombinedImageOrder>(3));
  QImage blank(button.size(), QImage::Format_RGB32);
  blank.fill(Qt::green);
  // DrawChildren alone leaves out the window background, so the green survives unless the button
  // paints over it.
  button.render(&blank, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(blank.pixelColor(20, 10), QColor(Qt::green));
}

}  // namespace
