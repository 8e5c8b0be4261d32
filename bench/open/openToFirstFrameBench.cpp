// From the open request of the longest song of the planetblupi package to the first frame of
// the Easy style-play page: reading, analysis, the views' refresh and the frames drawn on the
// way, with Qt Quick's software renderer. Goal: the user sees the style within 5 seconds.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "bench/open/longestSong.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

void BM_OpenToFirstFrame(benchmark::State& state) {
  if (!QFile::exists(kLongestSong)) {
    state.SkipWithError("package planetblupi-music-midi missing");
    return;
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  testsupport::ensureQtApplication();
  QStandardPaths::setTestModeEnabled(true);
  QFile::remove(CalventoSettings::settingsFilePath());
  MainWindow window(QStringList{"tavirel"});
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("the window was not shown");
    return;
  }
  int frames = 0;
  QObject::connect(
      window.quickWidget()->quickWindow(), &QQuickWindow::afterRendering, &window,
      [&frames] { ++frames; }, Qt::DirectConnection);
  const QList<QUrl> song{QUrl::fromLocalFile(QString::fromLatin1(kLongestSong))};
  for (auto _ : state) {
    state.PauseTiming();
    // Without loaded data nothing is asked before the open.
    gTavirelCore.clear();
    window.screenArrangement().setEasyPageNo(1);
    QTest::qWait(20);
    state.ResumeTiming();
    if (window.openFilesWithConfirmation(0, song) != 1) {
      state.SkipWithError("the song did not open");
      break;
    }
    const int before = frames;
    if (!QTest::qWaitFor([&] { return frames > before; }, 10000)) {
      state.SkipWithError("no frame after the open");
      break;
    }
  }
  gTavirelCore.clear();
  QFile::remove(CalventoSettings::settingsFilePath());
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
