/*
 * Drives the play clock of the accompaniment, the single acc_sPlayObject, and checks its position
 * counters, section changes and timing points. A cycle of the clock handles what is due at the
 * current position, asks the play sequence for the distance to the nearest coming event, and moves
 * the counters on by that distance, either straight or bent by groove templates. The order
 * matters, because the timing check acts on exact positions such as the fill limit or the measure
 * line. The tests set fields of the play object directly and then run one part of the cycle or all
 * of it.
 */
#include "engine/acc/accPlayObject.h"

#include <string>

#include "engine/acc/accControl.h"
#include "engine/acc/accTrackChord.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

class PlayObjectTest : public enginetest::EngineTest {
 protected:
  PlayObject& play = acc_sPlayObject;
};

TEST(PlayObjectTables, RetriggerDeltaTimeReachesTheNextGridPoint) {
  // The grid points in a half beat of 960 ticks are 320, 480, 640 and the end, and an entry holds
  // the distance to the next one: 1 + 319 = 320 and 470 + 10 = 480.
  EXPECT_EQ(acc_ltRetriggerDeltaTime[1], 319u);
  EXPECT_EQ(acc_ltRetriggerDeltaTime[470], 10u);
  EXPECT_EQ(acc_ltRetriggerDeltaTime[479], 1u);
  EXPECT_EQ(acc_ltRetriggerDeltaTime[950], 10u);
  for (u32 p : {0u, 320u, 480u, 640u}) EXPECT_EQ(acc_ltRetriggerDeltaTime[p], 0u) << p;
  // Invariant: every non-grid position lands exactly on a grid point.
  for (u32 p = 0; p < kRetriggerGridLen; ++p) {
    const u32 target = p + acc_ltRetriggerDeltaTime[p];
    // The zero case is needed for position 0, whose target 0 is not among the listed grid points.
    EXPECT_TRUE(target == 320 || target == 480 || target == 640 || target == 960 ||
                acc_ltRetriggerDeltaTime[p] == 0)
        << p;
  }
}

TEST(PlayObjectTables, GrooveTemplatesFollowTheirRules) {
  for (s32 n = 1; n <= 5; ++n) {
    const BeatGroove& t = acc_stBeatGroove[static_cast<u32>(n)];
    for (u32 slot = 0; slot < 12; ++slot) {
      // Entries 0 to 11 can be read as an offset per twelfth of a beat and entries 12 to 23 as a
      // slope per 1920 ticks. The halves then meet: at tick 960 the first gives 960 * 160n / 1920
      // = 80n and the second 160n - 80n = 80n, and at 1920 the shift is back to 0.
      EXPECT_EQ(t[slot], slot < 6 ? 0 : 160 * n);
      EXPECT_EQ(t[12 + slot], slot < 6 ? 160 * n : -160 * n);
    }
  }
  EXPECT_EQ(acc_stBeatGroove[20][4], 1120);
  EXPECT_EQ(acc_stBeatGroove[20][12 + 8], 480);
  EXPECT_EQ(acc_stBeatGroove[0], BeatGroove{});
  EXPECT_EQ(acc_stBeatGroove[53], acc_stBeatGroove[0]);
  EXPECT_EQ(acc_stMeasGroove[0], (MeasGroove{1920}));
  EXPECT_EQ(acc_stMeasGroove[1], (MeasGroove{3840, 0, -80, 80, -160, 160, -40, 40, -40, 40, -40}));
  EXPECT_EQ(acc_stMeasGroove[24],
            (MeasGroove{9600, 0, 240, -240, 480, 0, 120, -120, 120, -120, 0}));
  EXPECT_EQ(acc_stMeasGroove[12], acc_stMeasGroove[0]);
}

