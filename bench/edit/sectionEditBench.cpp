// One section edit on the longest song of the planetblupi package, as the edit screen makes
// it: the section editor moves Main A by a bar and pushes the step (which restores its
// after-state at once), then the step is undone and redone. Each of the three re-reads the
// whole project; the figure is the time of all three.

#include <benchmark/benchmark.h>

#include <QUndoStack>
#include <filesystem>
#include <memory>
#include <string>

#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EditModelsOverSong.h"

namespace {

constexpr const char* kLongestSong = "/usr/share/planetblupi/music/music009.mid";
constexpr int kMainA = 0;

void BM_SectionEditPushUndoRedo(benchmark::State& state) {
  if (!std::filesystem::exists(kLongestSong)) {
    state.SkipWithError("package planetblupi-music-midi missing");
    return;
  }
  testsupport::ensureQtApplication();
  testsupport::fakeDeviceSystems();
  TavirelCore core;
  const std::string path = kLongestSong;
  if (core.openSmf(std::wstring(path.begin(), path.end())) != kOk ||
      core.analyzeSmf(0, true) != kOk) {
    state.SkipWithError("the song did not analyse");
    return;
  }
  unsigned long start = 0;
  unsigned long end = 0;
  if (!core.getSecArea(kMainA, start, end)) {
    state.SkipWithError("the analysis made no Main A");
    return;
  }
  auto models = std::make_unique<testsupport::EditModelsOverSong>(core);
  models->showOpenedSong();
  const int bar = static_cast<int>(core.getInfoSmf().master.division) * 4;
  int shift = bar;
  for (auto _ : state) {
    models->sectionEditor.updateSectionArea(kMainA, static_cast<int>(start) + shift,
                                            static_cast<int>(end) + shift);
    models->undoStack.undo();
    models->undoStack.redo();
    shift = shift == bar ? 2 * bar : bar;
  }
  state.counters["steps"] = models->undoStack.count();
}

BENCHMARK(BM_SectionEditPushUndoRedo)->Unit(benchmark::kMillisecond);

}  // namespace
