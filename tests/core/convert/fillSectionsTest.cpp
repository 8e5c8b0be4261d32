// Fill In sections of band arrangements whose drums break into a clear one-bar
// fill between two grooves: the analysis finds the fill bars and cuts the Fill
// Ins from them, not from groove or ending bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/midiBytes.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/model/testTicks.h"

namespace {

using smfbytes::Track;

using testticks::kDivision;
constexpr u8 kFillMark = 4;

// Eight bars of one groove, a fill, eight bars of another groove, a fill, a
// closing crash, in one meter and tempo.
struct FillSong {
  std::string name;
  u8 numerator;
  u8 exponent;  // the denominator as a power of two
  u32 tempo;    // microseconds per quarter note
};

constexpr int kGrooveBars = 8;
constexpr int kBars = 2 * (kGrooveBars + 1) + 2;

struct Meter {
  u64 beat;
  u64 bar;
  int beats;
};

Meter meterOf(const FillSong& s) {
  const u64 beat = u64{kDivision} * 4 / (1u << s.exponent);
  return {beat, beat * s.numerator, s.numerator};
}

void hit(Track& t, u64 at, u8 note, u64 length = 60) {
  t.note(at, at + length, note, midi::kDrumChannel);
}

// Closed hi-hat on every half beat, kick on the first beat and half way, snare between.
void grooveA(Track& t, u64 at, const Meter& m) {
  for (int h = 0; h < 2 * m.beats; ++h) hit(t, at + h * m.beat / 2, 42, 30);
  hit(t, at, 36);
  if (m.beats >= 4) hit(t, at + (m.beats / 2) * m.beat, 36);
  for (int b = 1; b < m.beats; b += 2) hit(t, at + b * m.beat, 38);
}

// Ride and kick on every beat, open hi-hat on the off-beats, snare on the last beat.
void grooveB(Track& t, u64 at, const Meter& m) {
  for (int b = 0; b < m.beats; ++b) {
    hit(t, at + b * m.beat, 51);
    hit(t, at + b * m.beat, 36);
    hit(t, at + b * m.beat + m.beat / 2, 46);
  }
  hit(t, at + (m.beats - 1) * m.beat, 38);
}

// Sixteenths falling through the toms, a kick on every beat.
void fill(Track& t, u64 at, const Meter& m) {
  constexpr u8 kToms[] = {50, 48, 47, 45, 43, 41};
  const u64 step = m.beat / 4;
  const u64 steps = m.bar / step;
  for (u64 s = 0; s < steps; ++s) {
    hit(t, at + s * step, kToms[s * 6 / steps], step / 2);
    if (s % 4 == 0) hit(t, at + s * step, 36);
  }
}

smfbytes::Bytes songOf(const FillSong& s, std::vector<int>& fillBars) {
  const Meter m = meterOf(s);
  Track conductor;
  conductor.tempo(0, s.tempo).timeSignature(0, s.numerator, s.exponent);
  Track drums, bass, chords;
  bass.program(0, 33, 1);
  int bar = 0;
  for (int part = 0; part < 2; ++part) {
    for (int i = 0; i < kGrooveBars; ++i, ++bar) {
      part == 0 ? grooveA(drums, bar * m.bar, m) : grooveB(drums, bar * m.bar, m);
    }
    fillBars.push_back(bar);
    fill(drums, bar * m.bar, m);
    ++bar;
  }
  hit(drums, bar * m.bar, 49, 960);
  hit(drums, bar * m.bar, 36);
  constexpr u8 kRoots[4] = {48, 53, 55, 45};
  for (int b = 0; b < kBars - 1; ++b) {
    const u64 at = b * m.bar;
    const u8 root = kRoots[b % 4];
    for (int beat = 0; beat < m.beats; ++beat) {
      bass.note(at + beat * m.beat, at + (beat + 1) * m.beat - 20, root - 12, 1);
    }
    for (u8 step : {0, 4, 7}) chords.note(at, at + m.bar - 20, root + 12 + step, 2);
  }
  conductor.endTick = drums.endTick = bass.endTick = chords.endTick = kBars * m.bar;
  return smfbytes::build(1, kDivision, {conductor, drums, bass, chords});
}

class FillSections : public ::testing::TestWithParam<FillSong> {};

// The last bars of the song lie past the fill marks, which end with the last
// fill bar; they used to pass as fill bars, so a Fill In was cut from the ending.
TEST_P(FillSections, FillInsAreCutFromTheFillBars) {
  std::vector<int> fillBars;
  const std::string path = smfbytes::writeTemp("fillSections.mid", songOf(GetParam(), fillBars));
  calvento engine;
  ASSERT_EQ(engine.openSmf(std::wstring(path.begin(), path.end())), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  std::remove(path.c_str());

  std::vector<int> marked;
  const std::vector<u8>& marks = engine.anadInfo.rhythmBarMarks;
  for (size_t bar = 0; bar < marks.size(); ++bar) {
    if (marks[bar] == kFillMark) marked.push_back(static_cast<int>(bar));
  }
  EXPECT_EQ(marked, fillBars);

  const u64 bar = meterOf(GetParam()).bar;
  const CFabricateSec& style = engine.anadInfo.fabSec;
  std::vector<std::string> fillIns;
  for (int i = 0; i < style.getSectionSize(); ++i) {
    const CSecInfo& section = *style.getSection(i);
    if (!section.isFill()) continue;
    fillIns.push_back(section.name);
    EXPECT_EQ(section.timeE - section.timeS, bar) << section.name;
    const int first = static_cast<int>(section.timeS / bar);
    EXPECT_NE(std::find(fillBars.begin(), fillBars.end(), first), fillBars.end())
        << section.name << " cut from bar " << first;
  }
  std::sort(fillIns.begin(), fillIns.end());
  EXPECT_EQ(fillIns, (std::vector<std::string>{"Fill In AA", "Fill In BB"}));
}

INSTANTIATE_TEST_SUITE_P(
    Songs, FillSections,
    ::testing::Values(
        FillSong{.name = "four_four_at_120", .numerator = 4, .exponent = 2, .tempo = 500000},
        FillSong{.name = "three_four_at_96", .numerator = 3, .exponent = 2, .tempo = 625000},
        FillSong{.name = "six_eight_at_132", .numerator = 6, .exponent = 3, .tempo = 454545},
        FillSong{.name = "five_four_at_150", .numerator = 5, .exponent = 2, .tempo = 400000}),
    [](const ::testing::TestParamInfo<FillSong>& info) { return info.param.name; });

}  // namespace
