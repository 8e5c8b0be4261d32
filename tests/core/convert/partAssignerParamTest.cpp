/*
 * Checks how part records of style tracks are filled in and edited. One group calls the parameter
 * steps directly on a bare section and reads back key fields, low limits and drum tables. The
 * other works on a whole song through section and channel numbers, choosing default chord tables,
 * changing a part or swapping two. Edits build on the default step, so its failure comes back
 * wrapped in the codes of the steps above it, outermost first. A refused edit must leave the
 * style's parts as they were, which the later tests check by reading them again.
 */
#include <gtest/gtest.h>

#include "core/convert/partAssigner.h"
#include "core/project/tAsgnInfo.h"
#include "tests/core/convert/partAssignerFixture.h"

namespace {

using partAssignerFixture::AssignSong;
using partAssignerFixture::kBass;
using partAssignerFixture::kBassPart;
using partAssignerFixture::kC1;
using partAssignerFixture::kChord;
using partAssignerFixture::kDrum;
using partAssignerFixture::kR1;
using partAssignerFixture::kR2;
using partAssignerFixture::makeTrack;

// Chord-table kinds and note conversions used below.
constexpr u8 kCtabBass = 0, kCtabChord = 2, kCtabPhraseMelodic = 3, kCtabMajMinIntro = 4,
             kCtabDrumCymbal = 6, kCtabDrumNoCymbal = 7, kCtabPhraseChordal = 10, kCtabNone = 13;
constexpr u8 kConvNoChange = 0, kConvStable = 1, kConvActive = 5, kConvSemiActiveBass = 13,
             kConvStableLowRoot = 14;

struct KeyCase {
  const char* name;
  u8 key;  // 0-11 major, 12-23 minor
  u8 ctab;
  u8 conv;
  // Expected in both the main and the low zone, as is the HiKey that follows.
  s8 expectAdjust;
  u8 expectHiKey;
};

class PartAssignerKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PartAssignerKey, SectionKeySetsSnapAdjustAndHiKey) {
  const KeyCase& c = GetParam();
  CalventoConfig config;
  CSecInfo section;
  // Manual mode must pick keySigMan. The other key is set to 0, so reading the wrong source would
  // give C major's values and fail the rows in other keys.
  section.keySigMode = CSecInfo::kKeySigMan;
  section.keySigMan = c.key;
  section.keySigSmf = 0;
  section.trkInfo.assign(2, makeTrack(kChord));
  for (CTrkInfo& t : section.trkInfo) {
    t.asgn.prmMain.ctab = c.ctab;
    t.asgn.prmMain.conv = c.conv;
    // No row expects 9, so a zone the step forgot to write shows up. The same 9 proves that the
    // second track was left alone.
    t.asgn.prmMain.convAdjust = 9;
    t.asgn.prmLo.ctab = c.ctab;
    t.asgn.prmLo.conv = c.conv;
    t.asgn.prmHi.conv = c.conv;
    t.asgn.prmHi.HiKey = 1;
  }
  // Only the first track gets a part. The second is otherwise identical, so any difference
  // afterwards comes from holding a part.
  section.trkInfo[0].asgn.part = kC1;
  partAssigner a(config, false, false);
  // Flag value 1 has bit 0 set, which switches the key step on.
  EXPECT_EQ(a.accommodatePartParam(1, 0, section), kOk);
  const tAsgnInfo& on = section.trkInfo[0].asgn;
  EXPECT_EQ(on.prmMain.convAdjust, c.expectAdjust);
  EXPECT_EQ(on.prmLo.convAdjust, c.expectAdjust);
  EXPECT_EQ(on.prmMain.HiKey, c.expectHiKey);
  EXPECT_EQ(on.prmLo.HiKey, c.expectHiKey);
  EXPECT_EQ(on.prmHi.HiKey, 1);  // the high zone is never touched
  // A track without a part keeps its values.
  EXPECT_EQ(section.trkInfo[1].asgn.prmMain.convAdjust, 9);
}

