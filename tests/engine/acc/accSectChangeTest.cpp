/*
 * Checks when and to which section the engine switches, from panel switches, section codes,
 * message words and style changes. The fixture builds small style images with one measure for each
 * section and loads them into the engine; playTo then steps the sequence and logs the section
 * numbers it passes through. Requests made while stopped take effect at once, while those made
 * during play may wait in bNextSect for a later point. Timing is therefore set by how far playTo
 * has advanced clock_ before the request. In the numbers used here, 0 to 3 are Main A to D, 4 and
 * 5 are Fill In AA and BB, and 12 is Ending A.
 */
#include "engine/acc/accSectChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accPlayObject.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace fw;
using styletest::Bytes;

// One 4/4 measure for each named section, in that order.
Bytes sectionsImage(const std::vector<std::string>& names) {
  // The time signature's 2 is a power of two, so 4 and 2 mean 4/4. At 1920 ticks a beat, one
  // measure is 7680 ticks.
  styletest::Track track = styletest::setupTrack('2');
  track.timeSig(0, 4, 2);
  // The first argument is the distance from the previous event: the first marker stands at 0 and
  // later ones follow a measure apart. The end event closes the last section after its own
  // measure.
  for (size_t i = 0; i < names.size(); ++i) track.marker(i == 0 ? 0 : 7680, names[i]);
  track.end(7680);
  return styletest::cat({styletest::mthd(0, 1, 1920), track.chunkBytes()});
}

class SectChangeTest : public enginetest::EngineTest {
 protected:
  void load(const std::vector<std::string>& names) {
    ASSERT_EQ(styletest::load(sectionsImage(names)), 0);
  }
  // Steps the engine to `until` (or its stop) and returns the sections it played, in order.
  std::vector<u8> playTo(u32 until) {
    std::vector<u8> sections;
    // Logs a section when it differs from the last one logged, so a repeated section appears once.
    // The play flag is tested so that the section number left after a stop is not taken for one
    // that sounded.
    const auto note = [&] {
      if (play.bPlayFlg != 0 && (sections.empty() || sections.back() != play.bSectNum)) {
        sections.push_back(play.bSectNum);
      }
    };
    // Logged before the first step, because the section already playing would otherwise be lost if
    // that step changes it.
    note();
    while (clock_ < until && play.bPlayFlg != 0) {
      const u32 ticks = acc_LPlaySequence();
      // A step of 0 ticks would never move the clock, so it ends the loop.
      if (ticks == 0) break;
      clock_ += ticks;
      note();
    }
    return sections;
  }

  PlayObject& play = acc_sPlayObject;
  u32 clock_ = 0;
};

TEST(SectChangeTables, MainRulesAgreeWithTheirDescriptions) {
  // Each bit of mask stands for a Main section that the style has, with bit 0 for Main A; m is the
  // Main that is wanted or playing. The replacement table is indexed by m first, the two fill
  // tables by mask first.
  for (u32 mask = 0; mask < 16; ++mask) {
    for (u32 m = 0; m < 4; ++m) {
      const u8 replace = acc_btSectSetReplaceMain[m * 16 + mask];
      const u8 up = acc_btMainSectFromFillUp[mask * 4 + m];
      const u8 down = acc_btMainSectFromFillDown[mask * 4 + m];
      // With no Main at all there is no bit to land on, so this case is checked apart: the
      // replacement is kNone and the fills stay on m.
      if (mask == 0) {
        EXPECT_EQ(replace, kNone);
        EXPECT_EQ(up, m);
        EXPECT_EQ(down, m);
        continue;
      }
      EXPECT_TRUE(mask >> replace & 1) << mask << " " << m;
      EXPECT_TRUE(mask >> up & 1);
      EXPECT_TRUE(mask >> down & 1);
      // A Main that exists is never replaced by another.
      if (mask >> m & 1) {
        EXPECT_EQ(replace, m);
      }
    }
  }
  // Main C is wanted and A and D exist: A is taken although D is nearer, since the search goes
  // down before it goes up.
  EXPECT_EQ(acc_btSectSetReplaceMain[2 * 16 + 0b1001], 0);  // below first
  EXPECT_EQ(acc_btSectSetReplaceMain[0 * 16 + 0b1100], 2);  // then above
  EXPECT_EQ(acc_btMainSectFromFillUp[0b1111 * 4 + 3], 0);
  // Going down from Main B with only B and C present, A and then D are absent, so the walk wraps
  // round to C.
  EXPECT_EQ(acc_btMainSectFromFillDown[0b0110 * 4 + 1], 2);
  EXPECT_EQ((*acc_ptSectNumChgTmg_Beat[1])[1], kTmgSectEnd);
  EXPECT_EQ((*acc_ptSectNumChgTmg_Beat[1])[5], kTmgRoll);
  EXPECT_EQ((*acc_ptSectNumChgTmg_Beat[1])[0], kTmgBeat);
  EXPECT_EQ((*acc_ptSectNumChgTmg_Beat[9])[0], kTmgMeasure);
}

