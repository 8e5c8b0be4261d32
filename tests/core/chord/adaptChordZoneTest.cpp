#include <gtest/gtest.h>

#include "tests/core/chord/adaptChordFixture.h"

namespace {

using chordtest::AdapterTest;
using Notes = std::vector<int>;

tChord chordAt(u64 time, u8 root, u8 type = 0, u8 bassRoot = kChordRootNone) {
  return tChord{time, root, type, bassRoot, kChordTypeNone};
}

constexpr u8 kC = 0x31, kF = 0x34, kG = 0x35;

// --- Zone shifts by key ---

struct ShiftCase {
  const char* name;
  int key;
  u8 mode;
  u8 mainCtab;
  u8 mainConv;
  int mainShift;
  u8 lowConv = 0;
  int lowShift = 0;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
  *os << c.name;
}

class ZoneShift : public AdapterTest, public testing::WithParamInterface<ShiftCase> {};

TEST_P(ZoneShift, MovesTheKeyOntoC) {
  const ShiftCase& c = GetParam();
  config.sys[CalventoConfig::kSysConvProcessMode] = c.mode;
  group({{0, 100, 64}}, grpKind::kSingle);
  group({{0, 100, 40}}, grpKind::kSingle);
  tAsgnInfo asgn;
  asgn.prmMain.ctab = c.mainCtab;
  asgn.prmMain.conv = c.mainConv;
  asgn.prmLo.conv = c.lowConv;
  ASSERT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 49, 127, groups, c.key), kOk);
  EXPECT_EQ(groups[0].schedules[0]->shift, c.mainShift) << "main zone";
  EXPECT_EQ(groups[1].schedules[0]->shift, c.lowShift) << "low zone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneShift,
    testing::Values(ShiftCase{"C, key transposition", 0, 1, 2, 1, 0},
                    ShiftCase{"F#, key transposition", 6, 1, 2, 1, 6, 3, 6},
                    ShiftCase{"G, key transposition", 7, 3, 2, 9, 5, 0, 5},
                    ShiftCase{"F# minor, key transposition", 18, 3, 3, 4, 6, 4, 6},
                    ShiftCase{"F#, intro preset", 6, 2, 4, 0, -6, 0, -6},
                    ShiftCase{"G, intro preset", 7, 0, 1, 0, 5, 0, 5},
                    ShiftCase{"C#, intro preset", 1, 0, 1, 0, -1, 0, -1},
                    ShiftCase{"B, intro preset", 11, 0, 4, 0, 1, 0, 1},
                    ShiftCase{"F#, default process mode", 6, 2, 2, 1, 0, 3, 0},
                    ShiftCase{"F#, a rule without key transposition", 6, 1, 2, 0, 0, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdapterTest, ZoneRefusesLowCutRulesThatWereNotRewritten) {
  group({{0, 100, 64}}, grpKind::kSingle);
  tAsgnInfo asgn;
  asgn.prmMain.conv = 14;
  config.sys[CalventoConfig::kSysConvProcessMode] = 1;
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 0, 127, groups, 0), failStep(4));
  config.sys[CalventoConfig::kSysConvProcessMode] = 2;
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 0, 127, groups, 0),
            failStep(1, failStep(5, failStep(8))));
  asgn.prmMain.conv = 1;
  asgn.prmLo.conv = 15;
  config.sys[CalventoConfig::kSysConvProcessMode] = 3;
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 49, 127, groups, 0), failStep(5));
  std::vector<_tNoteGrpSchedule> none;
  EXPECT_EQ(adapter.adaptChordTrkZoneGrp({}, asgn.prmMain, 0, 0, 1000, 0, 127, 1, none, 0),
            failStep(1));
}

// --- Per-note candidates ---

TEST_F(AdapterTest, PerNoteCandidatesPreferTheUpperOneOnTies) {
  auto& g = group({{0, 100, 62}, {0, 100, 72}, {0, 100, 36}, {0, 100, 61}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.conv = 13;  // per note over the major chord, shifted by the chord's bass
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordAt(0, kC), prm, 0, 0, 1000, 0, 127, 1, g, 0),
            kOk);
  const adaptChordSchedule& d = *g.schedules[0];
  EXPECT_EQ(d.choice, adaptChordSchedule::kUp);
  EXPECT_EQ(d.upNote, 64);
  EXPECT_EQ(d.downNote, 60);
  EXPECT_EQ(d.upCost, 2);
  EXPECT_EQ(d.downCost, 2);
  EXPECT_EQ(g.schedules[3]->choice, adaptChordSchedule::kDown) << "C# is nearer to C";
}

