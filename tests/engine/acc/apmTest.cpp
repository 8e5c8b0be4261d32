/*
 * Exercises the message and tempo layer around the engine: start-up and reset, the main message
 * box with its send functions and filters, and the tempo arithmetic. The engine keeps its state in
 * global structs, so the start-up tests copy them, disturb them and compare. A sent message lands
 * in the ring as a header word followed by its payload, and apm_VExecApm later drains it. The
 * tests built on ApmTest begin with a restarted engine, while the pure tempo calculations run
 * without the fixture.
 */
#include "engine/acc/apm.h"

#include "engine/acc/accControl.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/sysServices.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

class ApmTest : public enginetest::EngineTest {};

// Holds value copies of five global state structs. The defaulted comparison covers every member,
// so a new global struct must be added here before a leftover in it can be noticed. SysState and
// StubState are not included and are compared separately where they matter.
struct EngineSnapshot {
  KernelState kernel;
  ApmState apm;
  AccState acc;
  PlayObject play;
  ObjectState objects;
  bool operator==(const EngineSnapshot&) const = default;
};

EngineSnapshot snapshot() {
  return {kernelState, apmState, accState, acc_sPlayObject, objectState};
}

// Runs the same three steps as enginetest::startEngine but without the module reset before them,
// which shows what start-up clears by itself.
void runStartUp() {
  initMyKernel();
  initMyItron();
  initMyQuenta4();
}

// Guards leftovers of a session leaking into the next one: queued words, flags,
// filter, play state, chord and part settings.
TEST_F(ApmTest, StartUpTwiceLeavesTheStateOfStartUpOnce) {
  runStartUp();
  const EngineSnapshot once = snapshot();
  // Disturb what a session changes.
  apm_LSendMsg8(13, 0x01020304, 5);
  kernel_intfc_set_flg_p_tr(9, 0xFF);
  apmState.filter = apm_BMsgFilterKind22;
  acc_LPlayStart();
  acc_LPlaySequence();
  acc_VChgChord(2, 1, 2, 1);
  acc_VPartCtrl(17u << 16 | 10u << 8);
  acc_VChgBeatGroove(3);
  runStartUp();
  EXPECT_EQ(snapshot(), once);
  // Repeats start-up with nothing disturbed in between, so a step that adds to its earlier result
  // instead of setting it would show here.
  runStartUp();
  EXPECT_EQ(snapshot(), once);
}

// The metronome voice and volume used to survive into the next session, since the
// start-up sequence alone never cleared them.
TEST_F(ApmTest, EngineResetThenStartUpForgetsEverySessionSetting) {
  // The reference is the state left by the fixture's startEngine. The same function runs again
  // further down, so both sides have gone through reset and start-up.
  const EngineSnapshot fresh = snapshot();
  const SysState freshSys = sysState;
  const StubState freshStub = stubState;
  apmState.apm_bMetroVoice = 1;
  apmState.apm_bMetroVolume = 90;
  stubState.loadedOtsBits = 0x0F;
  sysState.sys_OHPStatus = 1;
  sys_VVerifyFunc = nullptr;
  acc_LPlayStart();
  acc_VChgChord(2, 1, 2, 1);
  enginetest::startEngine();
  EXPECT_EQ(snapshot(), fresh);
  EXPECT_EQ(sysState, freshSys);
  EXPECT_EQ(stubState, freshStub);
  // The hook pointer belongs to none of the compared structs, so it needs a check of its own.
  EXPECT_EQ(sys_VVerifyFunc, sys_VVerifyDefault);
}

TEST_F(ApmTest, StartUpBuildsTheMainBoxEmptyWithFourWordPayloads) {
  const MsgBox& box = apmState.mainBox;
  EXPECT_EQ(box.id, kMainBoxId);
  EXPECT_EQ(box.size, kMainRingSize);
  EXPECT_EQ(box.maxPayload, 4u);
  EXPECT_EQ(box.count(box), 0u);
  EXPECT_EQ(box.handle, apm_VMsgHandle);
  EXPECT_EQ(box.batchEnd, apm_VMsgYield);
  EXPECT_EQ(apmState.filter, apm_BMsgFilterNormal);
  // The power-on job's lists use a format the funnel refuses.
  EXPECT_TRUE(hookdouble::recorder().channelMessages.empty());
  EXPECT_TRUE(hookdouble::recorder().parameterChanges.empty());
}

TEST_F(ApmTest, MainBoxRefusesFivePayloadWords) {
  // The header carries the target number in its top byte and the payload word count from bit 8
  // upwards. Five words exceed the box's limit of four, and the refusal must leave the ring
  // untouched.
  const u32 message[6] = {13u << 24 | 5u << 8, 1, 2, 3, 4, 5};
  EXPECT_EQ(apm_LSendMsgApm(message), kMsgBoxTooLong);
  EXPECT_EQ(apmState.mainBox.count(apmState.mainBox), 0u);
}

