/*
 * Drives the accompaniment engine through its control calls and checks the shared globals
 * accState, objectState and acc_sPlayObject, along with what the hook recorder collected. Tests
 * that need music build a small style image, hand it over with acc_VStyleLoadEnd, start play and
 * then call acc_LPlaySequence repeatedly, adding up the ticks it returns. Others set the play
 * object's fields directly to reach a position without a style. Times count 1920 ticks to a
 * quarter, so a 4/4 measure is 7680.
 */
#include "engine/acc/accControl.h"

#include <vector>

#include "engine/acc/accDynamics.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accReadObject.h"
#include "engine/acc/accSectChange.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/apm.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace fw;

class AccControlTest : public enginetest::EngineTest {
 protected:
  PlayObject& play = acc_sPlayObject;
  const hookdouble::Recorder& rec() { return hookdouble::recorder(); }
  // Tracks 2 and 4 bound to a record that sounds under every chord.
  void bindSoundingTracks() {
    enginetest::bindTrack(2, record_);
    enginetest::bindTrack(4, record_);
  }

 private:
  // Held by the fixture, so it stays alive for the whole test body that uses the bound tracks.
  enginetest::CtabBytes record_ = enginetest::ctabRecord({});
};

// A loaded style in its area: header, setup block and one section sequence of
// `measures` 4/4 measures holding a note every quarter.
class LoadedStyle {
 public:
  // The buffer starts zeroed, so header fields not written here read as 0. The header sits behind
  // the OTS area, and the data size counts from the header on.
  explicit LoadedStyle(u8 measures) : bytes_(kStyleDataTop + kSetupBlockSize + 512, 0) {
    u8* header = bytes_.data() + kOtsAreaSize;
    wr32(header + hdr::lMagic, kStyleMagic);
    wr32(header + hdr::lDataSize, static_cast<u32>(bytes_.size() - kOtsAreaSize));
    wr32(header + hdr::lISetupOfs, kStyleHeaderSize);
    wr32(header + hdr::lSectFlg, 1);
    header[hdr::bBeatNum] = 4;
    // The denominator is an exponent of two: 2 means quarter notes.
    header[hdr::bBeatDen] = 2;
    wr32(header + hdr::lTempo, 600000);
    // Bits 8 and 9 are the two rhythm parts, part objects 0 and 1.
    wr16(header + hdr::hSmallPartOn, 0x0300);
    header[hdr::bSectMeasure] = measures;
    const u32 seqOfs = kStyleHeaderSize + kSetupBlockSize;
    wr32(header + hdr::lSectSeqOfs, seqOfs);
    std::vector<u8> events;
    for (u32 q = 0; q < 4u * measures; ++q) {
      // The low seven bits of each byte count: 15 * 128 + 0 = 1920.
      const u8 delta[2] = {0x8F, 0x00};  // 1920 as a variable-length number
      // The first note has delta 0 and so falls on tick 0; the later ones follow a quarter apart.
      if (q != 0)
        events.insert(events.end(), delta, delta + 2);
      else
        events.push_back(0);
      events.insert(events.end(), {0x98, 36, 100});
    }
    // One more quarter before the end of track puts the end exactly on the section's length: with
    // two measures the last note is at 13440 and the end at 15360.
    events.insert(events.end(), {0x8F, 0x00, 0xFF, 0x2F, 0x00});
    u8* seq = header + seqOfs;
    std::memcpy(seq, "MTrk", 4);
    seq[4] = 0;
    seq[5] = 0;
    // The chunk length is big-endian with its upper two bytes zero; two measures give 43 event
    // bytes, stored as 0x00 0x2B.
    seq[6] = static_cast<u8>(events.size() >> 8);
    seq[7] = static_cast<u8>(events.size());
    std::memcpy(seq + 8, events.data(), events.size());
  }

  // Points into bytes_, so the style must outlive the engine's use of it, and tests can alter the
  // loaded header by writing through area.top.
  StyleArea area() { return {bytes_.data(), static_cast<u32>(bytes_.size())}; }

 private:
  std::vector<u8> bytes_;
};

