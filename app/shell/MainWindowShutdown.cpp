// Closing the window and the ordered stop behind it: the players end before anything they or
// the scene use is destroyed, and the engine hooks stop reaching the window first.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <functional>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/internal/shellLog.h"
#include "app/shell/usageEvents.h"
#include "app/shell/waitUntil.h"

namespace {

constexpr int kPlayerStopDeadlineMilliseconds = 5000;

// A thread that keeps running is logged: waiting on would hang the exit for good.
void waitForStop(const std::function<bool()>& stopped, const char* what) {
  if (!waitUntil(stopped, kPlayerStopDeadlineMilliseconds)) {
    qCDebug(shellLog) << what << "did not stop at exit";
  }
}

}  // namespace

void MainWindow::closeEvent(QCloseEvent* event) {
  saveMainWindowPosition(x(), y());
  geometryWrites_.flush();
  screenArrangement_.saveWindowGeometry();
  event->accept();
  if (askBeforeQuit_) confirmSaveBeforeQuit(event);
  // Sent also when the close is refused: the user asked to leave.
  logUsageEventAndWait("app_exit", "Method", "MainWindow::closeEvent");
}

// No one may be there to answer: the session is ending. Work not saved stays unsaved, as after
// "Don't Save": a project is only ever written to a file the user chose for it, and a copy put
// somewhere in their place could replace what they kept on purpose. exit, not quit: no other
// window may keep the loop running.
void MainWindow::quitWithoutAsking() {
  askBeforeQuit_ = false;
  close();
  QCoreApplication::exit(0);
}

void MainWindow::stopPlayersForShutdown() {
  if (gMidiAccessor.isSequencerRunning()) {
    programmaticChange_ = false;
    toggledBtnSecPlay(false);
  }
  waitForStop([] { return !gMidiAccessor.isSequencerRunning(); }, "style preview");
  if (SmfPlayer_isRunning()) {
    previewLoadState_ = kSongPlayerLoaded;
    LF_Smf_Stop();
  }
  waitForStop([] { return !SmfPlayer_isRunning(); }, "song player");
  // Its threads are gone; the player itself reads the facade's song, which outlives it.
  SmfPlayer_destroy();
}

void MainWindow::about() {
  QMessageBox::about(this, tr("About Tavirel"),
                     tr("<h3>About Tavirel</h3><p>Version: 1.2.0</p>"
                        "<p>Turns a Standard MIDI File into an accompaniment style.</p>"));
}