// In the rows with a stable conversion, HiKey works out as (key % 12 + 6) % 12: G major gives 13,
// so 1, and A minor gives 21 % 12 = 9, then 15, so 3. The adjust also depends on the table: E
// major expects -1 with the melodic phrase table but 0 with the chord table. The active and
// semi-active bass rows expect 5 and no adjust in the same key.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartAssignerKey,
    ::testing::Values(KeyCase{"cMajor", 0, kCtabPhraseMelodic, kConvStable, 0, 6},
                      KeyCase{"eMajor", 4, kCtabPhraseMelodic, kConvStable, -1, 10},
                      KeyCase{"gMajor", 7, kCtabPhraseMelodic, kConvStable, 2, 1},
                      KeyCase{"aMinor", 21, kCtabPhraseChordal, kConvStableLowRoot, 1, 3},
                      KeyCase{"fSharpMajor", 6, kCtabPhraseMelodic, kConvStable, -1, 0},
                      KeyCase{"eMajorChordTable", 4, kCtabChord, kConvStable, 0, 10},
                      KeyCase{"eMajorActive", 4, kCtabPhraseMelodic, kConvActive, 0, 5},
                      KeyCase{"semiActiveBass", 4, kCtabBass, kConvSemiActiveBass, 0, 5},
                      KeyCase{"introTableFollowsKey", 5, kCtabMajMinIntro, kConvNoChange, 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartAssignerKey, FlagBitZeroOffChangesNothing) {
  CalventoConfig config;
  CSecInfo section;
  section.keySigMan = 4;
  section.keySigMode = CSecInfo::kKeySigMan;
  section.trkInfo.assign(1, makeTrack(kChord));
  section.trkInfo[0].asgn.part = kC1;
  section.trkInfo[0].asgn.prmMain.HiKey = 2;
  partAssigner a(config, false, false);
  // Flag value 2 leaves bit 0 clear, so the manual key must not reach HiKey and the preset 2
  // survives. The call still reports success.
  EXPECT_EQ(a.accommodatePartParam(2, 0, section), kOk);
  EXPECT_EQ(section.trkInfo[0].asgn.prmMain.HiKey, 2);
}

TEST(PartAssignerLowLimit, BassTablesGetTheirLowLimit) {
  struct Case {
    u8 mainCtab;
    u8 mode;
    u8 expectMain;
    u8 expectLo;
  };
  // The low zone holds the bass table in every row, so it always gets a limit, while the main zone
  // gets one only when it holds the bass table too. The low limit varies: with a chordal main zone
  // it is 24 in mode 2 but 28 in mode 1, and with a bass main zone it is 28.
  for (const Case c : {Case{kCtabBass, 2, 28, 28}, Case{kCtabChord, 2, 0, 24},
                       Case{kCtabPhraseChordal, 2, 0, 24}, Case{kCtabChord, 1, 0, 28}}) {
    SCOPED_TRACE(int(c.mainCtab) * 10 + c.mode);
    CalventoConfig config;
    CSecInfo section;
    section.trkInfo.assign(2, makeTrack(kBass));
    for (CTrkInfo& t : section.trkInfo) {
      t.asgn.prmMain.ctab = c.mainCtab;
      t.asgn.prmLo.ctab = kCtabBass;
    }
    // As in the key test, the second track has no part and must keep its limit of 0.
    section.trkInfo[0].asgn.part = kBassPart;
    partAssigner a(config, false, false);
    EXPECT_EQ(a.accommodatePartParamWithoutKeySig(3, c.mode, section), kOk);
    EXPECT_EQ(section.trkInfo[0].asgn.prmMain.LoLim, c.expectMain);
    EXPECT_EQ(section.trkInfo[0].asgn.prmLo.LoLim, c.expectLo);
    EXPECT_EQ(section.trkInfo[1].asgn.prmLo.LoLim, 0);  // no part
  }
}

TEST(PartAssignerDefaults, DefaultsFollowTheAttribute) {
  AssignSong s;
  const int main = s.addSection("Main A", {kDrum, kBass, kChord, 0});
  partAssigner a(s.config, false, false);
  // The table follows the track's attribute. The part number matters here only in that it is not
  // the "no part" value.
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 1, kBassPart, 0, false, 2, s.style), kOk);
  EXPECT_EQ(s.style.getAsgn(main, 1)->prmMain.ctab, kCtabBass);
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 2, 11, 0, false, 2, s.style), kOk);
  EXPECT_EQ(s.style.getAsgn(main, 2)->prmMain.ctab, kCtabChord);
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 0, kR1, 0, false, 2, s.style), kOk);
  EXPECT_EQ(s.style.getAsgn(main, 0)->prmMain.ctab, kCtabDrumNoCymbal);  // not channel 10

  // Part 16 resets the record instead of choosing defaults.
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 2, kPartNone, 0, false, 2, s.style), kOk);
  EXPECT_EQ(s.style.getAsgn(main, 2)->part, kPartNone);
  // Compare with the chord table chosen for this same track above: the reset replaces it with the
  // "none" table, so clearing a part also drops its earlier defaults.
  EXPECT_EQ(s.style.getAsgn(main, 2)->prmMain.ctab, kCtabNone);

  // A track of attribute "-" holding a part fails and keeps its record.
  s.style.setStylePart(main, 3, kC1);
  // A preset that the failing call must not overwrite.
  s.style.sections[0].trkInfo[3].asgn.prmMain.ctab = 5;
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 3, kC1, 0, false, 2, s.style),
            failStep(partAssigner::kNoAttribute));
  EXPECT_EQ(s.style.getAsgn(main, 3)->prmMain.ctab, 5);
  // The run over all sections stops with the same cause, wrapped in its own step code, so a caller
  // can tell where it happened and why.
  EXPECT_EQ(a.asgnDefaultCtabForAllSection(s.style),
            failStep(partAssigner::kPartDefaults, failStep(partAssigner::kNoAttribute)));

  // The song has one section, at index 0, so index 1 does not exist. A channel of 16, one past the
  // last, gives the same code.
  EXPECT_EQ(a.asgnDefaultCtabForPart(1, 0, kC1, 0, false, 2, s.style),
            failStep(partAssigner::kNoTrackInSection));
  EXPECT_EQ(a.asgnDefaultCtabForPart(main, 16, kC1, 0, false, 2, s.style),
            failStep(partAssigner::kNoTrackInSection));
}

