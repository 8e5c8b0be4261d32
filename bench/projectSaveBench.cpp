// A project save of the longest real song (most bars) of planetblupi-music-midi, analysed, in
// each form, with the save's check apart: the check holds the text to everything an open reads
// it by, so that a save that succeeds always opens again. Target: the check at most a quarter
// of the save (on one core's time: the figures count processor time). SONG=path measures
// another song.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/convert/calvento.h"
#include "core/project/TavirelXmlMngr.h"

namespace {

// The song of the package with the most bar lines; empty without the package.
std::filesystem::path songWithMostBars() {
  std::filesystem::path longest;
  size_t mostBars = 0;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator("/usr/share/planetblupi/music", ec)) {
    if (entry.path().extension() != ".mid") continue;
    calvento engine;
    if (engine.openSmf(entry.path().wstring()) != kOk) continue;
    if (engine.infoSmf.master.barLine.size() > mostBars) {
      mostBars = engine.infoSmf.master.barLine.size();
      longest = entry.path();
    }
  }
  return longest;
}

void BM_SaveProjectOfLongestRealSong(benchmark::State& state) {
  const char* named = std::getenv("SONG");
  const std::filesystem::path song = named != nullptr ? named : songWithMostBars();
  calvento engine;
  if (song.empty() || engine.openSmf(song.wstring()) != kOk || engine.analyzeSmf(0, true) != kOk) {
    state.SkipWithError("planetblupi-music-midi is not installed");
    return;
  }
  state.SetLabel(song.filename().string());
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::wstring tvpl = (folder / "projectSaveBench.tvpl").wstring();
  const std::wstring xml = (folder / "projectSaveBench.xml").wstring();
  const std::wstring tvp = (folder / "projectSaveBench.tvp").wstring();
  // Processor time, of the one thread the saves run on.
  const auto cpuMs = [] { return 1e3 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double text = 0, check = 0, compressed = 0, plain = 0, older = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    double at = cpuMs();
    std::vector<std::string> lines;
    const Result written = engine.convToXml(false, lines);
    double now = cpuMs();
    text += now - at;
    at = now;
    Result checked = TavirelXmlMngr::checkWrittenLines(engine, lines);
    now = cpuMs();
    check += now - at;
    // Joined as the saves join it to write it.
    std::string joined;
    for (const std::string& line : lines) joined += line;
    at = cpuMs();
    if (checked == kOk) checked = TavirelXmlMngr::checkWrittenText(engine, joined);
    now = cpuMs();
    check += now - at;
    bytes = joined.size();
    at = cpuMs();
    const Result saved = engine.saveXmlZlibProject(tvpl);
    now = cpuMs();
    compressed += now - at;
    at = now;
    const Result savedPlain = engine.saveXmlProject(xml);
    now = cpuMs();
    plain += now - at;
    at = now;
    const Result savedOlder = engine.saveProject(tvp);
    older += cpuMs() - at;
    if (written != kOk || checked != kOk || saved != kOk || savedPlain != kOk ||
        savedOlder != kOk) {
      state.SkipWithError(engine.getStrErr().c_str());
      return;
    }
  }
  // The XML saves each write the text, check it and write the file; the check is timed alone.
  const std::pair<const char*, double> perRun[] = {{"text_ms", text},
                                                   {"check_ms", check},
                                                   {"tvpl_save_ms", compressed},
                                                   {"xml_save_ms", plain},
                                                   {"tvp_save_ms", older}};
  for (const auto& [name, ms] : perRun) {
    state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
  }
  state.counters["check_of_tvpl_save"] = check / compressed;
  state.counters["check_of_xml_save"] = check / plain;
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
  for (const std::wstring& path : {tvpl, xml, tvp}) std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProjectOfLongestRealSong)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
