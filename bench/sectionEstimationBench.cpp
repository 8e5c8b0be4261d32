// Section-candidate search, chord-note similarity, chorus annotation and the
// naming cascade on a generated song of 300 bars: verses, choruses and bridges
// of 8 bars, an accent and a fill at every section change, and eight channels
// playing per-section phrases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/analysis/ChromaRhythmDecorator.h"
#include "core/analysis/evaAllianceSection.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CNoteAlncLabel.h"
#include "tests/core/analysis/letterSong.h"

namespace {

// Builds one synthetic song and times the section analysis on it at three depths. GeneratedSong
// holds the per-bar labels, groups, marks and notes, and its search() yields the candidates that
// the later stages take. Two benchmarks time one stage each; the last runs annotation, search,
// comparison and naming in the order in which each feeds the next. 300 is no multiple of 8, so the
// song ends in a section of four bars.
constexpr int kEstimatedBars = 300;
constexpr int kSectionBars = 8;
using letterSong::kBarTicks;

// Verse, chorus and bridge: two alternating labels each, merged by one super
// label; the last bar of every section is a fill.
std::string sectionLetters() {
  std::string letters;
  for (int bar = 0; bar < kEstimatedBars; ++bar) {
    const int kind = (bar / kSectionBars) % 3;
    const char c = static_cast<char>('A' + kind * 2 + bar % 2);
    // The second test closes the short last section: bar 299 is only the fourth of its section,
    // yet gets a fill. Bar 7 has kind 0 and is odd, so its 'B' becomes 'b'.
    const bool fill = bar % kSectionBars == kSectionBars - 1 || bar == kEstimatedBars - 1;
    letters += fill ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return letters;
}

struct GeneratedSong : letterSong::Song {
  GeneratedSong() : Song(sectionLetters()) {
    info.trkInfo.resize(16);
    info.trkInfo[7].setMelodyPart(true);
    info.master.songLength = info.master.barLine.back();
    // The tracks must exist before the loop below, because phrase() writes through getTrk(ch).
    // Only the first eight receive notes.
    for (int ch = 0; ch < 16; ++ch) smf.addTrk(new CTrk);
    groups.clear();
    std::string super;
    for (int first = 0; first < kEstimatedBars; first += kSectionBars) {
      const int last = std::min(kEstimatedBars, first + kSectionBars) - 1;
      groups.push_back(letterSong::group(first, last));
      bars.setDbcBar(first);
      for (int bar = first; bar <= last; ++bar) {
        const int kind = (bar / kSectionBars) % 3;
        // One letter per bar that ignores parity, so labels A and B share A, C and D share C, E
        // and F share E.
        super += static_cast<char>('A' + kind * 2);
        for (u8 ch = 0; ch < 8; ++ch) phrase(ch, kind, bar);
      }
    }
    setSuper(super);
  }

  // Eight notes a bar per channel, pitches by section kind and bar parity.
  void phrase(u8 ch, int kind, int bar) {
    const u64 start = u64(bar) * kBarTicks;
    for (u64 k = 0; k < 8; ++k) {
      // The four-step run starts one step higher each bar and repeats after four bars. Pitches
      // stay within 36 and 85 (channel 7, kind 2, step 3), and neighbouring notes differ.
      const u8 note = static_cast<u8>(36 + ch * 6 + kind * 2 + (k + u64(bar)) % 4);
      const u64 on = start + k * kBarTicks / 8;
      infoCommonDecorator::insertNoteOn(note, 100, ch, on, smf.getTrk(ch));
      infoCommonDecorator::insertNoteOff(note, 0, ch, on + (ch % 2 == 0 ? 200 : 460),
                                         smf.getTrk(ch));
    }
  }

  std::vector<_tSecCandi> search() {
    // Emptied first so that repeated searches don't pile up; the caller gets its own copy.
    candidates.clear();
    estimator().fabricateCandidate(labelChannels, marks, groups, candidates, log);
    return candidates;
  }

  CSmf smf;
};

void BM_FabricateCandidate(benchmark::State& state) {
  GeneratedSong song;
  size_t count = 0;
  for (auto _ : state) count = song.search().size();
  state.counters["candidates"] = double(count);
}
BENCHMARK(BM_FabricateCandidate)->Unit(benchmark::kMillisecond);

void BM_EvaAllianceSection(benchmark::State& state) {
  GeneratedSong song;
  const std::vector<_tSecCandi> candidates = song.search();
  size_t pairs = 0;
  for (auto _ : state) {
    std::vector<nEvaAllianceSection::tResult> results;
    std::vector<std::string> log;
    // The constructor does the whole comparison, so results can be read straight after it.
    evaAllianceSection eval(song.smf, song.info, candidates, results, log);
    pairs = results.size();
  }
  state.counters["pairs"] = double(pairs);
}
BENCHMARK(BM_EvaAllianceSection)->Unit(benchmark::kMillisecond);

// Everything the song analysis runs for a two-variation target without markers.
void BM_WholeEstimation(benchmark::State& state) {
  GeneratedSong song;
  song.env.VariCount = 0;
  const std::vector<CNoteAlncLabel> rhythm(kEstimatedBars);
  size_t named = 0;
  for (auto _ : state) {
    std::vector<_tLabelRhythmGrp> chorus, repeat;
    std::vector<double> excitement;
    Tavirel::ChromaRhythmDecorator(song.smf, song.info)
        .annotate(song.groups, chorus, repeat, excitement);
    // These point at vectors local to this iteration, so they must be set again before each
    // search.
    song.chroma = {&chorus, &repeat, &excitement};
    std::vector<_tSecCandi> candidates = song.search();
    std::vector<nEvaAllianceSection::tResult> results;
    std::vector<std::string> log;
    evaAllianceSection eval(song.smf, song.info, candidates, results, log);
    song.estimator().fabricateAssign(song.labelChannels, song.labels, rhythm, song.marks,
                                     song.groups, results, candidates, log);
    // Counts this iteration's copy of the candidates, after fabricateAssign has run on it.
    named = static_cast<size_t>(std::count_if(candidates.begin(), candidates.end(),
                                              [](const _tSecCandi& c) { return !c.name.empty(); }));
  }
  state.counters["named"] = double(named);
}
BENCHMARK(BM_WholeEstimation)->Unit(benchmark::kMillisecond);

}  // namespace
