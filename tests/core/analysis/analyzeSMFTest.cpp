/*
 * Runs the song analysis on small songs built in code and checks the sections, labels, roles and
 * candidates it leaves. SongBuilder makes the song, Analysis holds it with the other inputs and
 * the results, and constructing analyzeSMF in run() carries out the whole analysis, so the results
 * are read from the same Analysis afterwards. Markers must therefore be added before run(). The
 * later tests keep the returned object and call single steps on hand-made candidate lists, which
 * keeps their numbers apart from what the full run produced.
 */
#include "core/analysis/analyzeSMF.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/model/CSmf.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/SectionMarkers.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/model/testTicks.h"

namespace {

using analysistest::kAtriBass;
using analysistest::kAtriDrum;
using analysistest::kAtriMelody;
using analysistest::SongBuilder;

using testticks::kBar;
using testticks::kGrid;

// Owns one run's inputs and outputs side by side. The tests read anad, song and candidates after
// run(), so the struct has to live as long as the checks do.
struct Analysis {
  CSmf smf;
  CInfoSmf song;
  CAnadInfo anad;
  std::vector<_tSecCandi> candidates;
  tConfigSys config;
  styleEnvPrm env;

  explicit Analysis(CInfoSmf s) : song(std::move(s)) {}
  // The returned object is needed only by tests that go on to call single operations; the others
  // drop it, as the analysis is already done by then. The defaults mean no markers and a 4/4 meter
  // from tick 0.
  analyzeSMF run(unsigned long flags = 0, tTS ts = {0, 4, 4}) {
    return analyzeSMF(smf, song, anad, candidates, config, ts, flags, kGrid, env);
  }
  // Flattens the section list into name, start tick and end tick, so that a whole result can be
  // compared at once, order and count included.
  std::vector<std::tuple<std::string, u64, u64>> sections() const {
    std::vector<std::tuple<std::string, u64, u64>> out;
    for (int i = 0; i < anad.fabSec.getSectionSize(); ++i) {
      const CSecInfo* s = anad.fabSec.getSection(i);
      out.emplace_back(s->name, s->timeS, s->timeE);
    }
    return out;
  }
};

// --- Marker path ---

struct MarkerCase {
  const char* name;
  // A section runs from its marker to the next one. "End" closes the last section and gives none
  // of its own. Half bars allow a marker to stand in the middle of a bar.
  std::vector<std::pair<u64, const char*>> markers;       // tick in half bars, text
  std::vector<std::tuple<std::string, u64, u64>> expect;  // ticks in half bars
};

class MarkerSections : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerSections, MarkersGiveWholeBarSectionsWithTheFirstKey) {
  SongBuilder b(24);
  b.track(9, kAtriDrum).keySig(0, 9, 1);  // A minor
  for (int bar = 0; bar < 24; ++bar) b.hit(9, bar, 0, 36);
  Analysis a(b.build(kGrid));
  for (const auto& [halves, text] : GetParam().markers) {
    // Markers are placed after the song is built but before run(), which reads them. A position of
    // 15 half bars becomes 15 * kBar / 2, the middle of the eighth bar.
    a.song.master.sectionMarker.pushBack(SectionMarker(static_cast<u32>(halves * kBar / 2), text));
  }
  a.run(analyzeSMF::kUseSectionMarkers);
  std::vector<std::tuple<std::string, u64, u64>> expect;
  for (const auto& [name, s, e] : GetParam().expect)
    expect.emplace_back(name, s * kBar / 2, e * kBar / 2);
  EXPECT_EQ(a.sections(), expect);
  // The only key signature stands at tick 0, so every section has to carry the same key in all
  // three fields, also those that start much later.
  for (int i = 0; i < a.anad.fabSec.getSectionSize(); ++i) {
    const CSecInfo* s = a.anad.fabSec.getSection(i);
    EXPECT_EQ(s->keySigSmf, 21);
    EXPECT_EQ(s->keySigEst, 21);
    EXPECT_EQ(s->keySigMan, 21);
  }
}

