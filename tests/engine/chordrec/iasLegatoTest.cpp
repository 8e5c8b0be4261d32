// Legato handling: the keep decision and the removal of notes held over from the last
// eighth.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasLegato.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;
using iastest::keysOf;
using iastest::notesOf;

// Checks how a note still sounding from before is taken out of the held keys, so that detection
// sees the new notes alone, and when the previous chord is kept instead. Each test writes the
// earlier state into the global `ias`, calls `hold` for the present keys, then runs the job.
// `IAS_LegatoJob` is tested for melody, melody chord and keep decisions, and
// `IAS_LegatoBottomCheck` is called directly for the bass. The low four bits of the flags mark a
// release in this step.
class IasLegatoTest : public iastest::IasTest {
 protected:
  // The base set-up must run first: it initialises the recogniser, which leaves `IsChangeTiming`
  // at 1 and would overwrite these values.
  void SetUp() override {
    IasTest::SetUp();
    ias.DetectTiming = kJustTiming;
    ias.IsPreTiming = 0;
    ias.BeatCount = 1;
    ias.IsChangeTiming = 0;
  }
  // The count is taken from the list size, so a note listed twice would make it disagree with the
  // buffer.
  static void preTiming(const std::vector<int>& keys) {
    ias.PreTmgKeyOnBuf = keysOf(keys);
    ias.PreTmgVceCnt = static_cast<u8>(keys.size());
  }
};

TEST_F(IasLegatoTest, OverlappingMelodyNoteIsReleasedForTheDetection) {
  // C4 alone was the melody at the pre timing; D4 is struck while C4 still sounds.
  preTiming({60});
  setPart(ias.PreTmgVoicingResult, kMelodyPart, {60});
  ias.IsOffBeat = 1;
  hold({60, 62});
  IAS_LegatoJob();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), std::vector<int>{62});
  EXPECT_EQ(ias.VceCnt, 1);
  EXPECT_EQ(ias.LegatoFlg & 0x0F, 1);
  EXPECT_EQ(ias.LegNt, 60);
  // The note lists and the bottom note must follow the reduced buffer, or later steps would still
  // find 60.
  EXPECT_EQ(notesOf(ias.Ntlis), std::vector<int>{62});
  EXPECT_EQ(getBottomNote1(), 62);
}

// Same start as the single-note case, but three new notes arrive instead of one, so 60 is treated
// as part of what is played.
TEST_F(IasLegatoTest, MelodyNoteWithSeveralNewNotesAroundStays) {
  preTiming({60});
  setPart(ias.PreTmgVoicingResult, kMelodyPart, {60});
  ias.IsOffBeat = 1;
  hold({60, 62, 64, 65});
  IAS_LegatoJob();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{60, 62, 64, 65}));
  EXPECT_EQ(ias.LegatoFlg, 0);
}

TEST_F(IasLegatoTest, OverlappingMelodyChordTopIsReleased) {
  preTiming({64, 67});
  setPart(ias.PreTmgVoicingResult, kMelodyChordPart, {64, 67});
  ias.IsOffBeat = 1;
  hold({64, 67, 69});
  IAS_LegatoJob();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{64, 69}));
  EXPECT_EQ(ias.LegNt, 67);
  // With one note of the last eighth above it, the old top stays.
  ias.LegatoFlg = 0;
  lastPart(kMelodyPart, {72});
  lastPart(kMelodyChordPart, {67});
  // The first job removed 67 from the buffer, so the keys are held again before the second run.
  // This time 72 lay above 67 in the last eighth.
  hold({64, 67, 69});
  IAS_LegatoJob();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), (std::vector<int>{64, 67, 69}));
}

TEST_F(IasLegatoTest, PreTimingWithOnlyReleasesKeepsTheChord) {
  ias.DetectTiming = kPreTiming;
  ias.IsPreTiming = 1;
  ias.LastDlyTmgKeyOnBuf = keysOf({48, 60, 64, 67});
  // 48 and 64 were both down at the delay timing, so nothing is new. In the second half 62 was
  // not, and that alone prevents the keep.
  hold({48, 64});
  IAS_LegatoJob();
  EXPECT_EQ(ias.KeepFlg, 1);
  EXPECT_EQ(ias.JustFlg, 2);
  // A key struck since the delay timing: no keep.
  ias.KeepFlg = 0;
  ias.JustFlg = 0;
  hold({48, 62});
  IAS_LegatoJob();
  EXPECT_EQ(ias.KeepFlg, 0);
  EXPECT_EQ(ias.JustFlg, 0);
}

