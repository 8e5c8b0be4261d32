/*
 * Checks how marker text in a song becomes section and part kinds, and what lists of such markers
 * answer. Building a marker from text sets its kind, and the lists work from that kind: a section
 * list tells whether a variation set has sections and turns neighbouring markers into time
 * regions, while a part list ties channels to style parts. Variation sets are plain numbers, 0 for
 * two variations and 1 for four, and the other numbers tried hold nothing. The last test covers a
 * list of per-bar flags that grows on demand.
 */
#include <gtest/gtest.h>

#include "core/project/CBarProperty.h"
#include "core/project/PartMarkers.h"
#include "core/project/SectionMarkers.h"
#include "core/project/_tSecCandi.h"

namespace {

// Expected isExist answers for one kind: twoVariations is for set 0, fourVariations for set 1.
struct MarkerKindCase {
  s32 kind;
  bool twoVariations;
  bool fourVariations;
};

class SectionMarkerKinds : public testing::TestWithParam<MarkerKindCase> {};

TEST_P(SectionMarkerKinds, NameASectionOfTheVariationSet) {
  SectionMarkers markers;
  // The text names no section, so the answers must rest on the kind given beside it.
  markers.pushBack({0, GetParam().kind, "text"});
  EXPECT_EQ(markers.isExist(0), GetParam().twoVariations) << GetParam().kind;
  EXPECT_EQ(markers.isExist(1), GetParam().fourVariations) << GetParam().kind;
  EXPECT_FALSE(markers.isExist(2));
  EXPECT_FALSE(markers.isExist(-1));
}

// Kinds 1 Main A ... 15 Ending C; 0 names nothing and 16 ends a section.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionMarkerKinds,
    testing::Values(MarkerKindCase{0, false, false}, MarkerKindCase{1, true, true},
                    MarkerKindCase{2, true, true}, MarkerKindCase{3, false, true},
                    MarkerKindCase{4, false, true}, MarkerKindCase{5, true, true},
                    MarkerKindCase{6, true, true}, MarkerKindCase{7, false, true},
                    MarkerKindCase{8, false, true}, MarkerKindCase{9, false, true},
                    MarkerKindCase{10, false, true}, MarkerKindCase{11, true, true},
                    MarkerKindCase{12, false, true}, MarkerKindCase{13, false, true},
                    MarkerKindCase{14, true, true}, MarkerKindCase{15, false, true},
                    MarkerKindCase{16, false, false}));

TEST(SectionMarkers, EmptyAndClearedListsHoldNone) {
  SectionMarkers markers;
  EXPECT_FALSE(markers.isExist(1));
  markers.pushBack({0, 16, "End"});
  markers.pushBack({10, 3, "Main C"});
  // Two markers are held, yet set 0 has nothing: End names no section and Main C, kind 3, belongs
  // to set 1 only.
  EXPECT_FALSE(markers.isExist(0));
  EXPECT_TRUE(markers.isExist(1));
  markers.clear();
  EXPECT_FALSE(markers.isExist(1));
}

TEST(PartMarkers, ExistWhenOneNamesAPart) {
  PartMarkers markers;
  EXPECT_FALSE(markers.isExist());
  markers.pushBack({0, 0});
  // A marker of kind 0 takes a place in the list without naming a part, so a non-empty list is not
  // enough.
  EXPECT_FALSE(markers.isExist());
  markers.pushBack({3, 6});
  EXPECT_TRUE(markers.isExist());
  markers.clear();
  EXPECT_FALSE(markers.isExist());
}

struct SpellingCase {
  const char* text;
  s32 kind;
};

class SectionMarkerSpellings : public testing::TestWithParam<SpellingCase> {};

// Songs spell section names freely in case and spacing, never in punctuation.
TEST_P(SectionMarkerSpellings, RecogniseTheKind) {
  EXPECT_EQ(SectionMarker(0, GetParam().text).type, GetParam().kind) << GetParam().text;
}