TEST_F(ApmTest, MainBoxRefusesAnyMessageOnceFull) {
  // Each of the 1021 messages takes a header and one word, 2042 in all; the next one adds 1 + 4 =
  // 5 and brings the count to 2047. After that neither two nor three more words fit, and a refused
  // message must not be stored in part.
  for (u32 i = 0; i < 1021; ++i) ASSERT_EQ(apm_LSendMsg4(19, 0x05010000), 0u);
  ASSERT_EQ(apm_LSendMsg16(13, 1, 2, 3, 4), 0u);
  ASSERT_EQ(msg_LMsgBoxCount(apmState.mainBox), 2047u);  // one slot always stays free
  EXPECT_EQ(apm_LSendMsg4(19, 0x05010000), kMsgBoxFull);
  EXPECT_EQ(apm_LSendMsg8(13, 1, 2), kMsgBoxFull);
  EXPECT_EQ(msg_LMsgBoxCount(apmState.mainBox), 2047u);
  // A message without payload stores nothing and so still passes.
  const u32 empty[1] = {13u << 24};
  EXPECT_EQ(apm_LSendMsgApm(empty), 0u);
}

struct SendRefusal {
  const char* name;
  // A plain function pointer, so captureless lambdas can bring senders with different argument
  // counts to one shape. The tested word is the first payload word.
  u32 (*send)(u32 word);
  u32 word;
};

class ApmSendRefusalTest : public ApmTest, public ::testing::WithParamInterface<SendRefusal> {};

