#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRect>
#include <QSGRendererInterface>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

namespace {

// The six-section popup of the two-Main format as the window shows it on a real (virtual)
// display, checked by pixels; the grab goes to the build tree's screenshots/.
class SceneScreensSelectSectionTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
  }
  void TearDown() override {
    probe_.reset();
    SceneWindowTest::TearDown();
  }

  QImage grab() {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  QRect rectOf(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(probe_->find(objectName));
    if (item == nullptr) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  // Pixels of the area at least as light as the level in every channel.
  static int lightPixels(const QImage& image, const QRect& area, int level) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        count += qRed(p) >= level && qGreen(p) >= level && qBlue(p) >= level;
      }
    }
    return count;
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
};

TEST_F(SceneScreensSelectSectionTest, ThePopupShowsTheChoiceOverTheDimmedScene) {
  ASSERT_NE(probe_->root(), nullptr);
  QTest::qWait(50);
  const QImage before = grab();
  selectSectionForTra6Section selection;
  selection.intros = {9, 10, 8};
  selection.mains = {0, 1, 3};
  selection.fills = {4};
  selection.intro = 9;
  selection.mainA = 0;
  selection.mainB = 3;
  SelectSectionDialog dialog(&selection);
  window_->quickWidget()->rootContext()->setContextProperty("selectSectionDialog", &dialog);

  QImage shown;
  QRect fillA, fillB, intro;
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QQuickItem*>(probe_->find("selectSectionPopup"));
    const bool visible =
        QTest::qWaitFor([&] { return popup != nullptr && popup->isVisible(); }, 3000);
    QTest::qWait(100);
    if (visible) {
      shown = grab();
      testsupport::saveScreenshot(shown, "select-section-dialog");
      fillA = rectOf("fillAText");
      fillB = rectOf("fillBText");
      intro = rectOf("introChoice");
    }
    // Escape answers as Cancel would; a popup deaf to it ends the wait with another answer.
    QTest::keyClick(window_->quickWidget(), Qt::Key_Escape);
    QTimer::singleShot(3000, &dialog, [&] {
      if (dialog.dialogVisible()) dialog.onTapSaveToComputer();
    });
  });
  dialog.open();

  EXPECT_EQ(dialog.tapResult(), SelectSectionDialog::kTapCancel);
  ASSERT_FALSE(shown.isNull()) << "the popup never showed";
  ASSERT_FALSE(fillA.isEmpty());
  ASSERT_FALSE(fillB.isEmpty());
  // "Fill A" in white on the popup's ground; Main D's missing fill is one short dash.
  const QRgb ground = qRgb(0x2b, 0x2d, 0x31);
  EXPECT_EQ(shown.pixel(fillA.right() - 2, fillA.center().y()), ground);
  const int fillAInk = lightPixels(shown, fillA, 200);
  const int fillBInk = lightPixels(shown, fillB, 200);
  EXPECT_GT(fillAInk, 3 * fillBInk);
  EXPECT_GT(fillBInk, 0);
  // The intro row is a drawn control, light unlike the bare ground.
  EXPECT_GT(lightPixels(shown, intro, 200), 0);
  // Outside the box the scene is dimmed to about half.
  const QPoint corner(5, shown.height() - 5);
  EXPECT_LT(qGray(shown.pixel(corner)), qGray(before.pixel(corner)) / 2 + 2);
  QTest::qWait(100);
  EXPECT_TRUE(grab() == before);
}

}  // namespace