TEST(PartAssignerDefaults, FormatRulesNeutraliseZones) {
  struct Case {
    bool qlf1;
    bool smallFill;
    const char* section;
    u8 expectPart;
    u8 expectMainCtab;
    bool expectNeutralLo;
  };
  // The first flag clears the low zone and the split but keeps the part and its table. The
  // small-fill flag leaves a Main alone and takes the part away from a Fill In, which ends with
  // the "none" table and neutral values.
  for (const Case c : {Case{false, false, "Fill In AA", kC1, kCtabChord, false},
                       Case{true, false, "Main A", kC1, kCtabChord, true},
                       Case{false, true, "Main A", kC1, kCtabChord, false},
                       Case{false, true, "Fill In AA", kPartNone, kCtabNone, true}}) {
    SCOPED_TRACE(std::string(c.section) + (c.qlf1 ? " qlf1" : "") + (c.smallFill ? " small" : ""));
    AssignSong s;
    const int sec = s.addSection(c.section, {kChord});
    s.style.sections[0].trkInfo[0].asgn.part = kC1;
    // The limit and the split start at nonzero values, so finding 0 in both afterwards proves that
    // they were cleared.
    s.style.sections[0].trkInfo[0].asgn.prmLo.LoLim = 40;
    s.style.sections[0].trkInfo[0].asgn.split = 50;
    partAssigner a(s.config, c.qlf1, c.smallFill);
    ASSERT_EQ(a.asgnDefaultCtabForPart(sec, 0, kC1, 0, false, 2, s.style), kOk);
    const tAsgnInfo& asgn = *s.style.getAsgn(sec, 0);
    EXPECT_EQ(asgn.part, c.expectPart);
    EXPECT_EQ(asgn.prmMain.ctab, c.expectMainCtab);
    EXPECT_EQ(asgn.prmLo.LoLim == 0 && asgn.split == 0, c.expectNeutralLo);
  }
}