TEST_F(SectChangeTest, EndingSwitchPlaysTheFillFirstThenTheEndingThenStops) {
  load({"Main A", "Main B", "Fill In BB", "Ending A"});
  acc_VSectChgPanelSw(1);
  ASSERT_EQ(play.bSectNum, 1);
  acc_LPlayStart();
  playTo(3000);
  acc_VSectChgPanelSw(12);
  // The ending is held back and the fill that belongs to Main B is queued in its place.
  EXPECT_EQ(play.bNextSect, 5);
  EXPECT_EQ(playTo(40000), (std::vector<u8>{1, 5, 12}));
  EXPECT_EQ(play.bPlayFlg, 0);
  // Main B, the fill and the ending each last one full measure. Had the fill cut into the first
  // measure at 3000, the total would be shorter.
  EXPECT_EQ(clock_, 3u * 7680u);
}

TEST_F(SectChangeTest, EndingSwitchWithoutTheFillGoesStraightToTheEnding) {
  load({"Main A", "Main B", "Ending A"});
  acc_VSectChgPanelSw(1);
  acc_LPlayStart();
  playTo(3000);
  acc_VSectChgPanelSw(12);
  EXPECT_EQ(playTo(40000), (std::vector<u8>{1, 12}));
  EXPECT_EQ(play.bPlayFlg, 0);
}

TEST_F(SectChangeTest, FillUpFromMainDGoesRoundToMainA) {
  load({"Main A", "Main B", "Main C", "Main D", "Fill In AA"});
  acc_VSectChgPanelSw(3);
  ASSERT_EQ(play.bMainSect, 3);
  acc_VSectChgPanelSw(16);
  // The engine is stopped, so the fill is entered at once, and bMainSect already names the Main
  // that follows it.
  EXPECT_EQ(play.bSectNum, 4);
  EXPECT_EQ(play.bMainSect, 0);

  // Restarted so that the second half does not inherit the section chosen above. Without a fill in
  // the style the switch goes straight to Main A.
  enginetest::startEngine();
  load({"Main A", "Main B", "Main C", "Main D"});
  acc_VSectChgPanelSw(3);
  acc_VSectChgPanelSw(16);
  EXPECT_EQ(play.bSectNum, 0);
}

TEST_F(SectChangeTest, FillSelfAgainBeforeTheFillLimitReturnsToTheMain) {
  load({"Main A", "Fill In AA"});
  acc_LPlayStart();
  playTo(7680 + 100);
  acc_VSectChgPanelSw(17);
  // 1000 ticks into the third measure the fill is still sounding, early enough for the second
  // press to count as a return.
  playTo(2 * 7680 + 1000);
  ASSERT_EQ(play.bSectNum, 4);
  acc_VSectChgPanelSw(17);
  // The way back to Main A is queued and the hold is dropped, so the fill does not go on
  // repeating.
  EXPECT_EQ(play.bNextSect, 0);
  EXPECT_EQ(play.bFillHold, 0);
}

struct TimingCase {
  const char* name;
  bool beatMode;
  u8 target;
  u32 askAt;
  u8 sectionAfter;   // right after the request
  u8 sectionAtLine;  // after the next measure line
};

class RequestTiming : public SectChangeTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(RequestTiming, ChangesAtOnceOrWaits) {
  const TimingCase& c = GetParam();
  load({"Main A", "Main B", "Fill In AA"});
  acc_VSetSectChgTmgMode(c.beatMode ? kOn : 0);
  acc_LPlayStart();
  playTo(c.askAt);
  acc_VSectChgPanelSw(c.target);
  EXPECT_EQ(play.bSectNum, c.sectionAfter);
  // Ten ticks past the line at 7680, so a change that waited for the line has taken place.
  playTo(7680 + 10);
  EXPECT_EQ(play.bSectNum, c.sectionAtLine);
}

