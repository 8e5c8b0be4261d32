// The edit screen over a generated song of 900 bars (16 tracks, a note on every beat in every
// track, a section every 16 bars), with Qt Quick's software renderer: the memory of the process
// through every zoom step, and the repaint of one page at the top step. Goals: a page under
// 16 ms; the resident memory under 600 MB at every step.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "bench/generatedSong.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

constexpr int kBars = 900;
constexpr int kTopZoom = 8;

// One memory figure of this process from its status file (VmRSS:, VmHWM:), in MB.
double memoryMb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ')[0].toDouble() / 1024;
  }
  return 0;
}

// The main window with the generated song open on the edit screen at scale 1.
class EditScreen {
 public:
  EditScreen() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    testsupport::ensureQtApplication();
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
    gTavirelCore.clear();
    window_ = std::make_unique<MainWindow>(QStringList{"tavirel"});
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return;
    const QString path = folder_.filePath(QStringLiteral("long.mid"));
    QFile file(path);
    const smfbytes::Bytes bytes = benchsong::generatedSong(kBars, 4);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      return;
    }
    file.close();
    if (window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(path)}) != 1) return;
    window_->screenArrangement().setEditScale(1.0);
    window_->screenArrangement().setFtMode(1);
    window_->resize(1640, 960);
    // The edit screen is made when it first shows.
    ready_ = QTest::qWaitFor(
        [&] {
          scroll_ = findQuickItemByObjectName(window_->quickWidget()->rootObject(),
                                              QStringLiteral("pianoRollScrollView"));
          return scroll_ != nullptr;
        },
        5000);
  }
  ~EditScreen() {
    window_.reset();
    gTavirelCore.clear();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  bool ready() const { return ready_; }

  void zoom(int level) {
    QMetaObject::invokeMethod(window_->quickWidget()->rootObject(), "zoomChanged",
                              Q_ARG(int, level));
  }
  // Scrolls the piano roll as its scroll bar does: the page starts at x.
  void scrollTo(double x) { scroll_->setProperty("contentX", x); }
  int lastPageX() const {
    return std::max(0,
                    window_->positionConverter().pianoRollWidth() - PositionConverter::kViewWidth);
  }
  // Queued work first (a new canvas makes its context on the event loop), then the frame.
  QImage frame() {
    QCoreApplication::processEvents();
    return window_->quickWidget()->grabFramebuffer();
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<MainWindow> window_;
  QObject* scroll_ = nullptr;
  bool ready_ = false;
};

// Every zoom step with frames of the first, a middle and the last page; the resident memory
// after each step and the peak of the whole run.
void BM_EditZoomStepsMemory(benchmark::State& state) {
  EditScreen screen;
  if (!screen.ready()) {
    state.SkipWithError("the generated song did not open on the edit screen");
    return;
  }
  state.counters["rss_open_MB"] = memoryMb("VmRSS:");
  for (auto _ : state) {
    for (int level = 0; level <= kTopZoom; ++level) {
      screen.zoom(level);
      // The tiles a step makes paint once they are set up on the event loop.
      QTest::qWait(100);
      for (double place : {0.0, 0.5, 1.0}) {
        screen.scrollTo(place * screen.lastPageX());
        benchmark::DoNotOptimize(screen.frame());
      }
      state.counters["rss_z" + std::to_string(level) + "_MB"] = memoryMb("VmRSS:");
    }
  }
  state.counters["peak_MB"] = memoryMb("VmHWM:");
}
BENCHMARK(BM_EditZoomStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// At the top step, one frame of: the page already drawn (arg 0); a page far away, whose tiles
// are all new (arg 1); the page moved by ten pixels inside its tiles (arg 2).
void BM_EditTopZoomPageRepaint(benchmark::State& state) {
  EditScreen screen;
  if (!screen.ready()) {
    state.SkipWithError("the generated song did not open on the edit screen");
    return;
  }
  screen.zoom(kTopZoom);
  const int pageWidth = PositionConverter::kViewWidth;
  const int pages = std::max(1, screen.lastPageX() / pageWidth);
  int page = pages / 2;
  screen.scrollTo(page * pageWidth);
  screen.frame();
  const int mode = static_cast<int>(state.range(0));
  int nudge = 0;
  for (auto _ : state) {
    if (mode == 1) {
      page = (page + 37) % pages;
      screen.scrollTo(page * pageWidth);
    }
    if (mode == 2) {
      nudge = 10 - nudge;
      screen.scrollTo(page * pageWidth + nudge);
    }
    benchmark::DoNotOptimize(screen.frame());
  }
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = memoryMb("VmHWM:");
}
BENCHMARK(BM_EditTopZoomPageRepaint)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