// Spaces are ignored even inside a word, "in" may be left out and a fill letter may stand alone,
// so "Fill  A  " equals "fill in aa". A hyphen or a tab is not skipped and gives 0. Intros and
// endings accept a letter, a digit or a Roman numeral, but only up to three: "Intro IV" and "Intro
// D" give 0.
INSTANTIATE_TEST_SUITE_P(Cases, SectionMarkerSpellings,
                         testing::Values(SpellingCase{"fill in aa", 5}, SpellingCase{"FILLAA", 5},
                                         SpellingCase{"Fill  A  ", 5}, SpellingCase{"Fill-A", 0},
                                         SpellingCase{"M a i n A", 1}, SpellingCase{"Intro I", 10},
                                         SpellingCase{"Intro 1", 10}, SpellingCase{"Intro A", 10},
                                         SpellingCase{"Intro IV", 0}, SpellingCase{"Intro D", 0},
                                         SpellingCase{"Ending III", 15}, SpellingCase{"Break", 9},
                                         SpellingCase{"Fill BA", 9}, SpellingCase{"end", 16},
                                         SpellingCase{"EOS", 16}, SpellingCase{"Main\tA", 0},
                                         SpellingCase{"", 0}));

TEST(SectionMarker, KindsNameTheirSections) {
  // Section types are numbered apart from marker kinds: Fill DD is kind 8 but type 7, and Break is
  // kind 9 but type 17. The two must not be mixed in calls.
  EXPECT_EQ(SectionMarker(0, "Break").toMaxSectionType(), 17);
  EXPECT_EQ(SectionMarker(0, "Intro C").toMaxSectionType(), 10);
  EXPECT_EQ(SectionMarker(0, "Ending A").toMaxSectionType(), 12);
  EXPECT_EQ(SectionMarker(0, "Fill DD").toMaxSectionType(), 7);
  // End is a known kind, 16, but has no section type.
  EXPECT_FALSE(SectionMarker(0, "End").toMaxSectionType());
  EXPECT_FALSE(SectionMarker(0, "Verse").toMaxSectionType());
  // The comparison flags can be turned on.
  EXPECT_EQ(SectionMarker::strToType("main a", true, false), 0);
  // The first flag makes case count, the second makes spaces count, so each call fails on the one
  // difference its flag watches.
  EXPECT_EQ(SectionMarker::strToType("MainA", false, true), 0);
}

TEST(SectionMarkers, SectionExistsOnlyInItsVariationSet) {
  SectionMarkers markers;
  markers.pushBack(SectionMarker(0, "Main C"));
  markers.pushBack(SectionMarker(10, "Intro 2"));
  // The second argument is a section type, not a kind: Main C is 2 and Intro 2 is 9. Main C is
  // present but outside set 0, while the second intro is in both sets.
  EXPECT_TRUE(markers.isSectionMarkerExist(1, 2));
  EXPECT_FALSE(markers.isSectionMarkerExist(0, 2));
  EXPECT_TRUE(markers.isSectionMarkerExist(0, 9));
  EXPECT_FALSE(markers.isSectionMarkerExist(1, 8));
  EXPECT_FALSE(markers.isSectionMarkerExist(2, 9));
}

struct MarkerCandidateCase {
  const char* name;
  int variationSet;
  std::vector<SectionMarker> markers;
  std::vector<_tSecCandi> expected;  // name, start and end only
};

class SectionCandidates : public testing::TestWithParam<MarkerCandidateCase> {};

TEST_P(SectionCandidates, FromTheMarkers) {
  SectionMarkers markers;
  for (const SectionMarker& marker : GetParam().markers) markers.pushBack(marker);
  std::vector<_tSecCandi> out(1);  // emptied first
  // The return value must be true exactly when at least one candidate comes out.
  EXPECT_EQ(markers.convToSectionCandidates(GetParam().variationSet, out),
            !GetParam().expected.empty());
  // Stops here on a size mismatch, since the loop indexes both lists by the size of one.
  ASSERT_EQ(out.size(), GetParam().expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].name, GetParam().expected[i].name) << i;
    EXPECT_EQ(out[i].timeS, GetParam().expected[i].timeS) << i;
    EXPECT_EQ(out[i].timeE, GetParam().expected[i].timeE) << i;
    EXPECT_EQ(out[i].kind, 11) << i;
    EXPECT_EQ(out[i].label, 0u) << i;
  }
}

_tSecCandi candi(const char* name, u64 start, u64 end) {
  _tSecCandi c;
  c.name = name;
  c.timeS = start;
  c.timeE = end;
  return c;
}

