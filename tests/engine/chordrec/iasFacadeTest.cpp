// The recogniser driven through its front door by the song analysis's protocol.

#include <gtest/gtest.h>

#include "engine/chordrec/ias_chord_IF.h"
#include "engine/chordrec/internal/iasPart.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/support/iasSongDriver.h"

namespace {

using iasdriver::ChordAt;
using iasdriver::NoteEvent;

// Ticks per quarter note. An eighth is then 240 ticks, and kQ / 12 is 40.
constexpr std::uint32_t kQ = 480;

// Root and bass are pitch classes from 0 for C. Type codes met below are 0 major, 2 major seventh,
// 10 minor seventh, 34 before a chord is found and 88 for an unlisted pattern.
struct ReportedChord {
  int root, type, bass;
  bool operator==(const ReportedChord&) const = default;
};

ReportedChord chordOf(const ChordAt& at) {
  return {at.root, at.type, at.bassRoot};
}

// Reads through a temporary front door. This works because the recogniser's state is the global
// fw::ias, so constructing another ias_chord_IF must not reset it.
ReportedChord readChord() {
  unsigned char root = 0, type = 0, bass = 0;
  fw::ias_chord_IF().if_ias_getChord(root, type, bass);
  return {root, type, bass};
}

class IasFacadeTest : public iastest::IasTest {
 protected:
  // Within these tests plain ias means this front door; the shared state behind it has to be
  // written fw::ias.
  fw::ias_chord_IF ias;
};

TEST_F(IasFacadeTest, ProtocolPointsFollowTheEighths) {
  std::vector<std::pair<std::uint32_t, int>> points;
  std::uint32_t tick = kQ / 12;
  unsigned char timing = 1;
  for (int i = 0; i < 7; ++i) {
    timing = iasdriver::timingAt(tick, kQ);
    points.emplace_back(tick, timing);
    tick = iasdriver::nextPoint(tick, timing, kQ);
  }
  // Timing 0 falls on an eighth, 1 comes 40 ticks after it and 2 comes 60 ticks before the next
  // one: 240, 280, 420, 480.
  const std::vector<std::pair<std::uint32_t, int>> expected = {
      {40, 1}, {180, 2}, {240, 0}, {280, 1}, {420, 2}, {480, 0}, {520, 1}};
  EXPECT_EQ(points, expected);
}

TEST_F(IasFacadeTest, StartsWithoutChordAndKeepsItThroughSilence) {
  EXPECT_EQ(readChord(), (ReportedChord{0, 34, 0}));
  const auto chords = iasdriver::replay(ias, {}, kQ, 8 * kQ);
  ASSERT_FALSE(chords.empty());
  for (const ChordAt& at : chords) EXPECT_EQ(chordOf(at), (ReportedChord{0, 34, 0})) << at.tick;
}

TEST_F(IasFacadeTest, MajorTriadIsNamed) {
  const auto chords = iasdriver::replay(ias, iasdriver::held({48, 52, 55}, 0, 4 * kQ), kQ, 2 * kQ);
  EXPECT_EQ(chordOf(chords.back()), (ReportedChord{0, 0, 0}));
}

}  // namespace

