// The main window's running machinery: the 10 ms timer, the callbacks through which the
// conversion core, the song player, the MIDI input and the chord bridge reach the window,
// and the one entry of every open.

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QQuickWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimerEvent>
#include <array>
#include <cstdio>

#include "app/device/MidiEvent.h"
#include "app/playback/MidiMngr.h"
#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/progress.h"

namespace {

constexpr int kChordNameBytes = 20;
constexpr int kLastPaletteChordType = 34;
// Save paths from this length on are refused.
constexpr int kMaxPathLength = 256;

// Song player threads: only signals, queued to the window by their automatic connections.
void smfStopCallback(int status) {
  if (gMainWindow != nullptr) emit gMainWindow->signalStop(status);
}

void smfEventCallback(u32 tick) {
  if (gMainWindow != nullptr) emit gMainWindow->siganalLocation(tick);
}

// The MIDI input thread: handed on at once, on that thread.
void midiInShortCallback(int slot, int status, int data1, int data2, uint64_t microseconds) {
  if (gMainWindow == nullptr) return;
  std::fprintf(stderr, "%d %d\n", slot, data1 & 0xFF);
  MidiEvent event(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                  static_cast<uint8_t>(data2), microseconds);
  gMainWindow->handleExternalMidiInput(&event);
}

void midiInLongCallback(int, const uint8_t* data, int length, uint64_t microseconds) {
  if (gMainWindow == nullptr) return;
  MidiEvent event(data, length, microseconds);
  gMainWindow->handleExternalMidiInput(&event);
}

// The chord bridge, polled by the timer.
void chordChangeCallback(int) {
  if (gMainWindow != nullptr) gMainWindow->onChordChanged();
}

// The conversion core on the UI thread: the views repaint here while the core keeps the
// thread busy, which is why every open marks the interface busy first. The transfer thread
// builds its image through the core too: only the UI thread shows the steps.
void progressCallback(int current, int steps) {
  qDebug() << "cpp onProgress_callback() 1";
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  if (gMainWindow == nullptr) return;
  qDebug().nospace() << "cpp onProgress_callback() 2 [" << current << "/" << steps << "]";
  gMainWindow->setProgress(current, steps);
  QCoreApplication::processEvents();
}

}  // namespace

void MainWindow::registerEngineCallbacks() {
  LF_Smf_AddStopListener(smfStopCallback);
  LF_Smf_SetEventCallback(smfEventCallback);
  LF_Midi_SetShortMessageCallback(midiInShortCallback);
  LF_Midi_SetLongMessageCallback(midiInLongCallback);
  LF_Chord_SetChangeCallback(chordChangeCallback);
  setProgressCB(progressCallback);
}

void MainWindow::unregisterEngineCallbacks() {
  // A later window registers its own; the stop listeners would otherwise pile up.
  removeSmfStopListener(smfStopCallback);
  setProgressCB(nullptr);
}

void MainWindow::timerEvent(QTimerEvent*) {
  LF_Chord_PollDetectedChord();
  processPendingOpenFiles();
}

void MainWindow::processPendingOpenFiles() {
  // Held back while a panel or task owns the interface; the next tick tries again.
  if (pendingOpenPaths_.isEmpty() || screenArrangement_.uiStatus() != 0) return;
  QList<QUrl> urls;
  for (const QString& path : pendingOpenPaths_) urls.append(QUrl::fromLocalFile(path));
  pendingOpenPaths_.clear();
  openFilesWithConfirmation(0, urls);
}

void MainWindow::setProgress(int current, int steps) {
  progressInfo_.setProperty("curProgress", current + steps * openFileIndex_);
  progressInfo_.setProperty("maxProgress", steps * openFileCount_);
}

void MainWindow::onChordChanged() {
  slotUpdateChord();
  u8 root = 0;
  u8 type = 0;
  u8 bassRoot = 0;
  u8 bassType = 127;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  std::fprintf(stderr, "%d %d %d %d\n", root, type, bassRoot, bassType);
  emit signalsChordRoot(root);
  if (type <= kLastPaletteChordType) emit signalsChordType(type);
}

void MainWindow::slotUpdateChord() {
  std::array<char, kChordNameBytes> name{};
  LF_Chord_GetChordName(name.data(), static_cast<int>(name.size()));
  setFormText("mEditChord", QString::fromUtf8(name.data()));
  if (chordPaletteWindow_ != nullptr) {
    ChordPaletteWindow::setChordText(quickWidget()->rootContext(), QString::fromUtf8(name.data()));
    chordPaletteWindow_->updateChordPaletteUI();
  }
}

bool MainWindow::event(QEvent* e) {
  if (e->type() == QEvent::FileOpen) {
    int opening = 0;
    isOpeningSmf(&opening);
    // Only the file the program was started with comes this way; later requests, and those
    // during an open or a question, go to the base class, which ignores them.
    if (opening == 0 && screenArrangement_.uiStatus() == 0 &&
        QDateTime::currentDateTime() < startupDeadline_) {
      const QString file = static_cast<QFileOpenEvent*>(e)->file();
      openFilesWithConfirmation(0, {QUrl::fromLocalFile(file)});
      return true;
    }
  } else if (e->type() == QEvent::KeyPress) {
    slotUpdateEditMenu();
  }
  return QMainWindow::event(e);
}

void MainWindow::slotUpdateEditMenu() {
  if (auto* undo = formChild<QAction>("actionUndo")) undo->setEnabled(undoStack_.canUndo());
  if (auto* redo = formChild<QAction>("actionRedo")) redo->setEnabled(undoStack_.canRedo());
}

bool MainWindow::checkPathLength(const QString& path) {
  if (path.size() < kMaxPathLength) return true;
  show();
  raise();
  activateWindow();
  showMessageDialog(
      AlertLevelError, "Tavirel",
      "File path is too long.\nSave the file in a higher folder or shorten the file name.", "OK",
      "OK");
  return false;
}

QString MainWindow::formText(const char* name) const {
  if (const auto* edit = formChild<QLineEdit>(name)) return edit->text();
  if (const auto* area = formChild<QTextEdit>(name)) return area->toPlainText();
  return {};
}

void MainWindow::setFormText(const char* name, const QString& text) {
  if (auto* edit = formChild<QLineEdit>(name)) edit->setText(text);
  // The file field is a text area that takes drops.
  if (auto* area = formChild<QTextEdit>(name)) area->setPlainText(text);
}
