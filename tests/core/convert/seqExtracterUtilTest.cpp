/*
 * Exercises the extracter's helpers one by one on small hand-built songs: chords cut to a section,
 * chord and key detection, appending one song to another, moving cymbals earlier and the song
 * length limit. Song16 gathers notes and builds the song, while section, chord and master records
 * are filled in by hand, so the expected ticks can be worked out from the literals. Each call uses
 * a fresh seqExtracterUtil, so results travel only through the arguments passed by reference. The
 * key and length checks are parameterised suites, the key cases being generated for all twelve
 * tonics.
 */
#include "core/convert/seqExtracterUtil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/chord/keySigEstimator.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/model/noteConvSel.h"
#include "tests/core/convert/trackSongs.h"

namespace {

using tracksong::Song16;

// The root is the encoded byte, not a pitch class: the C triad detected further down comes out as
// 0x31. Type 0 keeps these chords apart from the default chord, whose type is 127.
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
  // Chord times are counted from the section's start: 2400 - 1920 = 480.
  EXPECT_EQ(section.chords[1].time, 480u);

  // A chord change on the start: no extra chord; the one before only leads in.
  seqExtracterUtil().copyChordInArea({chordAt(0, 0x32), chordAt(1920, 0x33), chordAt(3840, 0x34)},
                                     section);
  // One chord where the last call left two: the list is replaced, not extended. The chord at 3840
  // is out because the section's end is exclusive.
  ASSERT_EQ(section.chords.size(), 1u);
  EXPECT_EQ(section.chords[0].root, 0x33);

  // A chord in force from before the start is carried in at 0.
  seqExtracterUtil().copyChordInArea({chordAt(0, 0x32), chordAt(2000, 0x33)}, section);
  ASSERT_EQ(section.chords.size(), 2u);
  EXPECT_EQ(section.chords[0].root, 0x32);

  // A chord at 4000 lies past the end at 3840 and nothing precedes the section, so not even the
  // default chord is written and the old list is cleared.
  seqExtracterUtil().copyChordInArea({chordAt(4000, 0x32)}, section);
  EXPECT_TRUE(section.chords.empty());
}

TEST(seqExtracterUtilChords, DetectsTheTriadOfASection) {
  Song16 song;
  for (u8 n : {60, 64, 67}) song.note(0, n, 0, 1900);
  // A drum note, which must not count as a chord tone; its track is marked as drum below and so
  // drops out of the mask.
  song.note(9, 36, 0, 100);
  auto smf = song.build();
  CSecInfo section;
  section.timeS = 0;
  section.timeE = 1920;
  section.trkInfo.resize(16);
  section.trkInfo[9].setAtri(trkAtri::kDrum);
  u16 mask = 0;
  seqExtracterUtil().getChFilterForChordDetect(section.trkInfo, mask);
  // Bit 9 alone is cleared: 0xFFFF - 0x200 = 0xFDFF.
  EXPECT_EQ(mask, 0xFDFF);
  // Without track information no channel is filtered out. The mask is written afresh, as bit 9 is
  // set again.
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
  // Key 0 is C major in the numbering where 12 and up are minor, so it contradicts the written E
  // minor.
  section.keySigMan = 0;
  ASSERT_EQ(seqExtracterUtil().updateKeySigInfo(*smf, master, section), kOk);
  EXPECT_EQ(section.keyR, 4);
  // The written key in the same numbering: tonic 4 plus 12 for minor.
  EXPECT_EQ(section.keySigSmf, 16);
  EXPECT_EQ(section.keyMm, 0);
  // With the signature in force, key 16 is minor and the flag turns to 1, while under the manual
  // key 0 it was 0.
  section.keySigMode = CSecInfo::kKeySigSmf;
  seqExtracterUtil().updateKeySigInfo(*smf, master, section);
  EXPECT_EQ(section.keyMm, 1);
}

// The estimate used to name the relative major of minor songs although their
// own key signature said minor; only the signature's mode is taken, never its key.
struct WrittenKeyCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores; hence Db and not C#.
  std::string name;
  int key;  // 0-11 major, 12-23 minor
  // Chords as degrees above the tonic, minor or not, a bar each.
  std::vector<std::pair<u8, bool>> bars;
};

