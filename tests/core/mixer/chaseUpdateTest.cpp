/*
 * Feeds single MIDI events to the chase functions and checks what the mixer state holds
 * afterwards. updateChaseEvnt fills a plain CSetupData; updateChaseEvntForPlay fills the playback
 * state, which reacts to more reset messages, and has a longer form that also takes a song mixer.
 * States start from known values, so a recorded event can be told from one passed over.
 * Passed-over events return kOk, while a bad key, channel or data byte returns a step code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/CSetupDataAllShort.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/CEvnt.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::Bytes;

// The song-level values a meta event can change.
struct SongLevel {
  // These defaults are both the starting state and the expected result when nothing changes, so a
  // table row names only what its event alters. The time signature, key and tempo differ from
  // those of a fresh state, which would expose an unwanted reset.
  u8 numerator = 3;
  u8 denominator = 2;
  u8 key = 5;
  u8 mode = 0;
  u64 tempo = 123;
  u8 chordRoot = 0x31;
};

void setSongLevel(CSetupData& state, const SongLevel& v) {
  // The denominator is the plain value here, not the power of two that the meta event carries.
  state.updateTS(v.numerator, v.denominator);
  state.updateKS(v.key, v.mode);
  state.updateTempo(v.tempo);
  state.updateChord(v.chordRoot, 0, 127, 127);
}

SongLevel songLevelOf(const CSetupData& state) {
  return SongLevel{.numerator = state.ts.numerator,
                   .denominator = state.ts.denominator,
                   .key = state.ks.key,
                   .mode = state.ks.mode,
                   .tempo = state.tempo.tempo,
                   .chordRoot = state.chord.root};
}

struct MetaCase {
  const char* name;
  u8 metaType;
  Bytes data;
  Result code;
  SongLevel after;
};

class MetaChaseTest : public testing::TestWithParam<MetaCase> {};

TEST_P(MetaChaseTest, RecordsTheSongLevelValue) {
  const MetaCase& c = GetParam();
  CSetupData state(true);
  setSongLevel(state, SongLevel{});
  std::unique_ptr<CEvnt> event(smftest::longEvnt(0, 0xFF, c.metaType, c.data));
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*event, state), c.code);
  const SongLevel got = songLevelOf(state);
  EXPECT_EQ(got.numerator, c.after.numerator);
  EXPECT_EQ(got.denominator, c.after.denominator);
  EXPECT_EQ(got.key, c.after.key);
  EXPECT_EQ(got.mode, c.after.mode);
  EXPECT_EQ(got.tempo, c.after.tempo);
  EXPECT_EQ(got.chordRoot, c.after.chordRoot);
}

// The key byte is signed: 0xFD is three flats, whose minor key is C, and 0xF9 is seven flats, C
// flat, stored as 11 semitones above C. The time signature carries an exponent, so 3 gives 2^3 =
// 8, and the tempo bytes 07 A1 20 make 500000. A wrong length is ignored with kOk, but an
// impossible key fails; both leave the state as it was.
INSTANTIATE_TEST_SUITE_P(
    Meta, MetaChaseTest,
    testing::Values(
        MetaCase{"ThreeFlatsMinorIsCMinor", 0x59, {0xFD, 0x01}, kOk, {.key = 0, .mode = 1}},
        MetaCase{"ThreeSharpsMajorIsAMajor", 0x59, {0x03, 0x00}, kOk, {.key = 9, .mode = 0}},
        MetaCase{"SevenFlatsIsCFlat", 0x59, {0xF9, 0x00}, kOk, {.key = 11, .mode = 0}},
        // Sharps/flats outside -7..7 name no key.
        MetaCase{"EightSharpsFails", 0x59, {0x08, 0x00}, failStep(5), {}},
        MetaCase{"EightFlatsFails", 0x59, {0xF8, 0x00}, failStep(5), {}},
        MetaCase{"KeyOfThreeBytesIgnored", 0x59, {0x03, 0x00, 0x00}, kOk, {}},
        MetaCase{
            "SixEight", 0x58, {0x06, 0x03, 0x18, 0x08}, kOk, {.numerator = 6, .denominator = 8}},
        // An exponent of 8 or more must not shift past the width: the byte keeps 0.
        MetaCase{"ExponentEightTruncates",
                 0x58,
                 {0x04, 0x08, 0x18, 0x08},
                 kOk,
                 {.numerator = 4, .denominator = 0}},
        MetaCase{"ExponentFFTruncates",
                 0x58,
                 {0x04, 0xFF, 0x18, 0x08},
                 kOk,
                 {.numerator = 4, .denominator = 0}},
        MetaCase{"Tempo500000", 0x51, {0x07, 0xA1, 0x20}, kOk, {.tempo = 500000}},
        MetaCase{"TempoOfTwoBytesIgnored", 0x51, {0x07, 0xA1}, kOk, {}},
        MetaCase{"SongFormatChord",
                 0x7F,
                 {0x43, 0x7B, 0x01, 0x27, 0x05, 0x7F, 0x7F},
                 kOk,
                 {.chordRoot = 0x27}},
        MetaCase{"OtherSequencerSpecificIgnored",
                 0x7F,
                 {0x43, 0x7B, 0x02, 0x27, 0x05, 0x7F, 0x7F},
                 kOk,
                 {}},
        MetaCase{"MarkerIgnored", 0x06, {'A'}, kOk, {}}),
    [](const testing::TestParamInfo<MetaCase>& info) { return std::string(info.param.name); });

// The status byte F0 is passed separately, so the data starts at the maker or universal ID and
// includes the closing F7.
std::unique_ptr<CEvnt> sysEx(const Bytes& data) {
  return std::unique_ptr<CEvnt>(smftest::longEvnt(0, 0xF0, 0, data));
}

TEST(ChaseSysExTest, TqParameterChangesOfOneAndTwoBytes) {
  CSetupData state(true);
  // After the three address bytes 02 01 40 come two data bytes, which go to neighbouring
  // addresses: 05 to 0x40 and 00 to 0x41.
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(
                *sysEx({0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0x00, 0xF7}), state),
            kOk);
  EXPECT_EQ(state.getTqPrm(0x02, 0x01, 0x40), 0x05);
  EXPECT_EQ(state.getTqPrm(0x02, 0x01, 0x41), 0x00);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(
                *sysEx({0x43, 0x10, 0x4C, 0x08, 0x00, 0x07, 0x01, 0xF7}), state),
            kOk);
  EXPECT_EQ(state.getTqPrm(0x08, 0x00, 0x07), 0x01);
  // Ten bytes without F7 at byte 7 is no length the state takes.
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(
                *sysEx({0x43, 0x10, 0x4C, 0x08, 0x01, 0x07, 0x01, 0x00, 0x00, 0xF7}), state),
            kOk);
  EXPECT_EQ(state.getTqPrm(0x08, 0x01, 0x07), 0x00);
}

TEST(ChaseSysExTest, CantiloParameterSetsTheScorePart) {
  CSetupData state(true);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(
                *sysEx({0x43, 0x73, 0x01, 0x50, 0x12, 0x00, 0x06, 0x03, 0xF7}), state),
            kOk);
  // The 3 is the data byte just before F7.
  EXPECT_EQ(state.scorePart[0], 3);
}

struct ResetCase {
  const char* name;
  Bytes data;
  bool resetsPlain;
  bool resetsPlay;
};

class ChaseResetTest : public testing::TestWithParam<ResetCase> {};

// General MIDI Off and GM2 On reset only the playback state.
TEST_P(ChaseResetTest, ResetsTheStatesThatKnowTheMessage) {
  const ResetCase& c = GetParam();
  CSetupData plain(true);
  CSetupDataAllShort play(true);
  // 33 differs from the default volume of 100, so reading 100 afterwards proves a reset and 33
  // proves that none took place.
  plain.updateCtrl(tCtrlEvnt{2, 7, 33});
  play.updateCtrl(tCtrlEvnt{2, 7, 33});
  auto event = sysEx(c.data);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*event, plain), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvntForPlay(*event, play), kOk);
  EXPECT_EQ(plain.getEffectiveValueCtrl(2, 7), c.resetsPlain ? 100 : 33);
  EXPECT_EQ(play.getEffectiveValueCtrl(2, 7), c.resetsPlay ? 100 : 33);
}

// The four universal messages differ only in their fourth byte. The last row, with 04, is no reset
// for either state and still returns kOk.
INSTANTIATE_TEST_SUITE_P(
    Resets, ChaseResetTest,
    testing::Values(ResetCase{"TqOn", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, true, true},
                    ResetCase{"GmOn", {0x7E, 0x7F, 0x09, 0x01, 0xF7}, true, true},
                    ResetCase{"GmOff", {0x7E, 0x7F, 0x09, 0x02, 0xF7}, false, true},
                    ResetCase{"Gm2On", {0x7E, 0x7F, 0x09, 0x03, 0xF7}, false, true},
                    ResetCase{"OtherUniversal", {0x7E, 0x7F, 0x09, 0x04, 0xF7}, false, false}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST(ChaseSysExTest, MasterVolumesReachOnlyThePlaybackState) {
  CSetupDataAllShort play(true);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvntForPlay(
                *sysEx({0x7F, 0x7F, 0x04, 0x01, 0x00, 0x55, 0xF7}), play),
            kOk);
  // The message sends 00 as the low byte and 0x55 as the high byte; the getter gives the high one.
  EXPECT_EQ(play.getEffectiveValueMasterVolume(), 0x55);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvntForPlay(
                *sysEx({0x43, 0x10, 0x4C, 0x00, 0x00, 0x04, 0x22, 0xF7}), play),
            kOk);
  // The parameter change sets the same master volume, so the later message wins.
  EXPECT_EQ(play.getEffectiveValueMasterVolume(), 0x22);
}

TEST(ChaseChannelTest, ControlProgramAndBendAreRecorded) {
  CSetupData state(true);
  std::unique_ptr<CEvnt> volume(smftest::channelEvnt(0, 0xB0, 3, 7, 90));
  std::unique_ptr<CEvnt> program(smftest::channelEvnt(0, 0xC0, 3, 24));
  // Bend data comes low byte first, so 0x01 and 0x50 make 80 * 128 + 1 = 10241.
  std::unique_ptr<CEvnt> bend(smftest::channelEvnt(0, 0xE0, 3, 0x01, 0x50));
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*volume, state), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*program, state), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*bend, state), kOk);
  EXPECT_EQ(state.getEffectiveValueCtrl(3, 7), 90);
  // The program number sits above the low 16 bits of the returned value.
  EXPECT_EQ(state.getEffectiveValuePro(3) >> 16, 24u);
  EXPECT_EQ(state.getEffectiveValuePb(3), 0x50 * 128 + 1);
}

// A note records nothing; channel pressure only through the song player's form.
TEST(ChaseChannelTest, NoteAndPressureLeaveThePlainStatesAlone) {
  std::unique_ptr<CEvnt> note(smftest::noteOn(0, 60, 100, 4));
  std::unique_ptr<CEvnt> pressure(smftest::channelEvnt(0, 0xD0, 4, 77));
  CSetupData plain(true);
  CSetupDataAllShort play(true);
  CSetupDataAllShort player(true);
  mixerEditorForSmf songMixer;
  // The starting pressure is read and not assumed, so the check below holds whatever the default
  // is.
  const u8 before = play.getEffectiveValueAftr(4);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*note, plain), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*pressure, plain), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvntForPlay(*pressure, play), kOk);
  EXPECT_EQ(infoCommonDecorator::updateChaseEvntForPlay(*pressure, songMixer, true, player), kOk);
  EXPECT_EQ(play.getEffectiveValueAftr(4), before);
  EXPECT_EQ(player.getEffectiveValueAftr(4), 77);
}

struct BadChannelCase {
  const char* name;
  u8 status;
  u8 ch;
  u8 d1;
  u8 d2;
};

class ChaseBadChannelTest : public testing::TestWithParam<BadChannelCase> {};

// A channel above 15 or a data byte above 127 is no message the state may keep.
TEST_P(ChaseBadChannelTest, FailsWithStepSevenAndRecordsNothing) {
  // Channel 0 is inspected in every row, including the one sent to channel 16, so a channel number
  // wrapped to four bits would be caught.
  const BadChannelCase& c = GetParam();
  CSetupData state(true);
  std::unique_ptr<CEvnt> event(smftest::channelEvnt(0, c.status, c.ch, c.d1, c.d2));
  EXPECT_EQ(infoCommonDecorator::updateChaseEvnt(*event, state), failStep(7));
  EXPECT_EQ(state.getEffectiveValueCtrl(0, 7), 100);
  EXPECT_EQ(state.getEffectiveValuePro(0), 0u);
}

// Each row breaks a single limit, so no failure can be put down to another bad byte.
INSTANTIATE_TEST_SUITE_P(Bad, ChaseBadChannelTest,
                         testing::Values(BadChannelCase{"Channel16", 0xB0, 16, 7, 1},
                                         BadChannelCase{"ValueAbove127", 0xB0, 0, 7, 200},
                                         BadChannelCase{"ProgramAbove127", 0xC0, 0, 130, 0}),
                         [](const testing::TestParamInfo<BadChannelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