TEST(PartAssignerDrumCtab, OneCrashTrackPerSection) {
  struct Case {
    const char* name;
    int crashCh;  // -1 none
    u8 expect3;
    u8 expect5;
  };
  // Both drum tracks start with the cymbal table. Without a crash note anywhere, both fall back to
  // the table without cymbals; with one on channel 5, that channel keeps it and channel 3 does
  // not.
  for (const Case c : {Case{"noCrash", -1, kCtabDrumNoCymbal, kCtabDrumNoCymbal},
                       Case{"crashOnFive", 5, kCtabDrumNoCymbal, kCtabDrumCymbal}}) {
    SCOPED_TRACE(c.name);
    AssignSong s;
    const int sec = s.addSection("Main A", {0, 0, 0, kDrum, 0, kDrum});
    for (u8 ch : {3, 5}) s.style.sections[0].trkInfo[ch].asgn.prmMain.ctab = kCtabDrumCymbal;
    // The -1 row must skip this, since it would index before the first track.
    if (c.crashCh >= 0) s.style.sections[0].trkInfo[c.crashCh].agregate.hasCrashNote = 1;
    partAssigner a(s.config, false, false);
    EXPECT_EQ(a.accomodateDrumCtab(sec, s.style), kOk);
    EXPECT_EQ(s.style.getAsgn(sec, 3)->prmMain.ctab, c.expect3);
    EXPECT_EQ(s.style.getAsgn(sec, 5)->prmMain.ctab, c.expect5);
  }
}

TEST(PartAssignerDrumCtab, BothRhythmPartsWithCymbalKeepOnlyRhythmTwos) {
  CalventoConfig config;
  CSecInfo section;
  section.trkInfo.assign(3, makeTrack(kDrum));
  section.trkInfo[0].asgn.part = kR1;
  // Rhythm 1 and Rhythm 2 sit on tracks 0 and 2 with a partless drum track between them, so the
  // step has to find them by part and not by position.
  section.trkInfo[2].asgn.part = kR2;
  for (CTrkInfo& t : section.trkInfo) t.asgn.prmMain.ctab = kCtabDrumCymbal;
  partAssigner a(config, false, false);
  EXPECT_EQ(a.accommodatePartSetting(section), kOk);
  EXPECT_EQ(section.trkInfo[0].asgn.prmMain.ctab, kCtabDrumNoCymbal);
  EXPECT_EQ(section.trkInfo[2].asgn.prmMain.ctab, kCtabDrumCymbal);
}

