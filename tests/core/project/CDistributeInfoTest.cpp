#include "core/project/CDistributeInfo.h"

#include <gtest/gtest.h>

#include "core/model/polyTracker.h"
#include "core/project/XmlNodes.h"
#include "core/project/tMasterInfo.h"
#include "tests/core/project/xmlText.h"

namespace {

using Distribute = CDistributeInfo::DistributeStep;
using Bar = CDistributeInfo::BarStep;
using Rhythm = CDistributeInfo::RhythmStep;
using Count = CDistributeInfo::CountStep;
using Duration = CDistributeInfo::DurationStep;
using BarXml = CDistributeInfo::BarXmlStep;
using RhythmXml = CDistributeInfo::RhythmXmlStep;
using NoteXml = CDistributeInfo::NoteXmlStep;

constexpr Result kSecondNoteOn = failStep(CDistributeInfo::CellStep::kSecondNoteOn);

tMasterInfo masterWithBars(std::vector<u64> barLine) {
  tMasterInfo master;
  master.barLine = std::move(barLine);
  return master;
}

using xmltext::joined;

// Reads XML text into a map through the node list, as a project read does.
Result parseText(const std::string& text, CDistributeInfo& map) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  EXPECT_EQ(nodes.nodes.size(), 1u);
  return map.parseXml(nodes.nodes.at(0));
}

// --- Cell transitions ---

struct Transition {
  u8 from;
  bool noteOn;
  Result code;  // 0 when the event is stored
  u8 to;        // the cell afterwards
};

class CellTransition : public testing::TestWithParam<Transition> {};

// The whole transition table: a wrong entry would record a second note-on, or a
// note-off without a note, as if it were valid.
TEST_P(CellTransition, FollowsTheTable) {
  const Transition& t = GetParam();
  CDistributeInfo map;
  map.setDistKind(0, 0, 64, t.from);
  EXPECT_EQ(map.updateDistributeInfo(0, 0, t.noteOn, 64), t.code);
  EXPECT_EQ(map.getDistKind(0, 0, 64), t.to);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CellTransition,
    testing::Values(Transition{.from = 0, .noteOn = true, .code = 0, .to = 1},
                    Transition{.from = 1, .noteOn = true, .code = kSecondNoteOn, .to = 1},
                    Transition{.from = 2, .noteOn = true, .code = 0, .to = 3},
                    Transition{.from = 3, .noteOn = true, .code = kSecondNoteOn, .to = 3},
                    Transition{.from = 4, .noteOn = true, .code = 0, .to = 3},
                    Transition{.from = 5, .noteOn = true, .code = 0, .to = 6},
                    Transition{.from = 6, .noteOn = true, .code = kSecondNoteOn, .to = 6},
                    Transition{.from = 7, .noteOn = true, .code = kSecondNoteOn, .to = 7},
                    Transition{.from = 8, .noteOn = true, .code = 0, .to = 7},
                    Transition{.from = 9, .noteOn = true, .code = kSecondNoteOn, .to = 9},
                    Transition{.from = 10, .noteOn = true, .code = 0x80000005, .to = 10},
                    Transition{.from = 0, .noteOn = false, .code = 0, .to = 5},
                    Transition{.from = 1, .noteOn = false, .code = 0, .to = 2},
                    Transition{.from = 2, .noteOn = false, .code = 0x80000006, .to = 2},
                    Transition{.from = 3, .noteOn = false, .code = 0, .to = 4},
                    Transition{.from = 4, .noteOn = false, .code = 0x80000006, .to = 4},
                    Transition{.from = 5, .noteOn = false, .code = 0x80000006, .to = 5},
                    Transition{.from = 6, .noteOn = false, .code = 0, .to = 8},
                    Transition{.from = 7, .noteOn = false, .code = 0, .to = 8},
                    Transition{.from = 8, .noteOn = false, .code = 0x80000006, .to = 8},
                    Transition{.from = 9, .noteOn = false, .code = 0, .to = 5},
                    Transition{.from = 255, .noteOn = false, .code = 0x80000007, .to = 255}));

// Indices outside the map are reported, never used to reach past the lists.
TEST(CDistributeInfoCell, RejectsAddressesOutsideTheMap) {
  CDistributeInfo map;
  map.setDistKind(0, 1, 0, 0);
  EXPECT_EQ(map.updateDistributeInfo(1, 0, true, 1), 0x80000001u);
  EXPECT_EQ(map.updateDistributeInfo(-1, 0, true, 1), 0x80000001u);
  EXPECT_EQ(map.updateDistributeInfo(0, 2, true, 1), 0x80000002u);
  EXPECT_EQ(map.updateDistributeInfo(0, -1, true, 1), 0x80000002u);
  EXPECT_EQ(map.updateDistributeInfo(0, 0, true, 128), 0x80000003u);
  EXPECT_EQ(map.getDistKind(0, 0, 200), 0);
  EXPECT_EQ(map.getDistKind(0, 0, -1), 0);
  EXPECT_EQ(map.getDistKind(5, 0, 1), 0);
}

