// A song's marker texts written into project lines and read back, as every save and undo
// snapshot of a marker-heavy song does. The cost should grow with the bytes, not the
// special characters among them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/model/XmlFormatter.h"

namespace {

// Lyric-like markers, most plain, some with quotes, ampersands and line feeds.
std::vector<std::string> makeMarkers(int count) {
  std::vector<std::string> markers;
  markers.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string text = "verse " + std::to_string(i) + " words that the singer sings here";
    if (i % 4 == 1) text += " & \"call\" <back>";
    if (i % 8 == 3) text += "\nsecond line 'sung'";
    markers.push_back(std::move(text));
  }
  return markers;
}

void BM_MarkerLinesWrittenAndRead(benchmark::State& state) {
  const std::vector<std::string> markers = makeMarkers(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& marker : markers) {
      const std::string line = XmlFormatter::escapeXmlLine(marker);
      const std::string back = XmlFormatter::unescapeXmlLine(line);
      bytes += line.size() + back.size();
      benchmark::DoNotOptimize(back.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_MarkerLinesWrittenAndRead)->Arg(100)->Arg(10000);

}  // namespace
