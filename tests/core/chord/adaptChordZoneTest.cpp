/*
 * Tests how one zone of a track, a range of note numbers, is fitted to the chords. The tests put
 * notes into groups, run the adapter at one of several depths, from the whole track with its low
 * and main zones down to a single chord or a single note, and read back the shift and the chosen
 * note. The shift comes from the key or the chord and is applied first; the candidates are then
 * sought around the shifted note. Failures are compared as nested codes, the outermost step first,
 * so a test also fixes where a refusal happens.
 */
#include <gtest/gtest.h>

#include "tests/core/chord/adaptChordFixture.h"

namespace {

using chordtest::AdapterTest;
using Notes = std::vector<int>;

// The braces fill tChord in the order of its fields. Without a bassRoot the chord has no separate
// bass, so rules that follow the bass use the root.
tChord chordWithRoot(u64 time, u8 root, u8 type = 0, u8 bassRoot = kChordRootNone) {
  return tChord{time, root, type, bassRoot, kChordTypeNone};
}

using chordtest::kC;
using chordtest::kF;
using chordtest::kG;

// --- Zone shifts by key ---

struct ShiftCase {
  // The name becomes part of the test name, where GoogleTest accepts only letters, digits and
  // underscores, and each name may occur once.
  const char* name;
  // Counted in semitones above C. The minor row uses 18, which is 12 + 6, and moves by 6 just as
  // key 6 does.
  int key;
  u8 mode;
  u8 mainCtab;
  u8 mainConv;
  int mainShift;
  // Rows that leave out the low rule run with rule 0 and expect the low note to stay unshifted.
  u8 lowConv = 0;
  int lowShift = 0;
};

// GoogleTest finds this function through the parameter's namespace, so it has to stay beside the
// type; otherwise a failing row is printed as raw bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) {
  *os << c.name;
}

class ZoneShift : public AdapterTest, public testing::WithParamInterface<ShiftCase> {};

