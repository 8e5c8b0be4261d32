// Section play's preparation on the longest song of the planetblupi package: the audition
// image built from the analysed style and loaded into a freshly initialised engine, as the
// first section play after every edit does it while the user waits for the sound.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "bench/open/longestSong.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

void BM_PrepareSectionPlay(benchmark::State& state) {
  if (!QFile::exists(kLongestSong)) {
    state.SkipWithError("package planetblupi-music-midi missing");
    return;
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  testsupport::ensureQtApplication();
  testsupport::fakeDeviceSystems().midi->addDestination("Module");
  QStandardPaths::setTestModeEnabled(true);
  QFile::remove(CalventoSettings::settingsFilePath());
  gTavirelCore.clear();
  const std::string path = kLongestSong;
  if (gTavirelCore.openSmf(std::wstring(path.begin(), path.end())) != kOk ||
      gTavirelCore.analyzeSmf(0, true) != kOk) {
    state.SkipWithError("the song did not analyse");
    return;
  }
  MainWindow window(QStringList{"tavirel"});
  for (auto _ : state) {
    if (failed(window.prepareSectionPlay(nullptr))) {
      state.SkipWithError("the preview did not build or load");
      break;
    }
  }
  state.counters["image_bytes"] = static_cast<double>(previewStyleImage.size());
  gTavirelCore.clear();
  QFile::remove(CalventoSettings::settingsFilePath());
}
BENCHMARK(BM_PrepareSectionPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