TEST_F(AccControlTest, InitialControlState) {
  // Two root and type pairs, both root 0 with type 34.
  EXPECT_EQ(accState.acc_uChord, (std::array<u8, 4>{0, 34, 0, 34}));
  EXPECT_EQ(accState.acc_bABCMode, 14);
  EXPECT_EQ(accState.acc_hPnlPlayPartFlg, 0xFF00);
  EXPECT_EQ(accState.acc_lRgstBankNum, -1);
  EXPECT_EQ(accState.acc_bOTSLinkTiming, kOn);
  EXPECT_EQ(accState.acc_psNewHeader, accState.acc_psHeader);
  EXPECT_EQ(accState.acc_lOTSHeaderPtr, accState.acc_psHeader.header - kOtsAreaSize);
  EXPECT_FALSE(acc_playingStyle().valid());
  for (u32 k = 0; k < kPartObjectCount; ++k) EXPECT_EQ(objectState.parts[k].channel, 8 + k);
  EXPECT_EQ(objectState.tracks[17].channel, 1);
}

TEST_F(AccControlTest, PlayStepWhileStoppedReturnsZeroAndChangesNothing) {
  // Comparing a copy of the whole play object catches a change to any field its equality covers.
  const PlayObject before = play;
  EXPECT_EQ(acc_LPlaySequence(), 0u);
  EXPECT_EQ(play, before);
  EXPECT_TRUE(rec().positions.empty());
}

TEST_F(AccControlTest, ChordWhileStoppedIsOnlyStoredAndHandedToTracks) {
  acc_VChgChord(2, 1, 2, 1);
  EXPECT_EQ(accState.acc_uChord, (std::array<u8, 4>{2, 1, 2, 1}));
  // With the play flag off, the chord must not leave a retrigger request behind for the next
  // start.
  EXPECT_EQ(play.bRetrigReq, 0);
  u8 root = 0, type = 0;
  my_acc_VGetChord(&root, &type);
  EXPECT_EQ(root, 2);
  EXPECT_EQ(type, 1);
}

TEST_F(AccControlTest, ChordOffModeIgnoresLaterChords) {
  acc_VChgAbcMode(13);
  // Mode 13 puts in a chord of its own, whose last byte is 30 instead of the initial 34, and holds
  // it until another mode is set.
  EXPECT_EQ(accState.acc_uChord, (std::array<u8, 4>{0, 34, 0, 30}));
  // Part object k stands for part 8 + k: here part 10 goes silent while rhythm part 9 keeps
  // playing.
  EXPECT_EQ(objectState.parts[2].offReasons & kPartOffAbcMode, kPartOffAbcMode);
  EXPECT_EQ(objectState.parts[1].offReasons & kPartOffAbcMode, 0);
  acc_VChgChord(5, 0, 5, 0);
  EXPECT_EQ(accState.acc_uChord, (std::array<u8, 4>{0, 34, 0, 30}));
  acc_VChgAbcMode(1);
  acc_VChgChord(5, 0, 5, 0);
  EXPECT_EQ(accState.acc_uChord, (std::array<u8, 4>{5, 0, 5, 0}));
  EXPECT_EQ(objectState.parts[2].offReasons, 0);
}

TEST_F(AccControlTest, ModeFifteenReappliesTheStoredMode) {
  acc_VChgAbcMode(7);
  acc_VAcmpTouchOnOff(1);
  acc_VOffsetVol(100);
  // Offset 100 leaves a visible mark; reapplying the mode below must replace it with the curve of
  // the default offset.
  EXPECT_EQ(objectState.parts[0].velocityCurve, acc_pbtVelocityOffsetTable[100]);
  acc_VChgAbcMode(15);
  EXPECT_EQ(accState.acc_bABCMode, 7);
  EXPECT_EQ(objectState.parts[0].velocityCurve, acc_pbtVelocityOffsetTable[kDefaultOffsetVolume]);
  acc_VChgAbcMode(14);  // applied but not stored
  EXPECT_EQ(accState.acc_bABCMode, 7);
}

TEST_F(AccControlTest, ChordModeKeepsTheTrackOnState) {
  bindSoundingTracks();
  acc_VTrkObjAllTrkOn();
  acc_VChgAbcMode(0);
  EXPECT_EQ(acc_LTrkObjGetOnTrk(), lt_Bit[2] | lt_Bit[4]);
}

// The word holds a control id from bit 16 up, a part or group number in bits 8 to 15 and the on
// state in bit 0. Id 18 instead takes the flags straight from the low half. For part 10 off, bit
// 10 (0x0400) is cleared: 0xFF00 becomes 0xFB00. Group 5 is parts 8 and 9, group 6 is parts 11 and
// 12, and group 1 is the parts other than rhythm.
struct PartCtrlCase {
  const char* name;
  u32 word;
  u16 start;
  u16 expected;
};

