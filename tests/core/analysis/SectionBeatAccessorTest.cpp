/*
 * Checks how one accessor reads and writes the meters of a style's sections and of the set-up
 * beside it. The fixture owns both objects, and the accessor works on them directly, so a change
 * made to the set-up afterwards shows in the next read. Setting all beats keeps the given tick in
 * the set-up, while the sections read back tick 0.
 */
#include "core/analysis/SectionBeatAccessor.h"

#include <gtest/gtest.h>

#include "core/mixer/CSetupData.h"

namespace {

struct Styled {
  CFabricateSec style;
  CSetupData setup{true};
  // Must stay below style and setup, since members are initialised in the order they are declared.
  SectionBeatAccessor beats{style, setup};

  // Main A (0) and Intro A (8) only.
  Styled() {
    for (const char* name : {"Main A", "Intro A"}) {
      CSecInfo section;
      section.name = name;
      style.pushSection(section);
    }
    setup.ts = {0, 4, 4};
  }
};

void expectMeter(const tTS& ts, u64 time, u8 numerator, u8 denominator) {
  EXPECT_EQ(ts.time, time);
  EXPECT_EQ(ts.numerator, numerator);
  EXPECT_EQ(ts.denominator, denominator);
}

TEST(SectionBeatAccessor, AllBeatsSetEverySectionAndTheSetup) {
  Styled s;
  s.beats.setAllBeats({960, 3, 4});
  EXPECT_TRUE(s.beats.areAllBeatsEqual());
  expectMeter(s.beats.getAllModeBeat(), 960, 3, 4);
  expectMeter(s.beats.getSectionModeBeat(0), 0, 3, 4);
  expectMeter(s.beats.getSectionModeBeat(8), 0, 3, 4);
}

TEST(SectionBeatAccessor, OneSectionDiffers) {
  Styled s;
  // The setter returns 0 when the section exists and 1 when it does not.
  EXPECT_EQ(s.beats.setSectionBeat({0, 6, 8}, 8), 0);
  EXPECT_FALSE(s.beats.areAllBeatsEqual());
  expectMeter(s.beats.getAllModeBeat(), 0, 4, 4);
  expectMeter(s.beats.getSectionModeBeat(8), 0, 6, 8);

  // A missing section changes nothing and reads the set-up's meter, tick included.
  s.setup.ts = {480, 4, 4};
  EXPECT_EQ(s.beats.setSectionBeat({0, 2, 4}, 1), 1);
  expectMeter(s.beats.getSectionModeBeat(1), 480, 4, 4);
  expectMeter(s.beats.getSectionModeBeat(0), 0, 4, 4);
}

TEST(SectionBeatAccessor, InitialSetupAloneBreaksEquality) {
  Styled s;
  EXPECT_TRUE(s.beats.areAllBeatsEqual());
  s.beats.setInitialSetupBeat({0, 3, 4});
  EXPECT_FALSE(s.beats.areAllBeatsEqual());
  expectMeter(s.beats.getSectionModeBeat(0), 0, 4, 4);

  CFabricateSec empty;
  CSetupData setup(true);
  // Without sections there is nothing the set-up could differ from.
  EXPECT_TRUE(SectionBeatAccessor(empty, setup).areAllBeatsEqual());
}

}  // namespace