TEST_F(PlayObjectTest, InitialRecord) {
  EXPECT_EQ(play.lMeasLen, 7680u);
  // The fill limit lies half a beat, 960 ticks, before the measure line.
  EXPECT_EQ(play.lFillLimit, 6720u);
  EXPECT_EQ(play.lDspSetTime, 6719u);
  EXPECT_EQ(play.bAutoSect, kOn);
  EXPECT_EQ(play.bSectChgTmg, 'T');
  EXPECT_EQ(play.bStyleChgState, 'O');
  EXPECT_EQ(play.psReadObjA[0], &objectState.readers[0]);
  // Row A takes readers 0 to 16 and row B the 17 after them, so the last of row B is reader 33.
  EXPECT_EQ(play.psReadObjB[16], &objectState.readers[33]);
  EXPECT_EQ(play.pfnDeltaTime, acc_LGrooveDeltaTime);
}

TEST_F(PlayObjectTest, RetriggerCandidates) {
  acc_VPlayObjSetTime(play, 1);
  EXPECT_EQ(acc_LPlayObjPlaySequence(play), 319u);
  acc_VPlayObjSetTime(play, 479);
  EXPECT_EQ(acc_LPlayObjPlaySequence(play), 1u);
  // On a grid point the candidate is 160, and a pending retrigger fires once.
  acc_VPlayObjSetTime(play, 320);
  play.bRetrigReq = kOn;
  objectState.tracks[3].retrigPending = kOn;
  // On a grid point the table holds 0, which as a step would never move the clock on, so 160 takes
  // its place.
  EXPECT_EQ(acc_LPlayObjPlaySequence(play), 160u);
  EXPECT_EQ(play.bRetrigReq, 0);
  EXPECT_EQ(objectState.tracks[3].retrigPending, 0);
}

TEST_F(PlayObjectTest, StraightGrooveReturnsTheStepAndClosesTheMeasure) {
  // Seven steps of 1000 leave 680 ticks to the line, so the next call closes the measure exactly.
  for (u32 step = 0; step < 7; ++step) EXPECT_EQ(acc_LGrooveDeltaTime(play, 1000), 1000u);
  // 7000 -> 7680 ends the measure: the rest of it, and the grooved position goes to 0.
  EXPECT_EQ(acc_LGrooveDeltaTime(play, 680), 680u);
  EXPECT_EQ(play.lGrooveTime, 0u);
  // Only the grooved position starts over here; the straight measure time stays at its full length
  // until the timing check handles the line.
  EXPECT_EQ(play.lMeasTime, 7680u);
}

TEST_F(PlayObjectTest, SwingTemplateDelaysTheSecondHalf) {
  acc_VChgBeatGroove(1);
  EXPECT_EQ(acc_LGrooveDeltaTime(play, 480), 520u);  // 480 + 480 * 160 / 1920
  EXPECT_EQ(play.lGrooveTime, 520u);
}

TEST_F(PlayObjectTest, GroovedPositionNeverRunsBackwards) {
  acc_VChgBeatGroove(20);
  acc_VChgMeasGroove(24);
  u32 grooved = 0;
  for (u32 step = 0; step < 7680 / 40; ++step) {
    grooved += acc_LGrooveDeltaTime(play, 40);
    EXPECT_LE(play.lGrooveTime, play.lMeasLen);
  }
  // The templates shift events inside the measure, but the 192 bent steps still add up to its 7680
  // ticks, so grooved and straight time agree again at the line.
  EXPECT_EQ(grooved, 7680u);
}

// Fault guarded: groove numbers were not checked and read past the template tables.
TEST_F(PlayObjectTest, GrooveNumbersOutsideTheTablesAreIgnored) {
  acc_VChgBeatGroove(3);
  acc_VChgMeasGroove(1);
  // The last valid numbers are 53 for the beat and 24 for the measure. A refused number must leave
  // both the stored number and the pointer alone, or the two would no longer match.
  acc_VChgBeatGroove(54);
  acc_VChgMeasGroove(25);
  acc_VChgBeatGroove(0xFFFF);
  EXPECT_EQ(play.hBeatGrooveNum, 3);
  EXPECT_EQ(play.psBeatGroove, &acc_stBeatGroove[3]);
  EXPECT_EQ(play.hMeasGrooveNum, 1);
  EXPECT_EQ(play.psMeasGroove, &acc_stMeasGroove[1]);
  // The lower-level setters answer a refused number with null, so a caller has to test the result
  // before using it.
  EXPECT_EQ(acc_VPlayObjSetBeatGroove(play, 54), nullptr);
  EXPECT_EQ(acc_VPlayObjSetMeasGroove(play, 24), &acc_stMeasGroove[24]);
}