// --- Recording whole events ---

class Recording : public testing::Test {
 protected:
  Result event(u64 tick, bool noteOn, u8 note, u64 slotLength = 240) {
    const Result r =
        map.researchNoteDistribute(0, tick, master, noteOn, note, tracker, slotLength, counts);
    if (noteOn) {
      tracker.setNoteNo(note, tick);
    } else {
      tracker.resetNoteNo(note, tick);
    }
    return r;
  }

  tMasterInfo master = masterWithBars({0, 1920, 3840, 5760});
  CDistributeInfo map;
  polyTracker tracker;
  std::vector<tCountNote> counts;
};

// A note-off exactly on a bar line must close its note in the bar it ends instead
// of opening a slot in the next bar.
TEST_F(Recording, PlacesEventsInBarsAndSlots) {
  EXPECT_EQ(event(0, true, 60), kOk);
  EXPECT_EQ(event(1920, false, 60), kOk);
  EXPECT_EQ(map.getBarSize(), 1);
  EXPECT_EQ(map.getDistKind(0, 0, 60), kDistOnOnly);
  EXPECT_EQ(map.getDistKind(0, 7, 60), kDistOffOnly);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].numNote, 1);
  EXPECT_EQ(counts[0].NoteNo[1], u64{1} << 28);
  EXPECT_EQ(counts[0].area, 0x03);
  ASSERT_EQ(counts[0].rhythm.size(), 8u);
  EXPECT_EQ(counts[0].rhythm[0], 1u << 0);
}

// Later events of one slot must combine into one kind, not overwrite the first.
TEST_F(Recording, CombinesEventsOfOneSlot) {
  ASSERT_EQ(event(10, true, 62), kOk);
  ASSERT_EQ(event(20, false, 62), kOk);
  EXPECT_EQ(map.getDistKind(0, 0, 62), kDistOnOff);
  ASSERT_EQ(event(30, true, 62), kOk);
  EXPECT_EQ(map.getDistKind(0, 0, 62), kDistOn_On);
  ASSERT_EQ(event(40, false, 62), kOk);
  EXPECT_EQ(map.getDistKind(0, 0, 62), kDistOn_Off);
}

// Each level shifts the inner code by four and adds its own step 1.
TEST_F(Recording, NestsTheCodeOfARefusedSecondNoteOn) {
  ASSERT_EQ(event(10, true, 62), kOk);
  const Result r = map.researchNoteDistribute(0, 20, master, true, 62, tracker, 240, counts);
  EXPECT_EQ(r,
            failStep(Distribute::kBar,
                     failStep(Bar::kDistribute, failStep(Rhythm::kCell, failStep(kSecondNoteOn)))));
  EXPECT_EQ(r & 0xFFF, 0x111u);
  EXPECT_EQ(map.getDistKind(0, 0, 62), kDistOnOnly);
}

// Bars passed over while a note sounds count the sounding notes.
TEST_F(Recording, FillsSkippedBarsWithSoundingNotes) {
  ASSERT_EQ(event(0, true, 48), kOk);
  ASSERT_EQ(event(4000, true, 50), kOk);  // bar 3; bar 2 was passed over
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[1].numNote, 1);
  EXPECT_EQ(counts[1].NoteNo[1], u64{1} << 16);
  EXPECT_EQ(counts[1].area, 0x03);
  EXPECT_EQ(counts[2].numNote, 2);
}

// Without bar lines, or after the last one, an event has no bar and is left out.
TEST_F(Recording, IgnoresEventsWithoutABar) {
  master.barLine = {0};
  EXPECT_EQ(event(0, true, 60), kOk);
  master.barLine = {0, 1920};
  EXPECT_EQ(event(5000, true, 61), kOk);
  EXPECT_EQ(map.getBarSize(), 0);
  EXPECT_TRUE(counts.empty());
}

// A slot length of 0 or a bar of no length used to divide by zero.
TEST_F(Recording, FailsCleanlyOnAZeroSlotOrBarLength) {
  EXPECT_EQ(event(10, true, 60, 0), failStep(Distribute::kBar, failStep(Bar::kBadBar)));
  master.barLine = {0, 0, 1920};
  EXPECT_EQ(map.updateNoteDistributeForBar(1, 0, master, true, 60, tracker, 240, counts),
            failStep(Bar::kBadBar));
  EXPECT_EQ(map.getBarSize(), 0);
  EXPECT_TRUE(counts.empty());
}

// A bar far longer than any song holds must not allocate its slots.
TEST_F(Recording, RefusesAbsurdSlotCounts) {
  master.barLine = {0, u64{1} << 40};
  EXPECT_EQ(event(10, true, 60, 1), failStep(Distribute::kBar, failStep(Bar::kBadBar)));
  EXPECT_EQ(map.getBarSize(), 0);
}

