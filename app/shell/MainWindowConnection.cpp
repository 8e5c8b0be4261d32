#include <QDateTime>
#include <QTimer>

#include "app/shell/MainWindow.h"

namespace {

// The connection waits until the file the program was started with had its time to arrive.
constexpr qint64 kAfterStartupMs = 500;

}  // namespace

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstShowPending_) return;
  firstShowPending_ = false;
  followWindowScreen();
  // Once the show is done, so the warning lies over the page.
  QTimer::singleShot(0, this, [this] { warnSettingsNotKept(); });
  qint64 delay = QDateTime::currentDateTime().msecsTo(startupDeadline_) + kAfterStartupMs;
  if (delay < 0) delay = kAfterStartupMs;
  QTimer::singleShot(static_cast<int>(delay), this,
                     [this] { midiDeviceConnectionDialog_.onStartMIDIConnection(); });
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection =
      connect(&midiDeviceConnectionDialog_, &MidiDeviceConnectionDialog::finishMIDIConnection, this,
              [this, connection] {
                QObject::disconnect(*connection);
                checkLatestVersion(versionEndpoint_);
              });
}