TEST_F(AdapterTest, ShiftedTargetsOutsideTheZoneStayOnTheirPitchClass) {
  tCTabPrm prm;
  prm.conv = 3;  // root only
  // 55 + 5 lies above the zone 48..58: it keeps C one octave lower.
  auto& above = group({{0, 100, 55}}, grpKind::kSingle);
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordAt(0, kC), prm, 0, 0, 1000, 48, 58, 1, above, 5),
            kOk);
  EXPECT_EQ(chosen(above), (Notes{48}));
  EXPECT_EQ(above.schedules[0]->shift, -7);
  // 52 - 4 lies below the zone 50..62: one octave higher.
  auto& below = group({{0, 100, 52}}, grpKind::kSingle);
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordAt(0, kC), prm, 0, 0, 1000, 50, 62, 1, below, -4),
      kOk);
  EXPECT_EQ(chosen(below), (Notes{60}));
  EXPECT_EQ(below.schedules[0]->shift, 8);
  // Notes outside the zone are not this zone's.
  auto& outside = group({{0, 100, 70}}, grpKind::kSingle);
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordAt(0, kC), prm, 0, 0, 1000, 50, 62, 1, outside, 0),
      kOk);
  EXPECT_EQ(outside.schedules[0]->choice, 0);
}

TEST_F(AdapterTest, SemiActiveBassShiftsByTheChordsBass) {
  auto& g = group({{0, 100, 64}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.conv = 13;
  // Under F/C the bass decides: C, no shift; under plain F the root: −5.
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordAt(0, kF, 0, kC), prm, 0, 0, 1000, 0, 127, 1, g, 3),
      kOk);
  EXPECT_EQ(chosen(g), (Notes{64}));
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordAt(0, kF), prm, 0, 0, 1000, 0, 127, 1, g, 3),
            kOk);
  EXPECT_EQ(g.schedules[0]->shift, -5);
  EXPECT_EQ(chosen(g), (Notes{60})) << "64 - 5 = 59 moves up to C";
}

// --- Chords in force ---

TEST_F(AdapterTest, ArpeggiosFollowEachChordStrokesTakeTheLastOne) {
  tCTabPrm prm;
  prm.conv = 13;
  const std::vector<tChord> chords = {chordAt(1000, kC), chordAt(1480, kF)};
  auto& arp = group({{0, 100, 64}, {480, 580, 64}}, grpKind::kArpeggio);
  auto& chord = group({{0, 100, 64}, {480, 580, 64}}, grpKind::kChord);
  // Section time starts at 1000: chord ticks are song ticks.
  ASSERT_EQ(adapter.adaptChordTrkZoneGrp(chords, prm, 1000, 0, 2000, 0, 127, 1, groups, 0), kOk);
  EXPECT_EQ(chosen(arp), (Notes{64, 60}));
  EXPECT_EQ(chosen(chord), (Notes{60, 60}));

  tChord out;
  ASSERT_EQ(adapter.getEffectiveChordforGrp(chords, 1000, chord, out), kOk);
  EXPECT_EQ(out.root, kF);
  ASSERT_EQ(adapter.getEffectiveChordforGrp({chordAt(500, kG)}, 1000, chord, out), kOk);
  EXPECT_EQ(out.root, kC) << "a chord before the section never counts";
  EXPECT_EQ(out.type, 0);
  chord.schedules.back()->noteOnPos.reset();
  EXPECT_EQ(adapter.getEffectiveChordforGrp(chords, 1000, chord, out), failStep(1));
}

// --- Reverse transposition through the keyboard's rules ---

TEST_F(AdapterTest, ActiveRulesAskTheKeyboardWhereANoteWouldSound) {
  auto& g = group({{0, 100, 69}, {0, 100, 60}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.ctab = 2;  // Chord: root fixed
  prm.conv = 5;  // towards C major seventh
  // Over F major the third A becomes the fifth of C: G.
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordAt(0, kF), prm, 0, 0, 1000, 0, 127, 1, g, 0),
            kOk);
  EXPECT_EQ(chosen(g)[0], 67);
  EXPECT_EQ(g.schedules[0]->shift, 0);
}

struct InvFailCase {
  const char* name;
  tChord chord;
  u8 ctab;
  bool nullSchedule;
  Result code;
};

void PrintTo(const InvFailCase& c, std::ostream* os) {
  *os << c.name;
}

class ReverseTransposition : public AdapterTest, public testing::WithParamInterface<InvFailCase> {};

TEST_P(ReverseTransposition, RefusesWhatItCannotRead) {
  const InvFailCase& c = GetParam();
  auto& g = group({{0, 100, 64}});
  adaptChordSchedule* s = c.nullSchedule ? nullptr : g.schedules[0].get();
  EXPECT_EQ(adapter.adaptChordAreaInvNTT(5, c.chord, 64, 0, 127, c.ctab, 1, s), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReverseTransposition,
    testing::Values(InvFailCase{"no letter", chordAt(0, 0x38), 2, false, failStep(1)},
                    InvFailCase{"accidental 7", chordAt(0, 0x71), 2, false, failStep(2)},
                    InvFailCase{"style-made table", chordAt(0, kC), 14, false, failStep(6)},
                    InvFailCase{"no table", chordAt(0, kC), 13, false, failStep(7)},
                    InvFailCase{"no schedule", chordAt(0, kC), 2, true, failStep(5, failStep(1))},
                    // The bass table follows a slash chord's bass: the root byte is not read.
                    InvFailCase{"bass of a slash chord", chordAt(0, 0x08, 0, kC), 0, false, kOk}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