// Lengths are cut to whole bars counted from the marker, not from the bar line. Main B spans 26 to
// 41, seven and a half bars, and ends at 40; Main A of seven bars stays as it is. The fill from 22
// to 26 is two bars and keeps the first, ending at 24, which leaves a gap before Main B. In the
// second case the fill starts mid-bar at 15 and keeps its full bar up to 17.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerSections,
    ::testing::Values(MarkerCase{.name = "sevenBarMainStaysTwoBarFillIsCut",
                                 .markers = {{0, "Intro A"},
                                             {8, "Main A"},
                                             {22, "Fill In AA"},
                                             {26, "Main B"},
                                             {41, "End"}},
                                 .expect = {{"Intro A", 0, 8},
                                            {"Main A", 8, 22},
                                            {"Fill In AA", 22, 24},
                                            {"Main B", 26, 40}}},
                      MarkerCase{.name = "halfBarMainIsCutOneBarFillStays",
                                 .markers = {{0, "Main A"}, {15, "Fill In AA"}, {17, "End"}},
                                 .expect = {{"Main A", 0, 14}, {"Fill In AA", 15, 17}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyzeSMF, MarkersAreIgnoredWithoutTheFlag) {
  SongBuilder b(8);
  b.track(1, kAtriBass);
  for (int bar = 0; bar < 8; ++bar) b.hit(1, bar, 0, 40, 8);
  Analysis a(b.build(kGrid));
  a.song.master.sectionMarker.pushBack(SectionMarker(0, "Main B"));
  // This marker bounds "Main B" to bars 0 to 3, so the name would be available to a run that reads
  // markers.
  a.song.master.sectionMarker.pushBack(SectionMarker(static_cast<u32>(4 * kBar), "End"));
  a.run(0);
  for (const auto& [name, s, e] : a.sections()) EXPECT_NE(name, "Main B");
}

TEST(AnalyzeSMF, BarLengthFollowsTheAnalysisMeter) {
  Analysis a(SongBuilder(4, 960, 6, 8).build(120));
  // Six eighths at 960 ticks per quarter make 6 * 480 = 2880. The meter comes from the argument to
  // run(), which has to agree with the one the song was built in.
  EXPECT_EQ(a.run(0, {0, 6, 8}).barLength(), 2880u);
}

// --- A whole drum song ---

void groove(SongBuilder& b, int bar, bool second) {
  // Both grooves share the eighth-note grid and the hits of 36 and 38 on steps 0, 4 and 12. They
  // differ in the note on the grid, 51 or 42, and in the other hits of 36, on steps 6 and 10 or on
  // step 8. That gives 13 or 12 hits a bar.
  for (int s = 0; s < 16; s += 2) b.hit(9, bar, s, second ? 51 : 42);
  b.hit(9, bar, 0, 36).hit(9, bar, 4, 38).hit(9, bar, 12, 38);
  if (second) {
    b.hit(9, bar, 6, 36).hit(9, bar, 10, 36);
  } else {
    b.hit(9, bar, 8, 36);
  }
}

// Bars 0 and 1 hold four even hits of one note, 2 to 9 the first groove, 10 a fill, 11 to 18 the
// second groove, and 19 is empty. The bass plays in bars 2 to 18 and the melody in 4 to 16. The
// tests below depend on these bar numbers, so a change here has to be carried over to their
// expectations.
SongBuilder drumSong() {
  SongBuilder b(20);
  b.track(9, kAtriDrum).track(1, kAtriBass).track(0, kAtriMelody, true);
  b.hit(9, 0, 0, 42).hit(9, 0, 4, 42).hit(9, 0, 8, 42).hit(9, 0, 12, 42);
  b.hit(9, 1, 0, 42).hit(9, 1, 4, 42).hit(9, 1, 8, 42).hit(9, 1, 12, 42);
  for (int bar = 2; bar < 10; ++bar) groove(b, bar, false);
  // Sixteen hits plus the one of note 49 make 17, clearly more than the 12 or 13 of a groove bar,
  // and none of these notes occurs in the grooves.
  for (int s = 0; s < 16; ++s) b.hit(9, 10, s, s < 8 ? 48 : 45);
  b.hit(9, 10, 0, 49);
  for (int bar = 11; bar < 19; ++bar) groove(b, bar, true);
  for (int bar = 2; bar < 19; ++bar) b.hit(1, bar, 0, 40, 8).hit(1, bar, 8, 43, 8);
  for (int bar = 4; bar < 17; ++bar) b.hit(0, bar, 0, 72, 4).hit(0, bar, 6, 74, 2);
  return b;
}

TEST(AnalyzeSMF, DrumSongGivesCountInFillGroovesAndRoles) {
  Analysis a(drumSong().build(kGrid));
  a.run();
  const CBarProperty& bars = a.anad.barProperty;
  std::vector<int> countIn;
  for (int bar = 0; bar < 20; ++bar) {
    if (bars.isCountBar(bar)) countIn.push_back(bar);
  }
  EXPECT_EQ(countIn, (std::vector<int>{0, 1}));
  const auto& marks = a.anad.rhythmBarMarks;
  // Stops the test before marks[10] is read if the list is too short to hold the fill bar.
  ASSERT_GT(marks.size(), 10u);
  EXPECT_EQ(marks[10], 4);
  std::set<u64> rhythms;
  for (const auto& g : a.anad.rhythmGroups) {
    // Groups of one rhythm share a label, so the set counts rhythms rather than groups. Labels
    // below 2 are left out, and the two grooves must remain as exactly two labels.
    if (g.label >= 2) rhythms.insert(g.label);
  }
  EXPECT_EQ(rhythms.size(), 2u);
  EXPECT_EQ(a.song.getRole(9), 0);  // BoneCh
  EXPECT_EQ(a.song.getRole(1), 0);
  EXPECT_EQ(a.song.getRole(0), 1);  // MelodyCh
  // Channel 5 has no track in this song.
  EXPECT_EQ(a.song.getRole(5), 3);
}

// Without markers the stand-in search proposes nothing; the run still makes
// the Intro and Ending from the instrumental bars and a Main A.
TEST(AnalyzeSMF, EstimationPathFabricatesIntroEndingAndMainA) {
  Analysis a(drumSong().build(kGrid));
  a.run();
  std::map<std::string, std::pair<u64, u64>> byName;
  // A name that occurs twice keeps its last span. The contains() checks have to come before the
  // lookups further down, because operator[] would add an empty span for a missing name.
  for (const auto& [name, s, e] : a.sections()) byName[name] = {s, e};
  ASSERT_TRUE(byName.contains("Intro B"));
  ASSERT_TRUE(byName.contains("Ending B"));
  ASSERT_TRUE(byName.contains("Main A"));
  EXPECT_EQ(byName["Intro B"].second, 4 * kBar);  // the melody enters in bar 4
  // The last melody bar is 16, so the ending may not start before bar 17.
  EXPECT_GE(byName["Ending B"].first, 17 * kBar);
  for (const auto& [name, span] : byName) {
    EXPECT_LT(span.first, span.second) << name;
    EXPECT_EQ(span.first % kBar, 0u) << name;
    EXPECT_EQ(span.second % kBar, 0u) << name;
  }
  for (size_t i = 1; i < a.candidates.size(); ++i) {
    EXPECT_LE(a.candidates[i - 1].timeS, a.candidates[i].timeS);
  }
}

TEST(AnalyzeSMF, EmptySongGoesThroughEveryStage) {
  Analysis a(SongBuilder(4).build(kGrid));
  a.run();
  EXPECT_TRUE(a.anad.noteAlncLabels.empty());
  EXPECT_TRUE(a.anad.rhythmGroups.empty());
  // Without a bar of notes even the Main A has nowhere to go.
  EXPECT_EQ(a.anad.fabSec.getSectionSize(), 0);
  EXPECT_TRUE(a.candidates.empty());
}

// --- Fitting operations ---

struct Ops {
  Analysis a;
  analyzeSMF ops;
  // Member order matters: a is declared first and so is complete when ops is made from a.run().
  Ops() : a(SongBuilder(16).track(1, kAtriBass).hit(1, 0, 0, 40).build(kGrid)), ops(a.run()) {}
};

TEST(SectionFit, LimitsCutByNameAndKind) {
  Ops o;
  // The fields are start, end, name and kind. The six-bar Main of kind 1 keeps its first four
  // bars, 1 to 5, while the three-bar Fill keeps its last, 10 to 11. The third entry has the same
  // name and span as the first but kind 0, and stays uncut.
  std::vector<_tSecCandi> c = {{kBar, 7 * kBar, "Main B", 1, 0},
                               {8 * kBar, 11 * kBar, "Fill In AA", 2, 0},
                               {kBar, 7 * kBar, "Main B", 0, 0}};
  o.ops.limitBars(c, o.a.song.master);
  EXPECT_EQ(c[0].timeE, 5 * kBar);
  EXPECT_EQ(c[1].timeS, 10 * kBar);
  EXPECT_EQ(c[1].timeE, 11 * kBar);
  EXPECT_EQ(c[2].timeE, 7 * kBar);
}

TEST(SectionFit, EmptyCandidateBecomesOneBar) {
  Ops o;
  _tSecCandi c{1000, 1000, "Main A", 1, 0};
  o.ops.makeOneLengthSectionCandidate(c, o.a.song.master);
  EXPECT_EQ(c.timeE, 1000 + kBar);
  const u64 end = o.a.song.master.songLength;
  // A full bar from here would pass the end of the song, so the end stops at songLength and the
  // start moves back to keep the length at one bar.
  _tSecCandi last{end - 100, end - 100, "Main A", 1, 0};
  o.ops.makeOneLengthSectionCandidate(last, o.a.song.master);
  EXPECT_EQ(last.timeS, end - kBar);
  EXPECT_EQ(last.timeE, end);
}

TEST(SectionFit, OtherMainBecomesMainAWithItsFill) {
  // The two fill names trade places. Were only Fill In BB renamed, two fills would be called Fill
  // In AA, one of them leading into a different Main.
  std::vector<_tSecCandi> c = {{0, kBar, "Fill In AA", 2, 0},
                               {kBar, 5 * kBar, "Main B", 1, 0},
                               {5 * kBar, 6 * kBar, "Fill In BB", 2, 0}};
  EXPECT_TRUE(analyzeSMF::replaceMainA_fromOtherMain(c));
  EXPECT_EQ(c[0].name, "Fill In BB");
  EXPECT_EQ(c[1].name, "Main A");
  EXPECT_EQ(c[2].name, "Fill In AA");
}

TEST(SectionFit, LongestFreeCandidateBecomesMainA) {
  Ops o;
  // The second entry is the longest with nine bars, but it starts at bar 1, inside the intro of
  // bars 0 to 4. The six bars from 10 win and are cut to four, 10 to 14. The result is appended as
  // a new entry, so the list grows from three to four.
  std::vector<_tSecCandi> c = {{0, 4 * kBar, "Intro B", 0, 0},
                               {kBar, 10 * kBar, "", 9, 0},  // starts inside the intro
                               {10 * kBar, 16 * kBar, "", 9, 0}};
  o.ops.compensateMainA(o.a.song, c);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[3].name, "Main A");
  EXPECT_EQ(c[3].kind, 4);
  EXPECT_EQ(c[3].timeS, 10 * kBar);
  EXPECT_EQ(c[3].timeE, 14 * kBar);
}

// The busiest bar makes the Main A, unless it is the closing bar line or lies in a Fill.
TEST(SectionFit, BusiestBarOutsideFillsBecomesMainA) {
  SongBuilder b(6);
  b.track(1, kAtriBass);
  // Bar 2 has 16 notes, bar 4 has 8 and bar 0 has one. With a fill lying over bar 2, the choice
  // falls to bar 4.
  for (int s = 0; s < 16; ++s) b.hit(1, 2, s, 40);
  for (int s = 0; s < 8; ++s) b.hit(1, 4, s, 40);
  b.hit(1, 0, 0, 40);
  Analysis a(b.build(kGrid));
  const analyzeSMF ops = a.run();
  std::vector<_tSecCandi> c;
  EXPECT_TRUE(ops.fabricateMainA(a.song, c));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].timeS, 2 * kBar);
  EXPECT_EQ(c[0].timeE, 3 * kBar);

  std::vector<_tSecCandi> withFill = {{2 * kBar, 3 * kBar, "Fill In AA", 2, 0}};
  EXPECT_TRUE(ops.fabricateMainA(a.song, withFill));
  EXPECT_EQ(withFill.back().timeS, 4 * kBar);
  EXPECT_EQ(withFill.back().name, "Main A");
}

