// The chord detectors chosen by the voicing: bass chord, melody and melody chord.

#include <gtest/gtest.h>

#include "engine/chordrec/internal/iasBassChordDetect.h"
#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasMelodyChordDetect.h"
#include "engine/chordrec/internal/iasMelodyDetect.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace {

using namespace fw;

using iastest::pc;
using namespace iastest::pitch;
using iastest::kCMajor;

class IasDetectorsTest : public iastest::IasTest {
 protected:
  void SetUp() override {
    IasTest::SetUp();
    onBeatAfter(kCMajor, kMode4);
  }
};

TEST_F(IasDetectorsTest, ChordPartDoublingTheBassMakesASlashChord) {
  // D minor over C: bass C, chord part only C, upper parts D F A.
  hold({36, 48, 62, 65, 69});
  currentPart(kBassPart, {36});
  currentPart(kChordPart, {48});
  currentPart(kMelodyChordPart, {62, 65, 69});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordLowestBass);
  EXPECT_EQ(out.chord.pattern, 0x089);
  EXPECT_EQ(out.chord.root, pc(2));
  EXPECT_EQ(ias.DetectTargetVoice, kAllParts);
}

TEST_F(IasDetectorsTest, FreshBlockChordGoesFirst) {
  hold({41, 53, 57, 60});  // F major struck at once, every part still held
  currentPart(kBassPart, {41});
  currentPart(kChordPart, {53, 57, 60});
  ias.BlockChordFlg = 0x01;
  ias.PreTmgVceCnt = 0;
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.chord.pattern, 0x091);
  EXPECT_EQ(out.chord.root, pc(F));
  EXPECT_EQ(ias.DetectTargetVoice, kAllParts);
}

TEST_F(IasDetectorsTest, BassAndChordPartsInModes2And8TakeTheBassNote) {
  hold({45, 52, 57, 60});  // A minor
  currentPart(kBassPart, {45});
  currentPart(kChordPart, {52, 57, 60});
  currentPart(kMelodyChordPart, {64, 67});
  for (u8 mode : {kMode2, kMode8}) {
    ias.CurrentMode = mode;
    DetectResult out;
    EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
    EXPECT_EQ(out.code, kNewChordBassNote);
    EXPECT_EQ(out.chord.pattern, 0x089);
    EXPECT_EQ(out.chord.root, pc(A));
    EXPECT_EQ(ias.DetectTargetVoice, kBassFlag | kChordFlag);
  }
  // In mode 4 the same chord keeps the matcher's own code.
  ias.CurrentMode = kMode4;
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordRootBass);
}

TEST_F(IasDetectorsTest, MelodyChordJoinsBassAndChordInMode4) {
  // Bass C, chord E: two pitch classes; with the melody chord G B it is C major 7.
  hold({36, 52, 55, 59});
  currentPart(kBassPart, {36});
  currentPart(kChordPart, {52});
  currentPart(kMelodyChordPart, {55, 59});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.chord.pattern, 0x891);
  EXPECT_EQ(out.chord.root, pc(C));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag | kChordFlag | kMelodyChordFlag);
}

TEST_F(IasDetectorsTest, WithoutBassTheChordPartIsNamedOnItsOwn) {
  hold({55, 59, 62});
  currentPart(kChordPart, {55, 59, 62});
  ias.PreTmgVceCnt = 3;
  ias.LastChordData = {0x089, pc(A), pc(A), 0};
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordRootBass);
  EXPECT_EQ(out.chord.pattern, 0x091);
  EXPECT_EQ(out.chord.root, pc(G));
}

TEST_F(IasDetectorsTest, WithoutBassTwoChordPitchClassesKeepAFittingChord) {
  hold({64, 67});
  currentPart(kChordPart, {64, 67});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
  EXPECT_EQ(ias.DetectTargetVoice, kChordFlag | kMelodyChordFlag);
}

TEST_F(IasDetectorsTest, BassWithOneChordNoteIsATwoNoteChord) {
  hold({45, 52});
  currentPart(kBassPart, {45});
  currentPart(kChordPart, {52});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_BassChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordRecomputedBass);
  EXPECT_EQ(out.chord, (ChordDataRec{0x081, pc(A), pc(A), 0}));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag | kChordFlag);
}

TEST_F(IasDetectorsTest, BassChordDetectorReportsAMissingResult) {
  EXPECT_EQ(IAS_MFB_BassChordDetect(nullptr), 0);
  EXPECT_EQ(IAS_MelodyDetect(nullptr), 0);
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(nullptr), 0);
  EXPECT_EQ(reports(), std::vector<std::string>(3, "outDetectResult != 0"));
}

TEST_F(IasDetectorsTest, MelodyOverUnchangedBassKeepsTheChordOffTheBeat) {
  ias.IsOffBeat = 1;
  lastPart(kBassPart, {48});
  currentPart(kBassPart, {48});
  currentPart(kMelodyPart, {74});
  DetectResult out{9, {1, 2, 3, 4}};
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
  // On the beat only when something was held at the pre timing.
  ias.IsOffBeat = 0;
  ias.PreTmgKeyOnBuf = iastest::keysOf({48});
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
}

