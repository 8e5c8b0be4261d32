#include "core/convert/quantize.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/convert/progress.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::channelEvnt;
using smftest::noteOff;
using smftest::noteOn;

// A one-track song of the given events (taken over).
std::unique_ptr<CSmf> songOf(std::initializer_list<CEvnt*> events, s16 division = 480) {
  auto song = std::make_unique<CSmf>();
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = division;
  song->setHead(head);
  auto* trk = new CTrk;
  for (CEvnt* e : events) trk->pushBackEvent(e);
  trk->pushBackEvent(smftest::endOfTrack(0));
  trk->cleanupEOT();
  song->addTrk(trk);
  return song;
}

using smftest::ticksOf;

tQntPrmForWrk eighthWindows() {
  tQntData setting;
  setting.qntEnable = true;
  setting.qntLen = 4;          // eighth: 240 ticks at 480
  setting.qntOffsetRatio = 0;  // windows 96 / 96
  tQntPrmForWrk prm;
  convertQntPrm(480, setting, prm);
  return prm;
}

int gProgressCalls = 0;
void countProgress(int, int) {
  ++gProgressCalls;
}

// Half a grid after a line leans on the earlier line, and a distance equal to
// the window is outside it.
TEST(quantizeScores, HalfGridAndWindowEdges) {
  const tQntPrmForWrk prm = eighthWindows();
  struct Case {
    const char* name;
    u64 tick;
    double distance;
    double onGrid;
  };
  const Case cases[] = {
      {.name = "half-way", .tick = 120, .distance = 0.25, .onGrid = 0.0},
      {.name = "just past half",
       .tick = 121,
       .distance = (119.0 / 240) * (119.0 / 240),
       .onGrid = 0.0},
      {.name = "window edge after", .tick = 96, .distance = 0.16, .onGrid = 0.0},
      {.name = "inside after", .tick = 95, .distance = (95.0 / 240) * (95.0 / 240), .onGrid = 1.0},
      {.name = "window edge before", .tick = 144, .distance = 0.16, .onGrid = 0.0},
      {.name = "inside before",
       .tick = 145,
       .distance = (95.0 / 240) * (95.0 / 240),
       .onGrid = 1.0},
  };
  for (const Case& c : cases) {
    auto song = songOf({noteOn(c.tick, 60), noteOff(c.tick + 10, 60)});
    double distance = -1;
    double onGrid = -1;
    ASSERT_EQ(quantize().getScoreDistGrid(*song, prm.qntBase, distance), kOk) << c.name;
    ASSERT_EQ(quantize().getScoreOnGrid(*song, prm, onGrid), kOk) << c.name;
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name;
    EXPECT_DOUBLE_EQ(onGrid, c.onGrid) << c.name;
  }
}

TEST(quantizeScores, OccupancyAndFailures) {
  const tQntPrmForWrk prm = eighthWindows();
  tMasterInfo master;
  master.division = 480;

  // First and last note in one slot: the grid is fully used.
  auto one = songOf({noteOn(10, 60), noteOff(20, 60), noteOn(30, 62), noteOff(40, 62)});
  master.firstNoteOnTime = 10;
  master.lastNoteOnTime = 30;
  double occupied = 0;
  ASSERT_EQ(quantize().getScoreGridOccupied(*one, prm, master, occupied), kOk);
  EXPECT_DOUBLE_EQ(occupied, 1.0);

  // Notes on 0 and 480 over slots 0..2: two of three slots caught.
  auto two = songOf({noteOn(0, 60), noteOff(20, 60), noteOn(480, 62), noteOff(490, 62)});
  master.firstNoteOnTime = 0;
  master.lastNoteOnTime = 480;
  ASSERT_EQ(quantize().getScoreGridOccupied(*two, prm, master, occupied), kOk);
  EXPECT_DOUBLE_EQ(occupied, 2.0 / 3.0);

  // A master record whose last note lies before its first.
  master.firstNoteOnTime = 480;
  master.lastNoteOnTime = 0;
  EXPECT_EQ(quantize().getScoreGridOccupied(*two, prm, master, occupied),
            failStep(quantize::kNoSlots));

  // Scores read exactly one track.
  CSmf empty;
  double d = 0;
  EXPECT_EQ(quantize().getScoreDistGrid(empty, 240, d), failStep(quantize::kNotOneTrack));
}

