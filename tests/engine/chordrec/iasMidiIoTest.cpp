// The receive ring and the moves of its events into the held keys.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasMidiIo.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;
using iastest::notesOf;

// Checks the queue between incoming key events and the held keys. `ias_VSendKeyOnOff` queues an
// event, with 0 as second argument meaning key off, and counts key ons for the scale at once.
// `IAS_MidiData2KeyOn` then applies the queue in order, while the delay-timing functions apply
// just a leading part of it. An all-notes-off request is a flag beside the queue, acted on by the
// next step that looks.
class IasMidiIoTest : public iastest::IasTest {
 protected:
  static void on(u8 note) { ias_VSendKeyOnOff(note, 100); }
  static void off(u8 note) { ias_VSendKeyOnOff(note, 0); }
  // Adds up the bar slots, so a test need not know which slot is current.
  static int scaleCount(int pitchClass) {
    int sum = 0;
    for (const auto& bar : ias.ScaleKey12) sum += bar[pitchClass];
    return sum;
  }
};

TEST_F(IasMidiIoTest, EventsApplyInOrderAndCountTheHeldKeys) {
  on(60);
  on(64);
  on(60);   // repeated key on changes nothing
  off(67);  // key off of a key not held changes nothing
  off(60);
  IAS_MidiData2KeyOn();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{64}));
  EXPECT_EQ(ias.VceCnt, 1);
  EXPECT_EQ(IAS_HasPendingEvent(), 0);
  // Every key on reaches the scale statistics, even one released before a step.
  EXPECT_EQ(scaleCount(0), 2);
  EXPECT_EQ(scaleCount(4), 1);
}

TEST_F(IasMidiIoTest, KeyOnClearsTheBarHeadClearFlag) {
  ias.KeyOnClearFlg = 1;
  off(60);
  IAS_MidiData2KeyOn();
  EXPECT_EQ(ias.KeyOnClearFlg, 1);
  on(60);
  IAS_MidiData2KeyOn();
  EXPECT_EQ(ias.KeyOnClearFlg, 0);
}

TEST_F(IasMidiIoTest, RingHoldsSixtyThreeEvents) {
  for (int i = 0; i < 64; ++i) on(static_cast<u8>(i));
  IAS_MidiData2KeyOn();
  // The 64th event, note 63, is dropped. Notes 3, 15, 27, 39 and 51 give its pitch class a count
  // of 5, where 63 would have made 6.
  EXPECT_EQ(ias.VceCnt, 63);
  EXPECT_EQ(IAS_IsKeyOn(ias.KeyOnBuf, 63), 0);
  EXPECT_EQ(scaleCount(63 % 12), 5);  // the dropped key on is not counted either
}

TEST_F(IasMidiIoTest, AllNotesOffWaitsForPendingEventsThenDropsThem) {
  on(60);
  IAS_MidiData2KeyOn();
  ias_VSendKeyOnOff(255, 0);
  EXPECT_EQ(ias.AllNoteOffFlg, 1);
  EXPECT_EQ(IAS_HasPendingEvent(), 0);  // the request itself is not queued
  // This key on arrives after the request, yet it is dropped with the rest.
  on(64);
  IAS_MidiData2KeyOn();
  EXPECT_FALSE(IAS_HasKeyOn(ias.KeyOnBuf));
  EXPECT_EQ(ias.VceCnt, 0);
  EXPECT_EQ(IAS_HasPendingEvent(), 0);
  EXPECT_EQ(ias.AllNoteOffFlg, 0);
}

TEST_F(IasMidiIoTest, NotesAbove127AreReportedAndQueuedByTheirLowBits) {
  on(200);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{"noteNum < 128 || noteNum == 0xff", "noteNum < 128"}));
  IAS_MidiData2KeyOn();
  // 200 & 0x7F is 72. The key off is masked the same way, so it releases the note that the key on
  // set.
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{200 & 0x7F}));
  reports().clear();
  off(200);
  EXPECT_EQ(reports().size(), 2u);
  IAS_MidiData2KeyOn();
  EXPECT_FALSE(IAS_HasKeyOn(ias.KeyOnBuf));
}

TEST_F(IasMidiIoTest, DelayTimingAppliesUpToTheLastKeyOn) {
  on(48);
  IAS_MidiData2KeyOn();
  off(48);
  on(52);
  off(52);
  on(55);
  off(55);
  off(60);
  EXPECT_EQ(IAS_MFB_DelayChkJob(), 1);
  // Events up to the key on of 55 are applied, which leaves 55 held. The key offs of 55 and 60
  // stay queued until the next call takes them.
  IAS_MidiData2KeyOn_DelayTiming();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{55}));
  IAS_ApplyLeadingKeyOffs();
  EXPECT_FALSE(IAS_HasKeyOn(ias.KeyOnBuf));
  EXPECT_EQ(IAS_HasPendingEvent(), 0);
}

TEST_F(IasMidiIoTest, KeyOffsAloneAreNoDelayJobAndWaitBehindAKeyOn) {
  on(48);
  on(52);
  IAS_MidiData2KeyOn();
  off(48);
  EXPECT_EQ(IAS_MFB_DelayChkJob(), 0);
  on(55);
  off(52);
  // Stops at the key on of 55, so the key off of 48 is applied and that of 52 is not.
  IAS_ApplyLeadingKeyOffs();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{52}));  // 52 waits behind the key on
  IAS_MidiData2KeyOn_DelayTiming();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{52, 55}));
  IAS_MidiData2KeyOn();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{55}));
}

TEST_F(IasMidiIoTest, DelayCheckCarriesOutAPendingAllNotesOff) {
  on(48);
  ias_VSendKeyOnOff(255, 0);
  // Returns 0 although a key on was queued, because the request discards it first.
  EXPECT_EQ(IAS_MFB_DelayChkJob(), 0);
  EXPECT_EQ(IAS_HasPendingEvent(), 0);
  EXPECT_EQ(ias.AllNoteOffFlg, 0);
}

}  // namespace