TEST_F(IasDetectorsTest, MelodyWithoutBassKeepsTheChord) {
  currentPart(kMelodyPart, {74});
  DetectResult out;
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
}

TEST_F(IasDetectorsTest, BassAloneIsASingleNoteChord) {
  currentPart(kBassPart, {38});
  DetectResult out;
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kTakeAsDetected);
  EXPECT_EQ(out.chord, (ChordDataRec{0x001, pc(2), pc(2), 0}));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag);
}

TEST_F(IasDetectorsTest, MelodyThirdOverTheBassFifthNamesTheTriad) {
  ias.IsChangeTiming = 1;
  currentPart(kBassPart, {45});        // A
  currentPart(kMelodyPart, {72, 76});  // C E: a third whose top is the bass's fifth
  DetectResult out;
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordBassNote);
  EXPECT_EQ(out.chord.pattern, 0x089);
  EXPECT_EQ(out.chord.root, pc(A));
}

TEST_F(IasDetectorsTest, MelodyNoteATriadStepOverTheBassPairsWithIt) {
  ias.IsChangeTiming = 1;
  currentPart(kBassPart, {41});    // F
  currentPart(kMelodyPart, {69});  // A: a major third above
  DetectResult out;
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordRecomputedBass);
  EXPECT_EQ(out.chord.pattern, 0x011);
  EXPECT_EQ(out.chord.root, pc(F));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag | kMelodyFlag);
  // A melody bottom note a triad step above a bass doubled at the top pairs too.
  currentPart(kBassPart, {41});
  currentPart(kMelodyPart, {72, 77});  // C F: the top doubles the bass
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.chord.pattern, 0x081);
}

TEST_F(IasDetectorsTest, OtherMelodiesLeaveTheBassToDecide) {
  ias.IsChangeTiming = 1;
  currentPart(kBassPart, {43});        // G
  currentPart(kMelodyPart, {73, 75});  // C sharp, D sharp
  DetectResult out;
  EXPECT_EQ(IAS_MelodyDetect(&out), 1);
  EXPECT_EQ(out.chord, (ChordDataRec{0x001, pc(G), pc(G), 0}));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag);
}

TEST_F(IasDetectorsTest, MelodyChordWithoutBass) {
  ias.IsChangeTiming = 1;
  // Three pitch classes inside the last chord keep it.
  currentPart(kMelodyChordPart, {64, 67});
  currentPart(kMelodyPart, {72});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
  EXPECT_EQ(out.chord, kCMajor);
  // A new triad across both parts is named with its root as bass.
  currentPart(kMelodyChordPart, {65, 69});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordRootBass);
  EXPECT_EQ(out.chord.root, pc(F));
  // Two notes a whole tone apart are passing notes: the chord stays.
  currentPart(kMelodyChordPart, {67, 69});
  currentPart(kMelodyPart, {});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.code, kKeepLastChord);
  // Nothing at all decides nothing.
  currentPart(kMelodyChordPart, {});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 0);
}

TEST_F(IasDetectorsTest, MelodyChordNoteZeroIsReported) {
  ias.IsChangeTiming = 1;
  currentPart(kMelodyChordPart, {0, 4});
  DetectResult out;
  IAS_MFB_MelodyChordDetect(&out);
  EXPECT_EQ(reports(), std::vector<std::string>{"lowNoteNum != 0x00 && highNoteNum != 0x00"});
}

TEST_F(IasDetectorsTest, MelodyChordOverBass) {
  ias.IsChangeTiming = 1;
  // Upper parts inside the last chord: the chord stays over the new bass.
  currentPart(kBassPart, {40});
  currentPart(kMelodyChordPart, {60, 67});
  currentPart(kMelodyPart, {76});
  DetectResult out;
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.code, kLastChordNewBass);
  // Bass and one melody-chord pitch class: two notes over the bass.
  currentPart(kBassPart, {45});
  currentPart(kMelodyChordPart, {64});
  currentPart(kMelodyPart, {});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.chord.pattern, 0x081);
  EXPECT_EQ(out.chord.root, pc(A));
  EXPECT_EQ(ias.DetectTargetVoice, kBassFlag | kMelodyChordFlag);
  // Bass and two melody-chord pitch classes naming a triad take the bass note.
  currentPart(kMelodyChordPart, {60, 64});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.code, kNewChordBassNote);
  EXPECT_EQ(out.chord.pattern, 0x089);
  EXPECT_EQ(out.chord.root, pc(A));
  // A repeated bass pitch class alone: one note.
  currentPart(kMelodyChordPart, {57});
  EXPECT_EQ(IAS_MFB_MelodyChordDetect(&out), 1);
  EXPECT_EQ(out.chord, (ChordDataRec{0x001, pc(A), pc(A), 0}));
}

}  // namespace
