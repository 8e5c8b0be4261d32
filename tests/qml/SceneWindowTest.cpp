/*
 * Each case gets a fresh main window between two clearings of the settings file and the core, and
 * QML warnings gathered meanwhile fail it at teardown. The playing variants wrap this same set-up
 * and teardown in module resets, and stop playback before the window goes.
 */
#include "tests/qml/SceneWindowTest.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QSGRendererInterface>
#include <QTest>
#include <QUrl>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace qmltest {

void SceneWindowTest::SetUpTestSuite() {
  ensureSceneApplication(QSGRendererInterface::OpenGL);
}

void SceneWindowTest::SetUp() {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  QFile::remove(CalventoSettings::settingsFilePath());
  QCursor::setPos(0, 0);
  gTavirelCore.clear();
  warnings_ = std::make_unique<QmlWarningRecorder>();
  window_ = std::make_unique<MainWindow>(QStringList{"tavirel"});
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void SceneWindowTest::TearDown() {
  // Teardown runs even after a skip; without an X display no window was made, so nothing needs
  // undoing.
  if (window_ == nullptr) return;
  // The window goes before the warnings are read, so those raised during its destruction count
  // too.
  window_.reset();
  EXPECT_TRUE(warnings_->warnings().isEmpty()) << warnings_->warnings().join("\n").toStdString();
  warnings_.reset();
  gTavirelCore.clear();
  QFile::remove(CalventoSettings::settingsFilePath());
}

void SceneWindowTest::setUpPlaying(const QString& song) {
  app_ResetModules();
  midi_ = testsupport::fakeDeviceSystems().midi.get();
  midi_->addDestination("Module");
  // The qualified call avoids virtual dispatch, which would recurse if a suite's SetUp override
  // calls this method.
  SceneWindowTest::SetUp();
  // A skip or failed assertion in SetUp returns only from SetUp, so it must be checked here.
  if (!windowIsUp()) return;
  if (!QFile::exists(song)) {
    GTEST_SKIP() << "no song at " << song.toStdString() << " (package planetblupi-music-midi)";
  }
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
  ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
}

void SceneWindowTest::tearDownPlaying() {
  if (window_ != nullptr) {
    // These calls toggle, so without the checks they would start playback that had already
    // stopped.
    if (SmfPlayer_isRunning()) window_->toggleSongPlay();
    if (window_->sectionPlayInfo().isPlaying()) window_->toggleSectionPlay();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !SmfPlayer_isRunning() && !gMidiAccessor.isSequencerRunning(); }, 10000));
  }
  SceneWindowTest::TearDown();
  app_ResetModules();
}

bool SceneWindowTest::waitForKeyboard(QWindow* holder) {
  return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == holder; }, 10000);
}

int SceneWindowTest::pixelsOf(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  // Clipping keeps pixel() within the image: an area from x -2, 5 wide, leaves columns 0 to 2.
  // With no overlap the rectangle is empty and the count stays 0.
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // The comparison includes alpha, so a colour for an opaque image needs alpha 255.
    for (int x = inside.left(); x <= inside.right(); ++x) count += image.pixel(x, y) == colour;
  }
  return count;
}

}  // namespace qmltest
