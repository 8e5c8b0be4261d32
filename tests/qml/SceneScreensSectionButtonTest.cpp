#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/playback/CMidiAccessor.h"
#include "app/shell/MainWindow.h"
#include "app/shell/appReset.h"
#include "engine/acc/appHook.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suite shares unity batches with other scene tests.
namespace sectionbuttons {

constexpr int kDeadlineMs = 10000;
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music009.mid");

// The opacity a button is drawn with: the middle of its face against the page just beside it,
// on the colour channel where face and page differ most.
double drawnOpacity(const QImage& grab, const QQuickItem& button) {
  const qreal ratio = grab.devicePixelRatio();
  const QPoint middle =
      (button.mapToScene(QPointF(button.width() / 2, button.height() / 2)) * ratio).toPoint();
  const QPoint beside =
      (button.mapToScene(QPointF(button.width() + 4, button.height() / 2)) * ratio).toPoint();
  const QRgb face = button.property("color").value<QColor>().rgb();
  const QRgb drawn = grab.pixel(middle);
  const QRgb page = grab.pixel(beside);
  const int channels[3][3] = {{qRed(face), qRed(drawn), qRed(page)},
                              {qGreen(face), qGreen(drawn), qGreen(page)},
                              {qBlue(face), qBlue(drawn), qBlue(page)}};
  const auto widest = std::max_element(
      std::begin(channels), std::end(channels),
      [](const auto& a, const auto& b) { return std::abs(a[0] - a[2]) < std::abs(b[0] - b[2]); });
  const int span = (*widest)[0] - (*widest)[2];
  return span == 0 ? 1.0 : static_cast<double>((*widest)[1] - (*widest)[2]) / span;
}

// The style-play page's section buttons while sections play, drawn by OpenGL on a virtual
// display and read by pixels: the reserved button over one measure, and buttons after their
// section stopped. The grabs are kept as screenshots/section-*.png. The output is a fake port.
class SceneScreensSectionButtonTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
    ASSERT_EQ(window_->screenArrangement().easyPageNo(), 3);
    const QList<bool> validity = window_->sectionViewModel().sectionValidity();
    ASSERT_TRUE(validity.value(kMainA) && validity.value(kMainB));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return button(kMainA) != nullptr && button(kMainA)->isVisible(); }, kDeadlineMs));
  }
  void TearDown() override {
    if (window_ != nullptr) {
      if (gMidiAccessor.isSequencerRunning()) window_->toggledBtnSecPlay(false);
      window_->sectionPlayInfo().setIsPlaying(false);
    }
    probe_.reset();
    SceneWindowTest::TearDown();
    app_ResetModules();
  }

  SectionPlayInfo& play() { return window_->sectionPlayInfo(); }
  QQuickItem* button(int section) const {
    return qobject_cast<QQuickItem*>(findQuickItemByObjectName(
        window_->quickWidget()->rootObject(), QStringLiteral("sectionButton%1").arg(section)));
  }
  void clickButton(int section) {
    QQuickItem* item = button(section);
    probe_->clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }
  QImage grab() const {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  // Grabs until the button is drawn at the opacity wanted (a frame may lag the model); false
  // when it never is. The last grab and the opacity read off it come back either way.
  bool grabShowing(int section, double opacity, QImage* image, double* drawn) {
    return QTest::qWaitFor(
        [&] {
          *image = grab();
          *drawn = drawnOpacity(*image, *button(section));
          return std::abs(*drawn - opacity) < 0.03;
        },
        kDeadlineMs);
  }
  // The face's middle is the section's own colour, untouched by any fade.
  bool showsWhole(const QImage& image, int section) {
    QQuickItem* item = button(section);
    const QPoint middle = (item->mapToScene(QPointF(item->width() / 2, item->height() / 2)) *
                           image.devicePixelRatio())
                              .toPoint();
    return image.pixel(middle) == item->property("familyColour").value<QColor>().rgb() &&
           item->opacity() == 1.0;
  }
  // Waits until the playing section's button has faded well into its blink.
  bool dimmedByBlink(int section) {
    return QTest::qWaitFor([&] { return button(section)->opacity() < 0.75; }, kDeadlineMs);
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
};

// Main A plays and Main B is reserved next; the engine reports one measure of 4/4 through its
// position hook. The reserved button rises over the even beats and falls over the odd ones.
TEST_F(SceneScreensSectionButtonTest, TheReservedButtonRisesAndFallsOverAMeasure) {
  play().setIsPlaying(true);
  AppHook_ReserveSection(kMainA, kMainB);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play().nextSectionNo() == kMainB; }, kDeadlineMs));
  constexpr unsigned kBeat = 480;
  constexpr unsigned kMeasure = 4 * kBeat;
  const struct {
    unsigned tickInMeasure;
    double fade;  // the reserved mark's share, 0 to 1
  } steps[] = {{0, 0.0},   {240, 0.5},  {480, 1.0},  {720, 0.5},
               {960, 0.0}, {1200, 0.5}, {1440, 1.0}, {1680, 0.5}};
  double previousWanted = -1;
  double previousDrawn = -1;
  for (const auto& step : steps) {
    AppHook_NotifyPlayPosition(kMeasure + step.tickInMeasure, step.tickInMeasure % kBeat, kBeat,
                               step.tickInMeasure, kMeasure);
    const double wanted = 0.4 + 0.6 * step.fade;
    QImage image;
    double drawn = 0;
    EXPECT_TRUE(grabShowing(kMainB, wanted, &image, &drawn))
        << "tick " << step.tickInMeasure << " drawn " << drawn << " wanted " << wanted;
    EXPECT_TRUE(testsupport::saveScreenshot(
        image, QStringLiteral("section-reserved-%1").arg(step.tickInMeasure)));
    if (previousWanted >= 0) {
      EXPECT_EQ(drawn > previousDrawn, wanted > previousWanted) << "tick " << step.tickInMeasure;
    }
    previousWanted = wanted;
    previousDrawn = drawn;
  }
}

// Main A, then Main B from their buttons: Main A is whole again once Main B took over, and Main
// B once its second click stopped it, wherever their blink stood.
TEST_F(SceneScreensSectionButtonTest, AButtonIsWholeAgainOnceItsSectionStopped) {
  clickButton(kMainA);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play().playSectionNo() == kMainA; }, kDeadlineMs));
  ASSERT_TRUE(dimmedByBlink(kMainA));
  clickButton(kMainB);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play().playSectionNo() == kMainB; }, kDeadlineMs));
  // A reserved button fades by design; Main A must be neither playing nor reserved here.
  ASSERT_FALSE(button(kMainA)->property("reserved").toBool());
  QImage image = grab();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "section-stopped-main-a"));
  EXPECT_TRUE(showsWhole(image, kMainA)) << "opacity " << button(kMainA)->opacity();

  ASSERT_TRUE(dimmedByBlink(kMainB));
  clickButton(kMainB);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !play().isPlaying(); }, kDeadlineMs));
  image = grab();
  EXPECT_TRUE(testsupport::saveScreenshot(image, "section-stopped-main-b"));
  EXPECT_TRUE(showsWhole(image, kMainA));
  EXPECT_TRUE(showsWhole(image, kMainB)) << "opacity " << button(kMainB)->opacity();
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
}

}  // namespace sectionbuttons