// Grid 240 over slots 2-4 (ticks 480-960). Chord notes count one by one and a
// slot once, in any order; the first note in list order whose line lies outside
// the slots gives the code: before or past them, the note ahead of its line or
// not; past them only when the note is captured.
TEST(quantizeScores, ChordsAndSlotRangeFailures) {
  struct Case {
    const char* name;
    std::vector<u64> ticks;
    Result code;
    double occupied;
    double onGrid;
  };
  const Case cases[] = {
      {"chord", {480, 480, 480, 720, 1300}, kOk, 2.0 / 3, 0.8},
      {"slot met again out of order", {720, 480, 480, 720}, kOk, 2.0 / 3, 1.0},
      {"uncaptured past the slots", {480, 1300}, kOk, 1.0 / 3, 0.5},
      {"before the slots, note before its line",
       {200, 480},
       failStep(quantize::kLineBeforeSlotsAhead),
       0,
       0},
      {"before the slots, note after its line",
       {480, 10},
       failStep(quantize::kLineBeforeSlots),
       0,
       0},
      {"captured past the slots, before its line",
       {480, 1400},
       failStep(quantize::kLinePastSlotsAhead),
       0,
       0},
      {"captured past the slots, after its line",
       {1210, 1210},
       failStep(quantize::kLinePastSlots),
       0,
       0},
      {"the first failing note decides", {1210, 10}, failStep(quantize::kLinePastSlots), 0, 0},
  };
  const tQntPrmForWrk prm = eighthWindows();
  tMasterInfo master;
  master.division = 480;
  master.firstNoteOnTime = 480;
  master.lastNoteOnTime = 960;
  for (const Case& c : cases) {
    CSmf song;
    auto* trk = new CTrk;
    for (u64 t : c.ticks) trk->pushBackEvent(noteOn(t, 60));
    song.addTrk(trk);
    double occupied = -1;
    double onGrid = -1;
    ASSERT_EQ(quantize().getScoreGridOccupied(song, prm, master, occupied), c.code) << c.name;
    if (failed(c.code)) continue;
    ASSERT_EQ(quantize().getScoreOnGrid(song, prm, onGrid), kOk) << c.name;
    EXPECT_DOUBLE_EQ(occupied, c.occupied) << c.name;
    EXPECT_DOUBLE_EQ(onGrid, c.onGrid) << c.name;
  }
  // Each note of a chord adds its own distance.
  CSmf chord;
  auto* trk = new CTrk;
  for (int i = 0; i < 3; ++i) trk->pushBackEvent(noteOn(300, 60));
  chord.addTrk(trk);
  double distance = 0;
  ASSERT_EQ(quantize().getScoreDistGrid(chord, prm.qntBase, distance), kOk);
  EXPECT_DOUBLE_EQ(distance, 3 * 0.25 * 0.25);
}

// With no note-on every product is 0 and the last candidate wins; each of the
// 36 candidates ticks the progress once.
TEST(quantizeEstimation, AllProductsZeroPickTheLastCandidate) {
  auto song = songOf({channelEvnt(0, 0xB0, 0, 7, 100)});
  tMasterInfo master;
  master.division = 480;
  master.firstNoteOnTime = ~u64{0};
  master.lastNoteOnTime = ~u64{0};
  gProgressCalls = 0;
  setProgressCB(countProgress);
  initProgress();
  u8 offset = 0;
  EXPECT_EQ(quantize().getQuantizeBaseIndex(*song, master, tQntData{}, offset), 11);
  EXPECT_EQ(offset, 2);
  EXPECT_EQ(gProgressCalls, 36);
  setProgressCB(nullptr);
}

// Eighth notes on their lines: the eighth grid scores a full product and ties
// among its offsets go to the later one. The song is left as it was.
TEST(quantizeEstimation, EighthNotesPickTheEighthGrid) {
  std::initializer_list<CEvnt*> none{};
  auto song = songOf(none);
  CTrk* trk = song->getTrk(0);
  trk->initialize();
  for (u64 i = 0; i < 32; ++i) {
    trk->pushBackEvent(noteOn(i * 240, static_cast<u8>(60 + i % 5)));
    trk->pushBackEvent(noteOff(i * 240 + 200, static_cast<u8>(60 + i % 5)));
  }
  trk->pushBackEvent(smftest::endOfTrack(32 * 240));
  tMasterInfo master;
  master.division = 480;
  master.firstNoteOnTime = 0;
  master.lastNoteOnTime = 31 * 240;
  const std::vector<u64> before = ticksOf(*trk);
  u8 offset = 0;
  EXPECT_EQ(quantize().getQuantizeBaseIndex(*song, master, tQntData{}, offset), 4);
  EXPECT_EQ(offset, 2);
  EXPECT_EQ(ticksOf(*song->getTrk(0)), before);
}

