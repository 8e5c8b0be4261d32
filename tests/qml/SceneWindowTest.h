#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWindow>
#include <memory>

#include "app/shell/MainWindow.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/FakeMidiSystem.h"

namespace qmltest {

// The main window shown on the virtual display under OpenGL, for the screenshot suites.
// Every QML warning while it lives fails the case; no settings file outlives it, and the
// pointer is parked in a corner so that no cell is drawn hovered.
class SceneWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  // Skips the case without an X display; a suite's own set-up goes on only when
  // windowIsUp() says so.
  void SetUp() override;
  void TearDown() override;
  bool windowIsUp() const { return window_ != nullptr && !IsSkipped() && !HasFatalFailure(); }
  // In place of SetUp, for the suites that play: the application's modules afresh, the window
  // up, the song opened and a fake MIDI port named "Module" chosen as the output, whose sends
  // midi_ records. Skips when the song is missing; the suite goes on only when windowIsUp()
  // says so.
  void setUpPlaying(const QString& song);
  // Its counterpart, in place of TearDown: the song and the section stopped, the window gone,
  // the modules afresh.
  void tearDownPlaying();

  // A window manager frames the windows it manages; without one a newly shown window never
  // gets the keyboard.
  bool hasWindowManager() const { return window_->frameGeometry() != window_->geometry(); }
  // Whether `holder` got the keyboard within the deadline: a window manager hands it from one
  // window to the next with a moment in which none has it, and a key pressed then is lost.
  [[nodiscard]] static bool waitForKeyboard(QWindow* holder);

  // Pixels of exactly the colour inside the area, clipped to the image.
  static int pixelsOf(const QImage& image, const QRect& area, QRgb colour);

  // The playing suites' MIDI system (asking the test environment again would empty it).
  testsupport::FakeMidiSystem* midi_ = nullptr;
  std::unique_ptr<QmlWarningRecorder> warnings_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace qmltest