TEST_F(PlayObjectTest, SetTimeWrapsBySectionLength) {
  play.bSectMeasNum = 2;
  // Two measures make 15360 ticks, so 20000 wraps to 4640. The result is the count of whole half
  // beats up to there, 4, and the beat and half-beat remainders are both 800.
  EXPECT_EQ(acc_VPlayObjSetTime(play, 20000), 4640u / 960u);
  EXPECT_EQ(play.lPlayTime, 4640u);
  EXPECT_EQ(play.lMeasTime, 4640u);
  EXPECT_EQ(play.lBeatTime, 4640u % 1920u);
  EXPECT_EQ(play.lHalfBeatTime, 4640u % 960u);
  EXPECT_EQ(play.bCountdownMeas, 2);
}

TEST_F(PlayObjectTest, TempoSchedulesTheEffectChange) {
  acc_VPlayObjChgTempo(play, 120);
  // At tempo 120 the lead is 38 ticks before the measure line, and the set point comes one tick
  // before the play point.
  EXPECT_EQ(play.lDspPlayTime, 7642u);
  EXPECT_EQ(play.lDspSetTime, 7641u);
  EXPECT_EQ(play.bDspChgState, 3);
  // A lead longer than the measure is held to one tick short of it.
  acc_VPlayObjChgMeter(play, 1, 5);
  acc_VPlayObjChgTempo(play, 60000);
  // The measure is 240 ticks long here, so the lead is held to 239. That leaves play point 1 and
  // room for the set point at 0.
  EXPECT_EQ(play.lDspPlayTime, 1u);
}

// The meter is given as beats and a power of two: a beat is 7680 >> power, and the fill limit is
// the measure length less half a beat. For 6 beats with power 3 that is 960 per beat, 5760 in the
// measure and 5760 - 480 = 5280.
struct MeterCase {
  u32 beats, power, measLen, beatLen, halfBeat, fillLimit;
};

class PlayObjectMeterTest : public PlayObjectTest,
                            public ::testing::WithParamInterface<MeterCase> {};

TEST_P(PlayObjectMeterTest, MeterLengths) {
  const MeterCase& c = GetParam();
  acc_VPlayObjChgMeter(play, c.beats, c.power);
  EXPECT_EQ(play.lMeasLen, c.measLen);
  EXPECT_EQ(play.lBeatLen, c.beatLen);
  EXPECT_EQ(play.lHalfBeatLen, c.halfBeat);
  EXPECT_EQ(play.lFillLimit, c.fillLimit);
}

INSTANTIATE_TEST_SUITE_P(Meters, PlayObjectMeterTest,
                         ::testing::Values(MeterCase{4, 2, 7680, 1920, 960, 6720},
                                           MeterCase{3, 2, 5760, 1920, 960, 4800},
                                           MeterCase{6, 3, 5760, 960, 480, 5280},
                                           MeterCase{1, 5, 240, 240, 120, 120}));

// Guards division by zero in every later step: a meter without length is ignored.
TEST_F(PlayObjectTest, MeterWithoutLengthIsIgnored) {
  acc_VPlayObjChgMeter(play, 0, 2);
  // Power 5 is the highest that the meter cases above accept; 6 and 31 leave the old lengths in
  // place.
  acc_VPlayObjChgMeter(play, 4, 6);
  acc_VPlayObjChgMeter(play, 4, 31);
  EXPECT_EQ(play.lMeasLen, 7680u);
  EXPECT_EQ(play.lBeatLen, 1920u);
}

// Slot calls recorded by kind: 's' set effect, 'm' insertion mute, 'p' play effect,
// 'a' send all effect data.
std::string slotCalls;

