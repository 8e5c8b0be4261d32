// The edit screen over a generated song of 900 bars (16 tracks, a note on every beat in every
// track, a section every 16 bars), with Qt Quick's software renderer: the memory of the process
// through every zoom step, and the repaint of one page at the top step. Goals: a page under
// 16 ms; the resident memory under 600 MB at every step. Beside the longest real song, a song
// of 80,000 meter changes with its meters in the marker lane: the lane's first frame and each
// zoom step's, where tags standing under others must cost nothing.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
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

#include "app/qml/MarkerViewModel.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "bench/generatedSong.h"
#include "bench/open/longestSong.h"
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

// Bars of 2/8 and 3/8 by turns at 48 ticks a quarter, a meter change on every bar line, and a
// note in the first bar: about 700 KB.
smfbytes::Bytes meterChangeSong() {
  constexpr u16 kDivision = 48;
  constexpr int kChanges = 80000;
  smfbytes::Track conductor;
  smfbytes::Track notes;
  u64 at = 0;
  for (int i = 0; i < kChanges; ++i) {
    const u8 numerator = i % 2 == 0 ? 2 : 3;
    conductor.timeSignature(at, numerator, 3);
    at += u64{kDivision} / 2 * numerator;
  }
  notes.note(0, kDivision, 48, 0);
  conductor.endTick = notes.endTick = at;
  return smfbytes::build(1, kDivision, {conductor, notes});
}

// The main window with a song open on the edit screen at scale 1: the generated one of
// kBars, or the one of the given bytes or file.
class EditScreen {
 public:
  EditScreen() : EditScreen(benchsong::generatedSong(kBars, 4)) {}
  explicit EditScreen(const smfbytes::Bytes& bytes) {
    const QString path = folder_.filePath(QStringLiteral("long.mid"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      return;
    }
    file.close();
    open(path);
  }
  explicit EditScreen(const QString& path) { open(path); }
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
  void showMarkers(int type) {
    window_->markerViewModel().setMarkerDisplayType(type);
    window_->markerViewModel().update();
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
  void open(const QString& path) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    testsupport::ensureQtApplication();
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(CalventoSettings::settingsFilePath());
    gTavirelCore.clear();
    window_ = std::make_unique<MainWindow>(QStringList{"tavirel"});
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) return;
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

// The song's meters shown in the marker lane at the widest zoom, then every zoom step up and
// back to the widest: the frame of each, in milliseconds. Arg 0: the longest real song; 1: the
// song of meter changes.
void BM_EditMeterTagsZoomSteps(benchmark::State& state) {
  std::unique_ptr<EditScreen> screen =
      state.range(0) == 0 ? std::make_unique<EditScreen>(QString::fromLatin1(kLongestSong))
                          : std::make_unique<EditScreen>(meterChangeSong());
  if (!screen->ready()) {
    state.SkipWithError("the song did not open on the edit screen");
    return;
  }
  screen->frame();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    screen->showMarkers(MarkerViewModel::kTimeSignatures);
    benchmark::DoNotOptimize(screen->frame());
    state.counters["show_ms"] = static_cast<double>(clock.restart());
    for (int level : {1, 4, kTopZoom, 0}) {
      screen->zoom(level);
      benchmark::DoNotOptimize(screen->frame());
      state.counters["z" + std::to_string(level) + "_ms"] = static_cast<double>(clock.restart());
    }
    screen->showMarkers(MarkerViewModel::kNone);
    screen->frame();
  }
}
BENCHMARK(BM_EditMeterTagsZoomSteps)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