TEST(SectionFit, IntroKeepsItsLastBarsFromARunStart) {
  std::vector<tChExistLabel> labels(21);
  for (int bar = 0; bar < 21; ++bar) labels[bar].label = 1;
  _tSecCandi intro{0, 20 * kBar, "Intro B", 0, 0};
  SongBuilder b(24);
  b.track(1, kAtriBass).hit(1, 0, 0, 40);
  Analysis a(b.build(kGrid));
  const analyzeSMF ops = a.run();
  // The limit is 12 bars counted back from the end: 20 - 12 = 8. All labels are equal here, so no
  // run starts within bars 8 to 19 and the start stays at 8.
  ops.limitBarsForIntro(12, labels, intro, a.song.master);
  EXPECT_EQ(intro.timeS, 8 * kBar);
  EXPECT_EQ(intro.timeE, 20 * kBar);
  // A channel-suite run that starts inside the kept bars moves the start there.
  for (int bar = 10; bar < 21; ++bar) labels[bar].label = 2;
  _tSecCandi later{0, 20 * kBar, "Intro B", 0, 0};
  ops.limitBarsForIntro(12, labels, later, a.song.master);
  EXPECT_EQ(later.timeS, 10 * kBar);
}

TEST(SectionFit, MelodyStartKeepsEveryTrackOfTheFirstMelodyBar) {
  SongBuilder b(8);
  b.track(3, kAtriMelody, true).track(5, kAtriMelody, true).track(7, kAtriMelody, true);
  b.track(1, kAtriBass);
  // Track 7 is entered first but plays only in bar 6, so it sets the last melody bar and stays out
  // of the starts. Tracks 3 and 5 both enter in bar 2, on steps 0 and 14. The bass note makes bar
  // 0 the first bar of the song without touching the first melody bar.
  b.hit(7, 6, 0, 70).hit(3, 2, 0, 72).hit(5, 2, 14, 76).hit(1, 0, 0, 40);
  Analysis a(b.build(kGrid));
  analyzeSMF ops = a.run();
  u64 first = 0, last = 0, firstMelody = 0, lastMelody = 0;
  std::vector<std::pair<int, int>> starts;
  ops.getFirstAndLastBar(first, last, firstMelody, lastMelody, starts);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 6u);
  EXPECT_EQ(firstMelody, 2u);
  EXPECT_EQ(lastMelody, 6u);
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{3, 2}, {5, 2}}));
  // Track 3 plays on the downbeat, so the melody has no pickup.
  EXPECT_FALSE(ops.isAnacrusis(starts));
  // Alone, track 5 enters on step 14 of 16, close to the next bar line, which counts as a pickup.
  EXPECT_TRUE(ops.isAnacrusis({{5, 2}}));
}