// The public steps check their own arguments instead of trusting the caller.
TEST_F(Recording, StepsRejectArgumentsOutsideTheirContract) {
  EXPECT_EQ(map.updateNoteDistributeForRhythm(0, 0, true, 60, 4), failStep(Rhythm::kOutsideMap));
  EXPECT_EQ(map.updateNoteDistributeForRhythm(1, 4, true, 60, 4), failStep(Rhythm::kOutsideMap));
  EXPECT_EQ(map.updateNoteDistributeForRhythm(1 << 30, 0, true, 60, 4),
            failStep(Rhythm::kOutsideMap));
  EXPECT_EQ(map.updateNoteCountForRhythm(0, 0, 0, master, true, 60, tracker, 4, counts),
            failStep(Count::kOutsideMap));
  EXPECT_EQ(map.updateNoteCountForRhythm(1, -1, 0, master, true, 60, tracker, 4, counts),
            failStep(Count::kOutsideMap));
  EXPECT_EQ(map.updateNoteCountForRhythm(9, 0, 0, master, true, 60, tracker, 4, counts),
            failStep(Count::kOutsideMap));
  EXPECT_EQ(map.updateNoteCountForRhythm(1, 0, 0, master, true, 200, tracker, 4, counts),
            failStep(Count::kOutsideMap));
  EXPECT_EQ(map.getBarSize(), 0);
  EXPECT_TRUE(counts.empty());
}

// --- Duration pass ---

// Held notes must be found across bar lines, and only for the notes the pass covers.
TEST(CDistributeInfoDuration, FillsHeldSlotsAcrossBarsBelowNote95) {
  CDistributeInfo map;
  for (int note : {60, 100}) {
    map.setDistKind(0, 1, note, kDistOnOnly);
    map.setDistKind(1, 2, note, kDistOffOnly);
  }
  s64 count = -1;
  ASSERT_EQ(map.updateDurationInfoOnDistribute(480, {0, 1920, 3840}, count), kOk);
  EXPECT_EQ(count, 1) << "only note 60 lies below note 95";
  for (int slot = 2; slot < 4; ++slot) EXPECT_EQ(map.getDistKind(0, slot, 60), kDistDur);
  for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(map.getDistKind(1, slot, 60), kDistDur);
  EXPECT_EQ(map.getDistKind(1, 3, 60), kDistNone);
  EXPECT_EQ(map.getDistKind(0, 2, 100), kDistNone);
}

// The passes walk groups of eight notes: the group of notes 88-95 ends the pass at 94,
// and a note held through slots where its group is silent must still be filled.
TEST(CDistributeInfoDuration, EndsAtNote94WithinItsGroup) {
  CDistributeInfo map;
  for (int note : {94, 95}) {
    map.setDistKind(0, 0, note, kDistOnOnly);
    map.setDistKind(0, 3, note, kDistOffOnly);
  }
  s64 count = -1;
  ASSERT_EQ(map.updateDurationInfoOnDistribute(480, {0, 1920}, count), kOk);
  EXPECT_EQ(count, 1);
  for (int slot = 1; slot < 3; ++slot) {
    EXPECT_EQ(map.getDistKind(0, slot, 94), kDistDur);
    EXPECT_EQ(map.getDistKind(0, slot, 95), kDistNone);
  }
  EXPECT_TRUE(map.researchDistributeInSecondHalf(0));
  CDistributeInfo above;
  above.setDistKind(0, 3, 95, kDistOnOnly);
  EXPECT_FALSE(above.researchDistributeInSecondHalf(0));
}

// Bars without a marked slot in them still sound through a held note, and slots
// after its end stay without marks.
TEST(CDistributeInfoDuration, FillsBarsWithoutMarksWhileANoteIsHeld) {
  CDistributeInfo map;
  map.setDistKind(0, 1, 60, kDistOnOnly);
  map.setDistKind(4, 0, 60, kDistOffOnly);
  map.setDistKind(5, 0, 62, kDistOnOff);
  s64 count = -1;
  ASSERT_EQ(
      map.updateDurationInfoOnDistribute(480, {0, 1920, 3840, 5760, 7680, 9600, 11520}, count),
      kOk);
  EXPECT_EQ(count, 2);
  for (int bar = 1; bar < 4; ++bar) {
    EXPECT_EQ(map.getRhythmSize(bar), 4);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(map.getDistKind(bar, slot, 60), kDistDur);
    EXPECT_TRUE(map.isOnlyOneDuraionInBar(bar));
    EXPECT_FALSE(map.isNoteOnInBar(bar));
  }
  EXPECT_EQ(map.getDistKind(0, 0, 60), kDistNone);
  EXPECT_EQ(map.getSlot(0, 0), nullptr);
  for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(map.getSlot(4, slot), nullptr);
  EXPECT_EQ(map.getNoteOnCountInBar(5), 1);
}