// Three progressions on each of twelve tonics, 36 cases. i VI VII i is the hard one: in C minor
// its chords Cm, Ab and Bb hold only notes of Eb major, so the notes alone hardly tell the two
// keys apart. In i iv V i the major V brings in the leading note.
std::vector<WrittenKeyCase> writtenKeyCases() {
  static const char* roots[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
  std::vector<WrittenKeyCase> cases;
  for (int tonic = 0; tonic < 12; ++tonic) {
    const std::string root = roots[tonic];
    cases.push_back({.name = root + "_minor_i_iv_V_i",
                     .key = tonic + 12,
                     .bars = {{0, true}, {5, true}, {7, false}, {0, true}}});
    cases.push_back({.name = root + "_minor_i_VI_VII_i",
                     .key = tonic + 12,
                     .bars = {{0, true}, {8, false}, {10, false}, {0, true}}});
    cases.push_back({.name = root + "_major_I_IV_V_I",
                     .key = tonic,
                     .bars = {{0, false}, {5, false}, {7, false}, {0, false}}});
  }
  return cases;
}

// Plays a progression as block chords over a bass and returns the section after its key was
// settled. The key of the music comes from the parameter and the written key from the arguments,
// so a test can let them disagree.
class WrittenKeyMode : public ::testing::TestWithParam<WrittenKeyCase> {
 protected:
  // Estimates the section key of the progression with the written key (tonic,
  // mode), or without a key signature when mode is negative; raw receives the
  // estimator's own answer.
  CSecInfo estimate(int tonic, int mode, int& raw) {
    const WrittenKeyCase& c = GetParam();
    const int root = c.key % 12;
    Song16 song;
    CSecInfo section;
    section.timeS = 0;
    section.timeE = c.bars.size() * kBar;
    section.trkInfo.resize(16);
    tMasterInfo master = tracksong::masterOf(480, section.timeE);
    u64 tick = 0;
    for (const auto& [degree, minor] : c.bars) {
      // For A minor (key 21, root 9) the degree 5 gives (9 + 5) % 12 = 2, a chord on D.
      const u8 chordRoot = static_cast<u8>((root + degree) % 12);
      for (u8 interval : {u8{0}, static_cast<u8>(minor ? 3 : 4), u8{7}}) {
        // Ending 10 ticks before the bar line keeps a chord from overlapping the next one.
        song.note(0, static_cast<u8>(60 + chordRoot + interval), tick, tick + kBar - 10);
      }
      song.note(1, static_cast<u8>(36 + chordRoot), tick, tick + kBar - 10);
      tChord chord;
      chord.time = tick;
      // The chord list needs the encoded root, while the notes above use the plain pitch class.
      chord.root = convRootToPV(chordRoot);
      chord.type = minor ? kMinorTriad : kMajorTriad;
      section.chords.push_back(chord);
      tick += kBar;
    }
    // The signature goes both into the song as a meta event and into the master record, so the two
    // agree; a negative mode leaves out both.
    if (mode >= 0) {
      // Sharps of the signature: the relative major's steps along the circle of fifths.
      const int major = mode == 1 ? (tonic + 3) % 12 : tonic;
      // E minor: major 7, 49 % 12 = 1 sharp. F major: 35 % 12 = 11, which the next line turns into
      // -1, one flat. The result runs from -5 to 6, and the cast to u8 stores a negative count in
      // two's complement, as the meta event wants it.
      int sharps = (major * 7) % 12;
      if (sharps > 6) sharps -= 12;
      song.add(0,
               smftest::longEvnt(0, 0xFF, 0x59, {static_cast<u8>(sharps), static_cast<u8>(mode)}));
      master.ks.push_back({0, static_cast<u8>(tonic), static_cast<u8>(mode)});
    }
    song.end = section.timeE;
    auto smf = song.build();
    // The estimator runs on its own with the same chords, so the tests can tell its raw answer
    // from what updateKeySigInfo makes of it.
    keySigEstimator().estimateKeySig(*smf, section.trkInfo, kBar, 0, section.timeE, section.chords,
                                     master, raw);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(seqExtracterUtil().updateKeySigInfo(*smf, master, section), kOk);
    return section;
  }

  static constexpr u64 kBar = 1920;
  static constexpr u8 kMajorTriad = 0;
  static constexpr u8 kMinorTriad = 8;
};

TEST_P(WrittenKeyMode, MinorSignatureOfTheSameSharpsNamesTheMode) {
  const WrittenKeyCase& c = GetParam();
  const int tonic = c.key % 12;
  int raw = -1;
  if (c.key >= 12) {
    const CSecInfo section = estimate(tonic, 1, raw);
    // The minor key must come out whatever the estimator said; the rule then records whether the
    // written mode was needed to get there.
    EXPECT_EQ(section.keySigEst, c.key);
    EXPECT_EQ(section.keySigEstRule,
              raw == c.key ? CSecInfo::KeyEstRule::kEstimate : CSecInfo::KeyEstRule::kWrittenMode);
  } else {
    // A minor signature of another tonic (here a major third up) is another
    // signature: the estimate stands.
    const CSecInfo section = estimate((tonic + 4) % 12, 1, raw);
    EXPECT_EQ(section.keySigEst, raw);
    EXPECT_EQ(section.keySigEst, c.key);
    EXPECT_EQ(section.keySigEstRule, CSecInfo::KeyEstRule::kEstimate);
  }
  // Without a key signature the estimate is the estimator's own.
  const CSecInfo unwritten = estimate(tonic, -1, raw);
  // The second call has overwritten raw, so this compares with the estimate made without a
  // signature.
  EXPECT_EQ(unwritten.keySigEst, raw);
  EXPECT_EQ(unwritten.keySigEstRule, CSecInfo::KeyEstRule::kEstimate);
}

INSTANTIATE_TEST_SUITE_P(Keys, WrittenKeyMode, ::testing::ValuesIn(writtenKeyCases()),
                         [](const ::testing::TestParamInfo<WrittenKeyCase>& info) {
                           return info.param.name;
                         });

TEST(seqExtracterUtilSongs, AppendAfterTheLastEvent) {
  Song16 a;
  a.note(0, 60, 0, 100);
  // The end of the first song is the offset for the second: its note at 10 to 50 lands at 1930 to
  // 1970.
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
  // The mismatch is still reported as kOk, so a caller cannot learn from the result that nothing
  // was appended.
  EXPECT_EQ(seqExtracterUtil().appendSmf(*second, conv, false, one), kOk);
  EXPECT_TRUE(one.getTrk(0)->getEvntList().empty());
}

TEST(seqExtracterUtilCrash, MovesCymbalsOnly) {
  CalventoConfig config;
  // Times of -1 mean that no earlier note on or release is known.
  struct Case {
    const char* name;
    u8 note;
    u64 distance, tick;
    s64 lastOn, lastOff;
    bool strict;
    bool moved;
    u64 result;
  };
  // The target is tick - distance, held at 0: 5 - 10 gives 0 and 100 - 10 gives 90. A release at
  // 95 lies after 90 and blocks the move, one at 85 does not. Strict also demands a release later
  // than the last note on, so 60/70 moves while 70/60 and -1/-1 stay.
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
    // The time is held twice, in the event and in the caller's tick, and both must agree after the
    // call.
    u64 t = 0;
    evnt.getTime(t);
    EXPECT_EQ(t, c.result) << c.name;
  }
}

