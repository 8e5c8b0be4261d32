/*
 * Checks how the sections of a style share channels and parts, using small styles assembled by
 * makeSection and makeStyle. In the {channel, part} pairs, parts 8 and 9 are rhythm, 10 to 15
 * accompaniment, and 16 means unassigned. The first tests find channels that are rhythm in a fill
 * but accompaniment in a Main, and let fills take over a Main's accompaniment. The later ones map
 * channels to parts and back, read mixer values and decide whether a track is ruled out. Several
 * methods address a section by number (Main A 0, Main B 1, Fill In AA 4), while getStylePart takes
 * the place in the list.
 */
#include <gtest/gtest.h>

#include "core/project/CFabricateSec.h"
#include "tests/core/project/sampleStyle.h"

namespace {

// A channel plays a rhythm part in any Fill In AA-DD and an accompaniment part
// in any Main, not only the Fill's own Main.
TEST(CrossAssign, CountsEveryMainAndResolvesEitherSide) {
  // Channel 3 is part 10 in Main B and part 8 in Fill In AA, so the conflict is with a Main other
  // than the fill's own. Main A leaves channel 3 unassigned and adds no entry.
  const CFabricateSec base =
      makeStyle({makeSection("Main A", 0, 1920, 8), makeSection("Main B", 1920, 3840, 8, {{3, 10}}),
                 makeSection("Fill In AA", 3840, 5760, 8, {{3, 8}})});
  EXPECT_TRUE(base.hasCrossAssignMainFill());
  // The dummy entry shows that the call appends, so a caller that reuses a list has to empty it
  // first.
  std::vector<tCrossFillMain> list = {{9, 9, 9}};
  base.getCrossAssignListMainFill(list);
  ASSERT_EQ(list.size(), 2u);  // appended, not emptied
  EXPECT_EQ(list[1].ch, 3);
  EXPECT_EQ(list[1].fillSecNo, 4);
  EXPECT_EQ(list[1].mainSecNo, 1);

  CFabricateSec clearMain = base;
  // The flag picks the side that gives way: false unassigns the channel in the Main (10 becomes
  // 16) and true unassigns it in the fill (8 becomes 16). The other side keeps its part, and
  // either way no conflict is left.
  EXPECT_EQ(clearMain.resolveCrossAssignMainFill(false), kOk);
  EXPECT_EQ(clearMain.getStylePart(1, 3), 16);
  EXPECT_EQ(clearMain.getStylePart(2, 3), 8);
  EXPECT_FALSE(clearMain.hasCrossAssignMainFill());

  CFabricateSec clearFill = base;
  EXPECT_EQ(clearFill.resolveCrossAssignMainFill(true), kOk);
  EXPECT_EQ(clearFill.getStylePart(1, 3), 10);
  EXPECT_EQ(clearFill.getStylePart(2, 3), 16);
}

TEST(CrossAssign, ListsEveryConflictInFillChannelMainOrder) {
  // The sections are listed out of number order on purpose, because the result has to be sorted by
  // number and not by place. Fill In BA also has rhythm on channel 1 but adds no entry, as it is
  // not one of the fills AA to DD.
  const CFabricateSec style = makeStyle(
      {makeSection("Main C", 0, 1920, 4, {{1, 12}, {2, 15}}),
       makeSection("Main A", 0, 1920, 3, {{1, 11}}),
       makeSection("Fill In DD", 0, 1920, 4, {{2, 9}, {3, 8}}),  // Main A holds no channel 3
       makeSection("Fill In BB", 0, 1920, 2, {{1, 8}}),
       makeSection("Fill In BA", 0, 1920, 4, {{1, 8}})});
  std::vector<tCrossFillMain> list;
  style.getCrossAssignListMainFill(list);
  ASSERT_EQ(list.size(), 3u);
  // Fill In BB is number 5. Its channel 1 is part 8 and meets part 11 in Main A and part 12 in
  // Main C, which gives two entries for one channel. Fill In DD, number 7, adds one: part 9 on
  // channel 2 against part 15 in Main C.
  EXPECT_EQ(list[0].fillSecNo, 5);
  EXPECT_EQ(list[0].ch, 1);
  EXPECT_EQ(list[0].mainSecNo, 0);
  EXPECT_EQ(list[1].fillSecNo, 5);
  EXPECT_EQ(list[1].mainSecNo, 2);
  EXPECT_EQ(list[2].fillSecNo, 7);
  EXPECT_EQ(list[2].ch, 2);
  EXPECT_EQ(list[2].mainSecNo, 2);
}

TEST(CrossAssign, RhythmInBothIsNoConflict) {
  CFabricateSec style = makeStyle({makeSection("Main B", 0, 1920, 4, {{2, 9}}),
                                   makeSection("Fill In BB", 0, 1920, 4, {{2, 9}})});
  // Part 9 on both sides is rhythm against rhythm, so there is nothing to resolve, and the call
  // still returns kOk and leaves the part alone.
  EXPECT_FALSE(style.hasCrossAssignMainFill());
  const CFabricateSec before = style;
  EXPECT_EQ(style.resolveCrossAssignMainFill(false), kOk);
  EXPECT_EQ(style.getStylePart(0, 2), 9);
}

// The small fill set: rhythm stays, accompaniment and chords come from the Main.
TEST(ReplaceAcmpForTraFill, TakesTheMainsAccompanimentAndChords) {
  // Channel 3 exists here but is unassigned, and channel 4 does not exist. The fill below uses
  // both, which separates a rhythm part that stays from an accompaniment part that is dropped.
  CSecInfo main = makeSection("Main A", 0, 7680, 4, {{0, 9}, {1, 11}, {2, 12}});
  main.trkInfo[1].asgn.pro = {1, 2, 3};
  main.trkInfo[1].asgn.prmMain.ctab = 4;
  main.trkInfo[1].asgn.split = 36;
  // Chord times count from the start of the section. The fill lasts 9600 - 7680 = 1920 ticks, so
  // only the chord at 0 fits: the one at 1920 falls exactly on the end and is left out.
  main.chords = {{0, 0x31, 0, 127, 127}, {1920, 0x35, 0, 127, 127}, {3840, 0x36, 8, 127, 127}};
  CSecInfo fill = makeSection("Fill In AA", 7680, 9600, 5, {{0, 12}, {1, 16}, {3, 8}, {4, 10}});
  fill.chords = {{0, 0x33, 8, 127, 127}};
  CSecInfo brk = makeSection("Fill In BA", 0, 1920, 2, {{0, 13}});
  // The break comes first in the list, so this also shows that a break is passed over without
  // ending the replacement for the fill after it.
  CFabricateSec style = makeStyle({brk, fill, main});

  style.replaceAcmpForTraFill();
  EXPECT_EQ(style.getStylePart(1, 0), 16);  // the Main's channel plays rhythm
  EXPECT_EQ(style.getStylePart(1, 1), 11);
  // The whole assignment moves with the part, including the program, the ctab and the split point,
  // and not just the part number.
  EXPECT_EQ(style.getAsgn(1, 1)->pro.program, 3);
  EXPECT_EQ(style.getAsgn(1, 1)->prmMain.ctab, 4);
  EXPECT_EQ(style.getSplit(1, 1), 36);
  EXPECT_EQ(style.getStylePart(1, 2), 12);  // unassigned in the fill, 12 in the Main
  EXPECT_EQ(style.getStylePart(1, 3), 8);   // rhythm stays
  EXPECT_EQ(style.getStylePart(1, 4), 16);  // the Main has no channel 4
  ASSERT_EQ(style.getChordSize(1), 1);      // cut to the fill's length
  EXPECT_EQ(style.getChord(1, 0)->root, 0x31);
  EXPECT_EQ(style.getStylePart(0, 0), 13);  // the break keeps its own
}

// A fill without its own Main ends the replacement: the later fills stay.
TEST(ReplaceAcmpForTraFill, StopsAtAFillWithoutMain) {
  // Fill In AA does have its Main here, yet it keeps part 13 because Fill In AB stands before it
  // in the list. The order of the fills therefore decides which of them are replaced.
  CFabricateSec style = makeStyle({makeSection("Main A", 0, 1920, 2, {{0, 10}}),
                                   makeSection("Fill In AB", 0, 1920, 2, {{0, 12}}),
                                   makeSection("Fill In AA", 0, 1920, 2, {{0, 13}})});
  style.replaceAcmpForTraFill();
  EXPECT_EQ(style.getStylePart(1, 0), 12);
  EXPECT_EQ(style.getStylePart(2, 0), 13);
}

TEST(PartRelations, FirstSectionByNumberWins) {
  // Main B is listed before Main A and both assign part 10. The expected answer comes from Main A
  // on channel 2, because the lower section number wins over the earlier place.
  const CFabricateSec style = makeStyle({makeSection("Main B", 0, 1920, 6, {{1, 10}, {4, 8}}),
                                         makeSection("Main A", 0, 1920, 6, {{2, 10}, {3, 15}}),
                                         makeSection("Intro A", 0, 1920, 6, {{5, 9}})});
  // Slot n holds the channel of part 8 + n, or -1 if no section assigns it. Slot 2 is part 10 on
  // channel 2, and slot 7 is part 15 on channel 3.
  std::array<int, 8> relation{};
  style.getRelationOfChPart(relation);
  EXPECT_EQ(relation, (std::array<int, 8>{4, 5, 2, -1, -1, -1, -1, 3}));

  // Number 20 stands for no single section and makes the lookup go through the whole style. A
  // channel that is unassigned in one section does not end the search: channel 1 is 16 in Main A,
  // so the answer comes from Main B.
  EXPECT_EQ(style.getPartFromCh(20, 2), 10);  // Main A assigns it
  EXPECT_EQ(style.getPartFromCh(20, 1), 10);  // only Main B does
  // A real section number gets no such search. Main B leaves channel 2 unassigned, so the answer
  // is 16 even though Main A assigns it.
  EXPECT_EQ(style.getPartFromCh(1, 2), 16);
  EXPECT_EQ(style.getPartFromCh(0, 6), 16);  // no such channel
  EXPECT_EQ(style.getPartFromCh(3, 0), 16);  // no Main D
  EXPECT_EQ(style.getChFromPart(0, 10), 2);
  EXPECT_EQ(style.getChFromPart(1, 10), 1);
  // 25 searches the whole style just as 20 does. 255 is the answer when no channel is found.
  EXPECT_EQ(style.getChFromPart(25, 15), 3);
  EXPECT_EQ(style.getChFromPart(20, 11), 255);
  EXPECT_EQ(style.getChFromPart(20, 3), 255);  // not a style part
  EXPECT_EQ(style.getChFromPart(0, 16), 255);
  EXPECT_EQ(style.getChFromPart(2, 10), 255);
}

TEST(PartRelations, UnassignedChannelsNeverAnswerPart16) {
  // The four channels all store 16, so a plain comparison would match channel 0 when asked for
  // part 16. The lookup has to refuse 16 as a part, for one section as well as for the whole
  // style.
  const CFabricateSec style = makeStyle({makeSection("Main A", 0, 1920, 4)});
  EXPECT_EQ(style.getChFromPart(0, 16), 255);
  EXPECT_EQ(style.getChFromPart(20, 16), 255);
  EXPECT_EQ(style.getPartFromCh(20, 0), 16);
}

// The question in each case is whether part 10 stays on channel ch from the first section that
// puts it there.
struct IndivCase {
  int chA, chB, chC;  // channel of part 10 in Main A, B, C; -1 none
  u8 ch;
  bool expected;
};

class IndivAsgn : public testing::TestWithParam<IndivCase> {};

TEST_P(IndivAsgn, FromTheFirstMatchOnEverySectionAgrees) {
  const IndivCase& c = GetParam();
  auto section = [](const char* name, int ch) {
    CSecInfo s = makeSection(name, 0, 1920, 8);
    if (ch >= 0) s.trkInfo[ch].asgn.part = 10;
    return s;
  };
  // The second section puts part 10 on channel 6 in each case, yet the case {2, 2, 2} still
  // expects true. That section must therefore be left out of the comparison.
  const CFabricateSec style =
      makeStyle({section("Main A", c.chA), makeSection("", 0, 0, 8, {{6, 10}}),
                 section("Main B", c.chB), section("Main C", c.chC)});
  EXPECT_EQ(style.isIndivAsgnForPart(c.ch, 10), c.expected);
}

// In {5, 2, 2} Main A disagrees, but it comes before the first match in Main B, so the answer is
// true. In {2, -1, 2} and {2, 2, 5} a section after the first match lacks the part or moves it,
// which makes it false.
INSTANTIATE_TEST_SUITE_P(Cases, IndivAsgn,
                         testing::Values(IndivCase{2, -1, 2, 2, false}, IndivCase{5, 2, 2, 2, true},
                                         IndivCase{2, 2, 2, 2, true},
                                         IndivCase{-1, -1, -1, 2, false},
                                         IndivCase{2, 2, 5, 2, false}));

TEST(PartRelations, IndivOnAnEmptyListIsFalse) {
  EXPECT_FALSE(CFabricateSec().isIndivAsgnForPart(0, 10));
}

TEST(SectionMixer, ReadsOnlyPresentSectionsAndChannels) {
  // Two sections are named Main A: the first has two channels and the second four, so channel 3
  // exists only in the later one.
  CSecInfo mainA = makeSection("Main A", 0, 1920, 2);
  mainA.trkInfo[1].mixChMngr.setPro(false, 0, 1, 40);
  mainA.trkInfo[1].mixChMngr.setCc(false, 10, 30);
  CSecInfo later = makeSection("Main A", 0, 1920, 4);
  later.trkInfo[3].mixChMngr.setCc(false, 10, 90);
  const CFabricateSec style = makeStyle({mainA, later});

  u8 msb = 7, lsb = 7, program = 7;
  style.getSectionPro(0, 1, msb, lsb, program);
  EXPECT_EQ(lsb, 1);
  EXPECT_EQ(program, 40);
  // The outputs start at 7 to tell two failures apart: a missing section leaves them untouched,
  // while a missing channel in a section that exists sets them to 255.
  msb = lsb = program = 7;
  style.getSectionPro(1, 1, msb, lsb, program);  // no Main B
  EXPECT_EQ(program, 7);
  style.getSectionPro(20, 1, msb, lsb, program);
  EXPECT_EQ(program, 7);
  style.getSectionPro(0, 5, msb, lsb, program);  // no such channel
  EXPECT_EQ(msb, 255);
  EXPECT_EQ(program, 255);

  u8 value = 7;
  style.getSectionCc(0, 1, 10, value);
  EXPECT_EQ(value, 30);
  value = 7;
  style.getSectionCc(20, 1, 10, value);
  EXPECT_EQ(value, 7);
  // This lookup stops at the first Main A, which has no channel 3. getSectionSetupCc below goes on
  // to later sections of the same number and finds 90.
  style.getSectionCc(0, 3, 10, value);
  EXPECT_EQ(value, 255);

  EXPECT_EQ(style.getSectionSetupCc(0, 1, 10), 30);
  EXPECT_EQ(style.getSectionSetupCc(0, 3, 10), 90);  // the later Main A holds channel 3
  EXPECT_EQ(style.getSectionSetupCc(0, 4, 10), 255);
  EXPECT_EQ(style.getSectionSetupCc(20, 1, 10), 255);
}

TEST(SectionMixer, VolumeSpreadOfAPart) {
  // The argument of the query is the part minus 8, so 4 means part 12, played by channels 0 and 1,
  // and 5 means part 13, played by channel 2 alone. The 80 on channel 2 must not count against
  // part 12.
  CSecInfo s = makeSection("Main A", 0, 1920, 3, {{0, 12}, {1, 12}, {2, 13}});
  s.trkInfo[0].mixChMngr.setCc(false, 7, 100);
  s.trkInfo[1].mixChMngr.setCc(false, 7, 100);
  s.trkInfo[2].mixChMngr.setCc(false, 7, 80);
  CFabricateSec style = makeStyle({s});
  EXPECT_FALSE(style.hasMultiValueOfVolumeForStyle(4));
  EXPECT_FALSE(style.hasMultiValueOfVolumeForStyle(5));
  // Controller 7 is the channel volume. Part 12 now has the values 100 and 90, so it no longer has
  // one common volume.
  style.sections[0].trkInfo[1].mixChMngr.setCc(false, 7, 90);
  EXPECT_TRUE(style.hasMultiValueOfVolumeForStyle(4));
  EXPECT_FALSE(style.hasMultiValueOfVolumeForStyle(0));  // nobody plays part 8
  EXPECT_FALSE(style.hasMultiValueOfVolumeForStyle(8));  // beyond the style parts
  EXPECT_FALSE(style.hasMultiValueOfVolumeForStyle(-1));
}

// One track's properties, the limits to test it against, and the expected verdict, where true
// means the track is ruled out.
struct ConditionCase {
  const char* what;
  const char* section;
  bool enabled;
  u8 atri, mono, pb, existNote;
  _tOutOfCOnditionPrm prm;
  bool expected;
};

class OutOfCondition : public testing::TestWithParam<ConditionCase> {};

TEST_P(OutOfCondition, Decides) {
  const ConditionCase& c = GetParam();
  CSecInfo s = makeSection(c.section, 0, 1920, 2);
  CTrkInfo& t = s.trkInfo[1];
  t.asgn.atri = c.atri;
  t.agregate.mono = c.mono;
  t.agregate.hasPbMoreHalfTone = c.pb;
  t.agregate.existNote = c.existNote;
  t.mixChMngr.setCc(false, 7, 100);
  const CFabricateSec style = makeStyle({s});
  EXPECT_EQ(style.outOfCondition(0, 1, c.enabled, c.prm), c.expected);
}

// The first limit, when set, rules out tracks flagged with a wide pitch bend. The second, when
// set, lets through the mono track with attribute 8, which is otherwise ruled out in a Main but
// not in an Intro or Ending. A disabled track, one without notes or one with attribute 0 is out
// whatever the limits say.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfCondition,
    testing::Values(
        ConditionCase{"usable", "Main A", true, 4, 0, 0, 1, {}, false},
        ConditionCase{"disabled", "Main A", false, 4, 0, 0, 1, {}, true},
        ConditionCase{"bend excluded", "Main A", true, 4, 0, 1, 1, {1, 0}, true},
        ConditionCase{"bend allowed", "Main A", true, 4, 0, 1, 1, {0, 0}, false},
        ConditionCase{"mono melody in Main", "Main A", true, 8, 1, 0, 1, {0, 0}, true},
        ConditionCase{"mono melody allowed", "Main A", true, 8, 1, 0, 1, {0, 1}, false},
        ConditionCase{"mono melody in Intro", "Intro B", true, 8, 1, 0, 1, {0, 0}, false},
        ConditionCase{"mono melody in Ending", "Ending A", true, 8, 1, 0, 1, {0, 0}, false},
        ConditionCase{"no notes", "Main A", true, 4, 0, 0, 0, {}, true},
        ConditionCase{"attribute none", "Main A", true, 0, 0, 0, 1, {}, true}),
    [](const testing::TestParamInfo<ConditionCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
      // case, so the spaces have to go.
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(OutOfCondition, NothingAddressedIsNotOutOfCondition) {
  const CFabricateSec style = makeStyle({makeSection("Main A", 0, 1920, 2)});
  // enabled is false in all three calls, which alone would rule a track out. A missing section or
  // track still gives false, and only the last call, with a real track, gives true.
  EXPECT_FALSE(style.outOfCondition(1, 0, false, {}));
  EXPECT_FALSE(style.outOfCondition(0, 2, false, {}));
  EXPECT_TRUE(style.outOfCondition(0, 1, false, {}));
}

}  // namespace
