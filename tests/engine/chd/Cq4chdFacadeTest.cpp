/*
 * Drives Cq4chdFacade with the real detector behind it and compares what reaches the callback with
 * the global chdState. Direct notes run detection at once, queued ones wait for playAction, and
 * either way the result goes from the state's work fields to the recorder. ChdTest resets that
 * shared state before each test, so a test writes its presets in its own body, ahead of the facade
 * where the constructor's effect is the point.
 */
#include "engine/chd/Cq4chdFacade.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"
#include "tests/engine/chd/chdFixture.h"
#include "tests/engine/chd/chordRecorder.h"

namespace {

using namespace fw;
using chdtest::Chord;
using ChordDetectExport::Cq4chdFacade;

class Cq4chdFacadeTest : public chdtest::ChdTest {
 protected:
  chdtest::ChordRecorder recorder;
};

TEST_F(Cq4chdFacadeTest, NoteOnsReportEveryChordNoteOffsNone) {
  Cq4chdFacade facade(&recorder);
  facade.receiveNoteOn(0, 52, 100);
  facade.receiveNoteOn(0, 55, 100);
  facade.receiveNoteOn(0, 60, 100);
  facade.receiveNoteOff(0, 55);
  const std::vector<Chord> expect = {
      {0, 0, 0, 0},              // one key changes nothing
      {4, kChdMin, 4, kChdMin},  // refused two-key result, reported as it stands
      {0, kChdMaj, 4, kChd1p8},  // C over E
  };
  EXPECT_EQ(recorder.chords, expect);
}

TEST_F(Cq4chdFacadeTest, StopReleasesKeysAndKeepsChord) {
  Cq4chdFacade facade(&recorder);
  for (const char note : {52, 55, 60}) facade.receiveNoteOn(0, note, 100);
  facade.stopAction(0);
  EXPECT_EQ(recorder.chords.size(), 3u);
  EXPECT_EQ(heldCount(), 0);
  facade.receiveNoteOn(0, 67, 100);
  ASSERT_EQ(recorder.chords.size(), 4u);
  // A single key gives no new chord, so this repeats the C over E found before the stop.
  EXPECT_EQ(recorder.chords.back(), (Chord{0, kChdMaj, 4, kChd1p8}));
}

TEST_F(Cq4chdFacadeTest, RepeatedChordAndZeroVelocityStillReport) {
  Cq4chdFacade facade(&recorder);
  for (const char note : {48, 52, 55}) facade.receiveNoteOn(0, note, 100);
  facade.receiveNoteOn(0, 60, 100);
  facade.receiveNoteOn(0, 60, 0);  // a release that still reports
  // Four presses and the velocity 0 call make five reports; that last call also lets 60 go,
  // leaving 48, 52 and 55 held.
  ASSERT_EQ(recorder.chords.size(), 5u);
  EXPECT_EQ(recorder.chords[3], recorder.chords[4]);
  EXPECT_EQ(heldCount(), 3);
}

TEST_F(Cq4chdFacadeTest, ConstructorResetsModeAndKeysButNotChord) {
  // Written before construction, so that mode 6 and the kChdNoNote entries must come from the
  // constructor, while root 7 has to survive it.
  st().chd_bDctMd = 2;
  st().chd_bRootChdWk = 7;
  st().chd_bDctNoteBuf.fill(0);
  Cq4chdFacade facade(&recorder);
  EXPECT_EQ(st().chd_bDctMd, 6);
  EXPECT_EQ(st().chd_bRootChdWk, 7);
  for (const u8 note : st().chd_bDctNoteBuf) EXPECT_EQ(note, kChdNoNote);
}

// A char above 127 arrives negative; written into the ring it would index the
// 128-entry key tables.
TEST_F(Cq4chdFacadeTest, NotesOutsideMidiRangeAreIgnored) {
  Cq4chdFacade facade(&recorder);
  const u8 writeIndex = st().chd_bDctKeyWp;
  facade.receiveNoteOn(0, static_cast<char>(200), 100);
  facade.receiveNoteOff(0, static_cast<char>(-1));
  EXPECT_EQ(st().chd_bDctKeyWp, writeIndex);
  EXPECT_EQ(heldCount(), 0);
}

TEST_F(Cq4chdFacadeTest, GettersWidenBytesAsSigned) {
  Cq4chdFacade facade(&recorder);
  st().chd_bTypeChdWk = kChdUnknown;
  facade.update(true);
  facade.update(false);
  ASSERT_EQ(recorder.chords.size(), 1u);
  // The type byte is 240, which read as a signed char is 240 - 256 = -16.
  EXPECT_EQ(recorder.chords[0].type, -16);
}

TEST_F(Cq4chdFacadeTest, QueuedNotesReachDetectorOnPlay) {
  Cq4chdFacade facade(&recorder);
  facade.receiveNoteOnQueue(10, 52, 100);
  facade.receiveNoteOnQueue(20, 55, 100);
  facade.receiveNoteOnQueue(30, 60, 100);
  facade.playAction(0, 100);
  // One report covers the whole span, where three direct note ons would give three.
  ASSERT_EQ(recorder.chords.size(), 1u);
  EXPECT_EQ(recorder.chords[0], (Chord{0, kChdMaj, 4, kChd1p8}));
}

}  // namespace
