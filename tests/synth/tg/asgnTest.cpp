// Channel assignment: hand-out order, the steal search, the liberation threshold
// and the protected lowest note.

#include <gtest/gtest.h>

#include <vector>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/nkey.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class ChannelAssignment : public ToneGeneratorTest {
 protected:
  // Gives the tests direct access to the assignment state, whose counts some of them set by hand.
  ASGN_OBJ_C& obj() { return tg().asgn.obj; }
  // Takes n channels into use for a stand-in note key of part 0.
  std::vector<CKEY_C*> take(int n) {
    std::vector<CKEY_C*> got;
    for (int i = 0; i < n; ++i) {
      CKEY_C* key = nullptr;
      ASS_IF_PRM prm{0, 60, 0};
      EXPECT_EQ(tg().asgn.GetNewCkey(&key, &prm, 1), 1);
      tg().asgn.RlsNucc(key, &part(0));
      // Owner and part are filled in by hand because no real note key is started; holder stands in
      // for it.
      key->owner = &holder;
      key->part = &part(0);
      got.push_back(key);
    }
    return got;
  }
  NKEY_C holder;
};

TEST_F(ChannelAssignment, FreedChannelsQueueBehindTheOthers) {
  std::vector<CKEY_C*> keys = take(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(keys[i]->chNum, i);
  // Channel 1 goes back behind 4 to 31, so the next request gets 4, the following 27 get 5 to 31,
  // and only then does 1 come round again. That leaves all 32 in use.
  tg().asgn.LnkNucc(keys[1], &part(0));
  EXPECT_EQ(take(1)[0]->chNum, 4);
  std::vector<CKEY_C*> rest = take(27);
  EXPECT_EQ(rest.back()->chNum, 31);
  EXPECT_EQ(take(1)[0]->chNum, 1);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 32u);
  EXPECT_EQ(part(0).chCount, 32);
}

struct StealCase {
  const char* name;
  std::vector<uint16_t> levels;  // per channel 0..n-1
  std::vector<int> keyedOff;     // channels keyed off
  int victim;
};

// Each case fills all 32 channels, sets their levels and flags, and asks for one victim. Channels
// beyond the listed levels get 10, so they lie below the loud candidates but above a level of 1.
class Steal : public ChannelAssignment, public ::testing::WithParamInterface<StealCase> {};

TEST_P(Steal, FollowsTheSearchOrder) {
  const StealCase& c = GetParam();
  std::vector<CKEY_C*> keys = take(32);
  for (size_t i = 0; i < 32; ++i) keys[i]->entry->level = i < c.levels.size() ? c.levels[i] : 10;
  for (int k : c.keyedOff) keys[k]->flags |= CKEY_C::kKeyedOff;
  ASS_IF_PRM prm{0, 60, 0};
  CKEY_C* victim = tg().asgn.LiberateCkey(0, &prm);
  ASSERT_NE(victim, nullptr);
  EXPECT_EQ(victim->chNum, c.victim);
}

