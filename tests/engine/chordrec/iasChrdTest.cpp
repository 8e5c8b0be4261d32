// Chord construction: the include checks, the chord expansion, the construction and
// the detection routines by note count.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasDetect.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/engine/chordrec/iasVoiceCase.h"

namespace {

using namespace fw;
using iastest::Beat;

using iastest::pc;
using namespace iastest::pitch;
using iastest::kCMajor;

class IasChrdTest : public iastest::IasTest {
 protected:
  void SetUp() override {
    IasTest::SetUp();
    onBeatAfter(kCMajor, kMode2);
    ias.DetectTargetVoice = kAllParts;  // the conflict check sees no other part
  }
  // A record of pitch classes over the lowest of them.
  static DetectInfo infoOf(u16 keyBits, u16 lowest) {
    DetectInfo info;
    info.keyBits = keyBits;
    info.lowest = lowest;
    info.intervals = IAS_RotateKeyBitToRight(keyBits, IAS_KeyBitToIndex(lowest));
    return info;
  }
  static void atBarHead() {
    ias.BeatCount = 0;
    ias.IsOffBeat = 0;
  }
};

TEST_F(IasChrdTest, ExpansionAddsTensionsByChordShape) {
  const struct {
    u16 pattern;
    u16 expected;
  } cases[] = {
      {0x001, pc(C)},
      {0x011, 0x091 | pc(Bb) | pc(B) | pc(1) | pc(D)},
      {0x081, 0x081 | pc(3) | pc(E) | pc(Bb) | pc(B) | pc(1) | pc(D)},
      {0x021, 0x021 | pc(3) | pc(E) | pc(8) | pc(A)},
      {0x401, 0x401 | pc(3) | pc(E) | pc(G)},
      {0x091, 0x091 | pc(Bb) | pc(B) | pc(1) | pc(D)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IAS_ExpandChordData(c.pattern, pc(C)), c.expected) << std::hex << c.pattern;
  }
  // The expansion follows the root.
  EXPECT_EQ(IAS_ExpandChordData(0x001, pc(G)), pc(G));
  EXPECT_EQ(IAS_ExpandChordData(0x401, pc(A)), pc(A) | pc(G) | pc(0) | pc(1) | pc(E));
}

TEST_F(IasChrdTest, ChangeTimingCountFollowsTheMeter) {
  const struct {
    u8 count, unit, expected;
  } cases[] = {{6, 8, 3}, {3, 4, 3}, {12, 16, 3}, {4, 4, 2}, {6, 6, 2}, {9, 2, 2}, {3, 0, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(ias_ConvertToChgTmgCnt(c.count, c.unit), c.expected)
        << int(c.count) << "/" << int(c.unit);
  }
}

TEST_F(IasChrdTest, StrictIncludeCheckBetweenBeats) {
  EXPECT_EQ(includeChordCheck_Strict1(0), kNothingToCheck);
  EXPECT_EQ(includeChordCheck_Strict1(pc(E) | pc(G)), kIncluded);
  EXPECT_EQ(includeChordCheck_Strict1(pc(Bb)), kIncluded);  // grows into the seventh
  EXPECT_EQ(includeChordCheck_Strict1(pc(A)), kIncluded);   // the sixth
  EXPECT_EQ(includeChordCheck_Strict1(pc(D)), kIncluded);   // the ninth
  EXPECT_EQ(includeChordCheck_Strict1(pc(F)), kNotIncluded);
  ias.CurrentMode = kMode4;  // tensions do not count in mode 4
  EXPECT_EQ(includeChordCheck_Strict1(pc(Bb)), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Strict1(pc(E)), kIncluded);
}

TEST_F(IasChrdTest, StrictIncludeCheckAtChangeTimingsAndBarHeads) {
  ias.IsChangeTiming = 1;
  EXPECT_EQ(includeChordCheck_Strict1(pc(Bb)), kIncluded);
  EXPECT_EQ(includeChordCheck_Strict1(pc(D)), kNotIncluded);  // no ninths at a change
  atBarHead();
  EXPECT_EQ(includeChordCheck_Strict1(0), kIncluded);  // empty is within any chord
  EXPECT_EQ(includeChordCheck_Strict1(pc(Bb)), kNotIncluded);
  // A four-note chord that changes easily is given up at a bar head.
  ias.LastChordData = {0x289, pc(A), pc(A), 0};
  EXPECT_EQ(includeChordCheck_Strict1(pc(A)), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Strict2(pc(A)), kNotIncluded);
  EXPECT_EQ(includeChordCheckForBlockChord(pc(A), 0), kNotIncluded);
}

TEST_F(IasChrdTest, ExpandCheckHonoursItsOptionsAndTheModes) {
  EXPECT_EQ(includeChordCheck_Expand(pc(Bb), kExpandSeventh), kIncluded);
  EXPECT_EQ(includeChordCheck_Expand(pc(Bb), kExpandMajorNinth), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Expand(pc(1), kExpandMajorNinth), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Expand(pc(1), kExpandMinorNinth), kIncluded);
  ias.Last8thBeatMode = kMode8;
  EXPECT_EQ(includeChordCheck_Expand(pc(Bb), kExpandSeventh), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Expand(pc(G), 0), kIncluded);
  ias.Last8thBeatMode = kMode2;
  currentPart(kMelodyChordPart, {72, 76});  // two melody-chord notes: no tensions
  EXPECT_EQ(includeChordCheck_Expand(pc(Bb), kExpandSeventh), kNotIncluded);
  EXPECT_EQ(includeChordCheck_Strict2(pc(1)), kNotIncluded);
}

TEST_F(IasChrdTest, BlockChordIncludeChecks) {
  atBarHead();
  EXPECT_EQ(includeChordCheckForBlockChord(pc(E), 0), kNothingToCheck);
  EXPECT_EQ(includeChordCheckForBlockChord(pc(E), pc(E)), kNotIncluded);
  EXPECT_EQ(includeChordCheckForBlockChord_Strict(pc(E)), kNotIncluded);
  ias.BeatCount = 1;
  EXPECT_EQ(includeChordCheckForBlockChord(pc(E), pc(E)), kIncluded);
  EXPECT_EQ(includeChordCheckForBlockChord(0, pc(E)), kNothingToCheck);
  EXPECT_EQ(includeChordCheckForBlockChord(pc(F), pc(F)), kNotIncluded);
  // The strict form wants the whole chord, or the chord without its colouring note.
  EXPECT_EQ(includeChordCheckForBlockChord_Strict(0x091), kIncluded);
  EXPECT_EQ(includeChordCheckForBlockChord_Strict(pc(E) | pc(G)), kNotIncluded);
  ias.LastChordData = {0x291, pc(C), pc(C), 0};  // C6: C major without its sixth counts
  EXPECT_EQ(includeChordCheckForBlockChord_Strict(pc(E) | pc(G)), kIncluded);
  EXPECT_EQ(includeChordCheckForBlockChord_Strict(0x291), kIncluded);
}

TEST_F(IasChrdTest, SingleNoteOnTheLastRootKeepsTheChord) {
  DetectInfo root = infoOf(pc(C), pc(C));
  EXPECT_EQ(IAS_1Cod(&root), 1);
  EXPECT_EQ(root.result.code, kLastChordNewBass);
  EXPECT_EQ(root.result.chord, kCMajor);
  DetectInfo other = infoOf(pc(D), pc(D));
  EXPECT_EQ(IAS_1Cod(&other), 1);
  EXPECT_EQ(other.result.code, kTakeAsDetected);
  EXPECT_EQ(other.result.chord, (ChordDataRec{0x001, pc(D), pc(D), 0}));
  // At a change timing even the root becomes a chord of its own.
  ias.IsChangeTiming = 1;
  DetectInfo atChange = infoOf(pc(C), pc(C));
  IAS_1Cod(&atChange);
  EXPECT_EQ(atChange.result.code, kTakeAsDetected);
}

TEST_F(IasChrdTest, TwoNotesWithoutMatchEndOnTheLowestNote) {
  DetectInfo tritone = infoOf(pc(F) | pc(B), pc(F));
  ias.LastChordData = {0x089, pc(D), pc(D), 0};
  ias.IsChangeTiming = 1;
  ias.LastDlyTmgBassNoteNum = 41;
  currentPart(kBassPart, {41});
  // F and B neither lie in D minor nor form a listed pair... but the tritone is listed.
  EXPECT_EQ(IAS_2Cod_IncB(&tritone), 1);
  EXPECT_EQ(tritone.result.code, kNewChordRecomputedBass);
  EXPECT_EQ(tritone.result.chord.pattern, 0x041);
  DetectInfo ninth = infoOf(pc(F) | pc(G), pc(F));  // a second: root alone
  EXPECT_EQ(IAS_2Cod_IncB(&ninth), 1);
  EXPECT_EQ(ninth.result.chord.pattern, 0x001);
  EXPECT_EQ(ninth.result.code, kNewChordRecomputedBass);
}

TEST_F(IasChrdTest, TwoNotesInsideTheLastChordKeepIt) {
  ias.LastDlyTmgBassNoteNum = 48;
  currentPart(kBassPart, {48});
  DetectInfo fifth = infoOf(pc(C) | pc(G), pc(C));
  EXPECT_EQ(IAS_2Cod_IncB(&fifth), 1);
  EXPECT_EQ(fifth.result.code, kKeepLastChord);
  EXPECT_EQ(fifth.result.chord, kCMajor);
  currentPart(kBassPart, {52});  // a new bass note: keep the chord, recompute the bass
  DetectInfo third = infoOf(pc(E) | pc(G), pc(E));
  EXPECT_EQ(IAS_2Cod_IncB(&third), 1);
  EXPECT_EQ(third.result.code, kLastChordNewBass);
}

TEST_F(IasChrdTest, TwoNotesWithoutBassPart) {
  DetectInfo outside = infoOf(pc(D) | pc(F), pc(D));
  // D and F over nothing: no listed completion, but the minor third stands alone.
  EXPECT_EQ(IAS_2Cod_NoneM(&outside), 1);
  EXPECT_EQ(outside.result.code, kNewChordLowestBass);
  EXPECT_EQ(outside.result.chord.pattern, 0x009);
  DetectInfo inside = infoOf(pc(E) | pc(G), pc(E));
  EXPECT_EQ(IAS_2Cod_NoneM(&inside), 1);
  EXPECT_EQ(inside.result.code, kKeepLastChord);
  // Between the beats, after an eighth with lower parts, two notes wait.
  ias.IsOffBeat = 1;
  lastPart(kBassPart, {48});
  DetectInfo waiting = infoOf(pc(D) | pc(F), pc(D));
  EXPECT_EQ(IAS_2NotesChordDetect_NoneM(&waiting), 0);
  EXPECT_EQ(waiting.result, DetectResult{});
}

TEST_F(IasChrdTest, FirstInversionReadsTheUpperNoteAsBass) {
  // E and C with a G in another part: read from C upward, C major.
  DetectInfo info = infoOf(pc(E) | pc(C), pc(E));
  info.others = IAS_RotateKeyBitToRight(pc(G), E);
  ASSERT_NE(IAS_2CodPatternMatch(&info), 0);
  EXPECT_EQ(info.result.chord, (ChordDataRec{0x091, pc(C), pc(C), 0}));
  // Without a completing part the pair is named as it stands, over its lowest note.
  DetectInfo bare = infoOf(pc(E) | pc(G), pc(E));
  ASSERT_NE(IAS_2CodPatternMatch(&bare), 0);
  EXPECT_EQ(bare.result.chord, (ChordDataRec{0x009, pc(E), pc(E), 0}));
}

TEST_F(IasChrdTest, ThreeNotesStruckAtOnceAreNamedAfresh) {
  ias.LastChordData = {0x091, pc(G), pc(G), 0};
  hold({50, 55, 59});  // G major notes, but struck together as a block
  ias.BlockChordFlg = 0x01;
  ias.PreTmgVceCnt = 0;
  DetectInfo block = infoOf(pc(D) | pc(G) | pc(B), pc(D));
  EXPECT_EQ(IAS_3NotesChordDetect(&block), 1);
  EXPECT_EQ(block.result.chord.pattern, 0x091);
  EXPECT_EQ(block.result.chord.root, pc(G));
  EXPECT_NE(block.result.code, kKeepLastChord);
  // Held over from before, the same notes simply keep the chord.
  ias.PreTmgVceCnt = 3;
  DetectInfo kept = infoOf(pc(D) | pc(G) | pc(B), pc(D));
  EXPECT_EQ(IAS_3NotesChordDetect(&kept), 1);
  EXPECT_EQ(kept.result.code, kKeepLastChord);
  EXPECT_EQ(kept.result.chord, ias.LastChordData);
}

TEST_F(IasChrdTest, BlockChordDetection) {
  ias.PreTmgVceCnt = 0;
  hold({48, 52, 55, 67});  // the two highest notes an octave apart
  DetectInfo spread = infoOf(pc(C) | pc(E) | pc(G), pc(C));
  EXPECT_EQ(IAS_BlockChordDetect(&spread), 0);
  hold({48, 53, 57, 60});
  currentPart(kBassPart, {48});
  currentPart(kChordPart, {53, 57, 60});
  DetectInfo slash = infoOf(pc(C) | pc(F) | pc(A), pc(C));
  EXPECT_EQ(IAS_BlockChordDetect(&slash), 1);
  EXPECT_EQ(slash.result.chord.pattern, 0x091);
  EXPECT_EQ(slash.result.chord.root, pc(F));
  // A wide voicing recomputes the bass.
  hold({36, 53, 57, 60});
  currentPart(kBassPart, {36});
  currentPart(kChordPart, {53, 57, 60});
  DetectInfo wide = infoOf(pc(C) | pc(F) | pc(A), pc(C));
  EXPECT_EQ(IAS_BlockChordDetect(&wide), 1);
  EXPECT_EQ(wide.result.code, kNewChordRecomputedBass);
  // A block held since the pre timing over the same chord keeps it.
  ias.PreTmgVceCnt = 4;
  ias.PreTmgVoicingResult.flags = kBassFlag | kChordFlag;
  hold({48, 52, 55, 60});
  DetectInfo same = infoOf(0x091, pc(C));
  EXPECT_EQ(IAS_BlockChordDetect(&same), 1);
  EXPECT_EQ(same.result.code, kKeepLastChord);
}

TEST_F(IasChrdTest, FractionDetection) {
  currentPart(kBassPart, {36});
  currentPart(kMelodyChordPart, {64, 67});
  // Melody-chord notes inside the last chord keep it, with a new bass.
  DetectInfo inside = infoOf(pc(E) | pc(G) | pc(C), pc(E));
  EXPECT_EQ(IAS_FractionChordDetect(&inside, 0), 1);
  EXPECT_EQ(inside.result.code, kLastChordNewBass);
  // Otherwise the upper notes are named on their own: B flat major over C.
  currentPart(kMelodyChordPart, {62, 65, 70});
  DetectInfo own = infoOf(pc(D) | pc(F) | pc(Bb), pc(D));
  EXPECT_EQ(IAS_FractionChordDetect(&own, 0), 1);
  EXPECT_EQ(own.result.code, kNewChordLowestBass);
  EXPECT_EQ(own.result.chord.root, pc(Bb));
  // ... or, when they name nothing alone, together with the bass: C, G, B flat over C.
  currentPart(kMelodyChordPart, {60, 67, 70});
  DetectInfo withBass = infoOf(pc(C) | pc(G) | pc(Bb), pc(C));
  EXPECT_EQ(IAS_FractionChordDetect(&withBass, 0), 1);
  EXPECT_EQ(withBass.result.code, kNewChordLowestBass);
  EXPECT_EQ(withBass.result.chord.pattern, 0x009);
  EXPECT_EQ(withBass.result.chord.root, pc(G));
  // Restricted in modes 2 and 8, and never for fewer than three pitch classes.
  DetectInfo restricted = infoOf(pc(D) | pc(F) | pc(Bb), pc(D));
  EXPECT_EQ(IAS_FractionChordDetect(&restricted, 1), 0);
  DetectInfo two = infoOf(pc(D) | pc(F), pc(D));
  EXPECT_EQ(IAS_FractionChordDetect(&two, 0), 0);
}

TEST_F(IasChrdTest, OneNoteDetectionWaitsBetweenBeats) {
  ias.IsOffBeat = 1;
  lastPart(kChordPart, {55});
  DetectInfo waiting = infoOf(pc(D), pc(D));
  EXPECT_EQ(IAS_1NoteChordDetect(&waiting), 0);
  EXPECT_EQ(waiting.result.code, kKeepLastChord);
  ias.IsOffBeat = 0;
  ias.DlyTmgSingleChordFlg = 1;
  DetectInfo afterSingle = infoOf(pc(D), pc(D));
  EXPECT_EQ(IAS_1NoteChordDetect(&afterSingle), 1);
  EXPECT_EQ(afterSingle.result.code, kTakeAsDetected);
}

TEST_F(IasChrdTest, TwoNotesWithBassWaitBetweenBeatsUnlessRestricted) {
  ias.IsOffBeat = 1;
  lastPart(kBassPart, {48});
  currentPart(kBassPart, {52});  // E lies in C major: wait between the beats
  DetectInfo waiting = infoOf(pc(E) | pc(F), pc(E));
  EXPECT_EQ(IAS_2NotesChordDetect_NoneMIncB(&waiting, 0), 0);
  ias.CurrentMode = kMode8;  // the restricted form decides in modes 2 and 8
  DetectInfo deciding = infoOf(pc(E) | pc(F), pc(E));
  EXPECT_EQ(IAS_2NotesChordDetect_NoneMIncB(&deciding, 1), 1);
  // Every two pitch classes name something; a semitone names the lower note alone.
  EXPECT_EQ(deciding.result.code, kNewChordRecomputedBass);
  EXPECT_EQ(deciding.result.chord, (ChordDataRec{0x001, pc(E), pc(E), 0}));
}

TEST_F(IasChrdTest, MissingRecordsAreReported) {
  EXPECT_EQ(IAS_1Cod(nullptr), 0);
  EXPECT_EQ(IAS_2Cod_NoneM(nullptr), 0);
  EXPECT_EQ(IAS_3NotesChordDetect(nullptr), 0);
  EXPECT_EQ(IAS_GetChordDetectInfo(1, nullptr), 0);
  IAS_ClearChordDetectResult(nullptr);
  IAS_CopyChordDetectResult(nullptr, nullptr);
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           "ioChordDetectInfo != 0", "ioChordDetectInfo", "ioChordDetectInfo != 0",
                           "outChordDetectInfo != 0", "outChordDetectResult != 0",
                           "dstDetectResult != 0", "srcDetectResult != 0"}));
}

TEST_F(IasChrdTest, CopyOfAResultLeavesTheAddedIntervals) {
  DetectResult src{3, {0x091, pc(G), pc(B), 0x080}};
  DetectResult dst{0, {0, 0, 0, 0x010}};
  IAS_CopyChordDetectResult(&dst, &src);
  EXPECT_EQ(dst, (DetectResult{3, {0x091, pc(G), pc(B), 0x010}}));
}

TEST_F(IasChrdTest, InfoRecordRotatesOverTheLowestSelectedNote) {
  currentPart(kBassPart, {45});
  currentPart(kChordPart, {52, 57, 60});
  currentPart(kMelodyPart, {74});
  DetectInfo info;
  EXPECT_EQ(IAS_GetChordDetectInfo(kBassFlag | kChordFlag, &info), 1);
  EXPECT_EQ(info.keyBits, pc(A) | pc(E) | pc(C));
  EXPECT_EQ(info.lowest, pc(A));
  EXPECT_EQ(info.intervals, 0x089);
  EXPECT_EQ(info.others, pc(5));  // D is a fourth over A
  EXPECT_EQ(info.selection, kBassFlag | kChordFlag);
}

}  // namespace
