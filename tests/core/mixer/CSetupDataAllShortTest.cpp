/*
 * Exercises a record of the MIDI values last set, per channel and for the song, and its answers on
 * whether a new value is a change. The constructor flag sets the behaviour: with true, unset
 * values have defaults and are compared; with false, the player's sent state, most change tests
 * simply answer true. The update calls fill the record, the getSentValue calls read it as stored,
 * and the getEffectiveValue calls put the default in place of an unset value when the flag is
 * true. The later tests pin down what a reset, a copy and an assignment let through.
 */
#include "core/mixer/CSetupDataAllShort.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/mixer/setupSongFeeder.h"

namespace {

// An unset value reads as 255. With the flag true the effective getters replace it by a default, 0
// for controller 64 and the pressure and 127 for the master volume; with false they hand out the
// 255 itself.
TEST(CSetupDataAllShortTest, FreshStateDefaults) {
  const CSetupDataAllShort song(true);
  EXPECT_EQ(song.getEffectiveValueCtrl(0, 64), 0);
  EXPECT_EQ(song.getEffectiveValueAftr(0), 0);
  EXPECT_EQ(song.getEffectiveValueMasterVolume(), 127);
  EXPECT_EQ(song.getEffectiveValueCtrl(0, 7), 100);

  const CSetupDataAllShort sent(false);
  EXPECT_EQ(sent.getEffectiveValueMasterVolume(), 255);
  EXPECT_EQ(sent.getEffectiveValueAftr(0), 255);
  EXPECT_EQ(sent.getEffectiveValueCtrl(0, 64), 255);
}

struct CtrlCase {
  const char* name;
  u8 ch;
  u8 ctrl;
  u8 value;
  // 255 means that the state drops the message; the change tests are then skipped, as there is no
  // recorded value to compare with.
  u8 sent;  // after recording the value
};

class AllShortCtrlTest : public ::testing::TestWithParam<CtrlCase> {};

// Which controllers the playback state keeps, and where.
TEST_P(AllShortCtrlTest, RecordsEveryChasedController) {
  const CtrlCase& c = GetParam();
  CSetupDataAllShort song(true);
  song.updateCtrl(tCtrlEvnt{c.ch, c.ctrl, c.value});
  EXPECT_EQ(song.getSentValueCtrl(c.ch, c.ctrl), c.sent);
  if (c.sent != 255) {
    EXPECT_FALSE(song.isChangedCtrl(c.ch, c.ctrl, c.value));
    // Flipping the lowest bit gives a neighbour that surely differs and still fits in 0 to 127:
    // 127 becomes 126, 30 becomes 31.
    EXPECT_TRUE(song.isChangedCtrl(c.ch, c.ctrl, static_cast<u8>(c.value ^ 1)));
  }
}

// The rows that expect 255 are of two kinds. Controllers 123, 121, 84 and 38 are valid but not
// kept; controller 200 and channel 16 lie past the last valid index, 127 and 15, and must be
// ignored. Channel 15 in the portamento row covers the upper end that still counts.
INSTANTIATE_TEST_SUITE_P(
    Controllers, AllShortCtrlTest,
    ::testing::Values(
        CtrlCase{.name = "sustain", .ch = 0, .ctrl = 64, .value = 127, .sent = 127},
        CtrlCase{.name = "portamento", .ch = 15, .ctrl = 5, .value = 3, .sent = 3},
        CtrlCase{.name = "volumeInBase", .ch = 2, .ctrl = 7, .value = 30, .sent = 30},
        CtrlCase{.name = "allNotesOff", .ch = 0, .ctrl = 123, .value = 0, .sent = 255},
        CtrlCase{.name = "resetAll", .ch = 0, .ctrl = 121, .value = 0, .sent = 255},
        CtrlCase{.name = "sectionCode", .ch = 0, .ctrl = 84, .value = 60, .sent = 255},
        CtrlCase{.name = "dataEntryLsb", .ch = 0, .ctrl = 38, .value = 9, .sent = 255},
        CtrlCase{.name = "controllerAbove127", .ch = 0, .ctrl = 200, .value = 9, .sent = 255},
        CtrlCase{.name = "channel16", .ch = 16, .ctrl = 64, .value = 9, .sent = 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CSetupDataAllShortTest, NewSongKeepsSongLevelValues) {
  CSetupDataAllShort song(true);
  song.updateTempo(400000);
  song.updateTS(3, 4);
  song.updateCtrl(tCtrlEvnt{0, 7, 20});
  song.updateCtrl(tCtrlEvnt{0, 64, 127});
  song.updateMasterVolume(0x1234);
  // Only the low byte is kept: 0x1234 leaves 0x34.
  EXPECT_EQ(song.masterVolume, 0x34);
  song.resetForNewSmf();
  EXPECT_EQ(song.tempo.tempo, 400000u);
  EXPECT_EQ(song.ts.numerator, 3);
  // The reset takes the volume back to its default of 100, while controller 64 and the master
  // volume go back to unset. Tempo and time signature stay.
  EXPECT_EQ(song.getSentValueCtrl(0, 7), 100);
  EXPECT_EQ(song.getSentValueCtrl(0, 64), 255);
  EXPECT_EQ(song.masterVolume, 255);

  // The same call on a plain CSetupData returns the tempo to 500000 microseconds a quarter note,
  // 120 beats a minute, so keeping the 400000 is particular to CSetupDataAllShort.
  CSetupData base(true);
  base.updateTempo(400000);
  base.resetForNewSmf();
  EXPECT_EQ(base.tempo.tempo, 500000u);
}

TEST(CSetupDataAllShortTest, AftertouchChangeTests) {
  CSetupDataAllShort song(true);
  // Nothing is recorded yet, so the comparison is with the default of 0 and a wanted 0 is no
  // change.
  EXPECT_FALSE(song.isChangedAftr(3, 0));
  // No "nothing to send" case for the pressure: 255 is a change from unset.
  EXPECT_TRUE(song.isChangedAftr(3, 255));
  // A channel out of range reports a change, though the update for it below records nothing.
  EXPECT_TRUE(song.isChangedAftr(16, 5));
  song.updateAftr(3, 40);
  song.updateAftr(16, 40);
  EXPECT_EQ(song.getSentValueAftr(3), 40);
  EXPECT_EQ(song.getSentValueAftr(16), 255);
  EXPECT_FALSE(song.isChangedAftr(3, 40));
  // The same question was answered false at the start; with 40 recorded, going back to 0 has to be
  // sent.
  EXPECT_TRUE(song.isChangedAftr(3, 0));
}

struct MasterVolumeCase {
  const char* name;
  bool flag;
  u8 recorded;  // 255: none
  u8 wanted;
  bool changed;
  // The test takes the wanted value by reference and may rewrite it, so what is left in the
  // argument is checked too.
  u8 wantedAfter;
};

class MasterVolumeTest : public ::testing::TestWithParam<MasterVolumeCase> {};

TEST_P(MasterVolumeTest, IsChangedMasterVolume) {
  const MasterVolumeCase& c = GetParam();
  CSetupDataAllShort state(c.flag);
  // A recorded 255 skips the update and leaves the state as constructed, so that unset values are
  // covered as well.
  if (c.recorded != 255) state.updateTqMasterVolume(c.recorded);
  u8 wanted = c.wanted;
  EXPECT_EQ(state.isChangedMasterVolume(wanted), c.changed);
  EXPECT_EQ(wanted, c.wantedAfter);
}

// A wanted 255 asks for no particular volume, which means the default. With 100 recorded, that is
// a change and the argument becomes 127, the value to send; with 127 recorded or nothing at all,
// there is no change and the 255 stays. An unset record counts as 127 here even with the flag
// false, so wanting 127 is no change and wanting 100 is one.
INSTANTIATE_TEST_SUITE_P(Cases, MasterVolumeTest,
                         ::testing::Values(MasterVolumeCase{.name = "noneWantedRecorded100",
                                                            .flag = true,
                                                            .recorded = 100,
                                                            .wanted = 255,
                                                            .changed = true,
                                                            .wantedAfter = 127},
                                           MasterVolumeCase{.name = "noneWantedRecorded127",
                                                            .flag = true,
                                                            .recorded = 127,
                                                            .wanted = 255,
                                                            .changed = false,
                                                            .wantedAfter = 255},
                                           MasterVolumeCase{.name = "noneWantedUnsetDefault",
                                                            .flag = true,
                                                            .recorded = 255,
                                                            .wanted = 255,
                                                            .changed = false,
                                                            .wantedAfter = 255},
                                           MasterVolumeCase{.name = "sameAsRecorded",
                                                            .flag = true,
                                                            .recorded = 90,
                                                            .wanted = 90,
                                                            .changed = false,
                                                            .wantedAfter = 90},
                                           MasterVolumeCase{.name = "otherThanRecorded",
                                                            .flag = true,
                                                            .recorded = 90,
                                                            .wanted = 91,
                                                            .changed = true,
                                                            .wantedAfter = 91},
                                           MasterVolumeCase{.name = "sentUnsetWanted127",
                                                            .flag = false,
                                                            .recorded = 255,
                                                            .wanted = 127,
                                                            .changed = false,
                                                            .wantedAfter = 127},
                                           MasterVolumeCase{.name = "sentUnsetWanted100",
                                                            .flag = false,
                                                            .recorded = 255,
                                                            .wanted = 100,
                                                            .changed = true,
                                                            .wantedAfter = 100},
                                           MasterVolumeCase{.name = "sentRecordedSame",
                                                            .flag = false,
                                                            .recorded = 100,
                                                            .wanted = 100,
                                                            .changed = false,
                                                            .wantedAfter = 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's sent state: every change test but the bend's and the master
// volume's answers true.
TEST(CSetupDataAllShortTest, SentStateReportsEveryChange) {
  CSetupDataAllShort sent(false);
  sent.updateCtrl(tCtrlEvnt{0, 64, 127});
  sent.updateAftr(0, 10);
  // Asks with the very value just recorded, so the true answer cannot come from a comparison.
  EXPECT_TRUE(sent.isChangedCtrl(0, 64, 127));
  EXPECT_TRUE(sent.isChangedAftr(0, 10));
  EXPECT_TRUE(sent.isChangedRpn(0, 0, 0, 2));
  EXPECT_TRUE(sent.isChangedNrpn(0, 1, 8, 64));
  EXPECT_TRUE(sent.isChangedPro(0, 0));
  EXPECT_TRUE(sent.isChangedTqPrm(8, 0, 11, 100, 0));
  // 0xFFFF lies beyond the 14 bits of a MIDI bend and counts as no change, even in the sent state.
  EXPECT_FALSE(sent.isChangedPb(0, 0xFFFF));
  EXPECT_TRUE(sent.isNonZeroVolume(0));
}

TEST(CSetupDataAllShortTest, ChasesTheFixtureSong) {
  CSetupDataAllShort song(true);
  setup_test::feedSong("setup_song.mid", song);
  // These values are those of the song file, so the two have to be changed together.
  EXPECT_EQ(song.getSentValueCtrl(0, 7), 90);
  EXPECT_EQ(song.getSentValueCtrl(0, 74), 70);
  // Controller 38 stays unset after a whole song too, as in the table of controllers.
  EXPECT_EQ(song.getSentValueCtrl(0, 38), 255);
  EXPECT_EQ(song.getTqPrm(49, 36, 14), 80);
  EXPECT_EQ(song.tempo.tempo, 400000u);
}

// Copies: the exports and the player rely on what a copy keeps and drops.
TEST(CSetupDataAllShortTest, CopyKeepsOnlySongLevelValues) {
  CSetupDataAllShort source(true);
  source.updateCtrl(tCtrlEvnt{0, 64, 127});
  source.updateCtrl(tCtrlEvnt{0, 7, 20});
  source.updateAftr(1, 50);
  source.updateTqMasterVolume(90);
  source.updateTempo(300000);
  source.updateKS(2, 0);

  const CSetupDataAllShort copy(source);
  // The copy has the flag false although its source has it true, so its unset values no longer get
  // defaults.
  EXPECT_FALSE(copy.tqDefault);
  EXPECT_EQ(copy.tempo.tempo, 300000u);
  EXPECT_EQ(copy.ks.key, 2);
  // This 100 is the default, not the 20 of the source: the copy constructor leaves the channel
  // values and the master volume behind.
  EXPECT_EQ(copy.getSentValueCtrl(0, 7), 100);
  EXPECT_EQ(copy.getSentValueCtrl(0, 64), 255);
  EXPECT_EQ(copy.getSentValueAftr(1), 255);
  EXPECT_EQ(copy.masterVolume, 255);

  CSetupDataAllShort target(false);
  // Assignment, unlike the copy constructor, takes over the channel values and the master volume
  // as well. Only the flag does not follow the source. Swapping one form for the other therefore
  // changes what the receiver believes was sent.
  target = source;
  EXPECT_FALSE(target.tqDefault);
  EXPECT_EQ(target.getSentValueCtrl(0, 7), 20);
  EXPECT_EQ(target.getSentValueCtrl(0, 64), 127);
  EXPECT_EQ(target.getSentValueAftr(1), 50);
  EXPECT_EQ(target.masterVolume, 90);
  EXPECT_EQ(target.tempo.tempo, 300000u);

  // The reference makes the next line a self-assignment. The recorded 127 must survive it, which
  // it would not if the assignment cleared the target before reading the source.
  CSetupDataAllShort& alias = target;
  target = alias;
  EXPECT_EQ(target.getSentValueCtrl(0, 64), 127);
}

}  // namespace