// The split at 49 puts 64 into the main zone and 40 into the low one. The chord list is empty, so
// no chord root adds to the shift and what remains is the part that comes from the key.
TEST_P(ZoneShift, MovesTheKeyOntoC) {
  const ShiftCase& c = GetParam();
  config.sys[CalventoConfig::kSysConvProcessMode] = c.mode;
  // The order of these two calls fixes the indexes used below: the main note is in groups[0], the
  // low note in groups[1].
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

// The shift takes the shorter way to C: key 7 goes up 5 to 12, key 1 goes down 1, key 11 goes up
// 1. Key 6 is equally far both ways, and there the two kinds of shift differ: key transposition
// goes up 6, the intro preset down 6. Both zones get the same shift in every row, even where the
// low rule is 0 and the main rule is 9. The last two rows show that process mode and main rule
// must both allow a key transposition; with mode 2 or rule 0 under table 2 the shift stays 0.
INSTANTIATE_TEST_SUITE_P(Table, ZoneShift,
                         testing::Values(ShiftCase{.name = "KeyTranspositionInC",
                                                   .key = 0,
                                                   .mode = 1,
                                                   .mainCtab = 2,
                                                   .mainConv = 1,
                                                   .mainShift = 0},
                                         ShiftCase{.name = "KeyTranspositionInFSharp",
                                                   .key = 6,
                                                   .mode = 1,
                                                   .mainCtab = 2,
                                                   .mainConv = 1,
                                                   .mainShift = 6,
                                                   .lowConv = 3,
                                                   .lowShift = 6},
                                         ShiftCase{.name = "KeyTranspositionInG",
                                                   .key = 7,
                                                   .mode = 3,
                                                   .mainCtab = 2,
                                                   .mainConv = 9,
                                                   .mainShift = 5,
                                                   .lowConv = 0,
                                                   .lowShift = 5},
                                         ShiftCase{.name = "KeyTranspositionInFSharpMinor",
                                                   .key = 18,
                                                   .mode = 3,
                                                   .mainCtab = 3,
                                                   .mainConv = 4,
                                                   .mainShift = 6,
                                                   .lowConv = 4,
                                                   .lowShift = 6},
                                         ShiftCase{.name = "IntroPresetInFSharp",
                                                   .key = 6,
                                                   .mode = 2,
                                                   .mainCtab = 4,
                                                   .mainConv = 0,
                                                   .mainShift = -6,
                                                   .lowConv = 0,
                                                   .lowShift = -6},
                                         ShiftCase{.name = "IntroPresetInG",
                                                   .key = 7,
                                                   .mode = 0,
                                                   .mainCtab = 1,
                                                   .mainConv = 0,
                                                   .mainShift = 5,
                                                   .lowConv = 0,
                                                   .lowShift = 5},
                                         ShiftCase{.name = "IntroPresetInCSharp",
                                                   .key = 1,
                                                   .mode = 0,
                                                   .mainCtab = 1,
                                                   .mainConv = 0,
                                                   .mainShift = -1,
                                                   .lowConv = 0,
                                                   .lowShift = -1},
                                         ShiftCase{.name = "IntroPresetInB",
                                                   .key = 11,
                                                   .mode = 0,
                                                   .mainCtab = 4,
                                                   .mainConv = 0,
                                                   .mainShift = 1,
                                                   .lowConv = 0,
                                                   .lowShift = 1},
                                         ShiftCase{.name = "DefaultProcessModeInFSharp",
                                                   .key = 6,
                                                   .mode = 2,
                                                   .mainCtab = 2,
                                                   .mainConv = 1,
                                                   .mainShift = 0,
                                                   .lowConv = 3,
                                                   .lowShift = 0},
                                         ShiftCase{.name = "RuleWithoutKeyTranspositionInFSharp",
                                                   .key = 6,
                                                   .mode = 1,
                                                   .mainCtab = 2,
                                                   .mainConv = 0,
                                                   .mainShift = 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rules 14 and 15 have to be replaced by plain rules before a zone is processed. The process mode
// decides how deep the refusal comes.
TEST_F(AdapterTest, ZoneRefusesLowCutRulesThatWereNotRewritten) {
  group({{0, 100, 64}}, grpKind::kSingle);
  tAsgnInfo asgn;
  asgn.prmMain.conv = 14;
  config.sys[CalventoConfig::kSysConvProcessMode] = 1;
  // In mode 1 the zone step itself refuses, so the code has a single level.
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 0, 127, groups, 0),
            failStep(adaptChord::kMainRuleNotRewritten));
  config.sys[CalventoConfig::kSysConvProcessMode] = 2;
  // In mode 2 the rule is refused only inside the main zone. With no chords in the list the whole
  // range is handled as the last segment, which therefore appears in the nested code.
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 0, 127, groups, 0),
            failStep(adaptChord::kMainZone,
                     failStep(adaptChord::kLastSegment, failStep(adaptChord::kRuleNotRewritten))));
  // The main rule is now a valid one, so the refusal can only come from the low rule.
  asgn.prmMain.conv = 1;
  asgn.prmLo.conv = 15;
  config.sys[CalventoConfig::kSysConvProcessMode] = 3;
  EXPECT_EQ(adapter.adaptChordTrkZone({}, asgn, 0, 0, 1000, 49, 127, groups, 0),
            failStep(adaptChord::kLowRuleNotRewritten));
  // An empty group list is an error of its own and does not count as a zone with nothing to do.
  std::vector<_tNoteGrpSchedule> none;
  EXPECT_EQ(adapter.adaptChordTrkZoneGrp({}, asgn.prmMain, 0, 0, 1000, 0, 127, 1, none, 0),
            failStep(adaptChord::kNoGroups));
}

// --- Per-note candidates ---

TEST_F(AdapterTest, PerNoteCandidatesPreferTheUpperOneOnTies) {
  // The targets are C, E and G. 62 lies two semitones from both 60 and 64, which makes the tie; 61
  // lies one above 60 and three below 64.
  auto& g = group({{0, 100, 62}, {0, 100, 72}, {0, 100, 36}, {0, 100, 61}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.conv = 13;  // per note over the major chord, shifted by the chord's bass
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kC), prm, 0, 0, 1000, 0, 127, 1, g, 0),
      kOk);
  const adaptChordSchedule& d = *g.schedules[0];
  EXPECT_EQ(d.choice, adaptChordSchedule::kUp);
  EXPECT_EQ(d.upNote, 64);
  EXPECT_EQ(d.downNote, 60);
  EXPECT_EQ(d.upCost, 2);
  EXPECT_EQ(d.downCost, 2);
  // Down costs 1 and up costs 3, so the preference for the upper note does not apply.
  EXPECT_EQ(g.schedules[3]->choice, adaptChordSchedule::kDown) << "C# is nearer to C";
}

