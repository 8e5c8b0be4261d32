// Repaint of one page of the timeline's section, ruler and track rows over a generated song of
// 300 bars and 16 tracks (a note on every eighth in every track, a section every 16 bars), at
// magnification 1 (the whole song on the page) and 32 (a page in the middle of the song, where
// the track row walks the most events before the exposed part). Goal: under 10 ms a page.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QImage>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/views/RulerView.h"
#include "app/widgets/views/SectionAssignView.h"
#include "app/widgets/views/TrackView.h"
#include "app/widgets/views/WSyncScrollBox.h"
#include "app/widgets/views/scroolAreaMngr.h"
#include "bench/generatedSong.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

constexpr int kBars = 300;

bool openGeneratedSong(TavirelCore& core) {
  const std::string path =
      smfbytes::writeTemp("timelineBench.mid", benchsong::generatedSong(kBars, 8));
  return core.openSty(std::wstring(path.begin(), path.end())) == kOk;
}

void BM_TimelinePageRepaint(benchmark::State& state) {
  testsupport::ensureQtApplication();
  TavirelCore core;
  if (!openGeneratedSong(core)) {
    state.SkipWithError("the generated song did not open");
    return;
  }
  WSyncScrollBox box;
  QComboBox sectionBox;
  box.resize(800, 600);
  box.show();
  scroolAreaMngr manager(&box, &core, &sectionBox);
  manager.setupViews();
  manager.reloadSections();
  manager.setSongLength(core.getLastTime(), benchsong::kDivision);
  const int magnification = static_cast<int>(state.range(0));
  manager.syncScrollBoxHorizontalMagnificationChanged(0, magnification);

  QScrollBar& bar = *box.getHorizontalScrollBar(0);
  bar.setValue(bar.maximum() / 2);
  const QRect page(bar.value(), 0, bar.pageStep(), 0);
  std::vector<SmfView*> rows = {manager.getSectionAssignView(), manager.getRulerView(),
                                manager.getTrackView()};
  std::vector<QImage> targets;
  for (SmfView* row : rows) targets.emplace_back(page.width(), row->height(), QImage::Format_RGB32);
  for (auto _ : state) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const QRect exposed(page.x(), 0, page.width(), rows[i]->height());
      rows[i]->render(&targets[i], QPoint(), QRegion(exposed));
    }
    benchmark::DoNotOptimize(targets.data());
  }
  state.counters["page_px"] = page.width();
  state.counters["content_px"] = manager.getTrackView()->getContentWidth();
}
BENCHMARK(BM_TimelinePageRepaint)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