class PartCtrlTest : public AccControlTest, public ::testing::WithParamInterface<PartCtrlCase> {};

TEST_P(PartCtrlTest, PanelPartBits) {
  accState.acc_hPnlPlayPartFlg = GetParam().start;
  acc_VPartCtrl(GetParam().word);
  EXPECT_EQ(accState.acc_hPnlPlayPartFlg, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, PartCtrlTest,
    ::testing::Values(PartCtrlCase{"part10_off", 17u << 16 | 10u << 8, 0xFF00, 0xFB00},
                      PartCtrlCase{"part10_on", 17u << 16 | 10u << 8 | 1, 0x0000, 0x0400},
                      PartCtrlCase{"all_from_word", 18u << 16 | 0xFF00, 0x0000, 0xFF00},
                      PartCtrlCase{"rhythm_off", 17u << 16 | 5u << 8, 0xFF00, 0xFC00},
                      PartCtrlCase{"chord_parts_on", 17u << 16 | 6u << 8 | 1, 0x0000, 0x1800},
                      PartCtrlCase{"non_rhythm_off", 17u << 16 | 1u << 8, 0xFF00, 0x0300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccControlTest, PartCtrlSwitchesPartObjectsAndSetupSending) {
  // Id 19 with part 10 off reaches part object 2 itself: it gains the panel off reason, and its
  // setup sender is swapped for the dummy.
  acc_VPartCtrl(19u << 16 | 10u << 8);
  EXPECT_EQ(objectState.parts[2].offReasons & kPartOffPanel, kPartOffPanel);
  EXPECT_EQ(objectState.parts[2].setupSender, acc_VPartObjSendAllData_Dummy);
  EXPECT_EQ(objectState.parts[3].offReasons, 0);
}

TEST_F(AccControlTest, BreakLateInTheMeasureWaitsForTheNextLine) {
  play.bPlayFlg = kOn;
  bindSoundingTracks();
  acc_VTrkObjAllTrkOn();
  // 680 ticks before the bar line at 7680, so the break is only requested and the tracks keep
  // sounding.
  acc_VPlayObjSetTime(play, 7000);
  acc_VBreakCtrl(1);
  EXPECT_EQ(play.bBreakReq, kOn);
  EXPECT_EQ(play.bBreakOn, 0);
  EXPECT_NE(acc_LTrkObjGetOnTrk(), 0u);
}

TEST_F(AccControlTest, BreakEarlyInTheMeasureCutsTheTracksAtOnce) {
  play.bPlayFlg = kOn;
  bindSoundingTracks();
  acc_VTrkObjAllTrkOn();
  acc_VPlayObjSetTime(play, 3000);
  acc_VBreakCtrl(1);
  EXPECT_EQ(play.bBreakOn, kOn);
  EXPECT_EQ(acc_LTrkObjGetOnTrk(), 0u);
  acc_VBreakCtrl(0);
  // Leaving the break is a request too, not an immediate change.
  EXPECT_EQ(play.bBreakEndReq, kOn);
}

// A track still asking for a retrigger after a chord change sets the request only in the
// grid's windows.
TEST_F(AccControlTest, RetriggerRequestFollowsTheChordGrid) {
  play.bPlayFlg = kOn;
  bindSoundingTracks();
  const auto askAt = [this](u32 position) {
    // Both flags are set afresh for each position, so one call's result cannot leak into the next.
    objectState.tracks[2].retrigPending = kOn;
    play.bRetrigReq = 0;
    acc_VPlayObjSetTime(play, position);
    acc_VChgChord(0, 34, 0, 34);  // the tracks' own chord: nothing clears the request
    return play.bRetrigReq;
  };
  // The entry used is one below the position: 300 goes with entry 299 (on) and 350 with entry 349
  // (off). For position 0 the wrapped 0xFFFFFFFF leaves 255 modulo 960.
  EXPECT_EQ(askAt(300), kOn);
  EXPECT_EQ(askAt(350), 0);
  // Position 0 reads entry 255 through the unsigned wrap.
  EXPECT_EQ(askAt(0), acc_btRetriggerOnOff[255]);
}

TEST(AccControlTables, RetriggerOnOffGrid) {
  EXPECT_EQ(acc_btRetriggerOnOff[159], 0);
  EXPECT_EQ(acc_btRetriggerOnOff[160], kOn);
  EXPECT_EQ(acc_btRetriggerOnOff[299], kOn);
  EXPECT_EQ(acc_btRetriggerOnOff[349], 0);
  EXPECT_EQ(acc_btRetriggerOnOff[400], kOn);
  EXPECT_EQ(acc_btRetriggerOnOff[559], 0);
  EXPECT_EQ(acc_btRetriggerOnOff[959], kOn);
  for (u32 n = 0; n < 16; ++n) {
    // The two masks of a part number share no bit and together make up the eight part bits, so one
    // can set a part or group while the other keeps the rest.
    EXPECT_EQ(acc_htPartNumToFlg[n] & acc_htPartNumToInvFlg[n], 0) << n;
    EXPECT_EQ(acc_htPartNumToFlg[n] | acc_htPartNumToInvFlg[n], 0xFF00) << n;
  }
}

TEST_F(AccControlTest, StopBeforeTheMeasureStartWrapsBySectionLength) {
  play.bSectMeasNum = 2;
  play.lPlayTime = 100;
  play.lGrooveTime = 0;
  play.lMeasTime = 100;
  acc_VPlayStop(500);  // 100 + 0 - 500 - 100 = -500
  // A negative total gets the section's length added: 2 * 7680 - 500 = 14860. Without that the
  // unsigned field would hold a value near 2^32.
  EXPECT_EQ(accState.acc_lStopTotalTime, 2u * 7680u - 500u);
  EXPECT_EQ(rec().playStops, std::vector<u8>{0});
  ASSERT_EQ(rec().messages.size(), 2u);
  EXPECT_EQ(rec().messages[0], "acc_VPlayStop bSectNum=0 bNextSect=0");
}

// The stop makes the Main section current, whose meter the next start plays in: a stop out
// of a 4/4 section onto a 3/4 Main leaves 3/4 measures.
TEST_F(AccControlTest, StopTakesTheMeterOfTheSectionItMakesCurrent) {
  using namespace styletest;
  const Bytes image = cat({mthd(), setupTrack()
                                       .marker(0, "Main A")
                                       .marker(7680, "Main B")
                                       .timeSig(0, 3, 2)
                                       .end(5760)
                                       .chunkBytes()});
  ASSERT_EQ(load(image, 1), 0);
  // Numerator in the high byte, denominator exponent in the low one: 3/4.
  ASSERT_EQ(my_acc_oGetSectionTimeSignature(1), 0x0302);
  // Starts from 4/4, with a measure of 7680, so the 5760 expected at the end (3 * 1920) can only
  // come from the stop.
  acc_VPlayObjChgMeter(play, 4, 2);
  // Section 0 is current while Main is section 1, so the stop has a section to switch to.
  play.bSectNum = 0;
  play.bMainSect = 1;
  play.bAutoSect = kOn;
  acc_VPlayStop(0);
  EXPECT_EQ(play.bSectNum, 1);
  EXPECT_EQ(play.lMeasLen, 5760u);
}

// Fault guarded: dynamics and similar indexes read past their tables.
TEST_F(AccControlTest, DynamicsIndexesOutsideTheirTablesAreIgnored) {
  acc_VSetDynamicsTemplate(5);
  // Bit 19 picks out a single part, bits 16 to 18 say which one and the low bits carry the value:
  // part 3 gets strength 50, which converts to 328, while the others stay at 656.
  acc_VSetDynamicsStrength(1u << 19 | 3u << 16 | 50);
  acc_VSetDynamicsTemplate(18);
  acc_VSetDynamicsStrength(101);
  // 400 is one past the last index used below, 399, so the expand value keeps its 32.
  acc_VSetDynamicsExpand(400);
  acc_VSetDynamicsBoost(0xFFFF);
  acc_VAcmpTouchOnOff(1);
  acc_VOffsetVol(200);
  for (u32 k = 0; k < kPartObjectCount; ++k) {
    const PartObject& part = objectState.parts[k];
    EXPECT_EQ(part.templateNum, 5) << k;
    EXPECT_EQ(part.strength, k == 3 ? 328 : 656) << k;
    EXPECT_EQ(part.expand, 32) << k;
    EXPECT_EQ(part.boost, 32) << k;
    EXPECT_EQ(part.velocityCurve, &acc_btVelocityOffset[kIdentityCurve]) << k;
  }
  acc_VSetDynamicsBoost(1u << 19 | 7u << 16 | 399);
  EXPECT_EQ(objectState.parts[7].boost, acc_htBoostExpandConvert[399]);
  EXPECT_EQ(acc_htBoostExpandConvert[100], 32);
  EXPECT_EQ(acc_htStrengthConvert[0], 0);
}

TEST_F(AccControlTest, MailJobDispatchesControlIds) {
  // The first argument carries the control id in its upper half and the value in its lower half.
  acc_VMailJob(24u << 16 | kOn, 0, 0);
  EXPECT_EQ(acc_BGSetSectChgTmgMode(), kOn);
  acc_VMailJob(25u << 16 | 4, 0, 0);
  EXPECT_EQ(play.hBeatGrooveNum, 4);
  acc_VMailJob(0x21u << 16 | 6, 0, 0);
  EXPECT_EQ(objectState.parts[0].templateNum, 6);
  acc_VMailJob(0x5Fu << 16 | 1u << 19 | 2u << 16 | 100, 0, 0);
  acc_VMailJob(0x60u << 16, 0, 0);
  acc_VMailJob(0xFFu << 16, 0, 0);
  EXPECT_EQ(play.hBeatGrooveNum, 4);
}

TEST_F(AccControlTest, SmallSettingTakesTheStylesSmallParts) {
  LoadedStyle style(1);
  acc_VStyleLoadEnd(0, style.area());
  acc_VChgSmallSetting(1);
  EXPECT_EQ(accState.acc_bSmallAbcMd, kOn);
  // The style's mask 0x0300 keeps part objects 0 and 1; part object 2 is off for as long as the
  // small setting lasts.
  EXPECT_EQ(objectState.parts[0].offReasons & kPartOffSmall, 0);
  EXPECT_EQ(objectState.parts[2].offReasons & kPartOffSmall, kPartOffSmall);
  acc_VChgSmallSetting(0);
  EXPECT_EQ(objectState.parts[2].offReasons & kPartOffSmall, 0);
}

// The engine can be started, stepped through a section that repeats, and stopped.
TEST_F(AccControlTest, StartStepStopWithALoadedStyle) {
  LoadedStyle style(2);
  acc_VStyleLoadEnd(0, style.area());
  ASSERT_TRUE(acc_playingStyle().valid());
  EXPECT_EQ(apm_LGetAcmpPstTmp(), 600000u);
  EXPECT_EQ(play.bSectMeasNum, 2);
  EXPECT_EQ(objectState.readers[0].lDueTime, 0u);

  EXPECT_EQ(acc_LPlayStart(), 0u);
  EXPECT_EQ(play.bPlayFlg, kOn);
  u32 clock = 0;
  u32 steps = 0;
  const u32 sectionLen = 2 * 7680;
  // The clock runs to 38400, past the section ends at 15360 and 30720, which gives two restarts.
  // The step cap ends the loop if the engine stops making progress; at no more than 960 ticks a
  // step, at least 40 steps are needed.
  while (clock < 2 * sectionLen + 7680 && steps < 10000) {
    const u32 ticks = acc_LPlaySequence();
    ASSERT_NE(ticks, 0u);
    ASSERT_LE(ticks, 960u);  // never beyond the next half beat
    clock += ticks;
    ++steps;
  }
  // Equality shows that no step jumped over the target position.
  EXPECT_EQ(clock, 2 * sectionLen + 7680);
  // 38400 less two sections of 15360 leaves 7680, the start of the second measure.
  EXPECT_EQ(play.lPlayTime, 7680u);  // the section repeated from its start
  EXPECT_GE(rec().onPlaySequenceCount, 3u);
  ASSERT_FALSE(rec().positions.empty());
  EXPECT_EQ(rec().positions.back().measLen, 7680u);

  acc_VPlayStop(0);
  EXPECT_EQ(play.bPlayFlg, 0);
  EXPECT_EQ(acc_LPlaySequence(), 0u);
  // The change to the style resets the tempo of the style before it (none: 120 BPM);
  // every restart of the section and the stop reset it to the style's own.
  EXPECT_EQ(rec().tempos, (std::vector<u32>{500000, 600000, 600000, 600000}));
  EXPECT_EQ(play.lPlayTime, 0u);
}

TEST_F(AccControlTest, PauseKeepsThePositionAndStartResumes) {
  LoadedStyle style(2);
  acc_VStyleLoadEnd(0, style.area());
  acc_LPlayStart();
  u32 clock = 0;
  while (clock < 7680 + 3840) clock += acc_LPlaySequence();
  acc_VPlayPause(0);
  EXPECT_EQ(play.bPlayFlg, 0);
  // Tick 11520 is the third quarter of the second measure, hence 3840 within the measure.
  EXPECT_EQ(play.lPlayTime, 7680u + 3840u);
  EXPECT_EQ(play.lMeasTime, 3840u);
  EXPECT_EQ(play.bCountdownMeas, 1);
  EXPECT_EQ(objectState.readers[0].lDueTime, 7680u + 3840u);  // rewound to the same note
  EXPECT_EQ(acc_LPlaySequence(), 0u);
  acc_LPlayStart();
  // Counts the resumed ticks alone; the play position carries on from 11520 to 13440.
  clock = 0;
  while (clock < 1920) clock += acc_LPlaySequence();
  EXPECT_EQ(play.lPlayTime, 7680u + 3840u + 1920u);
}

TEST_F(AccControlTest, SeekingASectionFindsTheNextEventAtOrAfterThePosition) {
  LoadedStyle style(2);
  acc_VStyleLoadEnd(0, style.area());
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), 0, 1000);
  // Notes lie on multiples of 1920, so 1000 moves on to 1920, while 3840 below is a note's own
  // time and is kept.
  EXPECT_EQ(objectState.readers[0].lDueTime, 1920u);
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), 0, 3840);
  EXPECT_EQ(objectState.readers[0].lDueTime, 3840u);
  // Past the last event only the end of the track is left: the object is finished.
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), 0, 20000);
  EXPECT_EQ(objectState.readers[0].lDueTime, kFinished);
  // The header flags section 0 alone as present, so section 20 leaves the reader without a cursor.
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), 20, 0);
  EXPECT_EQ(objectState.readers[0].cursor, nullptr);
}

