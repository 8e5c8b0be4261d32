/*
 * Drives the application's main window through its QML scene and judges framebuffer grabs of it
 * pixel by pixel. In the panel and popup tests a reference grab is taken first, something is
 * opened over it, and the later grabs are compared with that reference, down to full equality once
 * it has closed again. That only works with the scene at rest, so waits for a slide to end come
 * before the grabs. The base class owns the window, and the probe built on its quick widget finds
 * items by object name and clicks them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRect>
#include <QSGRendererInterface>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <memory>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/SectionButtonPixels.h"

namespace {

// The application's window as a user meets it at start, drawn by OpenGL on a real (virtual)
// display and compared by pixels. The grabs go to the build tree's screenshots/ as start-*.png.
class SceneScreensTest : public qmltest::SceneWindowTest {
 protected:
  // The probe is built on the window's quick widget, so it has to come after the base class set
  // the window up; with no window up it stays null.
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (!windowIsUp()) return;
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
  }
  void TearDown() override {
    // The probe goes first because it was built on a widget that belongs to the window the base
    // class tears down.
    probe_.reset();
    SceneWindowTest::TearDown();
  }

  QImage grab(const char* caseName) {
    // One fixed pixel format lets later code compare whole grabs with == and read single pixels
    // without caring what format the framebuffer came in.
    QImage image = window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(testsupport::saveScreenshot(image, caseName)) << caseName;
    return image;
  }
  // The item's rectangle in scene coordinates, used directly as grab pixels. A name that finds no
  // item gives an empty rectangle, which callers assert against before they read pixels.
  QRect rectOf(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(probe_->find(objectName));
    if (item == nullptr) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
};

TEST_F(SceneScreensTest, SettingsPanelSlidesOverTheImportPageAndLeavesItWhole) {
  ASSERT_NE(probe_->root(), nullptr);
  EXPECT_EQ(window_->quickWidget()->quickWindow()->rendererInterface()->graphicsApi(),
            QSGRendererInterface::OpenGL);
  auto* importPage = qobject_cast<QQuickItem*>(probe_->find("easyPage1"));
  ASSERT_NE(importPage, nullptr);
  EXPECT_TRUE(importPage->isVisible());
  const QImage page = grab("start-easy-import");
  const QRect sideMenu = rectOf("sideMenu");
  ASSERT_FALSE(sideMenu.isEmpty());

  probe_->click("menuSetting");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* view = qobject_cast<QQuickItem*>(probe_->find("settingView"));
        // The panel slides in from the side, and x reaches 0 when it has arrived; existing or
        // being visible would be true too early.
        return view != nullptr && view->x() == 0;
      },
      3000));
  QTest::qWait(50);
  const QImage open = grab("start-settings-open");
  const QRect panel = rectOf("leftStack");
  ASSERT_EQ(panel, QRect(120, 78, 400, 562));
  // The strip between the last control and the buttons is the panel's ground only.
  const QRect strip(panel.left() + 10, panel.top() + 420, panel.width() - 20, 60);
  // The strip is 380 by 60 pixels at (130, 498), so all 22800 of them must have this colour while
  // the panel is open and none on the page beneath.
  const QRgb ground = qRgb(0x2a, 0x2c, 0x31);
  EXPECT_EQ(pixelsOf(open, strip, ground), strip.width() * strip.height());
  EXPECT_EQ(pixelsOf(page, strip, ground), 0);
  EXPECT_EQ(open.copy(sideMenu), page.copy(sideMenu));
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 3);

  // The panel covers x from 120 to 519, so x 600 lies beside it.
  probe_->clickAt(QPoint(600, 600));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QObject* stack = probe_->find("leftStack");
        // A stack view's depth drops as soon as the panel is popped while the slide still runs;
        // only both conditions together mean that the panel has left.
        return stack->property("depth").toInt() == 0 && !stack->property("busy").toBool();
      },
      3000));
  QTest::qWait(50);
  const QImage closed = grab("start-settings-closed");
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
  EXPECT_TRUE(closed == page);
}

TEST_F(SceneScreensTest, AnOpenedSongShowsItsSectionsInTheirFamilyColours) {
  const QString song = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
  if (!QFile::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  // The core is a global that outlives the window, so it is emptied before the song is opened and
  // again at the end.
  gTavirelCore.clear();
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
  ASSERT_EQ(window_->screenArrangement().easyPageNo(), 3);
  // Repeater delegates are children of the scene's items, not of their objects.
  auto* lastRow = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(window_->quickWidget()->rootObject(), "sectionButton14"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lastRow != nullptr && lastRow->isVisible(); }, 3000));
  QTest::qWait(50);
  const QImage page = grab("open-easy-style-play-opengl");
  const auto pixels = testsupport::readSectionButtonPixels(
      *window_->quickWidget(), page, window_->sectionViewModel().sectionValidity());
  // The same counts as the software renderer's run of the same song.
  EXPECT_EQ(pixels.shown, 15);
  // Without a valid button the equality below would hold for zero against zero.
  EXPECT_GT(pixels.valid, 0);
  EXPECT_EQ(pixels.validColoured, pixels.valid);
  EXPECT_EQ(pixels.otherColoured, 0);
  gTavirelCore.clear();
}

// The transfer's popups over the export panel: the finished progress and the same-file
// question. Around the popup the panel shows dimmed; the buttons are drawn where they sit.
TEST_F(SceneScreensTest, TransferPopupsCoverTheExportPanel) {
  QMetaObject::invokeMethod(probe_->root(), "clickedStackViewMenu", Q_ARG(QVariant, 3));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* view = qobject_cast<QQuickItem*>(probe_->find("styleExportView"));
        return view != nullptr && view->x() == 0 &&
               !probe_->find("rightStack")->property("busy").toBool();
      },
      3000));
  // The name is typed before the reference grab, so that it is part of both sides of the later
  // comparisons.
  probe_->find("styleNameField")->setProperty("text", "Ballad 2");
  const QImage panel = grab("transfer-export-panel");
  const QRect sendButton = rectOf("sendToInstrumentButton");
  ASSERT_FALSE(sendButton.isEmpty());
  // Halved by the popup's shade, as the scene's other popups shade it.
  auto dimmed = [&](const QImage& shot, QPoint at) {
    // A channel of 200 becomes 200 * 127 / 255 = 99, and 97 to 101 pass; the slack of 2 takes up
    // rounding in the blend.
    const QRgb before = panel.pixel(at);
    const QRgb after = shot.pixel(at);
    auto near = [](int value, int expected) { return std::abs(value - expected) <= 2; };
    return near(qRed(after), qRed(before) * 127 / 255) &&
           near(qGreen(after), qGreen(before) * 127 / 255) &&
           near(qBlue(after), qBlue(before) * 127 / 255);
  };

  FileTransferWindow* transfer = window_->fileTransferWindow();
  ASSERT_NE(transfer, nullptr);
  // The full step count puts the progress popup into its finished state, the one whose OK button
  // is looked for below.
  transfer->progressNotify().setProgressCnt(FileTransferWindow::kProgressSteps);
  transfer->progressNotify().setVisible(true);
  const QImage finished = grab("transfer-finished");
  const QRect ok = rectOf("fileTransferProgressOk");
  ASSERT_FALSE(ok.isEmpty());
  EXPECT_NE(finished.copy(ok), panel.copy(ok));
  EXPECT_TRUE(dimmed(finished, sendButton.center()));
  EXPECT_TRUE(dimmed(finished, rectOf("sideMenu").center()));

  // The progress popup is closed before the question opens, so the shade is expected once and not
  // twice.
  transfer->closeFileTransferWindow();
  transfer->sameFileNotify().setVisible(true);
  const QImage question = grab("transfer-same-file");
  const QRect overwrite = rectOf("fileTransferSameFileOk");
  const QRect keep = rectOf("fileTransferSameFileCancel");
  ASSERT_FALSE(overwrite.isEmpty());
  ASSERT_FALSE(keep.isEmpty());
  EXPECT_LT(keep.right(), overwrite.left());
  EXPECT_NE(question.copy(overwrite), panel.copy(overwrite));
  EXPECT_TRUE(dimmed(question, rectOf("sideMenu").center()));

  transfer->closeFileTransferWindow();
  EXPECT_TRUE(grab("transfer-closed") == panel);
}

}  // namespace