// A zero slot length used to divide by zero; a reversed bar line is skipped.
TEST(CDistributeInfoDuration, FailsOnAZeroSlotLength) {
  CDistributeInfo map;
  map.setDistKind(0, 0, 60, kDistOnOnly);
  s64 count = 7;
  EXPECT_EQ(map.updateDurationInfoOnDistribute(0, {0, 1920}, count),
            failStep(Duration::kNoSlotLength));
  EXPECT_EQ(map.updateDurationInfoOnDistribute(480, {1920, 0}, count), kOk);
  EXPECT_EQ(map.getRhythmSize(0), 1);
  EXPECT_EQ(map.updateDurationInfoOnDistribute(1, {0, u64{1} << 40}, count),
            failStep(Duration::kTooManySlots));
}

// --- Queries ---

// The bar counts leave out "Off_Off", which the cell test counts as a note-on.
TEST(CDistributeInfoQuery, CountsNoteOnsByBarHalfAndNote) {
  CDistributeInfo map;
  map.setDistKind(0, 0, 36, kDistOnOff);
  map.setDistKind(0, 1, 38, kDistOnOnly);
  map.setDistKind(0, 2, 36, kDistOff_Off);  // a note-on cell, but not for the bar counts
  map.setDistKind(0, 3, 36, kDistOffOn);
  EXPECT_EQ(map.getNoteOnCountInBar(0), 3);
  EXPECT_EQ(map.getNoteOnCountInBar(36, 0), 2);
  EXPECT_EQ(map.getNoteOnCountInBar(-1, 0), 0);
  EXPECT_EQ(map.getNoteOnCountInBar1stHalf(0, 2), 2);
  EXPECT_EQ(map.getNoteOnCountInBar1stHalf(0, 0), 0);
  EXPECT_EQ(map.getNoteOnCountInBar2ndHalf(0, 2), 1);
  EXPECT_EQ(map.getNoteOnCountInBar2ndHalf(0, 4), 0);
  EXPECT_EQ(map.getNoteOnCountInBar2ndHalf(0, -3), 0);
  EXPECT_TRUE(map.isNoteOnInDistribute(0, 2, 36));
  EXPECT_TRUE(map.isNoteOnInBar(0));
  EXPECT_FALSE(map.isNoteOnInBar(1));
  EXPECT_EQ(map.getRhythmSizeAll(), 4 * 128);
}

// Callers size fixed 32-cell arrays from this answer.
TEST(CDistributeInfoQuery, CapsTheSlotCountAt32) {
  CDistributeInfo map;
  map.setDistKind(0, 47, 0, 0);
  EXPECT_EQ(map.getRhythmSize(0), 32);
  EXPECT_EQ(map.getRhythmSize(1), 0);
  EXPECT_EQ(map.getRhythmSize(-1), 0);
}

struct SingleNoteCase {
  std::vector<std::array<int, 3>> cells;  // slot, note, kind
  bool onlyOneNoteOn;
  bool onlyOneHeld;
};

// A chord, a repeated note or a note held into the bar is no single note.
class SingleNoteScan : public testing::TestWithParam<SingleNoteCase> {};

TEST_P(SingleNoteScan, ReportsOneNoteOrOneHeldNote) {
  CDistributeInfo map;
  map.setDistKind(0, 3, 0, kDistNone);
  for (const auto& [slot, note, kind] : GetParam().cells) {
    map.setDistKind(0, slot, note, static_cast<u8>(kind));
  }
  EXPECT_EQ(map.isOnlyOneNoteOnInBar(0), GetParam().onlyOneNoteOn);
  EXPECT_EQ(map.isOnlyOneDuraionInBar(0), GetParam().onlyOneHeld);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, SingleNoteScan,
    testing::Values(
        SingleNoteCase{.cells = {{0, 60, kDistOnOff}}, .onlyOneNoteOn = true, .onlyOneHeld = false},
        SingleNoteCase{.cells = {{0, 60, kDistOnOff}, {2, 62, kDistOnOnly}},
                       .onlyOneNoteOn = false,
                       .onlyOneHeld = false},
        SingleNoteCase{.cells = {{0, 60, kDistOffOn}}, .onlyOneNoteOn = true, .onlyOneHeld = false},
        SingleNoteCase{
            .cells = {{1, 60, kDistOffOn}}, .onlyOneNoteOn = false, .onlyOneHeld = false},
        SingleNoteCase{.cells = {{0, 60, kDistDur}, {1, 60, kDistOffOnly}},
                       .onlyOneNoteOn = false,
                       .onlyOneHeld = true},
        SingleNoteCase{.cells = {{0, 50, kDistDur}, {1, 60, kDistOnOnly}},
                       .onlyOneNoteOn = false,
                       .onlyOneHeld = false},
        SingleNoteCase{
            .cells = {{0, 60, kDistOn_On}}, .onlyOneNoteOn = false, .onlyOneHeld = false},
        SingleNoteCase{.cells = {}, .onlyOneNoteOn = false, .onlyOneHeld = false}));

