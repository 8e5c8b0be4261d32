/*
 * Checks the kit's per-note set-ups: their start values from the kit voice, edits sent through a
 * note's internal set-up, and the reload when the kit voice changes. Channels are linked to parts
 * by hand, without a key-on, and carry a marked volume, so an overwritten mark shows that an edit
 * reached them. The kit is shared state: a voice change made for one part also moves other parts
 * that play the same kit.
 */
#include "synth/tg/internal/drums.h"

#include <gtest/gtest.h>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"
#include "tests/synth/voiceImage.h"

namespace {

class DrumKits : public synthtest::ToneGeneratorTest {
 protected:
  DRUMS_C& kit() { return *tg().groups[0].drums[0]; }
  // A channel sounding `note` for part i, its volume set to a mark that a change
  // overwrites.
  CKEY_C& sounding(int channel, int i, uint8_t note) {
    CKEY_C& key = tg().ckeys[channel];
    key.note = note;
    part(i).afctdrv.SetCh(&key.link);
    key.driver.chnl->volume = 99;
    return key;
  }
};

TEST_F(DrumKits, SetUpsStartFromTheKitVoice) {
  EXPECT_EQ(kit().kitBankMsb, 127);
  EXPECT_EQ(kit().GetEachSetup(synthtest::VoiceImage::kKitLevelNote)->b[2], 100);
  EXPECT_EQ(kit().GetParameter(synthtest::VoiceImage::kKitLevelNote, 0x02), 100);
  // Notes without a set-up give a null pointer, so callers must test it; reading a parameter by
  // note number gives 0 instead.
  EXPECT_EQ(kit().GetEachSetup(12), nullptr);
  EXPECT_EQ(kit().GetIntSetup(92), nullptr);
  EXPECT_EQ(kit().GetParameter(12, 0x02), 0);
  EXPECT_EQ(kit().GetParameter(40, 0x10), 0);  // no parameter at 10H
  DRUMS_C& extra = *tg().groups[0].ExtraKit();
  EXPECT_EQ(extra.kitNumber, DRUMS_C::kExtraKit);
  // The extra kit has no voice data for note 40 but still hands out an internal set-up for it.
  EXPECT_EQ(extra.GetEachSetup(40), nullptr);
  EXPECT_NE(extra.GetIntSetup(40), nullptr);
  EXPECT_EQ(extra.GetLsbPc(127), 0xFFFF);
}

TEST_F(DrumKits, AChangeReachesTheNotesChannelsOnPartsPlayingTheKit) {
  CKEY_C& drumNote = sounding(0, 9, 38);
  // The two other channels differ from the first in one respect, the part here and the note below,
  // so the test shows that both must match.
  CKEY_C& otherPart = sounding(1, 0, 38);
  CKEY_C& otherNote = sounding(2, 9, 40);
  kit().GetIntSetup(38)->RcvMessage(2, 90);  // level
  EXPECT_EQ(kit().GetEachSetup(38)->b[2], 90);
  EXPECT_EQ(drumNote.driver.chnl->volume, 0);
  EXPECT_EQ(otherPart.driver.chnl->volume, 99);
  EXPECT_EQ(otherNote.driver.chnl->volume, 99);
  // The mark is put back so that a second write would be seen.
  drumNote.driver.chnl->volume = 99;
  kit().GetIntSetup(38)->RcvMessage(2, 90);  // unchanged: no update
  EXPECT_EQ(drumNote.driver.chnl->volume, 99);
  // Neither index names a parameter of the set-up, so byte 5 keeps its 64.
  kit().GetIntSetup(38)->RcvMessage(INT_SETUP::kNoParameter, 5);
  kit().GetIntSetup(38)->RcvMessage(30, 5);
  EXPECT_EQ(kit().GetEachSetup(38)->b[5], 64);
}

TEST_F(DrumKits, ChangingTheKitVoiceReloadsEveryNote) {
  kit().GetIntSetup(40)->RcvMessage(0, 70);
  kit().GetIntSetup(38)->RcvMessage(2, 10);
  kit().ChgKit(&part(9), 126, 3, 0);  // a bank without a kit: the through set-up
  EXPECT_EQ(kit().GetEachSetup(40)->b[0], 64);
  EXPECT_EQ(kit().GetEachSetup(38)->b[2], 64);
  EXPECT_EQ(kit().kitBankMsb, 126);
  // The result packs two values: the 3 lands in the high byte, giving 768, and the 0 in the low
  // byte.
  EXPECT_EQ(kit().GetLsbPc(126), 3 << 8);
  kit().ChgKit(&part(9), 127, 0, 0);
  // The level is the kit voice's 100, not the 10 written earlier: edits do not outlive a change of
  // voice.
  EXPECT_EQ(kit().GetEachSetup(38)->b[2], 100);
  EXPECT_EQ(kit().GetLsbPc(1), 0);  // no drum bank
}

TEST_F(DrumKits, OtherPartsOnTheKitFollowItsVoice) {
  // Mode 2 puts part 3 on the kit; part 4 keeps its mode and so its bank 0.
  part(3).SetPartPrm(part_prm::kPartMode, 2);
  kit().ChgKit(&part(9), 127, 0, 0);
  EXPECT_EQ(part(3).GetPartPrm(part_prm::kBankMsb), 127);
  EXPECT_EQ(part(3).curKind, 1u);
  EXPECT_EQ(part(4).GetPartPrm(part_prm::kBankMsb), 0);
}

}  // namespace
