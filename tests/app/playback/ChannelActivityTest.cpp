/*
 * Checks which channels the activity map reports as lit, using a clock that moves only when a test
 * moves it, and how section indexes turn into engine codes.
 */
#include <gtest/gtest.h>

#include "app/playback/ChannelActivityMap.h"
#include "app/playback/Quenta4AcmpWrapper.h"

namespace {

// The map on a clock the test moves.
class SteppedActivityMap : public ChannelActivityMap {
 public:
  s64 now = 0;

 protected:
  s64 nowMilliseconds() const override { return now; }
};

// Status 0x93 lights bit 3, or 0x0008. The readings at 0, 31 and 62 ms show it and the one at 93
// ms doesn't; the 0xA5 and 0x86 messages light nothing.
TEST(ChannelActivity, NoteOnStaysLitForThreeDecaySteps) {
  SteppedActivityMap map;
  map.addMessage({0x93, 60, 100});
  map.addMessage({0x93, 60, 0});
  map.addMessage({0xA5, 60, 100});
  map.addMessage({0x86, 61, 0});
  std::vector<u16> masks;
  for (int step = 0; step < 5; ++step) {
    masks.push_back(map.getActivityMask());
    map.now += 31;
  }
  EXPECT_EQ(masks, (std::vector<u16>{0x0008, 0x0008, 0x0008, 0, 0}));
}

TEST(ChannelActivity, DecayWaitsThirtyMillisecondsOnAMonotonicClock) {
  SteppedActivityMap map;
  map.now = 86'399'990;  // just before midnight on a time-of-day clock
  map.addMessage({0x90, 60, 1});
  map.addMessage({0x80, 60, 0});
  map.getActivityMask();
  map.now += 10;  // not yet 30 ms: no decay step
  map.getActivityMask();
  map.now += 25;
  map.getActivityMask();
  map.now += 31;
  // This is 66 ms after the start. Had the reading at 10 ms counted as a step, the channel would
  // already be dark.
  EXPECT_EQ(map.getActivityMask(), 0x0001);
  map.now += 31;
  EXPECT_EQ(map.getActivityMask(), 0);
}

TEST(ChannelActivity, HeldNoteKeepsItsChannelUntilCleared) {
  SteppedActivityMap map;
  map.addMessage({0x9F, 40, 90});
  // Five readings outlast the three steps a released note gets.
  for (int step = 0; step < 5; ++step, map.now += 31) EXPECT_EQ(map.getActivityMask(), 0x8000);
  map.clearChannel(15);
  EXPECT_EQ(map.getActivityMask(), 0);
}

TEST(EngineWrapper, SectionIndexesBecomeEngineCodes) {
  const std::vector<std::pair<int, int>> codes = {{0, 8},   {3, 11},  {4, 16}, {8, 0},   {12, 32},
                                                  {16, 24}, {19, 27}, {20, 8}, {200, 8}, {255, 8}};
  // Indexes from 20 up get code 8, the same as index 0.
  for (const auto& [index, code] : codes) {
    EXPECT_EQ(Quenta4AcmpWrapper::sectionCodeOfIndex(static_cast<u8>(index)), code) << index;
  }
  EXPECT_NE(Quenta4AcmpWrapper::getDefaultCtb2(15), nullptr);
  EXPECT_EQ(Quenta4AcmpWrapper::getDefaultCtb2(16), nullptr);
}

}  // namespace