// The recorders ignore their data and only append a letter, so the shared string shows both how
// often and in which order the slots were called.
void recordSet(const u8*) {
  slotCalls += 's';
}
void recordMute(const u8*) {
  slotCalls += 'm';
}
void recordPlay(const u8*) {
  slotCalls += 'p';
}
void recordAll(const u8*) {
  slotCalls += 'a';
}

class PlayObjectTimingTest : public PlayObjectTest {
 protected:
  void SetUp() override {
    // The base setup goes first so that the recorders are the functions in place when a test
    // starts.
    PlayObjectTest::SetUp();
    slotCalls.clear();
    play.pfnSetDspPrm = recordSet;
    play.pfnSetMuteInsPart = recordMute;
    play.pfnPlayDspPrm = recordPlay;
    play.pfnSendDspSysExAll = recordAll;
  }

  // Runs the timing points and advances straight time, as the play loop does.
  void runTo(u32 position) {
    // A step can carry the clock past a position that is not a step point, so the tests choose
    // positions the clock really stops on when they compare it exactly.
    while (play.lPlayTime < position) {
      acc_VPlayObjChkTiming(play);
      const u32 step = acc_LPlayObjPlaySequence(play);
      acc_LNormalDeltaTime(play, step);
    }
    // The loop ends as soon as the position is reached, before its events are handled, so this
    // last check is what makes them happen.
    acc_VPlayObjChkTiming(play);
  }
};

TEST_F(PlayObjectTimingTest, ScheduledEffectChangeSetsThenPlaysAtItsPositions) {
  // With four measures the section end lies at 30720, well beyond the last position of this test.
  play.bSectMeasNum = 4;
  acc_VPlayObjChgTempo(play, 120);
  runTo(7641);
  EXPECT_EQ(play.lPlayTime, 7641u);  // the change points are candidates of the step
  EXPECT_EQ(slotCalls, "sm");
  // The state counts down from 3: it is 2 once the effect is set and 1 once it is played. The run
  // over the next measure then shows that neither happens twice.
  EXPECT_EQ(play.bDspChgState, 2);
  runTo(7642);
  EXPECT_EQ(slotCalls, "smp");
  EXPECT_EQ(play.bDspChgState, 1);
  runTo(2 * 7680);
  EXPECT_EQ(slotCalls, "smp");
}

TEST_F(PlayObjectTimingTest, WaitingStyleChangeStartsAtTheFillLimitAndCompletesAtTheLine) {
  play.bSectMeasNum = 4;
  play.bStyleChgState = kStyleChgLast;
  runTo(6400);  // the last step point before the fill limit
  EXPECT_EQ(slotCalls, "");
  runTo(6720);
  EXPECT_EQ(slotCalls, "a");
  // The effect data goes out half a beat before the line, and the state moves on so that it is
  // sent only once; the line itself then finishes the change.
  EXPECT_EQ(play.bStyleChgState, kStyleChgMeasure);
  runTo(7680);
  EXPECT_EQ(play.bStyleChgState, kStyleChgNone);
}

TEST_F(PlayObjectTimingTest, BeatTimingChangesSectionAtTheNextBeat) {
  accState.acc_bSectChgTimingMode = kOn;
  play.bSectMeasNum = 4;
  play.bSectChgTmg = kTmgBeat;
  play.bNextSect = 1;
  runTo(1000);
  EXPECT_EQ(play.bSectNum, 0);
  runTo(1920);
  EXPECT_EQ(play.bSectNum, 1);
  EXPECT_EQ(play.lPlayTime, 1920u);  // the new section goes on from the measure position
  // The beat timing is used up by the change, and later changes wait for the section end again.
  EXPECT_EQ(play.bSectChgTmg, kTmgSectEnd);
}

TEST_F(PlayObjectTimingTest, MeasureTimingChangesSectionAtTheMeasureLine) {
  play.bSectMeasNum = 4;
  play.bSectChgTmg = kTmgMeasure;
  play.bNextSect = 2;
  runTo(7360);  // the last step point before the line
  EXPECT_EQ(play.bSectNum, 0);
  runTo(7680);
  EXPECT_EQ(play.bSectNum, 2);
}

