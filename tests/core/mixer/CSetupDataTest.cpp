#include "core/mixer/CSetupData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/mixer/setupSongFeeder.h"

// The fixture song setup_song.mid (one track, division 480) records, in order:
//   tempo 400000, then a tempo of three zero bytes;
//   ch 0: CC7 90, CC10 30, CC11 100, CC91 20, CC93 10, CC94 50 (variation still an
//         insertion effect), CC71 80, CC1 5, RPN 0/0 data 12, CC38 5, NRPN 1/32 data 70,
//         bank 0/3 program 5;
//   ch 1: pitch bend 8292, RPN 0/1 data 70, NRPN 1/8 data 40, CC0 8 (no program);
//   ch 2: bank 127/0 program 0, NRPN 23/36 data 80, NRPN 20/38 data 90;
//   ch 9: program 25, NRPN 26/36 data 100;
//   ch 3: NRPN 23/36 data 80 on a normal part;
//   TQ: reverb type 1/0, reverb return 70, variation connection 1 (system), then CC94
//       50 on ch 0, part 3 volume 77, dry level 33 at mid 19 (part 3), insertion 2
//       type 5/1 and part 5, drum setup 1 note 40 level 33, Cantilo part 6, and four
//       malformed messages with a byte above 127.

namespace {

using setup_test::feedSong;

constexpr char kSetupSong[] = "setup_song.mid";

class SongSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    feedSong(kSetupSong, song);
    feedSong(kSetupSong, sent);
  }
  CSetupData song{true};   // the conversion's state: TQ-on defaults
  CSetupData sent{false};  // a state without defaults
};

struct SetupCtrlCase {
  const char* name;
  u8 ch;
  u8 ctrl;
  u8 sent;
  u8 effective;
};

class SongCtrlTest : public SongSetupTest, public ::testing::WithParamInterface<SetupCtrlCase> {};

