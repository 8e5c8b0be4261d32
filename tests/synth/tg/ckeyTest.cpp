// Element keys: key scaling, note shift, volume changes and release modes.

#include <gtest/gtest.h>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/nkey.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

// One scaling mode and played note, with the expected result as a whole note and hundredths of a
// semitone.
struct ScaleCase {
  uint8_t mode, note, wantNote, wantFraction;
};

class KeyScaling : public ::testing::TestWithParam<ScaleCase> {};

// The distance from centre 60 is scaled and added back. Mode 1 halves it, so 61 becomes 60.50;
// mode 4 keeps a twentieth, so 127 becomes 60 + 67 / 20 = 63.35; mode 5 drops it and mode 0 keeps
// it whole. The fraction counts upwards below the centre too: 59 in mode 1 is 59 plus 50, not 60
// minus 50.
TEST_P(KeyScaling, AroundTheCentre) {
  const ScaleCase& c = GetParam();
  VCE_BNK_CMN bank{};
  bank.keyFollowCentre = 60;
  bank.keyFollowMode = c.mode;
  GET_NT out{};
  CKEY_C::AnalizeRateScaling(&bank, c.note, &out);
  EXPECT_EQ(out.note, c.wantNote);
  EXPECT_EQ(out.fraction, c.wantFraction);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyScaling,
                         ::testing::Values(ScaleCase{1, 61, 60, 50}, ScaleCase{1, 59, 59, 50},
                                           ScaleCase{1, 58, 59, 0}, ScaleCase{4, 127, 63, 35},
                                           ScaleCase{4, 0, 57, 0}, ScaleCase{5, 10, 60, 0},
                                           ScaleCase{0, 10, 10, 0},
                                           // modes 6 and 7 scale nothing
                                           ScaleCase{6, 100, 100, 0}, ScaleCase{7, 3, 3, 0}));

TEST(ElementKey, NoteShiftClampsToTheKeyRange) {
  VCE_ELE_ASGN down{}, up{};
  down.noteShift = 64;  // -64
  up.noteShift = 63;
  // 10 - 64 and 100 + 63 both leave the range 0 to 127 and stop at its ends.
  EXPECT_EQ(CKEY_C::CnvtNt(&down, 10), 0);
  EXPECT_EQ(CKEY_C::CnvtNt(&up, 100), 127);
}

class ElementKeyOnTg : public ToneGeneratorTest {};

TEST_F(ElementKeyOnTg, StolenChannelsAreHandedBackUndampedAndVolumeChangesOnlyOnce) {
  part(0).RcvMessage(0, 0xC0, VoiceImage::kSingleProgram, 0);
  part(0).RcvMessage(0, 0x90, 60, 100);
  NKEY_C* note = part(0).curVkey->GetFirstNkey();
  ASSERT_NE(note, nullptr);
  CKEY_C* key = note->ckeys[0];
  const int16_t volume = key->driver.chnl->volume;
  key->ChgVol(0);  // the stored offset: nothing to do
  EXPECT_EQ(key->driver.chnl->volume, volume);
  key->ChgVol(40);
  EXPECT_EQ(key->volume, 40);
  // The count is taken just before the release, so that an unchanged value shows mode 3 queued no
  // damping. The key still loses its owner and its channel is free again.
  const uint16_t damped = tg().drv.damp.count;
  note->RlsCkey(key, 3);
  EXPECT_EQ(tg().drv.damp.count, damped);  // not damped
  EXPECT_EQ(key->owner, nullptr);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 0u);
  EXPECT_EQ(part(0).curVkey->GetFirstNkey(), nullptr);  // its last channel: released
}

TEST_F(ElementKeyOnTg, ANoteNeedingMoreChannelsThanRemainSoundsWithWhatItGets) {
  // With a single channel, the second element of the note finds none. The note must start with one
  // sounding element instead of failing, and the next note then takes over that same channel.
  tg().asgn.ChgMaxCh(0, 1);
  part(0).RcvMessage(0, 0xC0, VoiceImage::kPianoProgram, 0);  // two elements at note 60
  part(0).RcvMessage(0, 0x90, 60, 100);
  NKEY_C* note = part(0).curVkey->GetFirstNkey();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->soundCount, 1);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 1u);
  part(0).RcvMessage(0, 0x90, 62, 100);  // steals the one channel
  EXPECT_EQ(tg().asgn.GetPolyNum(), 1u);
}

}  // namespace
}  // namespace synthtest
