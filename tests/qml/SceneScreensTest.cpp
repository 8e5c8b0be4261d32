#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QSGRendererInterface>
#include <QTest>
#include <memory>

#include "app/shell/CalventoSettings.h"
#include "tests/qml/SceneHost.h"
#include "tests/support/QtTestHarness.h"

namespace {

// The window as a user meets it, drawn by OpenGL on a real (virtual) display and compared
// by pixels. The grabs go to the build tree's screenshots/ as start-*.png.
class SceneScreensTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qmltest::ensureSceneApplication(QSGRendererInterface::OpenGL); }
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    QFile::remove(CalventoSettings::settingsFilePath());
    host_ = std::make_unique<qmltest::SceneHost>();
  }
  void TearDown() override {
    if (host_ == nullptr) return;
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  QImage grab(const char* caseName) {
    QImage image = host_->widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(testsupport::saveScreenshot(image, caseName)) << caseName;
    return image;
  }
  QRect rectOf(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(host_->find(objectName));
    if (item == nullptr) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  // Pixels of the panel's own ground, clear of its controls.
  static int groundPixels(const QImage& image, const QRect& area, QRgb ground) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == ground;
    }
    return count;
  }

  std::unique_ptr<qmltest::SceneHost> host_;
};

TEST_F(SceneScreensTest, SettingsPanelSlidesOverTheImportPageAndLeavesItWhole) {
  ASSERT_NE(host_->root(), nullptr);
  EXPECT_EQ(host_->widget().quickWindow()->rendererInterface()->graphicsApi(),
            QSGRendererInterface::OpenGL);
  const QImage page = grab("start-easy-import");
  const QRect sideMenu = rectOf("sideMenu");
  ASSERT_FALSE(sideMenu.isEmpty());

  host_->click("menuSetting");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* view = qobject_cast<QQuickItem*>(host_->find("settingView"));
        return view != nullptr && view->x() == 0;
      },
      3000));
  QTest::qWait(50);
  const QImage open = grab("start-settings-open");
  const QRect panel = rectOf("leftStack");
  ASSERT_EQ(panel, QRect(120, 78, 400, 562));
  // The strip between the last control and the buttons is the panel's ground only.
  const QRect strip(panel.left() + 10, panel.top() + 420, panel.width() - 20, 60);
  EXPECT_EQ(groundPixels(open, strip, qRgb(0x2a, 0x2c, 0x31)), strip.width() * strip.height());
  EXPECT_EQ(groundPixels(page, strip, qRgb(0x2a, 0x2c, 0x31)), 0);
  EXPECT_EQ(open.copy(sideMenu), page.copy(sideMenu));
  EXPECT_NE(open.copy(panel), page.copy(panel));

  host_->clickAt(QPoint(600, 600));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QObject* stack = host_->find("leftStack");
        return stack->property("depth").toInt() == 0 && !stack->property("busy").toBool();
      },
      3000));
  QTest::qWait(50);
  const QImage closed = grab("start-settings-closed");
  EXPECT_EQ(host_->screenArrangement.uiStatus(), 0);
  EXPECT_TRUE(closed == page);
}

}  // namespace
