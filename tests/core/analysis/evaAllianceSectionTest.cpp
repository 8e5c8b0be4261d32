// Chord-note similarity of Main candidates on small songs of 16 channel tracks,
// bars of 1920 ticks.

#include "core/analysis/evaAllianceSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CInfoSmf.h"
#include "core/project/_tSecCandi.h"
#include "tests/core/model/testTicks.h"

namespace {

using tNote = evaAllianceSection::tNote;
using tResult = evaAllianceSection::tResult;
using testticks::kBar;

struct AllianceSong {
  AllianceSong() {
    for (int ch = 0; ch < 16; ++ch) smf.addTrk(new CTrk);
    info.trkInfo.resize(16);
  }
  void note(u8 ch, u8 num, u64 on, u64 off) {
    ASSERT_EQ(infoCommonDecorator::insertNoteOn(num, 100, ch, on, smf.getTrk(ch)), kOk);
    ASSERT_EQ(infoCommonDecorator::insertNoteOff(num, 0, ch, off, smf.getTrk(ch)), kOk);
  }
  // The same notes again, shifted by offset.
  void phrase(u8 ch, u64 offset) {
    note(ch, 60, offset, offset + 480);
    note(ch, 64, offset + 480, offset + 960);
    note(ch, 67, offset + 960, offset + 1900);
    note(ch, 48, offset + 1920, offset + 3840);
  }
  void main(u64 firstBar, u64 bars) { candidate(firstBar, bars, _tSecCandi::kKindSearchedMain); }
  void candidate(u64 firstBar, u64 bars, u8 kind) {
    _tSecCandi c;
    c.timeS = firstBar * kBar;
    c.timeE = (firstBar + bars) * kBar;
    c.kind = kind;
    candidates.push_back(c);
  }
  std::vector<tResult> evaluate() {
    std::vector<tResult> results;
    std::vector<std::string> log;
    evaAllianceSection eval(smf, info, candidates, results, log);
    EXPECT_TRUE(log.empty());
    return results;
  }

  CSmf smf;
  CInfoSmf info;
  std::vector<_tSecCandi> candidates;
};

TEST(EvaAllianceSection, OnlyMainKindsArePaired) {
  AllianceSong s;
  s.phrase(0, 0);
  s.main(0, 2);
  for (u8 kind : {0, 2, 3, 5, 6, 8, 10, 11}) s.candidate(0, 2, kind);
  EXPECT_TRUE(s.evaluate().empty());
  // Kinds 1, 4, 7 and 9 are Mains: six pairs, in index order.
  for (u8 kind : {1, 4, 7}) s.candidate(2, 2, kind);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[0].candiA, 0);
  EXPECT_EQ(results[0].candiB, 9);
  EXPECT_EQ(results[5].candiA, 10);
  EXPECT_EQ(results[5].candiB, 11);
}

TEST(EvaAllianceSection, SameAreaComparesNoChannel) {
  AllianceSong s;
  s.phrase(0, 0);
  s.main(0, 2);
  s.main(0, 2);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].isSameArea);
  EXPECT_FALSE(results[0].isHighSimilar);
  EXPECT_EQ(results[0].similarRatio, 1.0);
  EXPECT_EQ(results[0].comparedChannels, 0);
  EXPECT_EQ(results[0].deviation, 50.0);  // a single result has no spread
}

TEST(EvaAllianceSection, IdenticalContentIsHighlySimilar) {
  AllianceSong s;
  s.phrase(0, 0);
  s.phrase(0, 4 * kBar);
  s.phrase(1, 0);
  s.phrase(1, 4 * kBar);
  s.main(0, 2);
  s.main(4, 2);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 1u);
  const tResult& r = results[0];
  EXPECT_FALSE(r.isSameArea);
  EXPECT_EQ(r.comparedChannels, 16);
  EXPECT_EQ(r.lengthSumA, 2 * (480 + 480 + 940 + 1920));
  EXPECT_EQ(r.lengthSumB, r.lengthSumA);
  EXPECT_TRUE(r.isHighSimilar);
  // The silent channels count as neither heard nor one-sided.
  EXPECT_EQ(r.oneSidedCount, 0);
  EXPECT_DOUBLE_EQ(r.similarRatio, 1.0);
}