TEST_P(ApmSendRefusalTest, RefusedWordReturnsZeroAndQueuesNothing) {
  // Zero is also what an accepted send returns, so this value alone proves nothing; the empty box
  // is what shows the refusal.
  EXPECT_EQ(GetParam().send(GetParam().word), 0u);
  EXPECT_EQ(msg_LMsgBoxCount(apmState.mainBox), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ApmSendRefusalTest,
    ::testing::Values(
        SendRefusal{"msg4_nibble1", [](u32 w) { return apm_LSendMsg4(19, w); }, 0x10000000},
        SendRefusal{"msg4_nibble2", [](u32 w) { return apm_LSendMsg4(19, w); }, 0x2FFFFFFF},
        SendRefusal{"msg8_high", [](u32 w) { return apm_LSendMsg8(13, w, 0); }, 0x10000000},
        SendRefusal{"msg16_high", [](u32 w) { return apm_LSendMsg16(13, w, 0, 0, 0); },
                    0xF0000000}),
    [](const auto& info) { return std::string(info.param.name); });

// The first word 0x0FFFFFFF is the largest with a clear top nibble and is still accepted. The
// messages take 2 + 3 = 5 ring words, so the second header sits at index 2.
TEST_F(ApmTest, AcceptedSendsQueueHeaderAndWords) {
  EXPECT_EQ(apm_LSendMsg4(19, 0x05010000), 0u);
  EXPECT_EQ(apm_LSendMsg8(13, 0x0FFFFFFF, 7), 0u);
  EXPECT_EQ(msg_LMsgBoxCount(apmState.mainBox), 5u);
  EXPECT_EQ(apmState.ring[0], 19u << 24 | 1u << 8);
  EXPECT_EQ(apmState.ring[1], 0x05010000u);
  EXPECT_EQ(apmState.ring[2], 13u << 24 | 2u << 8);
}

TEST_F(ApmTest, ImmediateMessagesOfOtherModulesHaveNoEffect) {
  const EngineSnapshot before = snapshot();
  for (u32 word : {0x160000u, 0x1F0000u, 0x380000u, 0x09230000u, 0x0005C019u, 0x05400000u}) {
    apm_VSendMsg(word, 0xFFFFFFFF);
  }
  // The snapshot contains the ring and the box, so equality also shows that nothing was queued.
  EXPECT_EQ(snapshot(), before);
}

// The filters are called directly, whichever one is installed. A word with a clear top nibble
// gives 0 in the normal filter, and 0x25010000 gives its top nibble in place, 0x20. 0xFF010000
// installs the kind 22 filter and leaves it there when repeated, and 0xFF020000 restores the
// normal one; these system words return 255 themselves.
TEST_F(ApmTest, SystemWordSwitchesFiltersAndBack) {
  EXPECT_EQ(apm_BMsgFilterNormal(0x05010000, 0), 0);
  EXPECT_EQ(apm_BMsgFilterNormal(0x25010000, 0), 0x20);
  EXPECT_EQ(apm_BMsgFilterNormal(0xFF010000, 0), 255);
  EXPECT_EQ(apmState.filter, apm_BMsgFilterKind22);
  EXPECT_EQ(apm_BMsgFilterKind22(0x05010000, 19), 255);
  EXPECT_EQ(apm_BMsgFilterKind22(0x05010000, 22), 0);
  EXPECT_EQ(apm_BMsgFilterKind22(0xFF010000, 0), 255);
  EXPECT_EQ(apmState.filter, apm_BMsgFilterKind22);
  EXPECT_EQ(apm_BMsgFilterKind22(0xFF020000, 0), 255);
  EXPECT_EQ(apmState.filter, apm_BMsgFilterNormal);
}

TEST_F(ApmTest, ExecRunsQueuedMessagesThroughTheFilter) {
  apm_LSendMsg4(19, 0x05010000);
  apm_VExecApm();
  EXPECT_EQ(msg_LMsgBoxCount(apmState.mainBox), 0u);
}

struct DisplayTempoCase {
  u32 us;
  u16 display;
};

class ApmDispTempoTest : public ::testing::TestWithParam<DisplayTempoCase> {};

TEST_P(ApmDispTempoTest, DisplayTempo) {
  EXPECT_EQ(apm_HGetDispTempo(GetParam().us), GetParam().display);
}

// The figure is 60000000 divided by the microseconds per quarter, so 600000 gives 100. The result
// stays within 5 and 500: 100000 would give 600 and shows 500, while 13000000 would fall below 5.
// Zero cannot be divided by and shows 120.
INSTANTIATE_TEST_SUITE_P(Figures, ApmDispTempoTest,
                         ::testing::Values(DisplayTempoCase{0, 120}, DisplayTempoCase{100000, 500},
                                           DisplayTempoCase{13000000, 5},
                                           DisplayTempoCase{500000, 120},
                                           DisplayTempoCase{12000000, 5},
                                           DisplayTempoCase{119881, 500},
                                           DisplayTempoCase{600000, 100}));

struct AbsTempoCase {
  // The factor is 16.16 fixed point, so 0x10000 leaves the tempo unchanged and 0x8000 halves the
  // microseconds. Results are held between 120000 and 12000000: half of 100000 is 50000 and rises
  // to the lower bound, as does a factor of 0.
  u32 us, factor, expected;
};

class ApmAbsTempoTest : public ::testing::TestWithParam<AbsTempoCase> {};

// Fault guarded: the 16.16 product overflowed 32 bits and wrapped to a small tempo.
TEST_P(ApmAbsTempoTest, AppliesTheFactorAndClamps) {
  EXPECT_EQ(apm_LGetAbsTempo(GetParam().us, GetParam().factor), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ApmAbsTempoTest,
    ::testing::Values(AbsTempoCase{500000, 0x10000, 500000}, AbsTempoCase{500000, 0x8000, 250000},
                      AbsTempoCase{500000, 0x20000, 1000000}, AbsTempoCase{100000, 0x8000, 120000},
                      AbsTempoCase{12000000, 0x20000, 12000000},
                      // 10000000 x 0x30000 needs 36 bits; the wrapped 32-bit product was small.
                      AbsTempoCase{10000000, 0x30000, 12000000}, AbsTempoCase{500000, 0, 120000}));

// The result is the second tempo over the first: 500000 / 400000 = 1.25, or 0x14000. Fractions are
// cut off, so 65536 / 3 becomes 21845, or 0x5555. A first tempo of 0 yields the neutral 0x10000
// instead of a division.
TEST(ApmRelTempo, RatioInSixteenDotSixteen) {
  EXPECT_EQ(apm_LGetRelTempo(500000, 250000), 0x8000u);
  EXPECT_EQ(apm_LGetRelTempo(500000, 500000), 0x10000u);
  EXPECT_EQ(apm_LGetRelTempo(0, 250000), 0x10000u);
  EXPECT_EQ(apm_LGetRelTempo(250000, 500000), 0x20000u);
  EXPECT_EQ(apm_LGetRelTempo(3, 1), 0x5555u);
  EXPECT_EQ(apm_LGetRelTempo(400000, 500000), 0x14000u);
}

// This test loads no style, so the values are those present after start-up; 500000 microseconds
// per quarter and 120 beats per minute describe the same tempo.
TEST_F(ApmTest, PresetTempoFollowsThePlayingStyle) {
  EXPECT_EQ(apm_LGetAcmpPstTmp(), 500000u);
  EXPECT_EQ(apm_HGetAbsoluteTmp(), 120);
  EXPECT_EQ(apm_LGetAcmpMeter(), 0x04040120u);
  EXPECT_EQ(apm_LGetRunModule(), 127u);
  EXPECT_EQ(apm_BChgVelAfterPrtmKeyOn(8, 60, 99), 99);
}

}  // namespace
