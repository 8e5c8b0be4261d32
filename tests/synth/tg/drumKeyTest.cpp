// The drum voice key: kit notes at the fixed note, alternate groups, repeated
// strokes and note-off reception.

#include <gtest/gtest.h>

#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/nkey.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

// Strokes go in as MIDI messages, 0x99 for note-on and 0x89 for note-off on channel index 9, so
// they reach part 9 through its message reception and not through direct calls on the key.
class DrumKey : public ToneGeneratorTest {
 protected:
  static constexpr uint8_t kOpenHat = 46, kClosedHat = 42, kSnare = 38;
  PART_C& drums() { return part(9); }
  void hit(uint8_t note) { tg().RcvEachPartMsg(utg_MakeMsg(0x99, note, 100, 9)); }
  void release(uint8_t note) { tg().RcvEachPartMsg(utg_MakeMsg(0x89, note, 64, 9)); }
  void setGroup(uint8_t note, uint8_t group) { drums().GetIntSetup(note)->RcvMessage(3, group); }
  int keysOf(uint8_t note) {
    int n = 0;
    // The list mixes the part's notes, hence the filter on the note number.
    for (NKEY_C* k = drums().curVkey->GetFirstNkey(); k; k = k->next) n += k->note == note;
    return n;
  }
};

TEST_F(DrumKey, KitNotesSoundAtTheFixedNote) {
  EXPECT_EQ(drums().curVkey, &drums().drumKey);
  drums().RcvMessage(8, part_prm::kNoteShift, 76, 0);  // +12 changes nothing for drums
  hit(kSnare);
  ASSERT_EQ(keysOf(kSnare), 1);
  const DRV_CH_C& d = drums().curVkey->GetFirstNkey()->ckeys[0]->driver;
  // The pitch target is 60 whatever was struck, while the struck number, 38, survives as the
  // element's note.
  EXPECT_EQ(d.targetNote, 60);
  EXPECT_EQ(d.elementNote, kSnare);
  EXPECT_NE(drums().curVkey->GetFirstNkey()->ckeys[0]->flags & CKEY_C::kFixedNote, 0);
}

TEST_F(DrumKey, AClosedHatChokesTheOpenOneButNotOtherGroups) {
  setGroup(kOpenHat, 1);
  setGroup(kClosedHat, 1);
  setGroup(kSnare, 0);
  hit(kOpenHat);
  hit(kSnare);
  // The snare in group 0 leaves the hat of group 1 alone; the closed hat shares group 1 and takes
  // the open one out of the list.
  EXPECT_EQ(keysOf(kOpenHat), 1);
  hit(kClosedHat);
  EXPECT_EQ(keysOf(kOpenHat), 0);
  EXPECT_EQ(keysOf(kClosedHat), 1);
  EXPECT_EQ(keysOf(kSnare), 1);
}

TEST_F(DrumKey, AFifthStrokeReleasesTheOldest) {
  setGroup(kSnare, 0);
  drums().RcvMessage(8, part_prm::kAssignMode, 1, 0);
  for (int i = 0; i < 4; ++i) hit(kSnare);
  EXPECT_EQ(keysOf(kSnare), 4);
  // New strokes join at the tail, so the head is the oldest. The count alone could not tell which
  // stroke the fifth one pushed out; a changed head does.
  NKEY_C* oldest = drums().curVkey->GetFirstNkey();
  hit(kSnare);
  EXPECT_EQ(keysOf(kSnare), 4);
  EXPECT_NE(drums().curVkey->GetFirstNkey(), oldest);
}

TEST_F(DrumKey, NoteOffsReachOnlyNotesThatReceiveThem) {
  setGroup(kSnare, 0);
  hit(kSnare);
  NKEY_C* stroke = drums().curVkey->GetFirstNkey();
  CKEY_C* channel = stroke->ckeys[0];
  release(kSnare);  // the set-up does not receive note-off: logical key-off only
  EXPECT_NE(stroke->flags & NKEY_C::kKeyedOff, 0);
  // Masking both bits separates a logical key-off, with both set, from a real one, with kKeyedOff
  // alone.
  EXPECT_EQ(channel->flags & (CKEY_C::kKeyedOff | CKEY_C::kLogical),
            CKEY_C::kKeyedOff | CKEY_C::kLogical);
  drums().GetIntSetup(kSnare)->RcvMessage(9, 1);
  hit(kSnare);
  // The second stroke is taken from the tail because the first may still be in the list.
  NKEY_C* second = drums().curVkey->lastNkey;
  release(kSnare);
  EXPECT_EQ(second->ckeys[0]->flags & (CKEY_C::kKeyedOff | CKEY_C::kLogical), CKEY_C::kKeyedOff);
}

}  // namespace
}  // namespace synthtest