namespace {

// One detection point at `tick`, as the driver computes it.
void jobAt(fw::ias_chord_IF& ias, std::uint32_t tick) {
  // Arguments are the beat in a four-beat bar, the off-beat flag and the timing. Tick 280 gives
  // beat 0, off-beat 1 (280 is past 240) and timing 1.
  ias.if_ias_VMailJobIas(static_cast<unsigned char>(tick / kQ % 4),
                         static_cast<unsigned char>(tick % kQ >= kQ / 2 ? 1 : 0),
                         iasdriver::timingAt(tick, kQ));
}

// Events only queue up here; the next jobAt takes them in, so the order of these calls matters.
void keyOn(fw::ias_chord_IF& ias, std::initializer_list<int> notes) {
  for (int n : notes) ias.if_ias_VSendKeyOnOff(static_cast<unsigned char>(n), 100);
}

// A velocity of 0 marks the release, as in MIDI.
void keyOff(fw::ias_chord_IF& ias, std::initializer_list<int> notes) {
  for (int n : notes) ias.if_ias_VSendKeyOnOff(static_cast<unsigned char>(n), 0);
}

TEST_F(IasFacadeTest, ChordsOverABassAreNamedFromTheBass) {
  auto chords = iasdriver::replay(ias, iasdriver::held({36, 64, 67, 71}, 0, 2 * kQ), kQ, kQ);
  EXPECT_EQ(chordOf(chords.back()), (ReportedChord{0, 2, 0}));  // E minor over C: C major 7
  // Clears the first chord and its history, which would otherwise influence how the second is
  // read.
  ias.if_ias_VInitialize();
  chords = iasdriver::replay(ias, iasdriver::held({45, 60, 64, 67}, 0, 2 * kQ), kQ, kQ);
  EXPECT_EQ(chordOf(chords.back()), (ReportedChord{9, 10, 9}));  // C major over A: A minor 7
}

TEST_F(IasFacadeTest, KeyOnJustAfterTheEighthIsDetectedAtTheDelayPoint) {
  keyOn(ias, {48, 52, 55});
  for (std::uint32_t t : {40u, 180u, 240u}) jobAt(ias, t);
  EXPECT_EQ(readChord(), (ReportedChord{0, 0, 0}));
  keyOn(ias, {45});   // struck just after the eighth
  keyOff(ias, {55});  // released behind it: waits until the chord is fixed
  jobAt(ias, 280);
  EXPECT_EQ(readChord(), (ReportedChord{9, 10, 9}));  // A C E G, not A C E
  // The release has been applied by the end of the same step: 55 is gone from the buffer although
  // its G still counted towards the chord.
  EXPECT_EQ(iastest::notesOf(fw::ias.KeyOnBuf), (std::vector<int>{45, 48, 52}));
}

TEST_F(IasFacadeTest, KeyOffsAloneAfterTheEighthWaitForTheNextStep) {
  keyOn(ias, {48, 52, 55, 59});
  for (std::uint32_t t : {40u, 180u, 240u}) jobAt(ias, t);
  EXPECT_EQ(readChord(), (ReportedChord{0, 2, 0}));
  keyOff(ias, {59});
  jobAt(ias, 280);
  EXPECT_EQ(readChord(), (ReportedChord{0, 2, 0}));  // no new detection at the delay point
  EXPECT_EQ(iastest::notesOf(fw::ias.KeyOnBuf), (std::vector<int>{48, 52, 55}));
  // The stored voicing dates from tick 240, so it still holds 59 although the key buffer has
  // already dropped it.
  EXPECT_EQ(iastest::notesOf(fw::ias.Last8thBeatVoicingResult.parts[fw::kChordPart].keys),
            (std::vector<int>{52, 55, 59}));
}

TEST_F(IasFacadeTest, AllNotesOffWaitsForTheNextStepWithEvents) {
  keyOn(ias, {48, 52, 55});
  jobAt(ias, 40);
  // Note number 255 asks for all notes to be released; it is a request, not a key.
  ias.if_ias_VSendKeyOnOff(255, 0);
  jobAt(ias, 180);
  EXPECT_EQ(fw::ias.VceCnt, 3);  // nothing pending: the request waits
  // This key-on only supplies the pending event that lets the request through. It is swept away
  // too, hence a voice count of 0 and not 1.
  keyOn(ias, {60});
  jobAt(ias, 240);
  EXPECT_EQ(fw::ias.VceCnt, 0);
  EXPECT_FALSE(fw::IAS_HasKeyOn(fw::ias.KeyOnBuf));
  EXPECT_EQ(fw::ias.ReadPointer, fw::ias.WritePointer);
}

TEST_F(IasFacadeTest, SixtyFourthPendingEventIsLost) {
  // Notes 30 to 93 are sent with no step between them. The first 63 survive and the newest, 93, is
  // dropped; no older event is overwritten.
  for (int n = 0; n < 64; ++n) keyOn(ias, {n + 30});
  jobAt(ias, 40);
  EXPECT_EQ(fw::ias.VceCnt, 63);
  EXPECT_EQ(fw::IAS_IsKeyOn(fw::ias.KeyOnBuf, 93), 0);
}

TEST_F(IasFacadeTest, SilenceKeepsTheVoicesUntilTheSecondEmptyBarHead) {
  keyOn(ias, {36, 52, 55, 72});
  std::uint32_t tick = kQ / 12;
  unsigned char timing = 1;
  // Tick and timing are captured by reference, so each call resumes where the last one stopped.
  // The end tick is included, which lets a call finish exactly on a bar head such as 4 * kQ.
  const auto stepUntil = [&](std::uint32_t end) {
    while (tick <= end) {
      timing = iasdriver::timingAt(tick, kQ);
      jobAt(ias, tick);
      tick = iasdriver::nextPoint(tick, timing, kQ);
    }
  };
  stepUntil(3 * kQ);
  keyOff(ias, {36, 52, 55, 72});
  stepUntil(3 * kQ + kQ / 2 + kQ / 12);  // off-beat steps without keys
  EXPECT_NE(fw::ias.VoicingResult.flags, 0);
  // Off the bar head, silence leaves the voicing as it was at the previous eighth.
  EXPECT_EQ(fw::ias.VoicingResult.flags, fw::ias.Last8thBeatVoicingResult.flags);
  stepUntil(4 * kQ);  // first silent bar head: bass, melody chord and melody stay
  EXPECT_EQ(fw::ias.KeyOnClearFlg, 1);
  EXPECT_NE(fw::ias.VoicingResult.flags & fw::kBassFlag, 0);
  EXPECT_EQ(fw::ias.VoicingResult.flags & fw::kChordFlag, 0);
  stepUntil(8 * kQ);  // second silent bar head: everything is forgotten
  EXPECT_EQ(fw::ias.Seq, 0x10);
  EXPECT_EQ(fw::ias.VoicingResult.flags, 0);
  EXPECT_EQ(fw::ias.CurrentBassNoteNum, 255);
  // Only the voices are forgotten: C major is still reported, not the initial type 34.
  EXPECT_EQ(readChord(), (ReportedChord{0, 0, 0}));  // the chord holds through silence
}

TEST_F(IasFacadeTest, KeyReleasedBeforeTheStepIsStillCountedInTheScale) {
  keyOn(ias, {64});
  keyOff(ias, {64});
  jobAt(ias, 40);
  EXPECT_EQ(fw::ias.VceCnt, 0);
  unsigned count = 0;
  // Pitch class 4 is E, 64 % 12. Summing over the bars makes the check independent of which bar
  // received the note.
  for (const auto& bar : fw::ias.ScaleKey12) count += bar[4];
  EXPECT_EQ(count, 1u);
}

std::vector<std::array<unsigned char, 4>>& sentChords() {
  // The callback is a plain function without a context argument, so it records into a static list.
  // The list outlives a test and must be cleared before use.
  static std::vector<std::array<unsigned char, 4>> sent;
  return sent;
}

void recordChord(unsigned char root, unsigned char type, unsigned char bass,
                 unsigned char bassType) {
  sentChords().push_back({root, type, bass, bassType});
}

TEST_F(IasFacadeTest, OnlyValidChordsReachTheCallback) {
  sentChords().clear();
  fw::ias_RegisterFunc_SendChord(recordChord);
  // Root and bass are single bits, reported as their index: 1 << 7 becomes 7 for G and 1 << 11
  // becomes 11 for B.
  fw::ias.ChordData = {0x091, 1 << 7, 1 << 11, 0};  // G major over B
  fw::IAS_OutputChord();
  ASSERT_EQ(sentChords().size(), 1u);
  EXPECT_EQ(sentChords()[0], (std::array<unsigned char, 4>{7, 0, 11, 30}));
  EXPECT_EQ(readChord(), (ReportedChord{7, 0, 11}));
  // A pattern outside the table is reported as 88 and keeps the last valid chord.
  fw::ias.ChordData = {0x0F1, 1 << 2, 1 << 2, 0};
  fw::IAS_OutputChord();
  EXPECT_EQ(readChord(), (ReportedChord{2, 88, 2}));
  EXPECT_EQ(sentChords().size(), 1u);
  // These fields still describe G over B, while readChord already reports the unlisted pattern:
  // the two views differ on purpose.
  EXPECT_EQ(fw::ias.RootChd, 7);
  EXPECT_EQ(fw::ias.TypeChd, 0);
  EXPECT_EQ(fw::ias.RootBas, 11);
  EXPECT_EQ(fw::ias.TypeBas, 30);
  // Two close clusters are named but never sent either.
  fw::ias.ChordData = {0x007, 1 << 2, 1 << 2, 0};
  fw::IAS_OutputChord();
  EXPECT_EQ(readChord(), (ReportedChord{2, 128, 2}));
  EXPECT_EQ(sentChords().size(), 1u);
  // The callback pointer lives in the global state, so it is detached before the test ends.
  fw::ias.SendChordFunc = nullptr;
}

}  // namespace
