// From the open request of the longest song of the planetblupi package to the first frame of
// the Easy style-play page: reading, analysis, the views' refresh and the frames drawn on the
// way, with Qt Quick's software renderer. Goal: the user sees the style within 5 seconds.
// Beside it a song at the song-size limit of 2/8 and 3/8 bars by turns, every bar playing,
// whose section search leaves thousands of candidates for the views to list.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "bench/alternatingMeterSong.h"
#include "bench/open/longestSong.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// Argument: 0 the longest real song, 1 the song of alternating meters.
void BM_OpenToFirstFrame(benchmark::State& state) {
  QString path = QString::fromLatin1(kLongestSong);
  QTemporaryDir folder;
  if (state.range(0) == 1) {
    path = folder.filePath(QStringLiteral("meters.mid"));
    QFile file(path);
    const std::vector<u8> bytes = benchsong::alternatingMeterSongAtTheLimit(3);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      state.SkipWithError("the generated song could not be written");
      return;
    }
  }
  if (!QFile::exists(path)) {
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
  const QList<QUrl> song{QUrl::fromLocalFile(path)};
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
BENCHMARK(BM_OpenToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