// A note-off alone does not make a half bar sound; a one-slot bar has no first half.
TEST(CDistributeInfoQuery, ResearchesHalvesBelowNote95) {
  CDistributeInfo map;
  map.setDistKind(0, 1, 60, kDistDur);
  map.setDistKind(0, 2, 60, kDistOffOnly);
  map.setDistKind(0, 3, 100, kDistOnOnly);
  EXPECT_TRUE(map.researchDistributeInFirstHalf(0));
  EXPECT_FALSE(map.researchDistributeInSecondHalf(0));
  map.setDistKind(1, 0, 60, kDistOnOnly);
  EXPECT_FALSE(map.researchDistributeInFirstHalf(1)) << "one slot has no first half";
  EXPECT_TRUE(map.researchDistributeInSecondHalf(1));
  EXPECT_FALSE(map.researchDistributeInFirstHalf(7));
}

// --- Kept note-on counts ---

// The bar queries add up per-slot counts that every write must keep; counting the
// cells again after each kind of write shows a write that skipped them.
int recountedNoteOns(const CDistributeInfo& map, int bar, int firstSlot, int endSlot) {
  int count = 0;
  for (int slot = firstSlot; slot < endSlot; ++slot) {
    for (int note = 0; note < 128; ++note) {
      const u8 kind = map.getDistKind(bar, slot, note);
      if (kind >= kDistOnOnly && kind <= kDistOff_On && kind != kDistOffOnly) ++count;
    }
  }
  return count;
}

struct CountWriter {
  const char* name;
  void (*write)(CDistributeInfo& map);
};

void PrintTo(const CountWriter& writer, std::ostream* out) {
  *out << writer.name;
}

class KeptNoteOnCounts : public testing::TestWithParam<CountWriter> {};

