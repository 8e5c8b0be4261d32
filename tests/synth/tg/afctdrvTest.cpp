/*
 * Tests the linked list through which a change on a part reaches its sounding element keys. The
 * fixture owns a separate list and links keys of the tone generator into it by hand, so no note
 * has to be played. Whether a key was reached is read from its channel's volume.
 */
#include "synth/tg/internal/afctdrv.h"

#include <gtest/gtest.h>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/utg.h"
#include "tests/synth/voiceImage.h"

namespace {

class ChangePropagation : public synthtest::ToneGeneratorTest {
 protected:
  AFCTDRV_C list;
  CKEY_C& key(int n, uint8_t note) {
    CKEY_C& k = tg().ckeys[n];
    k.note = note;
    // 99 is a marker: an amplitude update overwrites it, so a key still at 99 was not called.
    k.driver.chnl->volume = 99;
    return k;
  }
  std::vector<int> order() {
    std::vector<int> channels;
    for (CKEY_C* k = list.first; k; k = k->link.next) channels.push_back(k->channelIndex);
    return channels;
  }
};

TEST_F(ChangePropagation, ListKeepsStartingOrder) {
  list.Init();
  list.AfctPart(AFCT_AMPLITUDE);  // nobody sounds: nothing to call
  for (int n : {3, 1, 2}) list.SetCh(&key(n, 60).link);
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
  list.RemoveCh(&tg().ckeys[2].link);  // the tail
  EXPECT_EQ(list.last, &tg().ckeys[1]);
  list.RemoveCh(&tg().ckeys[7].link);  // not in the list
  EXPECT_EQ(order(), (std::vector<int>{3, 1}));
  list.RemoveCh(&tg().ckeys[3].link);
  list.RemoveCh(&tg().ckeys[1].link);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST_F(ChangePropagation, ReachesKeysByNote) {
  list.Init();
  list.SetCh(&key(0, 60).link);
  list.SetCh(&key(1, 62).link);
  // No key holds note 64, so both markers stay. Note 62 reaches only the second key, and 255
  // reaches the first one too, whatever its note.
  list.AfctPartNt(AFCT_AMPLITUDE, 64);
  EXPECT_EQ(tg().ckeys[0].driver.chnl->volume, 99);
  EXPECT_EQ(tg().ckeys[1].driver.chnl->volume, 99);
  list.AfctPartNt(AFCT_AMPLITUDE, 62);
  EXPECT_EQ(tg().ckeys[0].driver.chnl->volume, 99);
  EXPECT_EQ(tg().ckeys[1].driver.chnl->volume, 0);
  list.AfctPartNt(AFCT_AMPLITUDE, 255);
  EXPECT_EQ(tg().ckeys[0].driver.chnl->volume, 0);
}

}  // namespace