TEST_P(SongCtrlTest, SentAndEffectiveValues) {
  const SetupCtrlCase& c = GetParam();
  EXPECT_EQ(song.getSentValueCtrl(c.ch, c.ctrl), c.sent);
  EXPECT_EQ(song.getEffectiveValueCtrl(c.ch, c.ctrl), c.effective);
  // Without defaults the effective value is what was recorded; the sent state saw
  // every message too, but its unrecorded fields start unset.
  const u8 withoutDefault = sent.getSentValueCtrl(c.ch, c.ctrl);
  EXPECT_EQ(sent.getEffectiveValueCtrl(c.ch, c.ctrl), withoutDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, SongCtrlTest,
    ::testing::Values(
        SetupCtrlCase{.name = "volume", .ch = 0, .ctrl = 7, .sent = 90, .effective = 90},
        SetupCtrlCase{.name = "pan", .ch = 0, .ctrl = 10, .sent = 30, .effective = 30},
        SetupCtrlCase{.name = "modulation", .ch = 0, .ctrl = 1, .sent = 5, .effective = 5},
        SetupCtrlCase{.name = "harmonic", .ch = 0, .ctrl = 71, .sent = 80, .effective = 80},
        // The variation send is taken only after the connection became system.
        SetupCtrlCase{
            .name = "varSendAfterConnect", .ch = 0, .ctrl = 94, .sent = 50, .effective = 50},
        SetupCtrlCase{
            .name = "varSendUnsetByConnect", .ch = 1, .ctrl = 94, .sent = 255, .effective = 0},
        // NRPN 1/32 writes the brightness controller's field.
        SetupCtrlCase{.name = "brightnessByNrpn", .ch = 0, .ctrl = 74, .sent = 70, .effective = 70},
        // Data entry answers the selected NRPN 1/32, which has no sent value.
        SetupCtrlCase{
            .name = "dataEntryNrpn1_32", .ch = 0, .ctrl = 6, .sent = 255, .effective = 64},
        SetupCtrlCase{.name = "dataEntryNrpn1_8", .ch = 1, .ctrl = 6, .sent = 40, .effective = 40},
        SetupCtrlCase{.name = "nrpnMsbSelected", .ch = 0, .ctrl = 99, .sent = 1, .effective = 1},
        SetupCtrlCase{
            .name = "rpnClearedByNrpn", .ch = 0, .ctrl = 101, .sent = 127, .effective = 127},
        SetupCtrlCase{.name = "bankMsbPending", .ch = 1, .ctrl = 0, .sent = 8, .effective = 8},
        SetupCtrlCase{.name = "bankLsbPending", .ch = 0, .ctrl = 32, .sent = 3, .effective = 3},
        SetupCtrlCase{.name = "drumBankMsb", .ch = 9, .ctrl = 0, .sent = 127, .effective = 127},
        // CC 38 is recorded nowhere, CC 64 is not kept by this state.
        SetupCtrlCase{.name = "dataEntryLsb", .ch = 0, .ctrl = 38, .sent = 255, .effective = 0},
        SetupCtrlCase{.name = "sustain", .ch = 0, .ctrl = 64, .sent = 255, .effective = 0},
        // A multi-part message wrote part 3's volume.
        SetupCtrlCase{.name = "multiPartVolume", .ch = 3, .ctrl = 7, .sent = 77, .effective = 77},
        SetupCtrlCase{
            .name = "channelOutOfRange", .ch = 16, .ctrl = 7, .sent = 255, .effective = 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongSetupTest, RegisteredAndNonRegisteredParameters) {
  EXPECT_EQ(song.getSentValueRpn(0, 0, 0), 12);
  EXPECT_EQ(song.getSentValueRpn(1, 0, 1), 70);
  EXPECT_EQ(song.getSentValueRpn(1, 0, 2), 64);
  EXPECT_EQ(song.getEffectiveValueRpn(1, 0, 5), 255);
  EXPECT_EQ(song.getSentValueNrpn(1, 1, 8), 40);
  // NRPN 1/32 is recorded in the brightness field but not answered as an NRPN.
  EXPECT_EQ(song.getSentValueNrpn(0, 1, 32), 255);
  EXPECT_EQ(song.getEffectiveValueNrpn(0, 1, 32), 64);
  EXPECT_EQ(song.getEffectiveValueNrpn(0, 1, 52), 12);
  EXPECT_EQ(sent.getEffectiveValueNrpn(0, 1, 52), 255);

  u8 msb = 0, lsb = 0;
  song.getNrpnStatus(0, msb, lsb);
  EXPECT_EQ(msb, 1);
  EXPECT_EQ(lsb, 32);
  song.getRpnStatus(0, msb, lsb);
  EXPECT_EQ(msb, 127);
  EXPECT_EQ(lsb, 127);
  EXPECT_TRUE(song.isEffectiveNrpn(1, 1, 8));
  EXPECT_FALSE(song.isEffectiveRpn(1, 0, 1));
  song.getRpnStatus(16, msb, lsb);
  EXPECT_EQ(msb, 255);
  EXPECT_EQ(lsb, 255);
}

TEST_F(SongSetupTest, BankProgramAndPitchBend) {
  EXPECT_EQ(song.getSentValuePro(0), 0u | (3u << 8) | (5u << 16));
  EXPECT_EQ(song.getEffectiveValuePro(9), 127u | (0u << 8) | (25u << 16));
  // The bank in force, not the pending select of channel 1.
  u8 msb = 0, lsb = 0;
  song.getBankStatus(1, msb, lsb);
  EXPECT_EQ(msb, 0);
  EXPECT_EQ(lsb, 0);
  EXPECT_TRUE(song.isDrumKit(2));
  EXPECT_FALSE(song.isDrumKit(0));
  EXPECT_EQ(song.partMode[2], 3);
  EXPECT_EQ(song.partMode[9], 2);
  EXPECT_EQ(song.partMode[0], 0);

  EXPECT_EQ(song.getSentValuePb(1), 8292);
  // The sensitivity change on channel 0 made its bend unset.
  EXPECT_EQ(song.getSentValuePb(0), 0xFFFF);
  EXPECT_EQ(song.getEffectiveValuePb(0), 8192);
  EXPECT_EQ(sent.getEffectiveValuePb(0), 0xFFFF);
  EXPECT_EQ(song.tempo.tempo, 400000u);
  EXPECT_TRUE(song.isCantiloPart(6));
}

struct ChangeCase {
  const char* name;
  enum Kind { kCtrl, kRpn, kNrpn, kPro, kPro3, kPb } kind;
  u8 ch;
  u8 a = 0;  // controller, or parameter / bank MSB
  u8 b = 0;  // parameter / bank LSB
  u16 value;
  bool changed;
};

bool askChanged(const CSetupData& state, const ChangeCase& c) {
  const u8 v = static_cast<u8>(c.value);
  switch (c.kind) {
    case ChangeCase::kCtrl:
      return state.isChangedCtrl(c.ch, c.a, v);
    case ChangeCase::kRpn:
      return state.isChangedRpn(c.ch, c.a, c.b, v);
    case ChangeCase::kNrpn:
      return state.isChangedNrpn(c.ch, c.a, c.b, v);
    case ChangeCase::kPro:
      return state.isChangedPro(c.ch, v);
    case ChangeCase::kPro3:
      return state.isChangedPro(c.ch, c.a, c.b, v);
    case ChangeCase::kPb:
      return state.isChangedPb(c.ch, c.value);
  }
  return false;
}

class SongChangeTest : public SongSetupTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SongChangeTest, ChangeTests) {
  const ChangeCase& c = GetParam();
  EXPECT_EQ(askChanged(song, c), c.changed);
  // Without defaults every test but the pitch bend's reports a change.
  if (c.kind != ChangeCase::kPb) {
    EXPECT_TRUE(askChanged(sent, c));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, SongChangeTest,
    ::testing::Values(
        ChangeCase{.name = "ctrlSame",
                   .kind = ChangeCase::kCtrl,
                   .ch = 0,
                   .a = 7,
                   .value = 90,
                   .changed = false},
        ChangeCase{.name = "ctrlOther",
                   .kind = ChangeCase::kCtrl,
                   .ch = 0,
                   .a = 7,
                   .value = 100,
                   .changed = true},
        ChangeCase{.name = "ctrlUnsetTqOn",
                   .kind = ChangeCase::kCtrl,
                   .ch = 1,
                   .a = 94,
                   .value = 0,
                   .changed = false},
        ChangeCase{.name = "ctrlUnsetOther",
                   .kind = ChangeCase::kCtrl,
                   .ch = 1,
                   .a = 94,
                   .value = 40,
                   .changed = true},
        ChangeCase{.name = "ctrlNothingToSend",
                   .kind = ChangeCase::kCtrl,
                   .ch = 0,
                   .a = 7,
                   .value = 255,
                   .changed = false},
        ChangeCase{.name = "ctrlFreshTqOn",
                   .kind = ChangeCase::kCtrl,
                   .ch = 5,
                   .a = 7,
                   .value = 100,
                   .changed = false},
        ChangeCase{.name = "rpnSame",
                   .kind = ChangeCase::kRpn,
                   .ch = 0,
                   .a = 0,
                   .b = 0,
                   .value = 12,
                   .changed = false},
        ChangeCase{.name = "rpnOther",
                   .kind = ChangeCase::kRpn,
                   .ch = 0,
                   .a = 0,
                   .b = 0,
                   .value = 2,
                   .changed = true},
        // A parameter without a TQ-on value is a change for any value but 255.
        ChangeCase{.name = "rpnUnknown",
                   .kind = ChangeCase::kRpn,
                   .ch = 0,
                   .a = 0,
                   .b = 5,
                   .value = 0,
                   .changed = true},
        ChangeCase{.name = "rpnChannel16",
                   .kind = ChangeCase::kRpn,
                   .ch = 16,
                   .a = 0,
                   .b = 0,
                   .value = 2,
                   .changed = true},
        ChangeCase{.name = "nrpnUnsetTqOn",
                   .kind = ChangeCase::kNrpn,
                   .ch = 0,
                   .a = 1,
                   .b = 32,
                   .value = 64,
                   .changed = false},
        ChangeCase{.name = "nrpnSame",
                   .kind = ChangeCase::kNrpn,
                   .ch = 1,
                   .a = 1,
                   .b = 8,
                   .value = 40,
                   .changed = false},
        ChangeCase{
            .name = "proSame", .kind = ChangeCase::kPro, .ch = 0, .value = 5, .changed = false},
        ChangeCase{
            .name = "proOther", .kind = ChangeCase::kPro, .ch = 0, .value = 6, .changed = true},
        // The pending bank 8 differs from the bank in force.
        ChangeCase{.name = "proPendingBank",
                   .kind = ChangeCase::kPro,
                   .ch = 1,
                   .value = 0,
                   .changed = true},
        ChangeCase{.name = "pro3Same",
                   .kind = ChangeCase::kPro3,
                   .ch = 9,
                   .a = 127,
                   .b = 0,
                   .value = 25,
                   .changed = false},
        ChangeCase{.name = "pro3UnsetBankIsDefault",
                   .kind = ChangeCase::kPro3,
                   .ch = 9,
                   .a = 255,
                   .b = 255,
                   .value = 25,
                   .changed = false},
        ChangeCase{.name = "pro3OtherLsb",
                   .kind = ChangeCase::kPro3,
                   .ch = 9,
                   .a = 127,
                   .b = 1,
                   .value = 25,
                   .changed = true},
        ChangeCase{
            .name = "pbSame", .kind = ChangeCase::kPb, .ch = 1, .value = 8292, .changed = false},
        ChangeCase{.name = "pbUnsetCentre",
                   .kind = ChangeCase::kPb,
                   .ch = 0,
                   .value = 8192,
                   .changed = true},
        ChangeCase{.name = "pbUnsetNothing",
                   .kind = ChangeCase::kPb,
                   .ch = 0,
                   .value = 0xFFFF,
                   .changed = false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Fresh state and the rules of single messages ---

TEST(CSetupDataTest, FreshStateAnswersTqOnValues) {
  const CSetupData fresh(true);
  EXPECT_EQ(fresh.getEffectiveValueCtrl(9, 0), 127);
  EXPECT_EQ(fresh.getEffectiveValueCtrl(0, 0), 0);
  EXPECT_EQ(fresh.getEffectiveValuePro(9), 127u);
  EXPECT_EQ(fresh.getEffectiveValuePb(3), 8192);
  EXPECT_FALSE(fresh.isChangedCtrl(0, 7, 100));
  EXPECT_TRUE(fresh.isChangedCtrl(0, 7, 101));
  EXPECT_FALSE(fresh.isChangedPro(4, 0));
  EXPECT_TRUE(fresh.isNonZeroVolume(0));
  EXPECT_EQ(fresh.ts.numerator, 4);
  EXPECT_EQ(fresh.ts.denominator, 4);
  EXPECT_EQ(fresh.tempo.tempo, 500000u);
  EXPECT_EQ(fresh.chord.root, 0x31);
  EXPECT_EQ(fresh.chord.type, 127);

  const CSetupData bare(false);
  EXPECT_EQ(bare.getEffectiveValueCtrl(0, 7), 255);
  EXPECT_EQ(bare.getTrkData(bare.trkData[0], 41), 255);
  EXPECT_TRUE(bare.isChangedCtrl(0, 7, 255));
}

TEST(CSetupDataTest, SensitivityChangeMakesBendUnset) {
  CSetupData state(true);
  state.updatePb(tPbEvnt{4, 8192});
  for (const tCtrlEvnt e : {tCtrlEvnt{4, 101, 0}, tCtrlEvnt{4, 100, 0}, tCtrlEvnt{4, 6, 12}}) {
    state.updateCtrl(e);
  }
  EXPECT_EQ(state.trkData[4].PBSense, 12);
  EXPECT_EQ(state.getSentValuePb(4), 0xFFFF);
  EXPECT_EQ(state.getSentValueCtrl(4, 6), 12);
  // RPN 0/5 stops the data entry; nothing else is written.
  state.updateCtrl(tCtrlEvnt{4, 100, 5});
  state.updateCtrl(tCtrlEvnt{4, 6, 99});
  EXPECT_EQ(state.trkData[4].PBSense, 12);
  state.resetSetupLastAsPbSense(-1);
  state.resetSetupLastAsPbSense(16);
}

TEST(CSetupDataTest, BankSelectsAndPartModes) {
  CSetupData state(true);
  state.drumInst[1][0][10] = 5;
  for (const tCtrlEvnt e : {tCtrlEvnt{2, 0, 127}, tCtrlEvnt{2, 32, 0}}) state.updateCtrl(e);
  state.updatePro(2, 0);
  EXPECT_EQ(state.partMode[2], 3);
  EXPECT_EQ(state.drumInst[1][0][10], 255);
  // updatePro3 counts only the preset drum bank 127.
  state.updatePro3(tProNoEvnt{2, 126, 0, 1});
  EXPECT_EQ(state.partMode[2], 0);
  EXPECT_EQ(state.getSentValueCtrl(2, 0), 126);
  state.updatePro3(tProNoEvnt{9, 127, 0, 1});
  EXPECT_EQ(state.partMode[9], 2);

  EXPECT_EQ(state.resetSetupLastOfDrumInst(16), failStep(1));
  state.drumInst[0][3][40] = 9;
  EXPECT_EQ(state.resetSetupLastOfDrumInst(9), kOk);
  EXPECT_EQ(state.drumInst[0][3][40], 255);
}

TEST(CSetupDataTest, TrkDataByIndex) {
  _my_ACC_TRK_DAT rec{};
  CSetupData::setTrkData(rec, 22, 70);
  CSetupData::setTrkData(rec, 42, 1);
  CSetupData::setTrkData(rec, -1, 1);
  EXPECT_EQ(rec.PitchBend, 70);
  EXPECT_EQ(CSetupData::getTrkData(rec, 22), 70);
  EXPECT_EQ(CSetupData::getTrkData(rec, 42), 255);
  for (int i = 0; i < CSetupData::kTrkFields; ++i) {
    CSetupData::setTrkData(rec, i, static_cast<u8>(i));
    EXPECT_EQ(CSetupData::getTrkData(rec, i), i) << CSetupData::_TrkDataPrmName[i];
  }
  EXPECT_EQ(rec.RpnLsb, 41);
}

// A tempo event of three zero bytes used to be stored, and every reader of the
// tempo divides by it.
TEST(CSetupDataTest, ZeroTempoKeepsThePreviousTempo) {
  CSetupData state(true);
  state.updateTempo(400000);
  state.updateTempo(0);
  EXPECT_EQ(state.tempo.tempo, 400000u);
}

// --- Copies: what a copy keeps and drops is relied on by the exports ---

TEST(CSetupDataTest, CopyKeepsRecordsAndDropsFlagsAndPendingBanks) {
  CSetupData source(true);
  feedSong(kSetupSong, source);
  source.updateTS(3, 8);
  source.updateKS(9, 1);
  source.updateChord(0x35, 10, 127, 127);
  ASSERT_FALSE(source.isVarInsertion);
  ASSERT_TRUE(source.effectPart.multi[3]);

  const CSetupData copy(source);
  EXPECT_FALSE(copy.tqDefault);
  EXPECT_TRUE(copy.tqReset);
  EXPECT_TRUE(copy.isVarInsertion);
  EXPECT_EQ(copy.trkData[0].Vol, 90);
  EXPECT_EQ(copy.getTqPrm(49, 36, 14), 80);
  EXPECT_EQ(copy.effectPart.insPart, source.effectPart.insPart);
  EXPECT_FALSE(copy.effectPart.multi[3]);
  // Pending bank selects come from the reset, not from the source.
  EXPECT_EQ(copy.pendingBank[1].msb, 0);
  EXPECT_EQ(copy.pendingBank[0].lsb, 0);
  EXPECT_EQ(copy.ts.numerator, 3);
  EXPECT_EQ(copy.ts.denominator, 8);
  EXPECT_EQ(copy.ks.key, 9);
  EXPECT_EQ(copy.chord.root, 0x35);
  EXPECT_EQ(copy.tempo.tempo, 400000u);
  EXPECT_EQ(copy.cantiloPart, 6);

  CSetupData target(true);
  target.updateCtrl(tCtrlEvnt{5, 0, 64});
  target = source;
  EXPECT_TRUE(target.tqDefault);
  EXPECT_EQ(target.pendingBank[5].msb, 0);
  EXPECT_EQ(target.trkData[3].Dry, 33);
}

// The copy constructor lists the copied members itself: it must agree with the
// assignment into a state that starts as a copy does.
TEST(CSetupDataTest, CopyHoldsWhatAnAssignmentIntoAFreshCopyHolds) {
  CSetupData source(true);
  feedSong(kSetupSong, source);
  source.updateKS(9, 1);
  source.drumInst[3][20][127] = 7;
  source.scorePart = {1, 2, 3};
  CSetupData assigned(true);
  assigned.tqDefault = false;
  assigned.updateCtrl(tCtrlEvnt{5, 0, 64});
  assigned = source;
  const CSetupData copy(source);

  // Everything the project file carries, then what it leaves out.
  const auto xmlOf = [](const CSetupData& state) {
    std::vector<std::string> lines;
    EXPECT_EQ(state.convToXml(lines), kOk);
    return lines;
  };
  EXPECT_EQ(xmlOf(copy), xmlOf(assigned));
  const auto restOf = [](const CSetupData& state) {
    std::vector<int> values = {state.isVarInsertion,
                               state.tqDefault,
                               state.tqReset,
                               state.ts.numerator,
                               state.ts.denominator,
                               state.ks.key,
                               state.ks.mode,
                               state.chord.root,
                               state.chord.type,
                               state.cantiloPart,
                               static_cast<int>(state.tempo.tempo)};
    for (int ch = 0; ch < CSetupData::kChannels; ++ch) {
      values.insert(values.end(), {state.pendingBank[ch].msb, state.pendingBank[ch].lsb,
                                   state.effectPart.multi[ch], state.partMode[ch]});
    }
    values.insert(values.end(), state.scorePart.begin(), state.scorePart.end());
    return values;
  };
  EXPECT_EQ(restOf(copy), restOf(assigned));
}

// Assigning a state to itself used to reset it before copying from itself.
TEST(CSetupDataTest, SelfAssignmentKeepsTheState) {
  CSetupData state(true);
  feedSong(kSetupSong, state);
  CSetupData& alias = state;
  state = alias;
  EXPECT_EQ(state.trkData[0].Vol, 90);
  EXPECT_EQ(state.effectPart.insPart.size(), 1u);
  EXPECT_EQ(state.tempo.tempo, 400000u);
}

TEST(CSetupDataTest, ResetForNewSmfRestoresSongValues) {
  CSetupData state(true);
  feedSong(kSetupSong, state);
  state.updateTS(6, 8);
  state.resetForNewSmf();
  EXPECT_EQ(state.tempo.tempo, 500000u);
  EXPECT_EQ(state.ts.numerator, 4);
  EXPECT_EQ(state.trkData[0].Vol, 100);
  EXPECT_TRUE(state.effectPart.insPart.empty());
  EXPECT_EQ(state.cantiloPart, 255);
  // The variation connection survives a reset.
  EXPECT_FALSE(state.isVarInsertion);
}

}  // namespace