TEST_F(PlayObjectTest, RepeatModeKeepsTheCurrentSectionAtItsEnd) {
  // With bAutoSect off, the section end ignores the requested section unless it is an intro or
  // ending, as 12 is below.
  play.bAutoSect = 0;
  play.bSectNum = 1;
  play.bNextSect = 5;  // a fill is not an intro or ending: the main repeats
  acc_VPlayObjFoundSectEnd(play);
  EXPECT_EQ(play.bSectNum, 1);
  play.bNextSect = 12;
  acc_VPlayObjFoundSectEnd(play);
  EXPECT_EQ(play.bSectNum, 12);
}

TEST_F(PlayObjectTest, FillHoldReplaysTheRunningFill) {
  // Section 4 is a running fill, and the hold makes it start again although section 0 is waiting.
  play.bFillHold = kOn;
  play.bSectNum = 4;
  play.bNextSect = 0;
  acc_VPlayObjFoundSectEnd(play);
  EXPECT_EQ(play.bSectNum, 4);
}

// A reader that returns 0 reports that its data has ended.
u32 endingReader(ReadObject&) {
  return 0;
}

TEST_F(PlayObjectTest, SectionDataEndingMidMeasureEndsAtTheMeasureLine) {
  ReadObject& first = objectState.readers[0];
  static const u8 kAnySequence = 0;
  // The cursor only has to be non-null to make the reader count as active; endingReader never
  // looks at the byte.
  first.cursor = &kAnySequence;
  first.read = endingReader;
  acc_VPlayObjSetTime(play, 3000);
  first.lDueTime = 3000;
  EXPECT_EQ(acc_LPlayObjPlaySequence(play), 200u);  // the retrigger grid still wins
  // A reader of row A that runs out is due again at the measure line, 7680 - 3000 = 4680 ticks on,
  // so the section still ends on a whole measure.
  EXPECT_EQ(first.lDueTime, 3000u + 4680u);
}

TEST_F(PlayObjectTest, FinishedRowBReaderNeverWins) {
  ReadObject& fill = objectState.readers[17];
  static const u8 kAnySequence = 0;
  fill.cursor = &kAnySequence;
  fill.read = endingReader;
  objectState.readers[0].cursor = nullptr;
  acc_VPlayObjSetTime(play, 1);
  fill.lDueTime = 1;
  EXPECT_EQ(acc_LPlayObjPlaySequence(play), 319u);
  // Unlike row A, a row B reader is marked finished and no longer limits the step, which leaves
  // the 319 ticks to the retrigger grid.
  EXPECT_EQ(fill.lDueTime, kFinished);
}

TEST_F(PlayObjectTest, NextSectionNoneStopsAtTheSectionEnd) {
  play.bPlayFlg = kOn;
  play.bNextSect = kNoSection;
  acc_VPlayObjFoundSectEnd(play);
  EXPECT_EQ(play.bPlayFlg, 0);
  EXPECT_EQ(hookdouble::recorder().playStops.size(), 1u);
}

TEST_F(PlayObjectTest, MeasureLineStartsARequestedBreak) {
  play.bBreakReq = kOn;
  const enginetest::CtabBytes record = enginetest::ctabRecord({});
  enginetest::bindTrack(3, record);
  acc_VTrkObjAllTrkOn();
  // Some track has to be on at this point, otherwise the zero at the end would not show that the
  // break turned it off.
  ASSERT_NE(acc_LTrkObjGetOnTrk(), 0u);
  acc_LNormalDeltaTime(play, 7680);
  // One jump of 7680 ticks is not how the play loop reaches the line, so the half-beat counter is
  // set to its full length by hand for the timing check.
  play.lHalfBeatTime = play.lHalfBeatLen;
  acc_VPlayObjChkTiming(play);
  EXPECT_EQ(play.bBreakOn, kOn);
  EXPECT_EQ(play.bBreakReq, 0);
  EXPECT_EQ(play.lMeasTime, 0u);
  EXPECT_EQ(acc_LTrkObjGetOnTrk(), 0u);
}

}  // namespace