TEST_F(IasLegatoTest, KeptChordTakesBackTheReleasedMelodyNote) {
  ias.DetectTiming = kPreTiming;
  ias.IsPreTiming = 1;
  ias.LastDlyTmgKeyOnBuf = keysOf({48, 60});
  ias.LegatoFlg = 0x10;  // a melody note was released in the last eighth
  ias.LegNt = 60;
  lastPart(kBassPart, {48});
  lastPart(kMelodyPart, {72});
  // `lastPart` has just set the melody flag, so it is overwritten here; the part itself still
  // contains 72.
  ias.Last8thBeatVoicingResult.flags = kBassFlag;  // ... but its melody flag is clear
  hold({48, 60});
  IAS_LegatoJob();
  const VoicePart& melody = ias.Last8thBeatVoicingResult.parts[kMelodyPart];
  EXPECT_EQ(ias.Last8thBeatVoicingResult.flags & kMelodyFlag, kMelodyFlag);
  EXPECT_EQ(melody.bottom, 60);
  EXPECT_EQ(melody.top, 72);
  EXPECT_EQ(melody.count, 2);
  // 60 joins 72 instead of replacing it. Both are pitch class 0, so two notes give one pattern
  // bit.
  EXPECT_EQ(melody.pattern, 0x001);
}

TEST_F(IasLegatoTest, KeptChordEndsWhenANewKeyArrives) {
  ias.KeepFlg = 1;
  // The comparison is with the keys of the previous step: 48 and 64 add nothing, while 67 is new
  // and ends the keep.
  ias.LastTmgKeyOnBuf = keysOf({48, 64});
  hold({48, 64});
  IAS_LegatoJob();
  EXPECT_EQ(ias.KeepFlg, 1);
  hold({48, 64, 67});
  IAS_LegatoJob();
  EXPECT_EQ(ias.KeepFlg, 0);
}

// `pre` must start with the old bass, because the test expects its first note in `LegBotNt`.
// `barHead` selects beat 0 rather than 1.
struct BassCase {
  const char* name;
  std::vector<int> pre, held;
  bool barHead;
  bool offBeat;
  std::vector<int> lastChord;
  std::vector<int> expectedHeld;
};

class IasLegatoBassTest : public IasLegatoTest, public ::testing::WithParamInterface<BassCase> {};

TEST_P(IasLegatoBassTest, OldBassIsReleasedOrKept) {
  const BassCase& c = GetParam();
  preTiming(c.pre);
  ias.BeatCount = c.barHead ? 0 : 1;
  ias.IsOffBeat = c.offBeat ? 1 : 0;
  lastPart(kChordPart, c.lastChord);
  hold(c.held);
  IAS_LegatoBottomCheck();
  EXPECT_EQ(notesOf(ias.KeyOnBuf), c.expectedHeld);
  const bool released = c.expectedHeld.size() < c.held.size();
  EXPECT_EQ(ias.LegatBot & 0x0F, released ? 1 : 0);
  if (released) {
    EXPECT_EQ(ias.LegBotNt, c.pre.front());
  }
}

// Read the cases in pairs. 55 over a new 48 stays within the bar but goes at its head, while 50
// over 48 goes on a plain strong beat too. A new 50 above 48 releases 48, unless the last chord
// held 51, one semitone from the new note.
INSTANTIATE_TEST_SUITE_P(
    Cases, IasLegatoBassTest,
    ::testing::Values(
        BassCase{"NewBassAFifthBelowOnAStrongBeat", {55}, {48, 55}, false, false, {}, {48, 55}},
        BassCase{"NewBassAFifthBelowAtABarHead", {55}, {48, 55}, true, false, {}, {48}},
        BassCase{"NewBassAStepBelowOnAStrongBeat", {50}, {48, 50}, false, false, {}, {48}},
        BassCase{"ProtectedShapeAtABarHead", {55, 58}, {50, 55, 58}, true, false, {}, {50, 55, 58}},
        BassCase{"OffTheBeatNothingHappens", {50}, {48, 50}, false, true, {}, {48, 50}},
        BassCase{"NewNoteJustAboveTheOldBass", {48}, {48, 50}, false, false, {}, {50}},
        BassCase{"NewNoteNearTheLastChordNote", {48}, {48, 50}, false, false, {51}, {48, 50}},
        BassCase{"OctaveBelowAtABarHead", {60}, {48, 52, 60}, true, false, {}, {48, 52}},
        BassCase{"OldBassReleasedAlready", {50}, {48}, true, false, {}, {48}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