// --- Label union ---

TEST(LabelUnite, RepeatedRunBecomesMainWithFillBefore) {
  SongBuilder b(10);
  b.track(1, kAtriBass).hit(1, 0, 0, 40);
  Analysis a(b.build(kGrid));
  const analyzeSMF ops = a.run();
  std::vector<CNoteAlncLabel> labels(10);
  const u64 pattern[] = {1, 1, 1, 1, 3, 2, 2, 2, 2, 2};  // A A A A X B B B B B
  for (int bar = 0; bar < 10; ++bar) labels[bar].label = pattern[bar];
  std::vector<_tSecCandi> c;
  ops.fabricateMainFillByLabelUnite(a.song, labels, c);
  // Looks for an entry by name, kind and span in bars, with the end bar exclusive, wherever it
  // stands in the list.
  auto has = [&](const std::string& name, u8 kind, int first, int end) {
    return std::any_of(c.begin(), c.end(), [&](const _tSecCandi& x) {
      return x.name == name && x.kind == kind && x.timeS == first * kBar && x.timeE == end * kBar;
    });
  };
  // The run of label 2 over bars 5 to 9 is listed whole as an unnamed entry and also split: its
  // first bar becomes the fill and the other four, 6 to 10, the Main. The odd bar 4 is a separate
  // unnamed entry of kind 8.
  EXPECT_TRUE(has("", 7, 5, 10));
  EXPECT_TRUE(has("Main A", 1, 6, 10));
  EXPECT_TRUE(has("Fill In AA", 2, 5, 6));
  EXPECT_TRUE(has("", 8, 4, 5));
  // The odd bar also closes the list as a one-bar fill candidate.
  EXPECT_EQ(c.back().kind, 8);
  EXPECT_EQ(c.back().timeS, 4 * kBar);

  int index = 0;
  const size_t before = c.size();
  // The first call has to leave the length of the list unchanged as well as return its code. The
  // two calls differ in their second and fifth arguments and must give different codes.
  EXPECT_EQ(ops.adaptSection(a.song.master, 12, 1, index, 4, c), 0x8000000Au);
  EXPECT_EQ(c.size(), before);
  EXPECT_EQ(ops.adaptSection(a.song.master, 0, 1, index, 6, c), 0x80000009u);
}

}  // namespace
