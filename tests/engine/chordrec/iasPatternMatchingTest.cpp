// Chord pattern matching and the conflict check.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasPatternMatching.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;

// A record of pitch classes (absolute key bits) over the lowest pitch class.
DetectInfo infoOf(u16 keyBits, u16 lowest, u16 othersAbsolute = 0) {
  DetectInfo info;
  info.keyBits = keyBits;
  info.lowest = lowest;
  const u8 shift = IAS_KeyBitToIndex(lowest);
  info.intervals = IAS_RotateKeyBitToRight(keyBits, shift);
  info.others = IAS_RotateKeyBitToRight(othersAbsolute, shift);
  return info;
}

using iastest::pc;
using namespace iastest::pitch;

class IasPatternMatchingTest : public iastest::IasTest {};

TEST_F(IasPatternMatchingTest, TwoNotesByExactKey) {
  DetectInfo fifth = infoOf(pc(C) | pc(G), pc(C));
  EXPECT_EQ(MFB_2VcePat(&fifth), 1);
  EXPECT_EQ(fifth.result.chord, (ChordDataRec{0x081, pc(C), pc(C), 0}));
  // Nothing in the other parts: the completed forms need a hint there.
  DetectInfo bare = infoOf(pc(C) | pc(G), pc(C));
  EXPECT_EQ(MFB_2VcePatBagNorm(&bare), 0);
  // A second counts as the root alone.
  DetectInfo second = infoOf(pc(C) | pc(D), pc(C));
  EXPECT_EQ(MFB_2VcePat(&second), 1);
  EXPECT_EQ(second.result.chord.pattern, 0x001);
  DetectInfo tritoneOverB = infoOf(pc(B) | pc(F), pc(B));
  EXPECT_EQ(MFB_2VcePat(&tritoneOverB), 1);
  EXPECT_EQ(tritoneOverB.result.chord.root, pc(B));
}

TEST_F(IasPatternMatchingTest, TwoNotesCompletedByAnotherPart) {
  DetectInfo aMinor = infoOf(pc(A) | pc(C), pc(A), pc(E));
  EXPECT_EQ(MFB_2VcePatBagNorm(&aMinor), 1);
  EXPECT_EQ(aMinor.result.chord, (ChordDataRec{0x089, pc(A), pc(A), 0}));
  // The first row whose hint is present wins: a diminished fifth over the minor third.
  DetectInfo diminished = infoOf(pc(A) | pc(C), pc(A), pc(9 + 6 - 12));
  EXPECT_EQ(MFB_2VcePatBagNorm(&diminished), 1);
  EXPECT_EQ(diminished.result.chord.pattern, 0x049);
  // The first-inversion table lacks the tritone row with a minor-third hint.
  DetectInfo tritone = infoOf(pc(C) | pc(Fs), pc(C), pc(3));
  EXPECT_EQ(MFB_2VcePatBagNorm(&tritone), 1);
  DetectInfo tritoneInverted = infoOf(pc(C) | pc(Fs), pc(C), pc(3));
  EXPECT_EQ(MFB_2VcePatBagFirstInversion(&tritoneInverted), 0);
}

struct TriadCase {
  const char* name;
  std::vector<int> pitchClasses;
  int lowest;
  u16 pattern;
  int root;
};

class IasThreeVoiceTest : public iastest::IasTest,
                          public ::testing::WithParamInterface<TriadCase> {};

TEST_P(IasThreeVoiceTest, RotationsNameTheRoot) {
  const TriadCase& c = GetParam();
  u16 bits = 0;
  for (int p : c.pitchClasses) bits |= pc(p);
  DetectInfo info = infoOf(bits, pc(c.lowest));
  ASSERT_EQ(MFB_3VcePat(&info), 1);
  EXPECT_EQ(info.result.chord.pattern, c.pattern);
  EXPECT_EQ(info.result.chord.root, pc(c.root));
  EXPECT_EQ(info.result.chord.bass, pc(c.lowest));
  EXPECT_EQ(info.result.code, 4);  // no walking bass, no bass part
}