TEST(EvaAllianceSection, NoNotesAnywhere) {
  AllianceSong s;
  s.main(0, 2);
  s.main(2, 2);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].isHighSimilar);
  EXPECT_EQ(results[0].similarRatio, 0.0);
  EXPECT_EQ(results[0].oneSidedCount, 0);
}

TEST(EvaAllianceSection, MelodyChannelsAreLeftOut) {
  AllianceSong s;
  s.phrase(0, 0);
  s.phrase(0, 4 * kBar);
  s.main(0, 2);
  s.main(4, 2);
  s.info.setMelodyPart(1, true);
  EXPECT_EQ(s.evaluate()[0].comparedChannels, 15);
  for (int ch = 0; ch < 16; ++ch) s.info.setMelodyPart(ch, true);
  const tResult r = s.evaluate()[0];
  EXPECT_EQ(r.comparedChannels, 0);
  EXPECT_FALSE(r.isHighSimilar);
  EXPECT_EQ(r.similarRatio, 0.0);
}

TEST(EvaAllianceSection, OneSidedHeavyChannelsDivideTheRatio) {
  // Channel 0 plays the same in both Mains; channels 1 and 2 hold long notes in
  // one Main only.
  struct Case {
    int oneSidedChannels;
    double divisor;
  };
  for (const Case c : {Case{1, 3.0}, Case{2, 5.0}}) {
    AllianceSong s;
    s.note(0, 60, 0, 100);
    s.note(0, 60, 4 * kBar, 4 * kBar + 100);
    s.note(1, 40, 0, 1000);
    if (c.oneSidedChannels == 2) s.note(2, 41, 4 * kBar, 4 * kBar + 1000);
    s.main(0, 2);
    s.main(4, 2);
    const tResult r = s.evaluate()[0];
    EXPECT_EQ(r.oneSidedCount, c.oneSidedChannels);
    EXPECT_FALSE(r.isHighSimilar);
    const double weight0 = 100.0 / (100.0 + 1000.0 * c.oneSidedChannels);
    EXPECT_DOUBLE_EQ(r.similarRatio, weight0 / c.divisor);
  }
}

TEST(EvaAllianceSection, LightOneSidedChannelDoesNotCount) {
  // Four channels alike in both Mains; a short note in one Main only weighs
  // little, so it lowers only its own share of the ratio.
  AllianceSong s;
  for (u8 ch = 0; ch < 4; ++ch) {
    s.phrase(ch, 0);
    s.phrase(ch, 4 * kBar);
  }
  s.note(5, 90, 0, 10);
  s.main(0, 2);
  s.main(4, 2);
  const tResult r = s.evaluate()[0];
  EXPECT_EQ(r.oneSidedCount, 0);
  EXPECT_FALSE(r.isHighSimilar);
  const double phrase = 480 + 480 + 940 + 1920;
  EXPECT_DOUBLE_EQ(r.similarRatio, 4 * phrase / (4 * phrase + 10));
}

TEST(EvaAllianceSection, ShorterCandidateSetsTheComparedLength) {
  // A two-bar Main against a one-bar one: only the first bar of each is read.
  AllianceSong s;
  s.phrase(0, 0);
  s.phrase(0, 4 * kBar);
  s.main(0, 2);
  s.main(4, 1);
  const tResult r = s.evaluate()[0];
  EXPECT_EQ(r.lengthSumA, 480 + 480 + 940);
  EXPECT_EQ(r.lengthSumB, r.lengthSumA);
  EXPECT_DOUBLE_EQ(r.similarRatio, 1.0);  // the overlap covers the whole length
}