TEST_F(AdapterTest, ShiftedTargetsOutsideTheZoneStayOnTheirPitchClass) {
  tCTabPrm prm;
  prm.conv = 3;  // root only
  // 55 + 5 lies above the zone 48..58: it keeps C one octave lower.
  auto& above = group({{0, 100, 55}}, grpKind::kSingle);
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kC), prm, 0, 0, 1000, 48, 58, 1, above, 5),
      kOk);
  EXPECT_EQ(chosen(above), (Notes{48}));
  // The recorded shift includes the octave: 5 - 12 = -7, and 55 - 7 = 48. Keeping the 5 would put
  // the note back at 60, above the zone.
  EXPECT_EQ(above.schedules[0]->shift, -7);
  // 52 - 4 lies below the zone 50..62: one octave higher.
  auto& below = group({{0, 100, 52}}, grpKind::kSingle);
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kC), prm, 0, 0, 1000, 50, 62, 1,
                                              below, -4),
            kOk);
  EXPECT_EQ(chosen(below), (Notes{60}));
  // Here the octave is added: -4 + 12 = 8, and 52 + 8 = 60.
  EXPECT_EQ(below.schedules[0]->shift, 8);
  // Notes outside the zone are not this zone's.
  auto& outside = group({{0, 100, 70}}, grpKind::kSingle);
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kC), prm, 0, 0, 1000, 50, 62, 1,
                                              outside, 0),
            kOk);
  // The choice stays 0 as in a new schedule, which leaves the note undecided for the zone it
  // belongs to.
  EXPECT_EQ(outside.schedules[0]->choice, 0);
}

// Both calls pass a key shift of 3, which rule 13 ignores in favour of the chord's own shift.
TEST_F(AdapterTest, SemiActiveBassShiftsByTheChordsBass) {
  auto& g = group({{0, 100, 64}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.conv = 13;
  // Under F/C the bass decides: C, no shift; under plain F the root: −5.
  ASSERT_EQ(adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kF, 0, kC), prm, 0, 0, 1000, 0, 127,
                                              1, g, 3),
            kOk);
  // Had the 3 been applied, 64 would have become 67, also a chord note, so this value shows that
  // it was not.
  EXPECT_EQ(chosen(g), (Notes{64}));
  // The same group is fitted a second time: the new run replaces the shift and the choice of the
  // first.
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kF), prm, 0, 0, 1000, 0, 127, 1, g, 3),
      kOk);
  // F lies 5 semitones above C, so moving its root onto C takes -5.
  EXPECT_EQ(g.schedules[0]->shift, -5);
  EXPECT_EQ(chosen(g), (Notes{60})) << "64 - 5 = 59 moves up to C";
}

// --- Chords in force ---