INSTANTIATE_TEST_SUITE_P(
    Triads, IasThreeVoiceTest,
    ::testing::Values(TriadCase{"CMajorRoot", {C, E, G}, C, 0x091, C},
                      TriadCase{"CMajorFirstInversion", {C, E, G}, E, 0x091, C},
                      TriadCase{"CMajorSecondInversion", {C, E, G}, G, 0x091, C},
                      TriadCase{"AMinorOverC", {A, C, E}, C, 0x089, A},
                      TriadCase{"G7OverF", {G, B, D, F}, F, 0x491, G},
                      TriadCase{"CSus4Seventh", {C, F, G, Bb}, F, 0x4A1, C}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IasPatternMatchingTest, WalkingBassAndWideVoicingChooseTheLowestNoteAsBass) {
  lastPart(kBassPart, {48});  // C3 under a C chord
  ias.LastChordData = {0x091, pc(C), pc(C), 0};
  currentPart(kBassPart, {46});  // B flat: walked down a whole tone
  hold({46, 62, 65});
  DetectInfo walked = infoOf(pc(Bb) | pc(D) | pc(F), pc(Bb));
  ASSERT_EQ(MFB_3VcePat(&walked), 1);
  EXPECT_EQ(walked.result.code, 6);
  // A dropped legato bass that is still in the bass part is no walk.
  ias.LegatBot = 0x10;
  ias.DlyTmgLegBotNt = 46;
  DetectInfo legato = infoOf(pc(Bb) | pc(D) | pc(F), pc(Bb));
  ASSERT_EQ(MFB_3VcePat(&legato), 1);
  EXPECT_EQ(legato.result.code, 4);
  // Three octaves between the bass part and the top make the bass its own voice.
  hold({46, 62, 82});
  DetectInfo wide = infoOf(pc(Bb) | pc(D) | pc(F), pc(Bb));
  ASSERT_EQ(MFB_3VcePat(&wide), 1);
  EXPECT_EQ(wide.result.code, 6);
}

TEST_F(IasPatternMatchingTest, FractionChordNamesTheRootAboveTheBass) {
  // C, D, F, B flat over C: B flat major over C.
  DetectInfo slash = infoOf(pc(C) | pc(D) | pc(F) | pc(Bb), pc(C));
  EXPECT_EQ(slash.intervals, 0x425);
  ASSERT_EQ(MFB_3FractionVcePat(&slash), 1);
  EXPECT_EQ(slash.result.chord, (ChordDataRec{0x091, pc(Bb), pc(C), 0}));
  EXPECT_EQ(slash.result.code, 6);
  // A B natural in another part contradicts the B flat triad: no match, no code.
  currentPart(kMelodyPart, {71});
  ias.DetectTargetVoice = kBassFlag | kChordFlag;
  DetectInfo clash = infoOf(pc(C) | pc(D) | pc(F) | pc(Bb), pc(C));
  EXPECT_EQ(MFB_3FractionVcePat(&clash), 0);
  EXPECT_EQ(clash.result.code, 0);
  EXPECT_EQ(clash.result.chord.pattern, 0x091);  // the candidate stays in the record
}

TEST_F(IasPatternMatchingTest, BlockTableSkipsItsLaterRowsForAStepAtTheBottom) {
  // 0x095 (C, D, E, G) is listed after the first seven rows.
  hold({48, 50, 52, 55});
  DetectInfo step = infoOf(pc(C) | pc(D) | pc(E) | pc(G), pc(C));
  EXPECT_EQ(MFB_3VceBasPat_Block(&step), 0);
  hold({48, 52, 55, 62});
  DetectInfo spread = infoOf(pc(C) | pc(D) | pc(E) | pc(G), pc(C));
  ASSERT_EQ(MFB_3VceBasPat_Block(&spread), 1);
  EXPECT_EQ(spread.result.chord.pattern, 0x091);
  // One of the first seven rows matches even with the step.
  hold({48, 50, 52, 57});
  DetectInfo sixth = infoOf(pc(C) | pc(E) | pc(G) | pc(A), pc(C));
  EXPECT_EQ(MFB_3VceBasPat_Block(&sixth), 1);
  EXPECT_EQ(sixth.result.chord.pattern, 0x291);
}

TEST_F(IasPatternMatchingTest, BassDependentSeventhWithFlatFifthWinsOverTheListedReading) {
  DetectInfo sus = infoOf(pc(C) | pc(F) | pc(Bb), pc(C));
  ASSERT_EQ(MFB_3VceBasPat3(&sus, 0), 1);
  EXPECT_EQ(sus.result.chord.pattern, 0x4A1);
  EXPECT_EQ(sus.result.chord.root, pc(C));
  // E, G sharp, B flat, D: a seventh chord on E with a flattened fifth.
  DetectInfo flatFifth = infoOf(pc(E) | pc(8) | pc(Bb) | pc(D), pc(E));
  ASSERT_EQ(MFB_3VceBasPat3(&flatFifth, 0), 1);
  EXPECT_EQ(flatFifth.result.chord.pattern, 0x451);
  EXPECT_EQ(flatFifth.result.chord.root, pc(E));
  DetectInfo none = infoOf(pc(C) | pc(D), pc(C));
  EXPECT_EQ(MFB_3VceBasPat3(&none, 0), 0);
}

TEST_F(IasPatternMatchingTest, ThreeVoiceBugTableNeedsExactlyThreePitchClassesAndItsHint) {
  DetectInfo dim = infoOf(pc(C) | pc(3) | pc(Fs), pc(C), pc(Bb));
  ASSERT_EQ(MFB_3VceBag(&dim), 1);
  EXPECT_EQ(dim.result.chord.pattern, 0x449);
  DetectInfo withoutHint = infoOf(pc(C) | pc(3) | pc(Fs), pc(C));
  EXPECT_EQ(MFB_3VceBag(&withoutHint), 0);
  DetectInfo four = infoOf(pc(C) | pc(3) | pc(Fs) | pc(A), pc(C), pc(Bb));
  EXPECT_EQ(MFB_3VceBag(&four), 0);
}

TEST_F(IasPatternMatchingTest, MissingRecordIsReported) {
  EXPECT_EQ(MFB_3VcePat(nullptr), 0);
  EXPECT_EQ(checkConfict(1, nullptr), 0);
  EXPECT_EQ(reports(), std::vector<std::string>(2, "ioChordDetectInfo != 0"));
}

struct ConflictCase {
  const char* name;
  u16 pattern;
  int root;
  u8 kind;
  std::vector<int> otherNotes;  // MIDI notes in the melody part
  u8 expected;
};

class IasConflictTest : public iastest::IasTest,
                        public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(IasConflictTest, ForeignNotesOfOtherParts) {
  const ConflictCase& c = GetParam();
  VoicePart melody = makeVoicePart({});
  for (int note : c.otherNotes) IAS_KeyOn(melody.keys, static_cast<u8>(note));
  ias.VoicingResult.parts[kMelodyPart] = makeVoicePart(melody.keys);
  ias.DetectTargetVoice = kBassFlag | kChordFlag;
  DetectInfo info;
  info.result.chord = {c.pattern, pc(c.root), pc(c.root), 0};
  EXPECT_EQ(checkConfict(c.kind, &info), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IasConflictTest,
    ::testing::Values(ConflictCase{"MajorWithFSharp", 0x091, C, 1, {66}, 1},
                      ConflictCase{"MajorWithA", 0x091, C, 1, {69}, 0},
                      ConflictCase{"MajorWithFKind1", 0x091, C, 1, {65}, 1},
                      ConflictCase{"MajorWithFKind2", 0x091, C, 2, {65}, 0},
                      ConflictCase{"ChordTonesOnly", 0x091, C, 1, {64, 67}, 0},
                      ConflictCase{"MinorSeventhWithNinth", 0x489, D, 1, {64}, 0},
                      ConflictCase{"MinorSeventhWithFlatNinth", 0x489, D, 1, {63}, 1},
                      ConflictCase{"DominantWithNinth", 0x491, G, 1, {69}, 0},
                      ConflictCase{"DominantWithMajorSeventh", 0x491, G, 1, {66}, 1},
                      ConflictCase{"RootAloneNeverConflicts", 0x001, C, 1, {61, 66}, 0},
                      ConflictCase{"UnlistedPatternConflictsWithAnything", 0x00B, C, 1, {69}, 1},
                      ConflictCase{"FifthWithThird", 0x081, C, 1, {64}, 0},
                      ConflictCase{"FifthWithFlatNinth", 0x081, C, 1, {61}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IasPatternMatchingTest, UnknownConflictKindIsReportedAndFallsThrough) {
  currentPart(kMelodyPart, {66});
  ias.DetectTargetVoice = kBassFlag;
  DetectInfo info;
  info.result.chord = {0x091, pc(C), pc(C), 0};
  EXPECT_EQ(checkConfict(3, &info), 1);  // the last row: any foreign note
  EXPECT_EQ(reports(), std::vector<std::string>{"0"});
}

TEST_F(IasPatternMatchingTest, OnlyListedFourNoteChordsChangeEasily) {
  ias.LastChordData = {0x289, pc(C), pc(C), 0};
  EXPECT_EQ(isEasilyChangeLastChord(), 1);
  ias.LastChordData = {0x089, pc(C), pc(C), 0};  // the triad inside a listed chord
  EXPECT_EQ(isEasilyChangeLastChord(), 0);
  ias.LastChordData = {0x491, pc(C), pc(C), 0};
  EXPECT_EQ(isEasilyChangeLastChord(), 0);
}

}  // namespace