struct LengthCase {
  const char* name;
  u64 lastOn;
  u64 lastOff;
  u64 endOfTrack;
  Result result;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << c.name;
}

class seqExtracterUtilLimit : public ::testing::TestWithParam<LengthCase> {};

// A silent tail used to pass however far its End-of-Track lay: the check looked at
// the notes alone, and the bars laid to the end took 640 MB for 200 bars of notes.
TEST_P(seqExtracterUtilLimit, SumOfDeltaTimes) {
  const LengthCase& c = GetParam();
  CalventoConfig config;
  tMasterInfo master;
  master.lastNoteOnTime = c.lastOn;
  master.lastNoteOffTime = c.lastOff;
  Song16 song;
  song.end = c.endOfTrack;
  EXPECT_EQ(seqExtracterUtil().checkSumDeltaTimeLimit(config, master, *song.build()), c.result);
}

// Marks a note time that was never set. As the largest u64 it would also lie beyond any limit, so
// the missing note has to be looked for first.
constexpr u64 kNone = ~u64{0};

// The limit is exclusive: 6911999 passes and 6912000 fails, for a note as for the end of the
// track. NoNoteOff has its note on at the limit too, and must still report the missing release.
INSTANTIATE_TEST_SUITE_P(
    Cases, seqExtracterUtilLimit,
    ::testing::Values(LengthCase{.name = "AllBelow",
                                 .lastOn = 6911999,
                                 .lastOff = 6911999,
                                 .endOfTrack = 6911999,
                                 .result = kOk},
                      LengthCase{.name = "NoteOnAtTheLimit",
                                 .lastOn = 6912000,
                                 .lastOff = 6911999,
                                 .endOfTrack = 6912000,
                                 .result = failStep(seqExtracterUtil::kBeyondLengthLimit)},
                      LengthCase{.name = "SilentTailToTheLimit",
                                 .lastOn = 0,
                                 .lastOff = 400,
                                 .endOfTrack = 6912000,
                                 .result = failStep(seqExtracterUtil::kBeyondLengthLimit)},
                      LengthCase{.name = "SilentTailBelowTheLimit",
                                 .lastOn = 0,
                                 .lastOff = 400,
                                 .endOfTrack = 6911999,
                                 .result = kOk},
                      LengthCase{.name = "NoNoteOff",
                                 .lastOn = 6912000,
                                 .lastOff = kNone,
                                 .endOfTrack = 6912000,
                                 .result = failStep(seqExtracterUtil::kNoNoteOff)},
                      LengthCase{.name = "NoNoteOn",
                                 .lastOn = kNone,
                                 .lastOff = 0,
                                 .endOfTrack = 0,
                                 .result = failStep(seqExtracterUtil::kNoNoteOn)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