TEST_F(AdapterTest, ArpeggiosFollowEachChordStrokesTakeTheLastOne) {
  // Both groups have the same two notes and differ only in their kind, so the different results
  // come from how each kind picks its chord.
  tCTabPrm prm;
  prm.conv = 13;
  // With the section starting at 1000, these chords fall on the group ticks 0 and 480. The second
  // begins exactly on the second note and already counts for it.
  const std::vector<tChord> chords = {chordWithRoot(1000, kC), chordWithRoot(1480, kF)};
  auto& arp = group({{0, 100, 64}, {480, 580, 64}}, grpKind::kArpeggio);
  auto& chord = group({{0, 100, 64}, {480, 580, 64}}, grpKind::kChord);
  // Section time starts at 1000: chord ticks are song ticks.
  ASSERT_EQ(adapter.adaptChordTrkZoneGrp(chords, prm, 1000, 0, 2000, 0, 127, 1, groups, 0), kOk);
  // The first 64 is the E of C major and stays. The second is under F: 64 - 5 = 59, and the
  // nearest target is 60.
  EXPECT_EQ(chosen(arp), (Notes{64, 60}));
  // The last note-on at 480 selects F for the whole group, so the note at 0 becomes 60 as well,
  // although C is in force there.
  EXPECT_EQ(chosen(chord), (Notes{60, 60}));

  tChord out;
  ASSERT_EQ(adapter.getEffectiveChordforGrp(chords, 1000, chord, out), kOk);
  EXPECT_EQ(out.root, kF);
  // out still holds F from the call before, so reading C here also proves that the fallback is
  // written.
  ASSERT_EQ(adapter.getEffectiveChordforGrp({chordWithRoot(500, kG)}, 1000, chord, out), kOk);
  EXPECT_EQ(out.root, kC) << "a chord before the section never counts";
  EXPECT_EQ(out.type, 0);
  // The chord is looked up at the position of the last note-on; without it the group has no time
  // to search with, and the call fails without falling back to C.
  chord.schedules.back()->noteOnPos.reset();
  EXPECT_EQ(adapter.getEffectiveChordforGrp(chords, 1000, chord, out),
            failStep(adaptChord::kNoLastNoteOn));
}

// --- Reverse transposition through the keyboard's rules ---

TEST_F(AdapterTest, ActiveRulesAskTheKeyboardWhereANoteWouldSound) {
  auto& g = group({{0, 100, 69}, {0, 100, 60}}, grpKind::kSingle);
  tCTabPrm prm;
  prm.ctab = 2;  // Chord: root fixed
  prm.conv = 5;  // towards C major seventh
  // Over F major the third A becomes the fifth of C: G.
  ASSERT_EQ(
      adapter.adaptChordTrkZoneGrpChord(chordWithRoot(0, kF), prm, 0, 0, 1000, 0, 127, 1, g, 0),
      kOk);
  EXPECT_EQ(chosen(g)[0], 67);
  // The shift stays 0 because this rule moves the note through a candidate. A kept note would be
  // 69 + 0, not 67.
  EXPECT_EQ(g.schedules[0]->shift, 0);
}

struct InvFailCase {
  const char* name;
  // Valid roots keep the accidental in the high four bits and the letter in the low four, with
  // letters up to 7 for B.
  tChord chord;
  u8 ctab;
  // When set, the call gets a null schedule in place of the group's first one.
  bool nullSchedule = false;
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

// 0x38 has letter 8 and 0x71 has accidental 7; both are refused as soon as the root is read.
// Tables 13 and 14 are refused with different codes. The null schedule is noticed only in the
// inner transposing step, so its code is wrapped once. The last row has the bad letter 8 in its
// root and still succeeds, because table 0 reads the bass C instead.
INSTANTIATE_TEST_SUITE_P(
    Table, ReverseTransposition,
    testing::Values(InvFailCase{.name = "RootWithoutLetter",
                                .chord = chordWithRoot(0, 0x38),
                                .ctab = 2,
                                .code = failStep(adaptChord::kRootLetter)},
                    InvFailCase{.name = "AccidentalSeven",
                                .chord = chordWithRoot(0, 0x71),
                                .ctab = 2,
                                .code = failStep(adaptChord::kRootAccidental)},
                    InvFailCase{.name = "StyleMadeTable",
                                .chord = chordWithRoot(0, kC),
                                .ctab = 14,
                                .code = failStep(adaptChord::kStyleMadeTable)},
                    InvFailCase{.name = "NoTable",
                                .chord = chordWithRoot(0, kC),
                                .ctab = 13,
                                .code = failStep(adaptChord::kNoDefaultTable)},
                    InvFailCase{.name = "NoSchedule",
                                .chord = chordWithRoot(0, kC),
                                .ctab = 2,
                                .nullSchedule = true,
                                .code = failStep(adaptChord::kReverseTranspose,
                                                 failStep(adaptChord::kNoSchedule))},
                    // The bass table follows a slash chord's bass: the root byte is not read.
                    InvFailCase{.name = "BassOfASlashChord",
                                .chord = chordWithRoot(0, 0x08, 0, kC),
                                .ctab = 0,
                                .code = kOk}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