// Main A and Fill In AA: channel 0 plays Chord 1, channel 9 Rhythm 2 in both.
void editSong(AssignSong& s) {
  s.addSection("Main A", {kChord, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
  s.addSection("Fill In AA", {kChord, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
  // Main and Fill start with the same parts on the same channels. The crossing tests rely on this:
  // changing one section alone is what makes the two disagree.
  for (int sec = 0; sec < 2; ++sec) {
    s.style.setStylePart(sec, 0, kC1);
    s.style.setStylePart(sec, 9, kR2);
  }
}

TEST(PartAssignerEdit, PartChangeSetsTheFirstSectionOfTheNumber) {
  AssignSong s;
  editSong(s);
  partAssigner a(s.config, false, false);
  // Starts at an error value, so the success path has to write errNone itself.
  partAssigner::err e = partAssigner::errOther;
  // The first argument is a section number, not an index: 4 stands for Fill In AA, which is at
  // index 1 here, and 0 stands for Main A. The Main must stay as it was.
  EXPECT_EQ(a.stylePartChanged(4, 0, kBassPart, false, s.style, e), kOk);
  EXPECT_EQ(e, partAssigner::errNone);
  EXPECT_EQ(s.part(1, 0), kBassPart);
  EXPECT_EQ(s.part(0, 0), kC1);
  // 40 lies beyond the style parts, which end at 15, and is taken as "no part" instead of being
  // refused.
  EXPECT_EQ(a.stylePartChanged(0, 0, 40, true, s.style, e), kOk);
  EXPECT_EQ(s.part(0, 0), kPartNone);
}

struct RefusedCase {
  const char* name;
  bool smallFill;
  int sectionNo;
  int trk;
  int part;
  bool setCtab;
  partAssigner::err expectErr;
  // The whole chain of step codes is compared, so both the path taken and the innermost cause must
  // match.
  Result expectCode;
};

class PartAssignerRefusedChange : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PartAssignerRefusedChange, StyleIsLeftAsItWas) {
  const RefusedCase& c = GetParam();
  AssignSong s;
  editSong(s);
  // The Main's chord track loses its attribute: its defaults cannot be chosen.
  s.style.sections[0].trkInfo[0].asgn.atri = 0;
  s.style.sections[0].trkInfo[0].agregate.existNote = 1;
  // Taken after the attribute is removed and before the call, so the comparison below sees only
  // what the edit itself changed.
  const CFabricateSec before = s.style;
  partAssigner a(s.config, false, c.smallFill);
  // Starts at errNone, so each refusal has to set the error itself.
  partAssigner::err e = partAssigner::errNone;
  EXPECT_EQ(a.stylePartChanged(c.sectionNo, c.trk, c.part, c.setCtab, s.style, e), c.expectCode);
  EXPECT_EQ(e, c.expectErr);
  for (int sec = 0; sec < 2; ++sec) {
    for (u8 ch = 0; ch < 16; ++ch) {
      EXPECT_EQ(s.part(sec, ch), before.getStylePart(sec, ch)) << sec << " " << int(ch);
      EXPECT_EQ(s.style.getAsgn(sec, ch)->prmMain.ctab, before.getAsgn(sec, ch)->prmMain.ctab);
    }
  }
}

// The small-fill flag selects the path and with it the outer code, while the inner code names the
// cause. Valid section numbers run from 0 to 19. Number 8 is in range but no section of this song
// answers to it, and it gives the same cause as 20 and -1. Those rows leave the table step off, so
// their failure cannot come from the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartAssignerRefusedChange,
    ::testing::Values(
        // The part used to stay changed when the chord-table step failed.
        RefusedCase{.name = "tableFailsNormalFills",
                    .smallFill = false,
                    .sectionNo = 0,
                    .trk = 0,
                    .part = kBassPart,
                    .setCtab = true,
                    .expectErr = partAssigner::errOther,
                    .expectCode = failStep(partAssigner::kNormalChange,
                                           failStep(partAssigner::kChangeDefaults,
                                                    failStep(partAssigner::kNoAttribute)))},
        RefusedCase{.name = "tableFailsSmallFills",
                    .smallFill = true,
                    .sectionNo = 0,
                    .trk = 0,
                    .part = kBassPart,
                    .setCtab = true,
                    .expectErr = partAssigner::errOther,
                    .expectCode = failStep(partAssigner::kSmallFillChange,
                                           failStep(partAssigner::kChangeDefaults,
                                                    failStep(partAssigner::kNoAttribute)))},
        // Section numbers beyond the twenty used to read past the name table.
        RefusedCase{.name = "numberTooHigh",
                    .smallFill = false,
                    .sectionNo = 20,
                    .trk = 0,
                    .part = kBassPart,
                    .setCtab = false,
                    .expectErr = partAssigner::errOther,
                    .expectCode = failStep(partAssigner::kNormalChange,
                                           failStep(partAssigner::kNoSectionOfNumber))},
        RefusedCase{.name = "numberNegative",
                    .smallFill = true,
                    .sectionNo = -1,
                    .trk = 0,
                    .part = kBassPart,
                    .setCtab = false,
                    .expectErr = partAssigner::errOther,
                    .expectCode = failStep(partAssigner::kSmallFillChange,
                                           failStep(partAssigner::kNoSectionOfNumber))},
        RefusedCase{.name = "noSectionOfThatName",
                    .smallFill = false,
                    .sectionNo = 8,
                    .trk = 0,
                    .part = kBassPart,
                    .setCtab = false,
                    .expectErr = partAssigner::errOther,
                    .expectCode = failStep(partAssigner::kNormalChange,
                                           failStep(partAssigner::kNoSectionOfNumber))},
        // Channel 9 would play Rhythm 2 in the fill and Chord 1 in its Main.
        RefusedCase{.name = "crossedMainAndFill",
                    .smallFill = true,
                    .sectionNo = 0,
                    .trk = 9,
                    .part = kC1,
                    .setCtab = false,
                    .expectErr = partAssigner::errCrossMainFill,
                    .expectCode = failStep(partAssigner::kCrossedMainFill)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartAssignerEdit, SwapExchangesPartsAndChoosesDefaults) {
  AssignSong s;
  editSong(s);
  s.style.sections[0].trkInfo[1] = makeTrack(kBass);
  // Gives the swap two real parts to exchange: Chord 1 on channel 0 and the bass part on channel
  // 1.
  s.style.setStylePart(0, 1, kBassPart);
  partAssigner a(s.config, false, false);
  partAssigner::err e = partAssigner::errOther;
  ASSERT_EQ(a.swapPart(0, 0, 1, s.style, e), kOk);
  EXPECT_EQ(e, partAssigner::errNone);
  EXPECT_EQ(s.part(0, 0), kBassPart);
  EXPECT_EQ(s.part(0, 1), kC1);
  EXPECT_EQ(s.style.getAsgn(0, 1)->prmMain.ctab, kCtabBass);  // by attribute, not by part

  // A track beyond the section changes nothing and succeeds.
  EXPECT_EQ(a.swapPart(0, 0, 16, s.style, e), kOk);
  // Still the bass part from the first swap, so the second call did not undo it.
  EXPECT_EQ(s.part(0, 0), kBassPart);
  // An unnamed number is refused instead of reading past the name table.
  EXPECT_EQ(a.swapPart(20, 0, 1, s.style, e), failStep(partAssigner::kUnnamedSectionNumber));
  EXPECT_EQ(e, partAssigner::errOther);
  EXPECT_EQ(s.part(0, 1), kC1);
}

TEST(PartAssignerEdit, SwapRefusals) {
  AssignSong s;
  editSong(s);
  // An attribute of 0 leaves the track without notes. The next line gives it one, so it has notes
  // but no attribute.
  s.style.sections[0].trkInfo[1] = makeTrack(0);
  s.style.sections[0].trkInfo[1].agregate.existNote = 1;
  partAssigner::err e = partAssigner::errNone;
  {
    // Track 2 (attribute "-") cannot take Chord 1's defaults.
    partAssigner a(s.config, false, false);
    // Channel 0 would take "no part", which needs no attribute, so the failure comes with the
    // second track, which would take Chord 1. By then both parts have been exchanged, and both
    // must be put back.
    EXPECT_EQ(a.swapPart(0, 0, 1, s.style, e),
              failStep(partAssigner::kSecondDefaults, failStep(partAssigner::kNoAttribute)));
    // The error value stays at errNone although the swap failed, so a caller must look at the
    // returned Result as well.
    EXPECT_EQ(e, partAssigner::errNone);
    EXPECT_EQ(s.part(0, 0), kC1);
    EXPECT_EQ(s.part(0, 1), kPartNone);
  }
  {
    // Rhythm 2 would move into the Main while the fill keeps it on channel 9.
    partAssigner a(s.config, false, true);
    // The small-fill flag is given at construction, hence a second assigner. It works on the same
    // style, so this case also relies on the refused swap above having restored the parts.
    EXPECT_EQ(a.swapPart(0, 0, 9, s.style, e), failStep(partAssigner::kSwapCrossedMainFill));
    EXPECT_EQ(e, partAssigner::errCrossMainFill);
    EXPECT_EQ(s.part(0, 0), kC1);
    EXPECT_EQ(s.part(0, 9), kR2);
  }
}

}  // namespace
