#include "core/model/CSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

Names namesOf(const CSection& section) {
  Names out;
  section.getNameList(out);
  return out;
}

std::string joined(const CSection& section) {
  std::vector<u8> out;
  section.getNameList(out);
  return std::string(out.begin(), out.end());
}

CCtabData* ctabFor(u8 track) {
  auto* record = new CCtabData();
  record->setTrkNo(track);
  return record;
}

CCnttData* cnttFor(u8 track, u8 ntt) {
  auto* record = new CCnttData();
  record->setTrkNo(track);
  record->setNttOnBass(ntt);
  return record;
}

struct NameCase {
  std::string text;
  Names names;
};

class CSectionNames : public testing::TestWithParam<NameCase> {};

}  // namespace

// Stray commas in a declaration must not create empty names; blanks and zero
// bytes belong to the names.
TEST_P(CSectionNames, SplitsAtCommasAndDropsEmptyPieces) {
  const NameCase& c = GetParam();
  CSection section;
  section.setNameList(Names{"old"});
  ASSERT_EQ(section.setNameList(c.text.data(), c.text.size()), kOk);
  EXPECT_EQ(namesOf(section), c.names);
}

INSTANTIATE_TEST_SUITE_P(Texts, CSectionNames,
                         testing::Values(NameCase{"Main A,Main B", {"Main A", "Main B"}},
                                         NameCase{",Main A,,Main B,", {"Main A", "Main B"}},
                                         NameCase{",", {}}, NameCase{" Intro A ", {" Intro A "}},
                                         NameCase{std::string("A\0B,C", 5),
                                                  {std::string("A\0B", 3), "C"}}));

TEST(CSection, NameListRoundTripsThroughItsJoinedForm) {
  CSection section;
  const char* text = "x";
  EXPECT_EQ(section.setNameList(nullptr, 3), failStep(CSection::NameListStep::kNoText));
  section.setNameList(Names{"Main A", "Main B"});
  EXPECT_EQ(section.setNameList(text, 0), failStep(CSection::NameListStep::kNoText));
  EXPECT_EQ(namesOf(section), (Names{"Main A", "Main B"}));  // refused text leaves the list
  EXPECT_EQ(joined(section), "Main A,Main B");

  // Empty names given as strings are kept; the joiner writes no leading comma, and
  // the doubled comma of an inner empty name is dropped again on reading.
  section.setNameList(Names{"", "Fill In AA", "", "Ending A"});
  EXPECT_EQ(joined(section), "Fill In AA,,Ending A");
  const std::string again = joined(section);
  section.setNameList(again.data(), again.size());
  EXPECT_EQ(namesOf(section), (Names{"Fill In AA", "Ending A"}));

  Names scratch{"a"};
  section.clearSectionName(scratch);
  EXPECT_TRUE(scratch.empty());
  section.clearNameList();
  EXPECT_EQ(joined(section), "");
}

// Lookup by track takes the first match and steps over null entries handed in
// through the record vectors.
TEST(CSection, FindsTheFirstRecordOfATrack) {
  CSection section;
  CCtabData* first9 = ctabFor(9);
  section.addCtabData(ctabFor(8));
  section.addCtabData(first9);
  section.addCtabData(ctabFor(9));
  EXPECT_EQ(section.getCtabData(9), first9);
  EXPECT_EQ(section.getCtabData(3), nullptr);
  EXPECT_EQ(section.addCtabData(nullptr), failStep(CSection::AddStep::kNoRecord));
  EXPECT_EQ(section.addCnttData(nullptr), failStep(CSection::AddStep::kNoRecord));
  CCnttData* cntt = cnttFor(2, 3);
  section.addCnttData(cntt);
  EXPECT_EQ(section.getCnttData(2), cntt);
  EXPECT_EQ(section.getCnttData(9), nullptr);
  section.clearCtabDataList();
  EXPECT_TRUE(section.getCtabDataList().empty());
  EXPECT_EQ(section.getCnttDataList().size(), 1u);
}

// The default segment must give track i the defaults of item i, tracks 13-15 the
// special rows.
TEST(CSection, DefaultSegmentHoldsSixteenTracks) {
  CSection section;
  section.setNameList(Names{"Main A"});
  section.addCtabData(ctabFor(4));
  ASSERT_EQ(section.setDefault(), kOk);
  EXPECT_EQ(namesOf(section), Names{"Dummy"});
  ASSERT_EQ(section.getCtabDataList().size(), 16u);
  ASSERT_EQ(section.getCnttDataList().size(), 16u);
  for (u8 track = 0; track < 16; ++track) {
    CCtabData expected;
    expected.setDefault(track);
    EXPECT_TRUE(*section.getCtabDataList()[track] == expected) << int(track);
    CCnttData expectedCntt;
    expectedCntt.setDefault(track);
    EXPECT_TRUE(*section.getCnttDataList()[track] == expectedCntt) << int(track);
  }
}

// A copy must be deep: destroying or changing the source leaves the copy intact,
// and a self-assignment must not destroy the records it copies from.
TEST(CSection, AssignmentCopiesDeeply) {
  CSection copy;
  {
    CSection source;
    source.setDefault();
    source.setNameList(Names{"Main A", "Main B"});
    copy.addCtabData(ctabFor(1));
    copy = source;
    EXPECT_TRUE(copy == source);
    EXPECT_NE(copy.getCtabDataList()[0], source.getCtabDataList()[0]);
    source.getCtabDataList()[3]->setPart(12);
    EXPECT_FALSE(copy == source);
  }
  EXPECT_EQ(copy.getCtabDataList().size(), 16u);
  const CSection& self = copy;  // through a reference, so the compiler lets it be
  copy = self;
  EXPECT_EQ(copy.getCtabDataList().size(), 16u);
  EXPECT_EQ(namesOf(copy), (Names{"Main A", "Main B"}));
}

// Equality compares names, then records pairwise in order.
TEST(CSection, EqualityComparesNamesAndRecordsInOrder) {
  CSection a, b;
  a.setNameList(Names{"Main A"});
  b.setNameList(Names{"Main A", "Main B"});
  EXPECT_FALSE(a == b);
  b.setNameList(Names{"Main A"});
  EXPECT_TRUE(a == b);
  a.addCtabData(ctabFor(1));
  a.addCtabData(ctabFor(2));
  b.addCtabData(ctabFor(2));
  b.addCtabData(ctabFor(1));
  EXPECT_FALSE(a == b);
  b.clearCtabDataList();
  b.addCtabData(ctabFor(1));
  b.addCtabData(ctabFor(2));
  EXPECT_TRUE(a == b);
  a.addCnttData(cnttFor(1, 6));
  b.addCnttData(cnttFor(1, 7));
  EXPECT_FALSE(a == b);
}

// unifyOnB reaches every chord-table record of the segment.
TEST(CSection, UnifyOnBassReachesEveryRecord) {
  CSection section;
  for (u8 track = 0; track < 2; ++track) {
    CCtabData* record = ctabFor(track);
    record->setNttOnBass(1, 0x82);
    section.addCtabData(record);
  }
  ASSERT_EQ(section.unifyOnB(), kOk);
  for (const CCtabData* record : section.getCtabDataList()) {
    u8 onBass = 0;
    record->getOnBass(0, onBass);
    EXPECT_EQ(onBass, 1);
  }
}