// The next marker closes a region even when it opens none itself. In the first case the second
// Main A ends Main B at 15360 but is dropped as a repeat, so 15360 to 23040 yields nothing. In set
// 0 Main C ends Main A at 960 and leaves a gap up to 1920. With two markers at tick 0, Main A
// would have no length and falls out, and Break appears under the name "Fill In BA".
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionCandidates,
    testing::Values(
        MarkerCandidateCase{"FirstOfANameWins",
                            1,
                            {{0, "Main A"}, {7680, "Main B"}, {15360, "Main A"}, {23040, "End"}},
                            {candi("Main A", 0, 7680), candi("Main B", 7680, 15360)}},
        MarkerCandidateCase{"LastSectionNeedsAClosingMarker",
                            1,
                            {{0, "Main A"}, {7680, "Main B"}},
                            {candi("Main A", 0, 7680)}},
        MarkerCandidateCase{"SectionOutsideTheSetOpensNothing",
                            0,
                            {{0, "Main A"}, {960, "Main C"}, {1920, "Main B"}, {2880, "End"}},
                            {candi("Main A", 0, 960), candi("Main B", 1920, 2880)}},
        MarkerCandidateCase{"SameTickGivesNoEmptyRegion",
                            1,
                            {{0, "Main A"}, {0, "Break"}, {960, "End"}},
                            {candi("Fill In BA", 0, 960)}},
        MarkerCandidateCase{"UnknownSetGivesNone", 2, {{0, "Main A"}, {960, "End"}}, {}}),
    [](const testing::TestParamInfo<MarkerCandidateCase>& info) { return info.param.name; });

TEST(PartMarker, KindsAndStyleParts) {
  struct Case {
    const char* text;
    s32 kind;
    u8 part;
  };
  // For a recognised kind the style part is the kind plus 7, so BASS, kind 3, gives 10. Kind 0
  // gives 16, which stands for no part.
  for (Case c :
       {Case{"Rhythm1", 1, 8}, Case{"main drum", 2, 9}, Case{"BASS", 3, 10}, Case{"Chord 2", 5, 12},
        Case{"Pad", 6, 13}, Case{"Phr1", 7, 14}, Case{"phrase 2", 8, 15}, Case{"Piano", 0, 16}}) {
    const PartMarker marker(4, c.text);
    EXPECT_EQ(marker.type, c.kind) << c.text;
    EXPECT_EQ(marker.getStylePart(), c.part) << c.text;
  }
}

// One marker per channel and one channel per part: the first of two clashing wins.
TEST(PartMarkers, FirstOfTwoClashingMarkersWins) {
  PartMarkers markers;
  // The list is still empty, so these two are refused for themselves: channel 16 is out of range
  // and Piano names no part.
  EXPECT_FALSE(markers.canPushBack(PartMarker(16, "Bass")));
  EXPECT_FALSE(markers.canPushBack(PartMarker(2, "Piano")));
  ASSERT_TRUE(markers.canPushBack(PartMarker(2, "Bass")));
  markers.pushBack(PartMarker(2, "Bass"));
  // Bass is already taken by channel 2, and in the next check channel 2 is already taken by Bass.
  // Only a free channel with a free part passes.
  EXPECT_FALSE(markers.canPushBack(PartMarker(3, "Bass")));
  EXPECT_FALSE(markers.canPushBack(PartMarker(2, "Pad")));
  EXPECT_TRUE(markers.canPushBack(PartMarker(3, "Pad")));
  EXPECT_EQ(markers.getStylePart(2), 10);
  // canPushBack only asks; Pad was never pushed, so channel 3 still has no part.
  EXPECT_EQ(markers.getStylePart(3), 16);
}

TEST(CBarProperty, InstrumentalBarsWithinTheList) {
  CBarProperty bars;
  EXPECT_FALSE(bars.isInstBar(0));
  // Setting bar 3 grows the list to four bars, 0 to 3, and the bars filled in before it stay
  // unmarked.
  bars.setInstBar(3);
  EXPECT_EQ(bars.size(), 4u);
  EXPECT_TRUE(bars.isInstBar(3));
  EXPECT_FALSE(bars.isInstBar(2));
  EXPECT_FALSE(bars.isInstBar(4));
  EXPECT_FALSE(bars.isInstBar(-1));
  // A negative bar is ignored and must not change the size.
  bars.setInstBar(-5);
  EXPECT_EQ(bars.size(), 4u);
  bars.clear();
  EXPECT_FALSE(bars.isInstBar(3));
  EXPECT_EQ(bars.size(), 0u);
}

}  // namespace