TEST(EvaAllianceSection, PairsSharingAStartReadWhatEachPairReadsAlone) {
  // Regions are kept by start and compared length, and the figures of a pair of
  // regions are reused in either order; a pair in a long list must read the
  // same figures as the pair on its own, whoever else starts there.
  AllianceSong s;
  s.phrase(0, 0);
  s.phrase(0, 5 * kBar);
  s.note(0, 60, 3 * kBar, 3 * kBar + 300);
  s.note(1, 60, 100, 2 * kBar);
  s.note(1, 62, 5 * kBar, 7 * kBar);
  s.main(0, 2);
  s.main(0, 1);
  s.main(5, 2);
  s.main(5, 1);
  s.main(3, 1);
  s.main(0, 4);
  const std::vector<tResult> together = s.evaluate();
  ASSERT_EQ(together.size(), 15u);
  for (const tResult& r : together) {
    const std::vector<_tSecCandi> pair = {s.candidates[size_t(r.candiA)],
                                          s.candidates[size_t(r.candiB)]};
    std::vector<tResult> results;
    std::vector<std::string> log;
    evaAllianceSection(s.smf, s.info, pair, results, log);
    ASSERT_EQ(results.size(), 1u);
    const tResult& alone = results[0];
    EXPECT_EQ(r.comparedChannels, alone.comparedChannels);
    EXPECT_EQ(r.lengthSumA, alone.lengthSumA);
    EXPECT_EQ(r.lengthSumB, alone.lengthSumB);
    EXPECT_EQ(r.isHighSimilar, alone.isHighSimilar);
    EXPECT_EQ(r.oneSidedCount, alone.oneSidedCount);
    EXPECT_EQ(r.similarRatio, alone.similarRatio) << r.candiA << " " << r.candiB;
  }
}

TEST(EvaAllianceSection, DeviationRatesEveryPair) {
  AllianceSong s;
  s.phrase(0, 0);
  s.phrase(0, 4 * kBar);
  s.note(0, 30, 8 * kBar, 10 * kBar);
  s.main(0, 2);
  s.main(4, 2);
  s.main(8, 2);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 3u);
  double sum = 0;
  for (const tResult& r : results) sum += r.deviation;
  EXPECT_NEAR(sum / 3, 50.0, 1e-9);
  EXPECT_GT(results[0].deviation, 50.0);  // the one alike pair stands out
  EXPECT_LT(results[1].deviation, 50.0);
}

// --- Extraction ---

struct ExtractCase {
  const char* name;
  u64 from, to;
  std::vector<tNote> expected;
};

class Extraction : public testing::TestWithParam<ExtractCase> {};