struct QuantizeSnapCase {
  const char* name;
  // Events in list order: 'n' note-on 60, 'f' its note-off, 'c' a controller,
  // 'p' a program change.
  std::vector<std::pair<char, u64>> events;
  std::vector<u64> expect;
};

class quantizeSnap : public ::testing::TestWithParam<QuantizeSnapCase> {};

TEST_P(quantizeSnap, MovesAreasOntoTheirLine) {
  const QuantizeSnapCase& c = GetParam();
  CTrk trk;
  for (const auto& [kind, tick] : c.events) {
    switch (kind) {
      case 'n':
        trk.pushBackEvent(noteOn(tick, 60));
        break;
      case 'f':
        trk.pushBackEvent(noteOff(tick, 60));
        break;
      case 'c':
        trk.pushBackEvent(channelEvnt(tick, 0xB0, 0, 7, 100));
        break;
      default:
        trk.pushBackEvent(channelEvnt(tick, 0xC0, 0, 1));
        break;
    }
  }
  tMasterInfo master;
  master.division = 480;
  master.barLine = {0, 1920, 3840};
  ASSERT_EQ(quantize().snapQntBaseTrk(trk, master, eighthWindows()), kOk);
  EXPECT_EQ(ticksOf(trk), c.expect);
}

// Grid 240 with windows of 96 ticks on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, quantizeSnap,
    ::testing::Values(
        // Early note: the controller between it and the line comes along.
        QuantizeSnapCase{.name = "early",
                         .events = {{'n', 210}, {'c', 220}, {'f', 400}},
                         .expect = {240, 240, 400}},
        // A note that starts and ends before its line keeps the area where it is.
        QuantizeSnapCase{
            .name = "pair inside", .events = {{'n', 200}, {'f', 230}}, .expect = {200, 230}},
        // Late note: a controller at or after the line is pulled back with it...
        QuantizeSnapCase{.name = "late",
                         .events = {{'p', 0}, {'c', 250}, {'n', 260}, {'f', 400}},
                         .expect = {0, 240, 240, 400}},
        // ...unless it is the track's first event, which never moves.
        QuantizeSnapCase{.name = "late first event",
                         .events = {{'c', 250}, {'n', 260}, {'f', 400}},
                         .expect = {250, 240, 400}},
        // A distance equal to the window is not captured.
        QuantizeSnapCase{
            .name = "window edge", .events = {{'n', 96}, {'f', 200}}, .expect = {96, 200}},
        QuantizeSnapCase{
            .name = "outside", .events = {{'n', 340}, {'f', 400}}, .expect = {340, 400}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// Switched off, the copy is still merged and split by channel, ticks unchanged.
TEST(quantizeDo, DisabledSettingOnlyReshapesTheSong) {
  auto song = songOf(
      {noteOn(10, 60, 100, 0), noteOn(17, 40, 100, 3), noteOff(300, 60, 0), noteOff(301, 40, 3)});
  tMasterInfo master;
  master.division = 480;
  master.barLine = {0, 1920};
  CSmf target;
  ASSERT_EQ(quantize().doQuantize(*song, target, master, tQntData{}), kOk);
  ASSERT_EQ(target.getTrkList().size(), 16u);
  const std::vector<u64> ch3 = ticksOf(*target.getTrk(3));
  ASSERT_GE(ch3.size(), 2u);
  EXPECT_EQ(ch3[0], 17u);
  EXPECT_EQ(ch3[1], 301u);

  tQntData on;
  on.qntEnable = true;
  on.qntOffsetRatio = 0;
  ASSERT_EQ(quantize().doQuantize(*song, target, master, on), kOk);
  EXPECT_EQ(ticksOf(*target.getTrk(3))[0], 0u);
}

}  // namespace