// In the first case channels 1 and 3 are keyed off, and 3 wins with 90 against 40 even though
// channel 0 sounds at 200. In the second, 1 and 3 tie at 200 and the earlier one goes. In the
// third, every channel stands at 1, so the search still has to return one, the first.
const StealCase kStealCases[] = {
    {.name = "keyedOffLouderFirst", .levels = {200, 40, 150, 90}, .keyedOff = {1, 3}, .victim = 3},
    {.name = "greatestLevel", .levels = {20, 200, 150, 200}, .keyedOff = {}, .victim = 1},
    {.name = "justAssignedOnlyWhenAllAre",
     .levels = std::vector<uint16_t>(32, 1),
     .keyedOff = {},
     .victim = 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Steal, ::testing::ValuesIn(kStealCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelAssignment, LogicallyKeyedOffChannelsAreNotTakenAsReleased) {
  std::vector<CKEY_C*> keys = take(32);
  for (CKEY_C* k : keys) k->entry->level = 10;
  // Were the logical flag ignored, channel 2 would be picked as the only keyed-off one. Instead
  // the choice falls to the greatest level, channel 5 with 30 against 10.
  keys[2]->flags |= CKEY_C::kKeyedOff | CKEY_C::kLogical;
  keys[5]->entry->level = 30;
  ASS_IF_PRM prm{0, 60, 0};
  EXPECT_EQ(tg().asgn.LiberateCkey(0, &prm)->chNum, 5);
}

TEST_F(ChannelAssignment, ThresholdFallsWithPartsAndLoad) {
  struct Case {
    const char* name;
    uint32_t parts, inUse;
    uint16_t threshold;
  };
  const Case cases[] = {
      {.name = "threePartsTwentyChannels", .parts = 3, .inUse = 20, .threshold = 210},
      {.name = "sixPartsAllChannels", .parts = 6, .inUse = 32, .threshold = 121},
      {.name = "onePartOneChannel", .parts = 1, .inUse = 1, .threshold = 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts are written directly, so the table index depends on these two numbers and no
    // notes are needed. More parts and more channels in use lower the threshold, from 254 for one
    // of each to 121 for 6 parts and 32 channels.
    obj().partCount = c.parts;
    obj().useCount = c.inUse;
    EXPECT_EQ(utg_AssLiberateLvl[obj().GetLibIndex()], c.threshold);
  }
}

TEST_F(ChannelAssignment, FewerChannelsLeaveTheRestOutAndTooManyChangeNothing) {
  // 33 exceeds the 32 channels there are, so the request is dropped whole rather than clamped.
  // With the limit at 8, a ninth request returns 0.
  tg().asgn.ChgMaxCh(0, 33);
  EXPECT_EQ(obj().chCount, 32);
  tg().asgn.ChgMaxCh(0, 8);
  std::vector<CKEY_C*> keys = take(8);
  CKEY_C* none = nullptr;
  ASS_IF_PRM prm{0, 60, 0};
  EXPECT_EQ(tg().asgn.GetNewCkey(&none, &prm, 1), 0);
}

// A note key released without sound (release mode 6) while a slot still holds a channel it
// took, as when a stereo element found one channel of its two, hands that channel back: the
// note key is free for reuse, and the channel would stay taken by nothing.
TEST_F(ChannelAssignment, ASilentReleaseHandsBackAChannelLeftInItsSlot) {
  tg().asgn.ChgMaxCh(0, 8);
  std::vector<CKEY_C*> keys = take(8);
  holder.ckeys[0] = keys[3];
  // All eight channels are taken at this point, so the request below can succeed only if the
  // release returned the one in the slot.
  holder.Damp(6);
  EXPECT_EQ(holder.ckeys[0], nullptr);
  CKEY_C* freed = nullptr;
  ASS_IF_PRM prm{0, 60, 0};
  EXPECT_EQ(tg().asgn.GetNewCkey(&freed, &prm, 1), 1);
  EXPECT_EQ(freed, keys[3]);
}

TEST_F(ChannelAssignment, LowestNoteIsProtectedOnlyWhenItIsUnique) {
  struct Case {
    const char* name;
    std::vector<uint8_t> notes;
    uint8_t lowest;  // 0xFE: none protected
  };
  const Case cases[] = {
      {.name = "sharedLowestNote", .notes = {40, 40, 52}, .lowest = 0xFE},
      {.name = "uniqueLowestNote", .notes = {40, 47, 52}, .lowest = 40},
      {.name = "singleNote", .notes = {60}, .lowest = 0xFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PART_C& p = part(0);
    // The cases share one tone generator, so notes of the previous case must go first or the count
    // below would include them.
    p.curVkey->AllDmp();
    p.RcvMessage(0, 0xC0, VoiceImage::kSingleProgram, 0);
    p.RcvMessage(8, 16, 1, 0);  // same-note assign: keep both 40s
    for (uint8_t n : c.notes) p.RcvMessage(0, 0x90, n, 100);
    int count = 0;
    for (NKEY_C* n = p.curVkey->GetFirstNkey(); n; n = n->next) ++count;
    ASSERT_EQ(count, static_cast<int>(c.notes.size()));
    // 0xFF differs from both possible results, so the 0xFE read afterwards must have been written
    // by the search.
    for (PART_C& q : tg().parts) q.lowestNote = 0xFF;
    obj().SearchLowestNoteF();
    EXPECT_EQ(p.lowestNote, c.lowest);
  }
}

TEST_F(ChannelAssignment, ThirtyThreeNotesStealTheOldestOfTheLoudest) {
  PART_C& p = part(0);
  p.RcvMessage(0, 0xC0, VoiceImage::kSingleProgram, 0);
  // Notes 40 to 71 take channels 0 to 31 in order, which makes ckeys[0] the oldest. The 33rd note
  // reuses that key, and the number in use stays at 32.
  for (uint8_t n = 0; n < 32; ++n) p.RcvMessage(0, 0x90, static_cast<uint8_t>(40 + n), 100);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 32u);
  CKEY_C* oldest = &tg().ckeys[0];
  EXPECT_EQ(oldest->note, 40);
  p.RcvMessage(0, 0x90, 100, 100);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 32u);
  EXPECT_EQ(oldest->note, 100);  // all at level 1: the earliest went
}

}  // namespace
}  // namespace synthtest