TEST_P(Extraction, CutsNotesAtTheRegion) {
  AllianceSong s;
  s.note(3, 50, 100, 600);    // across the start of [500, 1500)
  s.note(3, 52, 700, 900);    // inside
  s.note(3, 54, 1400, 2000);  // across the end
  s.note(3, 56, 400, 500);    // ends exactly on the start
  std::vector<std::string> log;
  std::vector<tResult> results;
  evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
  std::vector<tNote> notes;
  ASSERT_EQ(eval.extractCh(3, GetParam().from, GetParam().to, notes), kOk);
  ASSERT_EQ(notes.size(), GetParam().expected.size());
  for (size_t k = 0; k < notes.size(); ++k) {
    const tNote& e = GetParam().expected[k];
    EXPECT_EQ(notes[k].noteNum, e.noteNum) << k;
    EXPECT_EQ(notes[k].startTick, e.startTick) << k;
    EXPECT_EQ(notes[k].endTick, e.endTick) << k;
    EXPECT_EQ(notes[k].length, e.endTick - e.startTick) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Region, Extraction,
    testing::ValuesIn(std::vector<ExtractCase>{
        {.name = "Middle",
         .from = 500,
         .to = 1500,
         .expected = {{50, 0, 100, 100}, {52, 200, 400, 200}, {54, 900, 1000, 100}}},
        {.name = "Whole",
         .from = 0,
         .to = 3000,
         .expected = {{50, 100, 600, 500},
                      {56, 400, 500, 100},
                      {52, 700, 900, 200},
                      {54, 1400, 2000, 600}}},
        {.name = "Empty", .from = 950, .to = 1300, .expected = {}},
        {.name = "HeldThrough", .from = 1500, .to = 1800, .expected = {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extraction, SameAsAWalkFromTheSongStart) {
  // Slicing the channel's events must give what walking every event from the
  // song's start gives, for any region, also where one pitch overlaps itself.
  AllianceSong s;
  std::mt19937 rng(7);
  for (int k = 0; k < 300; ++k) {
    const u64 on = rng() % 20000;
    s.note(2, u8(40 + rng() % 6), on, on + 1 + rng() % 900);
  }
  const CTrk& trk = *s.smf.getTrk(2);
  auto walk = [&](u64 from, u64 to) {
    std::vector<tNote> out;
    std::vector<std::pair<u8, u64>> open;
    for (const CEvnt* e : trk.getEvntList()) {
      u8 status, num, vel, d2, d3;
      u64 t;
      e->getStatus(status);
      e->getTime(t);
      e->getPost(num, vel, d2, d3);
      if (t >= to) break;
      if (t < from) continue;
      if (status == 0x90 && vel > 0) {
        open.emplace_back(num, t - from);
      } else if ((status == 0x80 || status == 0x90) && t != from) {
        u64 start = 0;
        for (auto o = open.begin(); o != open.end(); ++o) {
          if (o->first == num) {
            start = o->second;
            open.erase(o);
            break;
          }
        }
        out.push_back({num, start, t - from, t - from - start});
      }
    }
    for (auto& o : open) out.push_back({o.first, o.second, to - from, to - from - o.second});
    std::stable_sort(out.begin(), out.end(),
                     [](const tNote& a, const tNote& b) { return a.startTick < b.startTick; });
    return out;
  };
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
  for (int k = 0; k < 200; ++k) {
    const u64 from = rng() % 21000;
    const u64 to = from + rng() % 4000;
    std::vector<tNote> notes;
    ASSERT_EQ(eval.extractCh(2, from, to, notes), kOk);
    const std::vector<tNote> expected = walk(from, to);
    ASSERT_EQ(notes.size(), expected.size()) << from << ".." << to;
    for (size_t n = 0; n < notes.size(); ++n) {
      EXPECT_EQ(notes[n].noteNum, expected[n].noteNum);
      EXPECT_EQ(notes[n].startTick, expected[n].startTick);
      EXPECT_EQ(notes[n].endTick, expected[n].endTick);
    }
  }
}

TEST(Extraction, Failures) {
  AllianceSong s;
  s.note(4, 60, 1000, 1100);
  std::vector<tResult> results;
  std::vector<std::string> log;
  {
    evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
    std::vector<tNote> notes;
    EXPECT_EQ(eval.extractCh(16, 0, 100, notes), failStep(evaAllianceSection::kNoChannelTrack));
  }
  // A note number past 127 fails only where it is read.
  CEvnt* bad = new CEvnt;
  bad->setStatus(0x90);
  bad->setTime(3000);
  bad->setPost(200, 100, 0, 0);
  s.smf.getTrk(4)->insertEvnt(bad);
  {
    evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
    std::vector<tNote> notes;
    EXPECT_EQ(eval.extractCh(4, 0, 2000, notes), kOk);
    EXPECT_EQ(eval.extractCh(4, 2000, 4000, notes),
              failStep(evaAllianceSection::kNoteNumberAbove127));
  }
  // A null slot fails every region that the walk would pass it in.
  s.smf.getTrk(5)->getEvntList().push_back(nullptr);
  {
    evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
    std::vector<tNote> notes;
    EXPECT_EQ(eval.extractCh(5, 0, 100, notes), failStep(evaAllianceSection::kNullEventInRegion));
  }
}

TEST(EvaAllianceSection, FailureKeepsThePairsBefore) {
  AllianceSong s;
  s.smf.getTrkList();
  CSmf shortSong;
  shortSong.addTrk(new CTrk);  // channel 1 has no track
  s.main(0, 2);
  s.main(0, 2);
  s.main(2, 2);
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection eval(shortSong, s.info, s.candidates, results, log);
  ASSERT_EQ(results.size(), 1u);  // the same-area pair; the next one failed
  EXPECT_EQ(results[0].deviation, 0.5);
  results.clear();
  EXPECT_EQ(eval.portal(log), failStep(evaAllianceSection::kExtractFirst,
                                       failStep(evaAllianceSection::kNoChannelTrack)));
}

// --- Chord gathering ---

evaAllianceSection::tNoteSeq gathered(std::vector<tNote> notes) {
  AllianceSong s;
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
  evaAllianceSection::tNoteSeq seq;
  seq.notes = std::move(notes);
  EXPECT_EQ(eval.getherChordNote(seq), kOk);
  return seq;
}

void expectNotes(const std::vector<tNote>& got, const std::vector<tNote>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].noteNum, want[k].noteNum) << k;
    EXPECT_EQ(got[k].startTick, want[k].startTick) << k;
    EXPECT_EQ(got[k].endTick, want[k].endTick) << k;
    EXPECT_EQ(got[k].length, want[k].length) << k;
  }
}

TEST(ChordGathering, NotesStruckTogetherBecomeOneChordNote) {
  const auto seq =
      gathered({{60, 0, 480, 480}, {64, 5, 480, 475}, {67, 19, 480, 461}, {72, 960, 1440, 480}});
  expectNotes(seq.notes, {{128, 8, 480, 472}, {72, 960, 1440, 480}});
  EXPECT_EQ(seq.lowestNote, 60);
  EXPECT_EQ(seq.highestNote, 72);
}

TEST(ChordGathering, AHeldNoteGoesOnFromTheChordEnd) {
  expectNotes(gathered({{48, 0, 1920, 1920}, {60, 0, 480, 480}, {64, 10, 490, 480}}).notes,
              {{128, 3, 485, 482}, {48, 485, 1920, 1435}});
  // A later note starting under the held one is gathered with it too: it
  // outlasts the chord, goes on from its end and then forms a chord with the
  // held note's rest.
  expectNotes(
      gathered({{48, 0, 1920, 1920}, {60, 0, 480, 480}, {64, 10, 490, 480}, {67, 960, 1000, 40}})
          .notes,
      {{128, 3, 485, 482}, {128, 485, 1000, 515}, {48, 1000, 1920, 920}});
}

TEST(ChordGathering, SingleAndEmpty) {
  expectNotes(gathered({}).notes, {});
  const auto one = gathered({{60, 0, 10, 10}, {62, 0, 10, 10}});
  // Notes shorter than the window never group.
  expectNotes(one.notes, {{60, 0, 10, 10}, {62, 0, 10, 10}});
}

TEST(ChordGathering, EmptyGroupFails) {
  AllianceSong s;
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
  evaAllianceSection::tNoteSeq seq;
  EXPECT_EQ(eval.doGetherChordNote({}, seq), failStep(evaAllianceSection::kEmptyGroup));
}

TEST(OverlapSum, SameAsEveryPairCompared) {
  // The overlap is summed by a sweep over time-sorted note edges; it must equal
  // the sum over every same-numbered pair, also for notes overlapping their own
  // pitch, chord notes, reversed or empty notes and the compared length's cut.
  std::mt19937 rng(11);
  auto randomSeq = [&rng] {
    evaAllianceSection::tNoteSeq seq;
    const int count = static_cast<int>(rng() % 60);
    for (int k = 0; k < count; ++k) {
      const u8 num = k % 7 == 0 ? evaAllianceSection::kChordNote : u8(60 + rng() % 4);
      const u64 start = 100 + rng() % 5000;
      const u64 end = k % 11 == 0 ? start - rng() % 50 : start + rng() % 1500;
      seq.notes.push_back({num, start, end, end - start});
    }
    return seq;
  };
  for (int round = 0; round < 50; ++round) {
    const auto a = randomSeq();
    const auto b = randomSeq();
    const u64 limit = rng() % 6000;
    u32 expected = 0;
    for (const tNote& x : a.notes) {
      if (x.startTick >= limit) break;
      for (const tNote& y : b.notes) {
        if (y.startTick >= limit) break;
        if (x.noteNum != y.noteNum) continue;
        const u64 from = std::max(x.startTick, y.startTick);
        const u64 to = std::min(x.endTick, y.endTick);
        if (to > from) expected += static_cast<u32>(to - from);
      }
    }
    EXPECT_EQ(evaAllianceSection::overlapOf(evaAllianceSection::sortedEdges(a, limit),
                                            evaAllianceSection::sortedEdges(b, limit)),
              static_cast<s32>(expected))
        << round;
  }
}

TEST(HighSimilarity, Thresholds) {
  AllianceSong s;
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection eval(s.smf, s.info, s.candidates, results, log);
  struct Case {
    s32 a, b, o;
    bool pass;
  };
  const Case cases[] = {
      {100, 100, 100, true}, {100, 104, 95, true}, {100, 106, 100, false}, {106, 100, 100, false},
      {100, 100, 94, false}, {0, 0, 0, true},      {10, 0, 0, false},      {0, 10, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval.checkHighSimilar({c.a, c.b, c.o}), c.pass) << c.a << " " << c.b << " " << c.o;
  }
}

// Every pair of Main candidates used to be compared and kept: a long song's
// thousands of candidates took gigabytes. Past the budget only the first Mains
// in list order are paired, and the log says so.
TEST(EvaAllianceSection, PairsStayWithinTheBudget) {
  AllianceSong s;
  s.phrase(0, 0);
  const size_t mains = evaAllianceSection::kMaxMainCandidates + 40;
  for (size_t k = 0; k < mains; ++k) {
    s.main(k, 1);
    if (k % 100 == 0) s.candidate(k, 1, _tSecCandi::kKindAssignedFill);
  }
  std::vector<tResult> results;
  std::vector<std::string> log;
  evaAllianceSection(s.smf, s.info, s.candidates, results, log);
  EXPECT_EQ(results.size(), evaAllianceSection::kMaxPairs);
  // The last Main kept is the 512th, which sits after six Fill candidates.
  const s32 lastKept = static_cast<s32>(evaAllianceSection::kMaxMainCandidates - 1 + 6);
  EXPECT_EQ(results.back().candiB, lastKept);
  EXPECT_EQ(log, std::vector<std::string>{"Main candidates: 552 found, the first 512 compared"});

  log.clear();
  std::vector<_tSecCandi> kept = s.candidates;
  evaAllianceSection::keepComparableMains(kept, log);
  EXPECT_EQ(kept.size(), static_cast<size_t>(lastKept) + 1);
  EXPECT_EQ(kept.back().timeS, s.candidates[size_t(lastKept)].timeS);
  EXPECT_EQ(log.size(), 1u);
}

TEST(EvaAllianceSection, PairsAreFoundInEitherOrder) {
  AllianceSong s;
  s.phrase(0, 0);
  s.main(0, 1);
  s.candidate(1, 1, _tSecCandi::kKindAssignedFill);
  s.main(2, 1);
  s.main(3, 1);
  const std::vector<tResult> results = s.evaluate();
  ASSERT_EQ(results.size(), 3u);
  for (const auto& [a, b] : {std::pair{0, 2}, {2, 0}, {2, 3}, {3, 0}}) {
    const tResult* found = nEvaAllianceSection::findPair(results, a, b);
    ASSERT_NE(found, nullptr) << a << " " << b;
    EXPECT_EQ(found->candiA, std::min(a, b));
    EXPECT_EQ(found->candiB, std::max(a, b));
  }
  EXPECT_EQ(nEvaAllianceSection::findPair(results, 0, 1), nullptr);  // a Fill
  EXPECT_EQ(nEvaAllianceSection::findPair(results, 2, 2), nullptr);
  EXPECT_EQ(nEvaAllianceSection::findPair(results, 3, 9), nullptr);
}

}  // namespace
