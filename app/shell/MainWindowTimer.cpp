// The main window's running machinery: the 10 ms timer, what the callbacks hand the window
// (EngineCallbackRegistration), and the one entry of every open.

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QQuickWidget>
#include <QTextEdit>
#include <QTimerEvent>
#include <algorithm>
#include <array>

#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "core/convert/TavirelCore.h"

namespace {

constexpr int kChordNameBytes = 20;
constexpr int kLastPaletteChordType = 34;
// Save paths from this length on are refused.
constexpr int kMaxPathLength = 256;

}  // namespace

void MainWindow::timerEvent(QTimerEvent*) {
  // A chord played meanwhile waits in the bridge for the first tick after the core's work.
  if (insideCoreWork()) return;
  std::vector<std::function<void()>> held;
  held.swap(heldDuringCoreWork_);
  for (const std::function<void()>& work : held) work();
  LF_Chord_PollDetectedChord();
  processPendingOpenFiles();
}

bool MainWindow::holdDuringCoreWork(std::function<void()> work) {
  if (!insideCoreWork()) return false;
  heldDuringCoreWork_.push_back(std::move(work));
  return true;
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
  // The core counts on past its budget: only an open restarts the count, and every preview
  // or export built after it adds a step. The views show each file's count within it.
  const int shown = std::min(current, steps);
  progressInfo_.setProperty("curProgress", shown + steps * openFileIndex_);
  progressInfo_.setProperty("maxProgress", steps * openFileCount_);
}

void MainWindow::showCoreProgress(int current, int steps) {
  setProgress(current, steps);
  // A preview or export image has no progress display: its events would repaint nothing and
  // run every handler inside the core's lock.
  if (!progressDisplayed_) return;
  ++coreWorkEventDepth_;
  QCoreApplication::processEvents();
  --coreWorkEventDepth_;
}

void MainWindow::onChordChanged() {
  slotUpdateChord();
  u8 root = 0;
  u8 type = 0;
  u8 bassRoot = 0;
  u8 bassType = 127;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  qCDebug(shellLog) << "chord" << root << type << bassRoot << bassType;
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
