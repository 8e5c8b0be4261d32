#pragma once

// The window as the program builds it, offscreen with Qt Quick's software adaptation, settings
// in the test folders and usage events going to a local server. Each case starts with an empty
// facade and leaves it, with its configuration, as at program start.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtTestHarness.h"

// The window cases' wait for a condition to hold.
inline constexpr int kDeadlineMs = 10000;
// The screen's two pages, by the number it reports.
inline constexpr int kEasy = 0;
inline constexpr int kEdit = 1;
// The MIDI input port slots the window offers.
inline constexpr int kMidiInPortSlots = 5;
// The installed real song the window cases open.
inline const QString kRealSongPath = QStringLiteral("/usr/share/planetblupi/music/music003.mid");

class MainWindowHarness : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool chosen = [] {
      testsupport::ensureQtApplication();
      // The fake devices must be in place before the first window asks the device factory,
      // whichever suite of the process comes first.
      testsupport::fakeDeviceSystems();
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      // Any warning naming the scene fails the case that caused it.
      testsupport::failTestsOnQtWarning("qrc:/");
      return true;
    }();
    (void)chosen;
  }
  void SetUp() override {
    // The application keeps the modifiers of the last key press it delivered, for the whole
    // process: a Shift that an earlier case pressed would turn this one's plain clicks into
    // Shift clicks. A press without modifiers, to a widget of its own, lets go of them.
    QWidget keyTarget;
    QKeyEvent plainPress(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(&keyTarget, &plainPress);
    // Other suites keep a song in the facade between their cases.
    gTavirelCore.clear();
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
    sender_->setBaseAddress(server_.baseAddress("usage"));
    sender_->setSendingAllowed(false);
  }
  void TearDown() override {
    window_.reset();
    sender_->setSendingAllowed(false);
    sender_->setBaseAddress(QString());
    gModelModeMngr.changeModelMode(kModelModeTrb);
    gTavirelCore.clear();
    gTavirelCore.getConfig().sys = tConfigSys{};
    gTavirelCore.setOriginMode(0);
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  void start(const QStringList& arguments = {"tavirel"}) {
    window_ = std::make_unique<MainWindow>(arguments);
  }
  // The event names the server received, in order of arrival.
  QStringList eventNames() const {
    QStringList names;
    for (const auto& request : server_.requests()) {
      names.append(QString::fromUtf8(request.path).section('/', 3, 3));
    }
    return names;
  }

  std::shared_ptr<UsageEventSender> sender_ = UsageEventSender::instance();
  testsupport::LoopbackHttpServer server_;
  std::unique_ptr<MainWindow> window_;
};
