#include <gtest/gtest.h>

#include "core/project/CBarProperty.h"
#include "core/project/PartMarkers.h"
#include "core/project/SectionMarkers.h"

namespace {

struct KindCase {
  s32 kind;
  bool twoVariations;
  bool fourVariations;
};

class SectionMarkerKinds : public testing::TestWithParam<KindCase> {};

TEST_P(SectionMarkerKinds, NameASectionOfTheVariationSet) {
  SectionMarkers markers;
  markers.pushBack({0, GetParam().kind, "text"});
  EXPECT_EQ(markers.isExist(0), GetParam().twoVariations) << GetParam().kind;
  EXPECT_EQ(markers.isExist(1), GetParam().fourVariations) << GetParam().kind;
  EXPECT_FALSE(markers.isExist(2));
  EXPECT_FALSE(markers.isExist(-1));
}

// Kinds 1 Main A ... 15 Ending C; 0 names nothing and 16 ends a section.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionMarkerKinds,
    testing::Values(KindCase{0, false, false}, KindCase{1, true, true}, KindCase{2, true, true},
                    KindCase{3, false, true}, KindCase{4, false, true}, KindCase{5, true, true},
                    KindCase{6, true, true}, KindCase{7, false, true}, KindCase{8, false, true},
                    KindCase{9, false, true}, KindCase{10, false, true}, KindCase{11, true, true},
                    KindCase{12, false, true}, KindCase{13, false, true}, KindCase{14, true, true},
                    KindCase{15, false, true}, KindCase{16, false, false}));

TEST(SectionMarkers, EmptyAndClearedListsHoldNone) {
  SectionMarkers markers;
  EXPECT_FALSE(markers.isExist(1));
  markers.pushBack({0, 16, "End"});
  markers.pushBack({10, 3, "Main C"});
  EXPECT_FALSE(markers.isExist(0));
  EXPECT_TRUE(markers.isExist(1));
  markers.clear();
  EXPECT_FALSE(markers.isExist(1));
}

TEST(PartMarkers, ExistWhenOneNamesAPart) {
  PartMarkers markers;
  EXPECT_FALSE(markers.isExist());
  markers.pushBack({0, 0});
  EXPECT_FALSE(markers.isExist());
  markers.pushBack({3, 6});
  EXPECT_TRUE(markers.isExist());
  markers.clear();
  EXPECT_FALSE(markers.isExist());
}

TEST(CBarProperty, InstrumentalBarsWithinTheList) {
  CBarProperty bars;
  EXPECT_FALSE(bars.isInstBar(0));
  bars.setInstBar(3);
  EXPECT_EQ(bars.size(), 4u);
  EXPECT_TRUE(bars.isInstBar(3));
  EXPECT_FALSE(bars.isInstBar(2));
  EXPECT_FALSE(bars.isInstBar(4));
  EXPECT_FALSE(bars.isInstBar(-1));
  bars.setInstBar(-5);
  EXPECT_EQ(bars.size(), 4u);
  bars.clear();
  EXPECT_FALSE(bars.isInstBar(3));
  EXPECT_EQ(bars.size(), 0u);
}

}  // namespace
