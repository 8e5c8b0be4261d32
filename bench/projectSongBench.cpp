// A project's song passes the checks and the reading of a song file, so opening a
// project whose song is at the song-size limit must cost about what opening that
// song as a .mid costs. Target: the project open's peak memory within 1.5 times
// the song file's; the project's text and records come on top of the song. A
// project whose song is ten times the limit is refused while its file is read: in
// milliseconds, near the process's starting size.
// Each open runs in a child process of its own, which keeps the peaks apart; the
// counters give both peaks (whole process, megabytes), their ratio and the
// seconds of each open.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/convert/smfBytes.h"

namespace {

using smfbytes::Track;

constexpr u64 kSongBar = 4 * 480;

// Sixteen channels of eighth notes in every bar, their pitches walking, so the
// song is all notes and runs to whatever length is asked.
std::vector<u8> songOfBars(int bars) {
  Track conductor;
  conductor.tempo(0, 500000).timeSignature(0, 4, 2).endTick = u64(bars) * kSongBar;
  std::vector<Track> tracks{conductor};
  for (u8 ch = 0; ch < 16; ++ch) {
    Track t;
    for (int bar = 0; bar < bars; ++bar) {
      for (u64 e = 0; e < 8; ++e) {
        const u64 at = u64(bar) * kSongBar + e * 240;
        t.note(at, at + 200, static_cast<u8>(36 + (ch * 5 + bar + e * 3) % 60), ch);
      }
    }
    t.endTick = u64(bars) * kSongBar;
    tracks.push_back(t);
  }
  return smfbytes::build(1, 480, tracks);
}

// Notes up to a few hundred bytes short of size, then padding to exactly size.
std::vector<u8> songOfSize(u64 size) {
  const u64 perBar = songOfBars(2).size() - songOfBars(1).size();
  const u64 bars = (size - songOfBars(0).size() - 64) / perBar;
  return smfbytes::paddedTo(songOfBars(static_cast<int>(bars)), size);
}

std::filesystem::path benchFilePath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("projectSongBench-" + std::to_string(::getpid()) + "-" + name);
}

void writeFile(const std::filesystem::path& path, const std::vector<u8>& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct ChildRun {
  bool succeeded = false;
  double seconds = 0;
  double peakMegabytes = 0;
};

// Runs work in a child process; it succeeds when work returns true.
ChildRun inChild(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {};
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, took.count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The project the application writes for the song: opened, analysed and saved.
bool saveAnalysedProject(const std::filesystem::path& song, const std::filesystem::path& project) {
  calvento engine;
  return engine.openSmf(song.wstring()) == kOk && engine.analyzeSmf(0, true) == kOk &&
         engine.saveXmlZlibProject(project.wstring()) == kOk;
}

void BM_OpenProjectWithSongAtTheLimit(benchmark::State& state) {
  const std::filesystem::path song = benchFilePath("limit.mid");
  const std::filesystem::path project = benchFilePath("limit.tvpl");
  writeFile(song, songOfSize(calvento::kMaxSmfSize));
  if (!inChild([&] { return saveAnalysedProject(song, project); }).succeeded) {
    state.SkipWithError("the project could not be made");
    return;
  }
  ChildRun asSong, asProject;
  for (auto _ : state) {
    asSong = inChild([&] { return calvento().openSmf(song.wstring()) == kOk; });
    asProject = inChild([&] { return calvento().openXmlZlibProject(project.wstring()) == kOk; });
  }
  if (!asSong.succeeded || !asProject.succeeded) state.SkipWithError("an open failed");
  state.counters["song_peak_MB"] = asSong.peakMegabytes;
  state.counters["project_peak_MB"] = asProject.peakMegabytes;
  state.counters["peak_ratio"] = asProject.peakMegabytes / asSong.peakMegabytes;
  state.counters["song_s"] = asSong.seconds;
  state.counters["project_s"] = asProject.seconds;
  state.counters["project_KB"] = static_cast<double>(std::filesystem::file_size(project)) / 1024;
  std::filesystem::remove(song);
  std::filesystem::remove(project);
}
BENCHMARK(BM_OpenProjectWithSongAtTheLimit)->Iterations(1)->Unit(benchmark::kSecond);

// A song of ten times the limit, carried by the project of a small song.
bool saveOversizedProject(const std::filesystem::path& project) {
  const std::filesystem::path song = benchFilePath("small.mid");
  writeFile(song, songOfBars(8));
  calvento engine;
  if (engine.openSmf(song.wstring()) != kOk) return false;
  const std::vector<u8> big = songOfSize(10 * calvento::kMaxSmfSize);
  engine.smfBuf.assign(big.begin(), big.end());
  // Written as an altered file gives it: a save refuses to write a song its open refuses.
  std::vector<std::string> lines;
  if (engine.convToXml(false, lines) != kOk) return false;
  std::string text;
  for (const std::string& line : lines) text += line;
  std::vector<char> packed;
  if (infoCommonDecorator::compress_string(text, packed) != 0) return false;
  writeFile(project, std::vector<u8>(packed.begin(), packed.end()));
  return true;
}

void BM_RefuseProjectWithOversizedSong(benchmark::State& state) {
  const std::filesystem::path project = benchFilePath("oversized.tvpl");
  if (!inChild([&] { return saveOversizedProject(project); }).succeeded) {
    state.SkipWithError("the project could not be made");
    return;
  }
  ChildRun refused;
  for (auto _ : state) {
    refused = inChild([&] {
      calvento engine;
      return engine.openXmlZlibProject(project.wstring()) ==
             failStep(calvento::kProjectSongRefused, failStep(calvento::kSmfFileSize));
    });
  }
  if (!refused.succeeded) state.SkipWithError("the project was not refused for its song's size");
  state.counters["peak_MB"] = refused.peakMegabytes;
  state.counters["seconds"] = refused.seconds;
  state.counters["project_KB"] = static_cast<double>(std::filesystem::file_size(project)) / 1024;
  std::filesystem::remove(project);
}
BENCHMARK(BM_RefuseProjectWithOversizedSong)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