TEST_F(AccControlTest, TempoEventsFollowTheRevoiceTempo) {
  LoadedStyle style(1);
  StyleArea area = style.area();
  acc_VStyleLoadEnd(0, area);
  // Drops the tempos recorded during loading, so the list below holds just the three calls.
  hookdouble::reset();
  // Three big-endian bytes: 0x0493E0 is 300000 microseconds per quarter.
  const u8 tempo300000[3] = {0x04, 0x93, 0xE0};
  acc_VReadObjSendRelTmp(tempo300000);
  wr32(area.top + kOtsAreaSize + hdr::lRvceTempo, 400000);
  acc_VReadObjSendRelTmp(tempo300000);  // 300000 / 600000 of 400000
  acc_VReadObjSendRelTmp(nullptr);
  // The first event goes out unchanged, the second is scaled by the revoice tempo (300000 * 400000
  // / 600000 = 200000), and a null event sends the style's own 600000.
  EXPECT_EQ(rec().tempos, (std::vector<u32>{300000, 200000, 600000}));
}

TEST_F(AccControlTest, EmptySectionCannotHoldThePlayStepForever) {
  LoadedStyle style(1);
  StyleArea area = style.area();
  u8* seq = area.top + kOtsAreaSize + kStyleHeaderSize + kSetupBlockSize;
  // Overwrites the chunk length with 4 and the events with a bare end of track at tick 0; the byte
  // set after the copy is the end event's zero length.
  const u8 endOnly[7] = {0, 0, 0, 4, 0, 0xFF, 0x2F};
  std::memcpy(seq + 4, endOnly, 7);
  seq[11] = 0;
  acc_VStyleLoadEnd(0, area);
  acc_LPlayStart();
  // Nothing to play: the step gives up instead of looping, and play goes on.
  EXPECT_EQ(acc_LPlaySequence(), 0u);
  // A step of 0 therefore does not by itself mean that play has stopped; the play flag tells.
  EXPECT_EQ(play.bPlayFlg, kOn);
}

TEST_F(AccControlTest, SequenceOffsetOutsideTheAreaIsNotFollowed) {
  LoadedStyle style(1);
  StyleArea area = style.area();
  // The offset counts from the header, which itself lies inside the area, so a value equal to the
  // area's size points beyond its end.
  wr32(area.top + kOtsAreaSize + hdr::lSectSeqOfs, area.size);
  acc_VStyleLoadEnd(0, area);
  EXPECT_EQ(objectState.readers[0].cursor, nullptr);
  // An offset this large would wrap when added in 32 bits and could then look like a small, valid
  // one.
  wr32(area.top + kOtsAreaSize + hdr::lSectSeqOfs, 0xFFFFFFF0);
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), 0, 0);
  EXPECT_EQ(objectState.readers[0].cursor, nullptr);
}

}  // namespace