// Beats start at 0, 1920, 3840 and 5760. In beat mode a fill asked for at 3000 starts at once, but
// at 7000, in the last beat, it waits for the line. In measure mode a Main is still taken at once
// at 1000, within the first beat, but at 3000 it waits.
INSTANTIATE_TEST_SUITE_P(Cases, RequestTiming,
                         testing::Values(TimingCase{.name = "beatFillRollsAtOnce",
                                                    .beatMode = true,
                                                    .target = 4,
                                                    .askAt = 3000,
                                                    .sectionAfter = 4,
                                                    .sectionAtLine = 4},  // held by its switch
                                         TimingCase{.name = "beatFillLateWaits",
                                                    .beatMode = true,
                                                    .target = 4,
                                                    .askAt = 7000,
                                                    .sectionAfter = 0,
                                                    .sectionAtLine = 4},
                                         TimingCase{.name = "measureMainEarlyAtOnce",
                                                    .beatMode = false,
                                                    .target = 1,
                                                    .askAt = 1000,
                                                    .sectionAfter = 1,
                                                    .sectionAtLine = 1},
                                         TimingCase{.name = "measureMainLaterWaits",
                                                    .beatMode = false,
                                                    .target = 1,
                                                    .askAt = 3000,
                                                    .sectionAfter = 0,
                                                    .sectionAtLine = 1}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SectChangeTest, SectionNumberSevenForAnAbsentMainTakesTheReplacement) {
  load({"Main A", "Main C"});
  // Drops the reservations made by the load, so front() below is the first one of this request.
  hookdouble::recorder().reservations.clear();
  // Code 9 is Main B, and 0x7F in the low byte means switched on. B is absent, and Main A below it
  // is preferred to C above it.
  acc_VSectChgSectNum(9u << 8 | 7u << 16 | 0x7F, 0);  // Main B
  // Stopped, the current section is forgotten, so the target starts afresh at once.
  EXPECT_EQ(play.bMainSect, 0);
  EXPECT_EQ(play.bSectNum, 0);
  EXPECT_EQ(play.bAutoSect, 0);
  ASSERT_FALSE(hookdouble::recorder().reservations.empty());
  EXPECT_EQ(hookdouble::recorder().reservations.front(), (hookdouble::Reservation{kNone, 0}));
}

TEST_F(SectChangeTest, StyleChangeWhileStoppedCompletesAndCopiesTheEffects) {
  load({"Main A"});
  EXPECT_EQ(play.bStyleChgState, kStyleChgNone);
  EXPECT_EQ(accState.acc_bStyLoadStatus, 0);
  // The effect data is the start of the setup block, and the copy must match it byte for byte.
  const u8* setup = acc_setupBlock(acc_playingStyle());
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(std::equal(setup, setup + kEffectDataSize, effectState.acc_sEffectData.begin()));
}

TEST_F(SectChangeTest, NewStyleWithoutThePlayingMainContinuesWithItsReplacement) {
  load({"Main A", "Main B"});
  acc_VSectChgPanelSw(1);
  ASSERT_EQ(play.bMainSect, 1);
  // Ends the change belonging to the first load and announces a new one, so that the next load is
  // handled as a style change with Main B still chosen.
  acc_VStyleChgCancel(0, 0);
  acc_VStyleLoadStart();
  ASSERT_EQ(accState.acc_bStyLoadStatus, 2);
  load({"Main A", "Main C"});
  EXPECT_EQ(play.bMainSect, 0);
  EXPECT_EQ(play.bSectNum, 0);
}

TEST_F(SectChangeTest, MessageWordsReachTheSectionRequests) {
  load({"Main A", "Main B"});
  // The bits from 16 upwards select the request and the lower ones carry its arguments. Request 5
  // puts the section code in bits 8 to 15 and the on value in the low byte.
  acc_VMailJob(4u << 16 | 1, 0, 0);  // panel switch 1
  EXPECT_EQ(play.bSectNum, 1);
  acc_VMailJob(5u << 16 | 8u << 8 | 0x7F, 0, 0);  // section code 8: Main A
  EXPECT_EQ(play.bSectNum, 0);
  acc_VMailJob(12u << 16 | 1, 0, 0);
  EXPECT_EQ(accState.acc_bOTSLinkOnOff, 1);
  acc_VMailJob(0u << 16 | 7, 0, 0);  // a plain style change is announced
  EXPECT_EQ(accState.acc_bStyLoadStatus, 1);
  acc_VMailJob(1u << 16, 0, 0);
  EXPECT_EQ(accState.acc_bStyLoadStatus, 2);
}

TEST_F(SectChangeTest, SwitchPastTheTableOnlyReleasesTheFillHold) {
  load({"Main A", "Fill In AA"});
  play.bFillHold = kOn;
  // The snapshot already has the hold cleared, so the final comparison demands two things at once:
  // the hold is released, and no other field has changed.
  const PlayObject before = [this] {
    PlayObject p = play;
    p.bFillHold = 0;
    return p;
  }();
  acc_VSectChgPanelSw(25);
  EXPECT_EQ(play, before);
}

}  // namespace
