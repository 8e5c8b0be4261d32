/*
 * Checks how a partAssigner gives channels their style parts, using small songs built by hand from
 * one attribute per channel and section. Some cases run a single pass; the last group runs
 * assignStylePart or updateStylePartAsUpdateSection from end to end. A channel's choice is held
 * once for the whole song in s.conv(), as a hard or soft recommendation, and is then written into
 * the sections where the channel plays, so the checks read both places. Passes build on what is
 * already recommended or taken, so the setup has to be complete before they run. Channel 10 means
 * index 9; other channel numbers count from 0.
 */
#include <gtest/gtest.h>

#include "core/convert/partAssigner.h"
#include "core/model/CSmf.h"
#include "core/project/tAsgnInfo.h"
#include "tests/core/convert/partAssignerFixture.h"

namespace {

using partAssignerFixture::AssignSong;
using partAssignerFixture::kBass;
using partAssignerFixture::kBassPart;
using partAssignerFixture::kC1;
using partAssignerFixture::kC2;
using partAssignerFixture::kChord;
using partAssignerFixture::kDrum;
using partAssignerFixture::kDrumKitMsb;
using partAssignerFixture::kMelody;
using partAssignerFixture::kP1;
using partAssignerFixture::kP2;
using partAssignerFixture::kPad;
using partAssignerFixture::kPadPart;
using partAssignerFixture::kR1;
using partAssignerFixture::kR2;
using partAssignerFixture::kSfx;
using partAssignerFixture::kSfxMsb;
using partAssignerFixture::makeTrack;

// Index in config.sys of the cross-assignment switch. At 1, a playing channel without a
// recommendation may take a part left free in its section; at 0 it stays without one.
constexpr size_t kSysCrossAssign = 4;

// The recommendation covers the whole song, but the part is written section by section: Main B has
// nothing on index 9 and stays at kPartNone there, although the channel is recommended Rhythm 2.
TEST(PartAssignerDrum, ChannelTenKitIsRhythmTwoWhereverItPlays) {
  AssignSong s;
  const int main = s.addSection("Main A", {0, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
  const int silent = s.addSection("Main B", {kChord});
  const int intro = s.addSection("Intro A", {0, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
  s.drumKit(9);
  partAssigner a(s.config, false, false);
  EXPECT_EQ(a.assignMainDrum(s.info, s.style, s.conv()), kOk);
  EXPECT_EQ(s.conv().getRecommendPart(9, true), kR2);
  EXPECT_EQ(s.part(main, 9), kR2);
  EXPECT_EQ(s.part(intro, 9), kR2);
  EXPECT_EQ(s.part(silent, 9), kPartNone);
}

// Nine tracks end at index 8, so there is no index 9 to take the main drum. The drum at index 8
// does not stand in for it, and no channel comes out with a recommendation.
TEST(PartAssignerDrum, SongOfNineTracksGetsNoMainDrum) {
  AssignSong s(9);
  s.addSection("Main A", {0, 0, 0, 0, 0, 0, 0, 0, kDrum});
  partAssigner a(s.config, false, false);
  a.assignMainDrum(s.info, s.style, s.conv());
  for (u8 ch = 0; ch < 16; ++ch) EXPECT_EQ(s.conv().getRecommendPart(ch, false), kPartNone);
}

struct AddDrumCase {
  const char* name;
  bool smallFill;
  std::vector<u8> atri;  // Main A, per channel
  // The value 255 lies outside the checked range 0 to 15, so it matches no channel and the case
  // then expects kPartNone everywhere.
  u8 expectCh;
};

class PartAssignerAddDrum : public ::testing::TestWithParam<AddDrumCase> {};

// The section starts empty and its track records are then replaced, so that a drum or SFX
// attribute comes with the bank MSB of such a kit and other channels carry MSB 0.
TEST_P(PartAssignerAddDrum, RhythmOneGoesToTheAdditionalKit) {
  const AddDrumCase& c = GetParam();
  AssignSong s;
  s.addSection("Main A", {});
  for (size_t ch = 0; ch < c.atri.size(); ++ch) {
    const u8 msb = c.atri[ch] == kDrum ? kDrumKitMsb : c.atri[ch] == kSfx ? kSfxMsb : 0;
    s.style.sections[0].trkInfo[ch] = makeTrack(c.atri[ch], msb);
  }
  partAssigner a(s.config, false, c.smallFill);
  a.setRecommendAddDrum(s.info, s.style, s.conv());
  for (u8 ch = 0; ch < 16; ++ch) {
    const u8 expect = ch == c.expectCh ? kR1 : kPartNone;
    // The small fill set decides how firmly Rhythm 1 is bound: hard with it, soft without it. Both
    // arrays are checked on every channel, so a recommendation written to the wrong one, or to
    // both, fails too.
    EXPECT_EQ(s.conv().recommendPartHard[ch], c.smallFill ? expect : kPartNone) << int(ch);
    EXPECT_EQ(s.conv().recommendPartSoft[ch], c.smallFill ? kPartNone : expect) << int(ch);
  }
}

// Index 9 holds a drum in all four cases, so each also shows that it is passed over. With kits at
// 3, 5 and 9 the answer is 3; with a kit at 9 alone nobody gets Rhythm 1. An SFX kit at index 8
// counts like a drum kit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartAssignerAddDrum,
    ::testing::Values(AddDrumCase{.name = "index8Soft",
                                  .smallFill = false,
                                  .atri = {0, 0, 0, 0, 0, 0, 0, 0, kDrum, kDrum},
                                  .expectCh = 8},
                      AddDrumCase{.name = "index8SfxHardWithSmallFills",
                                  .smallFill = true,
                                  .atri = {0, 0, 0, 0, 0, 0, 0, 0, kSfx, kDrum},
                                  .expectCh = 8},
                      // Channel 10 is never the second kit, however low its number.
                      AddDrumCase{.name = "lowestOtherChannel",
                                  .smallFill = false,
                                  .atri = {kChord, 0, 0, kDrum, 0, kDrum, 0, 0, kChord, kDrum},
                                  .expectCh = 3},
                      AddDrumCase{.name = "none",
                                  .smallFill = false,
                                  .atri = {kChord, 0, 0, 0, 0, 0, 0, 0, 0, kDrum},
                                  .expectCh = 255}),
    [](const auto& info) { return std::string(info.param.name); });

// ch0-2 Chord, ch3 Pad then Melody, ch4 Pad, ch5 Melody only in an Ending,
// ch6 the song's melody.
void attributeSong(AssignSong& s) {
  s.addSection("Main A", {kChord, kChord, kChord, kPad, kPad, 0, kChord});
  s.addSection("Main B", {kChord, kChord, kChord, kMelody, kPad, 0, kChord});
  s.addSection("Ending A", {0, 0, 0, 0, 0, kMelody});
  // This flag, not the attribute, marks the melody: channel 6 has the Chord attribute in both
  // Mains and would otherwise compete for a chord part.
  s.info.trkInfo[6].melo = true;
  // Off by default here, so that parts come from recommendations alone. A test that wants the
  // switch on must set it after this call.
  s.config.sys[kSysCrossAssign] = 0;
}

TEST(PartAssignerRecommend, AttributesMapToPartsInPassOrder) {
  AssignSong s;
  attributeSong(s);
  partAssigner a(s.config, false, false);
  ASSERT_EQ(a.judgePartAssign(s.info, {}, s.style, s.conv()), kOk);
  // ch2 finds both chord parts taken and waits for the free-part pass; ch3's
  // Pad is taken, so its later attribute gives Phrase 1; ch5 counts as silent
  // (Endings are left out) and takes the next free part after ch2.
  const u8 expect[7] = {kC1, kC2, kP2, kP1, kPadPart, kBassPart, kPartNone};
  for (u8 ch = 0; ch < 7; ++ch) {
    EXPECT_EQ(s.conv().getRecommendPart(ch, false), expect[ch]) << int(ch);
    // No channel uses an insertion effect in this song, so the hard array must stay empty and the
    // parts above are soft recommendations.
    EXPECT_EQ(s.conv().recommendPartHard[ch], kPartNone) << int(ch);
  }
  // One part serves the channel throughout: Main A uses Phrase 1 although the attribute there is
  // Pad, because the choice was settled by the attribute in Main B.
  EXPECT_EQ(s.part(0, 3), kP1);
  // The Ending is ignored when parts are chosen, yet it still receives the part that channel 5
  // ended up with.
  EXPECT_EQ(s.part(2, 5), kBassPart);
  EXPECT_EQ(s.part(0, 5), kPartNone);  // silent in Main A
  EXPECT_EQ(s.part(0, 6), kPartNone);  // the melody itself never plays a part
}

TEST(PartAssignerRecommend, InsertionChannelsAreBoundFirst) {
  AssignSong s;
  attributeSong(s);
  s.conv().effectPart.insPart.push_back(static_cast<u16>(2 << 8));  // channel 2, effect 0
  partAssigner a(s.config, false, false);
  ASSERT_EQ(a.judgePartAssign(s.info, {}, s.style, s.conv()), kOk);
  // The hard pass runs first, so the highest chord channel takes Chord 1 and
  // the first one is pushed to Chord 2.
  EXPECT_EQ(s.conv().recommendPartHard[2], kC1);
  EXPECT_EQ(s.conv().getRecommendPart(0, false), kC2);
  // Channel 1 now stands where channel 2 stood without the insertion effect: both chord parts are
  // gone, so it gets Phrase 2 from the free-part pass.
  EXPECT_EQ(s.conv().getRecommendPart(1, false), kP2);
}

// Bass is softly recommended to channel 5, which is silent in Main A, so the part is vacant there
// and the melody channel can take it. A soft recommendation does not reserve a part in a section
// where its channel is silent; a hard one does.
TEST(PartAssignerRecommend, CrossAssignHandsFreePartsToTracksWithoutRecommendation) {
  for (bool cross : {true, false}) {
    AssignSong s;
    attributeSong(s);
    s.config.sys[kSysCrossAssign] = cross ? 1 : 0;
    partAssigner a(s.config, false, false);
    ASSERT_EQ(a.judgePartAssign(s.info, {}, s.style, s.conv()), kOk);
    // The melody channel gets no recommendation; in Main A only Bass is left.
    EXPECT_EQ(s.part(0, 6), cross ? kBassPart : kPartNone) << cross;
  }
}

// The recommendations are set by hand so that this pass is tested alone. The conditions hold one
// entry per section, each with a list per channel, and a section past the end of the vector is not
// filtered.
TEST(PartAssignerRecommend, SubMelodyFilterHoldsBackUnclearedChannels) {
  AssignSong s;
  s.addSection("Main A", {kChord, kChord});
  s.addSection("Main B", {kChord, kChord});
  s.conv().setRecommendPart(0, kC1, false);
  s.conv().setRecommendPart(1, kC2, false);
  std::vector<_condParts> conditions(1);  // Main B lies beyond: not filtered
  conditions[0].parts[0].push_back(_condParts::kMelodyCleared);
  // A list that is not empty is not enough: without kMelodyCleared, channel 1 is held back even
  // though another condition is met.
  conditions[0].parts[1].push_back(_condParts::kInsertionPlays);
  partAssigner a(s.config, false, false);
  a.assignStylePartByChConv(s.info, s.conv(), conditions, false, s.style);
  EXPECT_EQ(s.part(0, 0), kC1);
  EXPECT_EQ(s.part(0, 1), kPartNone);
  EXPECT_EQ(s.part(1, 1), kC2);
  // With the flag true the same conditions no longer hold anything back, so channel 1 gets its
  // recommended Chord 2 in Main A as well.
  a.assignStylePartByChConv(s.info, s.conv(), conditions, true, s.style);
  EXPECT_EQ(s.part(0, 1), kC2);
}

struct RemainCase {
  const char* name;
  u8 hardRecommendCh;  // 255 none; else the channel bound hard to Chord 2
  bool clearOnlyLow;   // the melody alliance cleared only channel 1
  u8 expectCh1;
  u8 expectCh5;
};

class PartAssignerRemain : public ::testing::TestWithParam<RemainCase> {};

// Channels 1 and 5 play without a part and compete for Chord 2, the one part left. With empty
// conditions nothing is filtered and channel order decides, so 5 wins over 1.
TEST_P(PartAssignerRemain, FreePartsGoFromTheHighestChannelDown) {
  const RemainCase& c = GetParam();
  AssignSong s;
  const int main = s.addSection("Main A", {0, kChord, 0, 0, 0, kChord, 0, 0, 0, 0, kChord, kChord,
                                           kChord, kChord, kChord, kChord});
  // Every part but Chord 2 is taken in the section.
  const u8 taken[6] = {kC1, kPadPart, kP1, kP2, kBassPart, kR1};
  // Channels 10 to 15 take the six parts in list order, from Chord 1 on channel 10 to Rhythm 1 on
  // channel 15. They play in the section but already have a part, so they are no candidates.
  for (u8 k = 0; k < 6; ++k) s.style.setStylePart(main, static_cast<u8>(10 + k), taken[k]);
  if (c.hardRecommendCh != 255) s.conv().setRecommendPart(c.hardRecommendCh, kC2, true);
  std::vector<_condParts> conditions;
  // Channel 5 keeps an empty list and is skipped despite its higher number, which lets Chord 2
  // fall to channel 1.
  if (c.clearOnlyLow) {
    conditions.resize(1);
    conditions[0].parts[1].push_back(_condParts::kMelodyCleared);
  }
  partAssigner a(s.config, false, false);
  ASSERT_EQ(a.chooseAssignStylePartRemain(s.info.trkInfo, conditions, 0, false, s.style, s.conv()),
            kOk);
  EXPECT_EQ(s.part(main, 1), c.expectCh1);
  EXPECT_EQ(s.part(main, 5), c.expectCh5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartAssignerRemain,
    ::testing::Values(RemainCase{.name = "higherChannelWins",
                                 .hardRecommendCh = 255,
                                 .clearOnlyLow = false,
                                 .expectCh1 = kPartNone,
                                 .expectCh5 = kC2},
                      // Channel 7 is silent here, yet its hard part stays reserved.
                      RemainCase{.name = "hardPartReserved",
                                 .hardRecommendCh = 7,
                                 .clearOnlyLow = false,
                                 .expectCh1 = kPartNone,
                                 .expectCh5 = kPartNone},
                      RemainCase{.name = "unclearedSkipped",
                                 .hardRecommendCh = 255,
                                 .clearOnlyLow = true,
                                 .expectCh1 = kC2,
                                 .expectCh5 = kPartNone}),
    [](const auto& info) { return std::string(info.param.name); });

// Channel 7 takes the first free part, channel 2 the sixth and channel 1 the seventh, Rhythm 1,
// unless the small fill set withholds it. Channel 0 comes eighth and finds nothing left. The
// section is a Main, so the withholding is not limited to fills.
TEST(PartAssignerRemain, SmallFillSetNeverHandsOutRhythmOne) {
  for (bool smallFill : {false, true}) {
    AssignSong s;
    const int main =
        s.addSection("Main A", {kChord, kChord, kChord, kChord, kChord, kChord, kChord, kChord});
    partAssigner a(s.config, false, smallFill);
    ASSERT_EQ(a.chooseAssignStylePartRemain(s.info.trkInfo, {}, 0, true, s.style, s.conv()), kOk);
    // Eight candidates from channel 7 down; Rhythm 1 would be the seventh part.
    EXPECT_EQ(s.part(main, 7), kC1);
    EXPECT_EQ(s.part(main, 2), kBassPart);
    EXPECT_EQ(s.part(main, 1), smallFill ? kPartNone : kR1) << smallFill;
    EXPECT_EQ(s.part(main, 0), kPartNone);
    // The style has one section, so index 1 is just past the end and must be reported as a
    // failure.
    EXPECT_EQ(a.chooseAssignStylePartRemain(s.info.trkInfo, {}, 1, true, s.style, s.conv()),
              failStep(partAssigner::kNoSectionToFill));
  }
}

// Markers write parts straight into the sections. In the fill, the small set keeps Rhythm 2 on
// channel 9 but drops Chord 1 on channel 0, while Main A takes both markers either way.
TEST(PartAssignerMarker, SmallFillSetsTakeOnlyRhythmPartsInFills) {
  for (bool smallFill : {false, true}) {
    SCOPED_TRACE(smallFill);
    AssignSong s;
    s.addSection("Main A", {kChord, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
    s.addSection("Fill In AA", {kChord, 0, 0, 0, 0, 0, 0, 0, 0, kDrum});
    s.info.master.partMarker.pushBack(PartMarker(0, 4));  // Chord 1
    s.info.master.partMarker.pushBack(PartMarker(9, 2));  // Rhythm 2
    partAssigner a(s.config, false, smallFill);
    ASSERT_EQ(a.assignStylePartFromMarker(CSmf(), s.info, s.style, s.mixer), kOk);
    EXPECT_EQ(s.part(0, 0), kC1);
    EXPECT_EQ(s.part(0, 9), kR2);
    EXPECT_EQ(s.part(1, 9), kR2);
    EXPECT_EQ(s.part(1, 0), smallFill ? kPartNone : kC1);
    EXPECT_EQ(s.conv().getRecommendPart(0, false), kPartNone);  // markers record no recommendation
  }
}

// A drum kit on channel 10 with a crash in Main A, a bass and two chord tracks.
void wholeSong(AssignSong& s) {
  // The sections adjoin, each starting at the tick where the one before it ends, so their time
  // ranges do not overlap.
  s.addSection("Main A", {kChord, kBass, kChord, 0, 0, 0, 0, 0, 0, kDrum}, 0, 7680);
  s.addSection("Fill In AA", {kChord, kBass, kChord, 0, 0, 0, 0, 0, 0, kDrum}, 7680, 9600);
  s.addSection("Intro A", {kChord, kBass, 0, 0, 0, 0, 0, 0, 0, kDrum}, 9600, 13440);
  s.drumKit(9);
  // The crash is set in Main A alone, so the fill's drum table can show what happens in a section
  // without one.
  s.style.sections[0].trkInfo[9].agregate.hasCrashNote = 1;
}

TEST(PartAssignerRun, AutomaticAssignmentGivesPartsAndTables) {
  AssignSong s;
  wholeSong(s);
  partAssigner a(s.config, false, false);
  ASSERT_EQ(a.assignStylePart(CSmf(), s.info, s.style, s.mixer), kOk);
  for (int sec = 0; sec < 3; ++sec) {
    SCOPED_TRACE(sec);
    EXPECT_EQ(s.part(sec, 9), kR2);
    EXPECT_EQ(s.part(sec, 1), kBassPart);
    EXPECT_EQ(s.part(sec, 0), kC1);
  }
  EXPECT_EQ(s.part(0, 2), kC2);
  EXPECT_EQ(s.style.getAsgn(0, 9)->prmMain.ctab, 6);  // drum with cymbal: the crash track
  EXPECT_EQ(s.style.getAsgn(1, 9)->prmMain.ctab, 6);  // channel 10 stands in for the crash
  EXPECT_EQ(s.style.getAsgn(0, 1)->prmMain.ctab, 0);  // bass table
  std::vector<u8> parts;
  // Channel 1 plays Bass in three sections, yet the list names the part once.
  s.conv().getAsgnPart(1, parts);
  EXPECT_EQ(parts, std::vector<u8>{kBassPart});
}

// Here the small fill set comes from the style environment, through the other constructor, and not
// from a flag.
TEST(PartAssignerRun, SmallFillSetLeavesOnlyRhythmPartsInFills) {
  AssignSong s;
  wholeSong(s);
  styleEnvPrm env;
  env.FillAcmp = 1;
  partAssigner a(s.config, env);
  ASSERT_EQ(a.assignStylePart(CSmf(), s.info, s.style, s.mixer), kOk);
  EXPECT_EQ(s.part(1, 9), kR2);
  EXPECT_EQ(s.part(1, 0), kPartNone);
  EXPECT_EQ(s.part(1, 1), kPartNone);
  // With its part withheld in the fill, the channel holds table 13 there, not the bass table 0.
  // Main A still gives it Bass, as checked below.
  EXPECT_EQ(s.style.getAsgn(1, 1)->prmMain.ctab, 13);
  EXPECT_EQ(s.part(0, 1), kBassPart);
}

// Channels 3 and 7 are silent in Main A; they matter only through the recommendations set before
// the run, as an earlier assignment could have left them. The drum on channel 4 shows whether
// Rhythm 1 was free to take, and channel 7's Phrase 2 must survive on both paths.
TEST(PartAssignerRun, ReassignmentKeepsRhythmOneOfAnInsertionChannel) {
  for (bool update : {false, true}) {
    SCOPED_TRACE(update);
    AssignSong s;
    s.addSection("Main A", {0, 0, 0, 0, kDrum});
    s.conv().effectPart.varPart = 3;  // channel 3 uses the variation effect
    s.conv().setRecommendPart(3, kR1, false);
    s.conv().setRecommendPart(7, kP2, false);
    partAssigner a(s.config, false, false);
    const Result r = update ? a.updateStylePartAsUpdateSection(CSmf(), s.info, s.style, s.mixer)
                            : a.assignStylePart(CSmf(), s.info, s.style, s.mixer);
    ASSERT_EQ(r, kOk);
    // After a re-extraction the second kit is not looked for while Rhythm 1
    // belongs to an insertion channel, so channel 4 is left to the free parts.
    EXPECT_EQ(s.part(0, 4), update ? kC1 : kR1);
    EXPECT_EQ(s.conv().getRecommendPart(7, false), kP2);
  }
}

// Fifteen records cover channels 0 to 14, so the record for channel 15 is absent. The failure has
// to come back to the caller through every step it passes.
TEST(PartAssignerRun, MissingChannelRecordsFailTheConditionSearch) {
  AssignSong s(15);
  s.addSection("Main A", {kChord});
  partAssigner a(s.config, false, false);
  // Codes are wrapped from the inside out: the absent record fails the time intervals, then the
  // section alliance, then the melody alliance. Both entry points share this inner code and differ
  // in the outermost step, which tells them apart.
  const Result alliance = failStep(
      partAssigner::kMelodyAlliance,
      failStep(partAssigner::kSectionAlliance,
               failStep(partAssigner::kTimeIntervals, failStep(partAssigner::kNoChannelRecord))));
  EXPECT_EQ(a.assignStylePart(CSmf(), s.info, s.style, s.mixer),
            failStep(partAssigner::kConditionSearch, alliance));
  EXPECT_EQ(a.updateStylePartAsUpdateSection(CSmf(), s.info, s.style, s.mixer),
            failStep(partAssigner::kUpdateConditionSearch, alliance));
}

}  // namespace
