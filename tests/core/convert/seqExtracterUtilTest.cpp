#include "core/convert/seqExtracterUtil.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/convert/checkerTrkInfo.h"
#include "tests/core/convert/trackSongs.h"

namespace {

using tracksong::Song16;

tChord chordAt(u64 tick, u8 root) {
  tChord c;
  c.time = tick;
  c.root = root;
  c.type = 0;
  return c;
}

TEST(seqExtracterUtilChords, CopyChordInArea) {
  CSecInfo section;
  section.timeS = 1920;
  section.timeE = 3840;
  // The only chord lies inside, after the start: the default chord comes first.
  ASSERT_EQ(seqExtracterUtil().copyChordInArea({chordAt(2400, 0x35)}, section), kOk);
  ASSERT_EQ(section.chords.size(), 2u);
  EXPECT_EQ(section.chords[0].time, 0u);
  EXPECT_EQ(section.chords[0].root, 0x31);
  EXPECT_EQ(section.chords[0].type, 127);
  EXPECT_EQ(section.chords[1].time, 480u);

  // A chord change on the start: no extra chord; the one before only leads in.
  seqExtracterUtil().copyChordInArea({chordAt(0, 0x32), chordAt(1920, 0x33), chordAt(3840, 0x34)},
                                     section);
  ASSERT_EQ(section.chords.size(), 1u);
  EXPECT_EQ(section.chords[0].root, 0x33);

  // A chord in force from before the start is carried in at 0.
  seqExtracterUtil().copyChordInArea({chordAt(0, 0x32), chordAt(2000, 0x33)}, section);
  ASSERT_EQ(section.chords.size(), 2u);
  EXPECT_EQ(section.chords[0].root, 0x32);

  seqExtracterUtil().copyChordInArea({chordAt(4000, 0x32)}, section);
  EXPECT_TRUE(section.chords.empty());
}

TEST(seqExtracterUtilChords, DetectsTheTriadOfASection) {
  Song16 song;
  for (u8 n : {60, 64, 67}) song.note(0, n, 0, 1900);
  song.note(9, 36, 0, 100);
  auto smf = song.build();
  CSecInfo section;
  section.timeS = 0;
  section.timeE = 1920;
  section.trkInfo.resize(16);
  section.trkInfo[9].setAtri(trkAtri::kDrum);
  u16 mask = 0;
  seqExtracterUtil().getChFilterForChordDetect(section.trkInfo, mask);
  EXPECT_EQ(mask, 0xFDFF);
  seqExtracterUtil().getChFilterForChordDetect({}, mask);
  EXPECT_EQ(mask, 0xFFFF);

  ASSERT_EQ(seqExtracterUtil().detectChordInArea(section.trkInfo, 480, {{0, 4, 4}}, true, section,
                                                 *smf, tQntData{}),
            kOk);
  ASSERT_FALSE(section.chords.empty());
  EXPECT_EQ(section.chords[0].root, 0x31);
  EXPECT_EQ(section.chords[0].type, 0);
}

// The key of the key signature stays, while the minor flag follows the key in force.
TEST(seqExtracterUtilKeys, ManualKeyDecidesTheMode) {
  Song16 song;
  auto smf = song.build();
  tMasterInfo master = tracksong::masterOf(480, 1920);
  master.ks.push_back({0, 4, 1});  // E minor
  CSecInfo section;
  section.timeS = 0;
  section.timeE = 1920;
  section.trkInfo.resize(16);
  section.keySigMode = CSecInfo::kKeySigMan;
  section.keySigMan = 0;
  ASSERT_EQ(seqExtracterUtil().updateKeySigInfo(*smf, master, section), kOk);
  EXPECT_EQ(section.keyR, 4);
  EXPECT_EQ(section.keySigSmf, 16);
  EXPECT_EQ(section.keyMm, 0);
  section.keySigMode = CSecInfo::kKeySigSmf;
  seqExtracterUtil().updateKeySigInfo(*smf, master, section);
  EXPECT_EQ(section.keyMm, 1);
}

TEST(seqExtracterUtilSongs, AppendAfterTheLastEvent) {
  Song16 a;
  a.note(0, 60, 0, 100);
  a.end = 1920;
  auto first = a.build();
  Song16 b;
  b.note(1, 62, 10, 50);
  auto second = b.build();
  chConv conv;
  ASSERT_EQ(seqExtracterUtil().appendSmf(*second, conv, false, *first), kOk);
  std::vector<u64> ticks;
  for (const CEvnt* e : first->getTrk(1)->getEvntList()) {
    u64 t = 0;
    e->getTime(t);
    ticks.push_back(t);
  }
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], 1930u);
  EXPECT_EQ(ticks[1], 1970u);

  // Track counts that differ: nothing happens.
  CSmf one;
  one.addTrk(new CTrk);
  EXPECT_EQ(seqExtracterUtil().appendSmf(*second, conv, false, one), kOk);
  EXPECT_TRUE(one.getTrk(0)->getEvntList().empty());
}

TEST(seqExtracterUtilCrash, MovesCymbalsOnly) {
  CalventoConfig config;
  struct Case {
    const char* name;
    u8 note;
    u64 distance, tick;
    s64 lastOn, lastOff;
    bool strict;
    bool moved;
    u64 result;
  };
  const Case cases[] = {
      {"to zero", 49, 10, 5, -1, -1, false, true, 0},
      {"not a cymbal", 51, 10, 100, -1, -1, false, false, 100},
      {"release in the way", 57, 10, 100, 80, 95, false, false, 100},
      {"earlier release", 57, 10, 100, 80, 85, false, true, 90},
      {"strict, never released", 55, 10, 100, -1, -1, true, false, 100},
      {"strict, still sounding", 55, 10, 100, 70, 60, true, false, 100},
      {"strict, released", 55, 10, 100, 60, 70, true, true, 90},
  };
  for (const Case& c : cases) {
    CEvnt evnt;
    evnt.setTime(c.tick);
    u64 tick = c.tick;
    bool moved = false;
    ASSERT_EQ(seqExtracterUtil().moveCrash(c.note, c.distance, c.lastOn, c.lastOff, c.strict,
                                           config, moved, evnt, tick),
              kOk);
    EXPECT_EQ(moved, c.moved) << c.name;
    EXPECT_EQ(tick, c.result) << c.name;
    u64 t = 0;
    evnt.getTime(t);
    EXPECT_EQ(t, c.result) << c.name;
  }
}

TEST(seqExtracterUtilLimit, SumOfDeltaTimes) {
  CalventoConfig config;
  tMasterInfo master;
  master.lastNoteOnTime = 6911999;
  master.lastNoteOffTime = 6911999;
  EXPECT_EQ(seqExtracterUtil().checkSumDeltaTimeLimit(config, master), kOk);
  master.lastNoteOnTime = 6912000;
  EXPECT_EQ(seqExtracterUtil().checkSumDeltaTimeLimit(config, master),
            failStep(seqExtracterUtil::kBeyondLengthLimit));
  master.lastNoteOffTime = ~u64{0};
  EXPECT_EQ(seqExtracterUtil().checkSumDeltaTimeLimit(config, master),
            failStep(seqExtracterUtil::kNoNoteOff));
  master.lastNoteOffTime = 0;
  master.lastNoteOnTime = ~u64{0};
  EXPECT_EQ(seqExtracterUtil().checkSumDeltaTimeLimit(config, master),
            failStep(seqExtracterUtil::kNoNoteOn));
}

}  // namespace