TEST_P(KeptNoteOnCounts, MatchTheCellsAfterEachKindOfWrite) {
  CDistributeInfo map;
  map.setDistKind(0, 0, 60, kDistOnOff);
  map.setDistKind(0, 3, 62, kDistOnOnly);
  map.setDistKind(1, 0, 49, kDistOnOff);
  map.setDistKind(1, 2, 40, kDistOff_Off);
  GetParam().write(map);
  constexpr int kSlots = 40;  // past every slot the writes create
  for (int bar = 0; bar <= map.getBarSize(); ++bar) {
    const int all = recountedNoteOns(map, bar, 0, kSlots);
    EXPECT_EQ(map.getNoteOnCountInBar(bar), all) << "bar " << bar;
    EXPECT_EQ(map.isNoteOnInBar(bar), all > 0) << "bar " << bar;
    for (int split = 1; split < 5; ++split) {
      EXPECT_EQ(map.getNoteOnCountInBar1stHalf(bar, split), recountedNoteOns(map, bar, 0, split))
          << "bar " << bar << " split " << split;
      EXPECT_EQ(map.getNoteOnCountInBar2ndHalf(bar, split),
                recountedNoteOns(map, bar, split, kSlots))
          << "bar " << bar << " split " << split;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, KeptNoteOnCounts,
    testing::Values(CountWriter{"Recording",
                                [](CDistributeInfo& map) {
                                  map.updateNoteDistributeForRhythm(3, 1, true, 70, 8);
                                  map.updateNoteDistributeForRhythm(3, 1, false, 70, 8);
                                  map.updateNoteDistributeForRhythm(3, 1, true, 70, 8);
                                  map.updateNoteDistributeForRhythm(1, 3, false, 62, 4);
                                  map.updateNoteDistributeForRhythm(2, 2, true, 40, 4);
                                  map.updateNoteDistributeForRhythm(1, 0, false, 60, 4);  // refused
                                }},
                    CountWriter{"Overwrite",
                                [](CDistributeInfo& map) {
                                  map.setDistKind(0, 0, 60, kDistNone);
                                  map.setDistKind(0, 3, 62, kDistOff_Off);
                                  map.setDistKind(1, 2, 40, kDistOffOn);
                                  map.setDistKind(5, 7, 1, kDistOnOnly);
                                }},
                    CountWriter{"Downbeat",
                                [](CDistributeInfo& map) {
                                  const u8 notes[] = {49};
                                  map.replaceDbcDistribute(notes, 1, {});
                                }},
                    CountWriter{"Duration",
                                [](CDistributeInfo& map) {
                                  s64 count = 0;
                                  map.updateDurationInfoOnDistribute(240, {0, 1920, 3840}, count);
                                }},
                    CountWriter{"CopyOntoItself",
                                [](CDistributeInfo& map) { map.copyDistribute(1, 1, map); }},
                    CountWriter{"CopyFromAnother",
                                [](CDistributeInfo& map) {
                                  CDistributeInfo other;
                                  other.setDistKind(2, 5, 30, kDistOn_Off);
                                  other.copyDistribute(0, 9, map);
                                }},
                    CountWriter{"Xml",
                                [](CDistributeInfo& map) {
                                  parseText(
                                      "<distribute>\n  <bar no=\"1\">\n    <rhythm no=\"0\">\n"
                                      "      <note no=\"49\">Off_Off</note>\n    </rhythm>\n"
                                      "  </bar>\n  <bar no=\"3\">\n    <rhythm no=\"6\">\n"
                                      "      <note no=\"5\">OnOnly</note>\n    </rhythm>\n"
                                      "  </bar>\n</distribute>\n",
                                      map);
                                }},
                    CountWriter{"XmlFailingHalfway",
                                [](CDistributeInfo& map) {
                                  parseText(
                                      "<distribute>\n  <bar no=\"0\">\n    <rhythm no=\"5\">\n"
                                      "      <note no=\"7\">OnOff</note>\n    </rhythm>\n"
                                      "    <rhythm no=\"\">\n      <note no=\"1\">Dur</note>\n"
                                      "    </rhythm>\n  </bar>\n</distribute>\n",
                                      map);
                                }},
                    CountWriter{"Init",
                                [](CDistributeInfo& map) {
                                  map.init();
                                  map.setDistKind(0, 1, 2, kDistOnOnly);
                                }}),
    [](const testing::TestParamInfo<CountWriter>& info) { return std::string(info.param.name); });

// --- Cymbals and downbeats ---

// A single qualifying bar is no run; a run lists each of its bars once.
TEST(CDistributeInfoCymbal, ListsRunsOfTwoOrMoreQualifyingBars) {
  CDistributeInfo map;
  for (int bar = 0; bar < 8; ++bar) map.setDistKind(bar, 7, 0, 0);
  const auto strike = [&](int bar) {
    for (int slot = 0; slot < 8; slot += 2) map.setDistKind(bar, slot, 51, kDistOnOff);
  };
  for (int bar : {4, 5, 6}) strike(bar);
  const u8 notes[] = {51, 49};
  std::vector<std::pair<u8, int>> runs = {{1, 1}};
  ASSERT_EQ(map.checkContinuousCymbal(notes, 2, {4, 4, 4, 4, 4, 4, 4, 4}, runs), kOk);
  const std::vector<std::pair<u8, int>> expected = {{1, 1}, {51, 4}, {51, 5}, {51, 6}};
  EXPECT_EQ(runs, expected);

  CDistributeInfo apart;
  for (int bar = 0; bar < 8; ++bar) apart.setDistKind(bar, 7, 0, 0);
  for (int slot = 0; slot < 8; slot += 2) {
    apart.setDistKind(4, slot, 51, kDistOnOff);
    apart.setDistKind(6, slot, 51, kDistOnOff);
  }
  runs.clear();
  apart.checkContinuousCymbal(notes, 1, {}, runs);
  EXPECT_TRUE(runs.empty());
}

// Only a hit whose earlier slot is free moves; unknown note numbers are skipped.
TEST(CDistributeInfoCymbal, MovesDownbeatHitsToThePreviousBar) {
  CDistributeInfo map;
  map.setDistKind(0, 3, 0, 0);
  map.setDistKind(1, 0, 49, kDistOnOff);
  map.setDistKind(1, 0, 57, kDistOnOff);
  map.setDistKind(0, 3, 57, kDistOnOnly);  // the previous bar's last slot is taken
  const u8 notes[] = {49, 57, 200};
  ASSERT_EQ(map.replaceDbcDistribute(notes, 3, {}), kOk);
  EXPECT_EQ(map.getDistKind(1, 0, 49), kDistNone);
  EXPECT_EQ(map.getDistKind(0, 3, 49), kDistOnOff);
  EXPECT_EQ(map.getDistKind(1, 0, 57), kDistOnOff);
  EXPECT_EQ(map.replaceDbcDistribute(nullptr, 3, {}), kOk);
}

// Each move sees the moves of the bars before it: a one-slot bar that gave its hit
// away can take the next bar's, and two notes moving into one empty slot share it.
TEST(CDistributeInfoCymbal, MovesHitsOneBarAfterAnother) {
  CDistributeInfo map;
  for (int bar = 0; bar < 3; ++bar) map.setDistKind(bar, 0, 0, kDistNone);
  map.setDistKind(1, 0, 49, kDistOnOff);
  map.setDistKind(1, 0, 57, kDistOnOff);
  map.setDistKind(2, 0, 49, kDistOnOff);
  const u8 notes[] = {49, 57};
  ASSERT_EQ(map.replaceDbcDistribute(notes, 2, {}), kOk);
  EXPECT_EQ(map.getDistKind(0, 0, 49), kDistOnOff);
  EXPECT_EQ(map.getDistKind(0, 0, 57), kDistOnOff);
  EXPECT_EQ(map.getDistKind(1, 0, 49), kDistOnOff);
  EXPECT_EQ(map.getDistKind(1, 0, 57), kDistNone);
  EXPECT_EQ(map.getDistKind(2, 0, 49), kDistNone);
  EXPECT_EQ(map.getNoteOnCountInBar(0), 2);
  EXPECT_EQ(map.getNoteOnCountInBar(1), 1);
  EXPECT_EQ(map.getNoteOnCountInBar(2), 0);
}

// --- Copies ---

TEST(CDistributeInfoCopy, CopiesARangeAndSurvivesCopyingOntoItself) {
  CDistributeInfo map;
  for (int bar = 0; bar < 5; ++bar) map.setDistKind(bar, bar, 40 + bar, kDistOnOnly);
  CDistributeInfo range;
  range.setDistKind(9, 0, 1, 1);
  ASSERT_EQ(map.copyDistribute(1, 3, range), kOk);
  EXPECT_EQ(range.getBarSize(), 4);
  EXPECT_EQ(range.getRhythmSize(0), 0);
  EXPECT_EQ(range.getDistKind(3, 3, 43), kDistOnOnly);
  EXPECT_EQ(range.getDistKind(9, 0, 1), 0);

  // Copying onto itself used to empty the source before reading it.
  ASSERT_EQ(map.copyDistribute(2, ~u64{0}, map), kOk);
  EXPECT_EQ(map.getBarSize(), 5);
  EXPECT_EQ(map.getRhythmSize(1), 0);
  EXPECT_EQ(map.getDistKind(4, 4, 44), kDistOnOnly);
}

// A copy must not share slots with its source, and self-assignment must keep them.
TEST(CDistributeInfoCopy, AssignmentIsDeepAndKeepsDataOnSelfAssignment) {
  CDistributeInfo map;
  map.setDistKind(2, 1, 60, kDistOnOff);
  CDistributeInfo copy;
  copy = map;
  copy.setDistKind(2, 1, 60, kDistDur);
  EXPECT_EQ(map.getDistKind(2, 1, 60), kDistOnOff);
  CDistributeInfo& same = map;
  map = same;
  EXPECT_EQ(map.getBarSize(), 3);
  EXPECT_EQ(map.getDistKind(2, 1, 60), kDistOnOff);
}

// --- Project XML ---

// Empty bars and slots are left out, yet reading restores the bar and slot counts.
TEST(CDistributeInfoXml, WritesOnlyMarkedCellsAndReadsThemBack) {
  CDistributeInfo map;
  map.setDistKind(3, 2, 42, kDistOnOff);
  std::vector<std::string> lines;
  ASSERT_EQ(map.convToXml(lines), kOk);
  const std::vector<std::string> expected = {
      "<distribute>\n",          "  <bar no=\"3\">\n",
      "    <rhythm no=\"2\">\n", "        <note no=\"42\">OnOff</note>\n",
      "    </rhythm>\n",         "  </bar>\n",
      "</distribute>\n"};
  EXPECT_EQ(lines, expected);

  CDistributeInfo read;
  ASSERT_EQ(parseText(joined(lines), read), kOk);
  EXPECT_EQ(read.getBarSize(), 4);
  for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(read.getRhythmSize(bar), 0);
  EXPECT_EQ(read.getRhythmSize(3), 3);
  EXPECT_EQ(read.getDistKind(3, 2, 42), kDistOnOff);

  CDistributeInfo empty;
  lines.clear();
  empty.convToXml(lines);
  empty.setDistKind(4, 4, 4, 0);
  empty.convToXml(lines);
  EXPECT_TRUE(lines.empty());
}

// Unknown words, empty elements and note numbers past 127 are skipped, not stored.
TEST(CDistributeInfoXml, SkipsWhatItCannotUseAndAddsToTheMap) {
  CDistributeInfo map;
  map.setDistKind(0, 0, 1, kDistDur);
  const std::string text =
      "<distribute>\n"
      "  <bar no=\"-1\">\n    <rhythm no=\"0\">\n      <note no=\"5\">OnOnly</note>\n"
      "    </rhythm>\n  </bar>\n"
      "  <bar no=\"1\">\n  </bar>\n"
      "  <other no=\"x\">\n    <y>1</y>\n  </other>\n"
      "  <bar no=\"0\">\n    <rhythm no=\"1\">\n"
      "      <note no=\"128\">OnOnly</note>\n      <note no=\"7\">onOnly</note>\n"
      "      <note no=\"8\"></note>\n      <note no=\"9\">Off_On</note>\n"
      "    </rhythm>\n  </bar>\n"
      "</distribute>\n";
  ASSERT_EQ(parseText(text, map), kOk);
  EXPECT_EQ(map.getBarSize(), 1);
  EXPECT_EQ(map.getDistKind(0, 0, 1), kDistDur);
  EXPECT_EQ(map.getDistKind(0, 1, 9), kDistOff_On);
  EXPECT_EQ(map.getDistKind(0, 1, 7), kDistNone);
}

// Bars listed out of order, and a place listed twice, read as the file's order
// would write them one after another: the later cell wins.
TEST(CDistributeInfoXml, ReadsBarsInAnyOrderAndKeepsTheLaterCellOfAPlace) {
  const std::string text =
      "<distribute>\n"
      "  <bar no=\"3\">\n    <rhythm no=\"0\">\n      <note no=\"5\">OnOnly</note>\n"
      "    </rhythm>\n  </bar>\n"
      "  <bar no=\"1\">\n    <rhythm no=\"2\">\n      <note no=\"7\">OnOff</note>\n"
      "    </rhythm>\n  </bar>\n"
      "  <bar no=\"3\">\n    <rhythm no=\"0\">\n      <note no=\"5\">None</note>\n"
      "      <note no=\"6\">Dur</note>\n    </rhythm>\n  </bar>\n"
      "</distribute>\n";
  CDistributeInfo map;
  ASSERT_EQ(parseText(text, map), kOk);
  EXPECT_EQ(map.getBarSize(), 4);
  EXPECT_EQ(map.getRhythmSize(1), 3);
  EXPECT_EQ(map.getDistKind(1, 2, 7), kDistOnOff);
  EXPECT_EQ(map.getDistKind(3, 0, 5), kDistNone);
  EXPECT_EQ(map.getDistKind(3, 0, 6), kDistDur);
  EXPECT_EQ(map.getNoteOnCountInBar(1), 1);
  EXPECT_EQ(map.getNoteOnCountInBar(3), 0);

  std::vector<std::string> lines;
  ASSERT_EQ(map.convToXml(lines), kOk);
  const std::vector<std::string> expected = {"<distribute>\n",
                                             "  <bar no=\"1\">\n",
                                             "    <rhythm no=\"2\">\n",
                                             "        <note no=\"7\">OnOff</note>\n",
                                             "    </rhythm>\n",
                                             "  </bar>\n",
                                             "  <bar no=\"3\">\n",
                                             "    <rhythm no=\"0\">\n",
                                             "        <note no=\"6\">Dur</note>\n",
                                             "    </rhythm>\n",
                                             "  </bar>\n",
                                             "</distribute>\n"};
  EXPECT_EQ(lines, expected);
}

struct BadXml {
  const char* text;
  Result code;
};

class DistributeXmlFailure : public testing::TestWithParam<BadXml> {};

// Numbers that size the lists are bounded: a crafted bar or slot number fails
// with the element's code instead of allocating gigabytes.
TEST_P(DistributeXmlFailure, FailsWithTheElementsCode) {
  CDistributeInfo map;
  EXPECT_EQ(parseText(GetParam().text, map), GetParam().code);
  EXPECT_LE(map.getBarSize(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, DistributeXmlFailure,
    testing::Values(
        BadXml{"<distribute>\n  <bar no=\"\">\n    <x>1</x>\n  </bar>\n</distribute>\n",
               failStep(BarXml::kBarNumber)},
        BadXml{"<distribute>\n  <bar no=\"2000000000\">\n    <x>1</x>\n  </bar>\n</distribute>\n",
               failStep(BarXml::kBarNumber)},
        BadXml{"<distribute>\n  <bar no=\"0\">\n    <rhythm no=\"\">\n      <note "
               "no=\"1\">Dur</note>\n"
               "    </rhythm>\n  </bar>\n</distribute>\n",
               failStep(BarXml::kBar, failStep(RhythmXml::kRhythmNumber))},
        BadXml{"<distribute>\n  <bar no=\"0\">\n    <rhythm no=\"99999999\">\n"
               "      <note no=\"1\">Dur</note>\n    </rhythm>\n  </bar>\n</distribute>\n",
               failStep(BarXml::kBar, failStep(RhythmXml::kRhythmNumber))},
        BadXml{
            "<distribute>\n  <bar no=\"0\">\n    <rhythm no=\"0\">\n      <note "
            "no=\"\">Dur</note>\n"
            "    </rhythm>\n  </bar>\n</distribute>\n",
            failStep(BarXml::kBar, failStep(RhythmXml::kRhythm, failStep(NoteXml::kNoteNumber)))}));

// Many bars each claiming the largest slot number stay within a fixed budget.
TEST(CDistributeInfoXml, BoundsTheSlotsAFileCanCreate) {
  std::string text = "<distribute>\n";
  const int bars =
      static_cast<int>(CDistributeInfo::kMaxSlotsOnRead / CDistributeInfo::kMaxSlotsPerBar) + 2;
  for (int bar = 0; bar < bars; ++bar) {
    text += "<bar no=\"" + std::to_string(bar) + "\">\n<rhythm no=\"" +
            std::to_string(CDistributeInfo::kMaxSlotsPerBar - 1) +
            "\">\n<note no=\"1\">Dur</note>\n</rhythm>\n</bar>\n";
  }
  text += "</distribute>\n";
  CDistributeInfo map;
  EXPECT_EQ(parseText(text, map), failStep(BarXml::kBar, failStep(RhythmXml::kRhythmNumber)));
  EXPECT_LE(static_cast<u64>(map.getRhythmSizeAll()) / 128, CDistributeInfo::kMaxSlotsOnRead);
}

}  // namespace
