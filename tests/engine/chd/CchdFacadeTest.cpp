/*
 * Checks how CchdFacade queues stamped notes, plays a span of them and reports a chord, with no
 * real detector behind it. The queue calls store notes by stamp, playAction hands those inside its
 * span to the overridden hooks, and LoggingFacade writes them to keys. The four getters then
 * supply the chord that reaches the ChordRecorder. As those getters return fixed values, the tests
 * judge order, filtering and report count, not chord recognition.
 */
#include "engine/chd/CchdFacade.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/chd/chordRecorder.h"

namespace {

using ChordDetectExport::CchdFacade;

// A detector stand-in that logs the keys it is given: 60 for a note on, -60 for an off.
class LoggingFacade : public CchdFacade {
 public:
  using CchdFacade::CchdFacade;
  std::vector<int> keys;
  int clears = 0;

 protected:
  void clear_() override { ++clears; }
  void setNoteOn_(char note, char) override { keys.push_back(note); }
  void setNoteOff_(char note) override { keys.push_back(-note); }
  int getChordRoot_() const override { return 1; }
  int getChordType_() const override { return 2; }
  int getBassRoot_() const override { return 3; }
  int getBassType_() const override { return 4; }
};

class CchdFacadeTest : public ::testing::Test {
 protected:
  // Declared ahead of facade, which takes its address: members are built in this order and
  // destroyed in reverse, so the recorder outlives its user.
  chdtest::ChordRecorder recorder;
  LoggingFacade facade{&recorder};
};

TEST_F(CchdFacadeTest, InstantSpanPlaysOnlyItsStamp) {
  facade.receiveNoteOnQueue(99, 59, 90);
  facade.receiveNoteOnQueue(100, 60, 90);
  facade.receiveNoteOnQueue(101, 61, 90);
  facade.playAction(100, 100);
  EXPECT_EQ(facade.keys, std::vector<int>{60});
  EXPECT_EQ(recorder.chords, (std::vector<chdtest::Chord>{{1, 2, 3, 4}}));
}

TEST_F(CchdFacadeTest, WrappedSpanPlaysLoopEndFirstAndKeepsTheRest) {
  facade.receiveNoteOnQueue(20, 20, 90);
  facade.receiveNoteOnQueue(500, 50, 90);
  facade.receiveNoteOnQueue(950, 95, 90);
  // A start above the end means the span wraps: 950 comes before 20, while 500 lies outside and
  // waits for the next span.
  facade.playAction(900, 100);
  EXPECT_EQ(facade.keys, (std::vector<int>{95, 20}));
  facade.keys.clear();
  facade.playAction(500, 500);
  EXPECT_EQ(facade.keys, std::vector<int>{50});
  EXPECT_EQ(recorder.chords.size(), 2u);
}

TEST_F(CchdFacadeTest, SpanPlaysInTimeOrderAndSameStampsInQueueOrder) {
  facade.receiveNoteOffQueue(30, 62);
  facade.receiveNoteOnQueue(10, 60, 90);
  facade.receiveNoteOnQueue(30, 63, 90);
  facade.receiveNoteOnQueue(200, 70, 90);
  facade.receiveNoteOnQueue(20, 61, 90);
  facade.playAction(0, 100);
  // Both 62 and 63 carry stamp 30; the release of 62 was queued first, so it stays ahead.
  EXPECT_EQ(facade.keys, (std::vector<int>{60, 61, -62, 63}));
  facade.keys.clear();
  facade.playAction(100, 300);
  EXPECT_EQ(facade.keys, std::vector<int>{70});
}

TEST_F(CchdFacadeTest, NoteOffsAloneReportNothing) {
  facade.receiveNoteOffQueue(10, 60);
  // Velocity 0 turns this into a release, logged as -61.
  facade.receiveNoteOnQueue(20, 61, 0);
  facade.playAction(0, 50);
  EXPECT_EQ(facade.keys, (std::vector<int>{-60, -61}));
  EXPECT_TRUE(recorder.chords.empty());
}

TEST_F(CchdFacadeTest, ClearingActionsEmptyQueueWithoutReport) {
  facade.receiveNoteOnQueue(10, 60, 90);
  facade.positAction(0);
  facade.receiveNoteOnQueue(10, 61, 90);
  facade.swapAction(0, 0);
  facade.receiveNoteOnQueue(10, 62, 90);
  facade.stopAction(0);
  facade.startAction(0);
  // Stamp 10 lies in this span, so an empty keys shows that the three notes were dropped and not
  // merely waiting.
  facade.playAction(0, 100);
  EXPECT_EQ(facade.clears, 3);
  EXPECT_TRUE(facade.keys.empty());
  EXPECT_TRUE(recorder.chords.empty());
}

TEST(CchdFacadeNoCallback, ReportsAreDropped) {
  LoggingFacade facade(nullptr);
  facade.receiveNoteOn(0, 60, 90);
  EXPECT_EQ(facade.keys, std::vector<int>{60});
}

}  // namespace
