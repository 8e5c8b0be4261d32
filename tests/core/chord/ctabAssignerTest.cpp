/*
 * Checks the default presets that ctabAssigner writes into a tAsgnInfo, along with its reset, its
 * voice classes and its conversion lookups. Table rows drive one parameterised test: a row
 * supplies the inputs, its kind selects the method to call, and the remaining columns are compared
 * with the record that comes back. The record is primed with recognisable values first, so a field
 * the call left alone can be told from one it wrote. The plain tests at the end call the reset,
 * the voice checks and the lookups directly, pinning rules that the table shows only through their
 * results.
 */
#include "core/chord/ctabAssigner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Selects which asgnDefaultFor method the test calls. It is independent of atri, which travels
// inside the record, so a row can pair a Chord call with an atri of 5 and check that a guitar
// program is then treated as an ordinary voice.
enum class Kind { Drum, Bass, Chord, Pad, Arp, Phrase };

// Rows use designated initialisers, so they must list fields in this order. A field that a row
// leaves out takes its default here, or zero where none is given; an expected field without a
// default, such as split, is then silently expected to be 0.
struct AsgnCase {
  const char* name;
  Kind kind;
  bool small = false;
  bool intro = false;
  bool majorKey = true;
  u8 mode = 0;
  bool majMinIntro = false;
  // Passed only to the Chord, Pad and Arp calls. With 2, a plain chord of a Main expects split 49
  // and a low zone of 24 to 47; with 0 the split keeps its primed 77 and the low zone stays 0 to
  // 127.
  u8 lowSplit = 2;
  bool drumChannel = false;
  u8 atri = 4;
  tProNo pro{};
  // Placed in the main zone's HiLim before the call, to show that the Vasta limit can only lower
  // it: 127 becomes 95, while 90 stays 90.
  u8 hiLimBefore = 127;
  // Expected fields.
  u8 mainCtab;
  u8 mainConv;
  u8 loConv;
  u8 split;
  u8 hiCtab = 0;
  u8 hiLim = 127;
  u8 loLoLim = 0;
  u8 loHiLim = 127;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// AsgnCase. Without it a failing row would be reported as a dump of raw bytes.
void PrintTo(const AsgnCase& c, std::ostream* os) {
  *os << c.name;
}

class AsgnDefaults : public testing::TestWithParam<AsgnCase> {};

TEST_P(AsgnDefaults, WritesThePartKindsPresets) {
  const AsgnCase& c = GetParam();
  tAsgnInfo asgn;
  asgn.atri = c.atri;
  asgn.pro = c.pro;
  asgn.part = 11;
  // No preset in the table produces 77. A row that expects 77 therefore asserts that split was not
  // written, while one that expects 0 or 49 asserts that it was.
  asgn.split = 77;  // a value the operation may leave alone
  asgn.prmMain.HiLim = c.hiLimBefore;
  const ctabAssigner assigner(c.small);
  switch (c.kind) {
    case Kind::Drum:
      // The drum call takes no key and no low split, and drumChannel matters here alone. In the
      // Main of a large style it selects table 6 instead of 7; an Intro or a small style brings
      // back 7 even on the drum channel.
      assigner.asgnDefaultForDrum(c.intro, c.drumChannel, c.mode, c.majMinIntro, asgn);
      break;
    case Kind::Bass:
      assigner.asgnDefaultForBass(c.intro, c.mode, c.majMinIntro, asgn);
      break;
    case Kind::Chord:
      assigner.asgnDefaultForChord(c.intro, c.majorKey, c.mode, c.majMinIntro, c.lowSplit, asgn);
      break;
    case Kind::Pad:
      assigner.asgnDefaultForPad(c.intro, c.majorKey, c.mode, c.majMinIntro, c.lowSplit, asgn);
      break;
    case Kind::Arp:
      assigner.asgnDefaultForArp(c.intro, c.majorKey, c.mode, c.majMinIntro, c.lowSplit, asgn);
      break;
    case Kind::Phrase:
      assigner.asgnDefaultForPhrase(c.intro, c.majorKey, true, c.mode, c.majMinIntro, asgn);
      break;
  }
  EXPECT_EQ(asgn.prmMain.ctab, c.mainCtab);
  EXPECT_EQ(asgn.prmMain.conv, c.mainConv);
  // The low table and, further down, the high conversion are 0 in all rows, so they are checked as
  // constants rather than carried as columns.
  EXPECT_EQ(asgn.prmLo.ctab, 0);
  EXPECT_EQ(asgn.prmLo.conv, c.loConv);
  EXPECT_EQ(asgn.split, c.split);
  EXPECT_EQ(asgn.prmHi.ctab, c.hiCtab);
  EXPECT_EQ(asgn.prmHi.conv, 0);
  EXPECT_EQ(asgn.prmMain.HiLim, c.hiLim);
  EXPECT_EQ(asgn.prmLo.LoLim, c.loLoLim);
  EXPECT_EQ(asgn.prmLo.HiLim, c.loHiLim);
  EXPECT_EQ(asgn.part, 11) << "only the reset gives up the part";
}

constexpr tProNo kPiano{0, 0, 0};
// On chord and phrase tracks of a large style this voice opens a high zone: high table 1 and a
// main limit of 95. The small-style chord row and the drum row use the same program and expect
// neither.
constexpr tProNo kVasta{8, 5, 10};
// Program 25 in bank 0 counts as a guitar. On a chord track of a large style that means table 11
// with conversion 11 and an untouched split; a small style falls back to table 2 with conversion
// 15, just as it does for a Vasta voice.
constexpr tProNo kGuitar{0, 0, 25};

// Comparing rows shows what one input does. A plain chord of a Main expects table 2 with
// conversion 1; an Intro moves it to table 4 with conversion 0, and majMinIntro turns that 0 into
// 12. The mode reaches the low zone too: loConv is 3 in mode 0, 7 in mode 1 and 0 in mode 2.
INSTANTIATE_TEST_SUITE_P(
    Table, AsgnDefaults,
    testing::Values(AsgnCase{.name = "chord of a Main",
                             .kind = Kind::Chord,
                             .pro = kPiano,
                             .mainCtab = 2,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 49,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "chord of a Main, Vasta voice",
                             .kind = Kind::Chord,
                             .pro = kVasta,
                             .mainCtab = 2,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 49,
                             .hiCtab = 1,
                             .hiLim = 95,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "Vasta voice keeps a limit already below 96",
                             .kind = Kind::Chord,
                             .pro = kVasta,
                             .hiLimBefore = 90,
                             .mainCtab = 2,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 49,
                             .hiCtab = 1,
                             .hiLim = 90,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "chord of a Main, no low split",
                             .kind = Kind::Pad,
                             .lowSplit = 0,
                             .mainCtab = 2,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "chord of a Main, small style",
                             .kind = Kind::Chord,
                             .small = true,
                             .pro = kVasta,
                             .mainCtab = 2,
                             .mainConv = 15,
                             .loConv = 3,
                             .split = 0,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "chord in an Intro",
                             .kind = Kind::Chord,
                             .intro = true,
                             .mainCtab = 4,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "chord in an Intro with major-minor intro presets",
                             .kind = Kind::Chord,
                             .intro = true,
                             .majMinIntro = true,
                             .mainCtab = 4,
                             .mainConv = 12,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "chord with conversion mode 2",
                             .kind = Kind::Chord,
                             .mode = 2,
                             .mainCtab = 4,
                             .mainConv = 0,
                             .loConv = 0,
                             .split = 0},
                    AsgnCase{.name = "chord, active mode, minor key",
                             .kind = Kind::Chord,
                             .majorKey = false,
                             .mode = 1,
                             .mainCtab = 2,
                             .mainConv = 6,
                             .loConv = 7,
                             .split = 77},
                    AsgnCase{.name = "guitar voice on a chord track",
                             .kind = Kind::Chord,
                             .pro = kGuitar,
                             .mainCtab = 11,
                             .mainConv = 11,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "guitar voice on a chord track, small style",
                             .kind = Kind::Chord,
                             .small = true,
                             .pro = kGuitar,
                             .mainCtab = 2,
                             .mainConv = 15,
                             .loConv = 3,
                             .split = 0,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "guitar voice on a melo-chord track is no guitar part",
                             .kind = Kind::Chord,
                             .atri = 5,
                             .pro = kGuitar,
                             .mainCtab = 2,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 49,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "Vasta guitar program on an arpeggio track",
                             .kind = Kind::Arp,
                             .atri = 7,
                             .pro = tProNo{8, 2, 3},
                             .mainCtab = 12,
                             .mainConv = 10,
                             .loConv = 3,
                             .split = 77,
                             .hiCtab = 1,
                             .hiLim = 95},
                    AsgnCase{.name = "arpeggio, small style",
                             .kind = Kind::Arp,
                             .small = true,
                             .atri = 7,
                             .mainCtab = 10,
                             .mainConv = 14,
                             .loConv = 3,
                             .split = 0,
                             .loLoLim = 24,
                             .loHiLim = 47},
                    AsgnCase{.name = "melody phrase",
                             .kind = Kind::Phrase,
                             .atri = 8,
                             .mainCtab = 3,
                             .mainConv = 1,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "melody phrase, small style",
                             .kind = Kind::Phrase,
                             .small = true,
                             .atri = 8,
                             .mainCtab = 3,
                             .mainConv = 14,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "melody phrase, active mode, major key",
                             .kind = Kind::Phrase,
                             .mode = 1,
                             .atri = 8,
                             .mainCtab = 3,
                             .mainConv = 5,
                             .loConv = 7,
                             .split = 77},
                    AsgnCase{.name = "melody phrase in an Ending",
                             .kind = Kind::Phrase,
                             .intro = true,
                             .atri = 8,
                             .pro = kVasta,
                             .mainCtab = 4,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0,
                             .hiCtab = 1,
                             .hiLim = 95},
                    AsgnCase{.name = "bass of a Main",
                             .kind = Kind::Bass,
                             .atri = 6,
                             .mainCtab = 0,
                             .mainConv = 3,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "bank 8/0 program 49 is no Vasta voice",
                             .kind = Kind::Bass,
                             .atri = 6,
                             .pro = tProNo{8, 0, 49},
                             .mainCtab = 0,
                             .mainConv = 3,
                             .loConv = 3,
                             .split = 77},
                    AsgnCase{.name = "bass in an Intro",
                             .kind = Kind::Bass,
                             .intro = true,
                             .atri = 6,
                             .mainCtab = 1,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "drum on channel 10 of a Main",
                             .kind = Kind::Drum,
                             .drumChannel = true,
                             .atri = 1,
                             .pro = kVasta,
                             .mainCtab = 6,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "drum on channel 10, small style",
                             .kind = Kind::Drum,
                             .small = true,
                             .drumChannel = true,
                             .atri = 1,
                             .mainCtab = 7,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "drum on channel 10 of an Intro",
                             .kind = Kind::Drum,
                             .intro = true,
                             .drumChannel = true,
                             .atri = 1,
                             .mainCtab = 7,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "drum on another channel",
                             .kind = Kind::Drum,
                             .atri = 1,
                             .mainCtab = 7,
                             .mainConv = 0,
                             .loConv = 3,
                             .split = 0},
                    AsgnCase{.name = "SFX",
                             .kind = Kind::Drum,
                             .mode = 1,
                             .atri = 2,
                             .mainCtab = 8,
                             .mainConv = 0,
                             .loConv = 7,
                             .split = 0}),
    [](const testing::TestParamInfo<AsgnCase>& info) {
      // Test name suffixes may hold only letters, digits and underscores, so spaces and
      // punctuation are dropped: "chord of a Main" becomes chordofaMain. Names must still differ
      // after that, because GoogleTest refuses duplicate names.
      std::string name;
      for (const char* p = info.param.name; *p != '\0'; ++p) {
        // The cast keeps a negative char value out of isalnum, whose behaviour is undefined for
        // it.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST(AsgnReset, GivesUpThePartAndEveryTable) {
  tAsgnInfo asgn;
  asgn.part = 12;
  asgn.prmMain.ctab = 2;
  asgn.prmMain.conv = 1;
  asgn.prmLo.conv = 3;
  asgn.prmHi.ctab = 1;
  asgn.split = 49;
  ctabAssigner(false).resetAsgn(asgn);
  // A reset record is not all zeros: the part becomes 16 and the main table 13, while both
  // conversions and the high table go to 0.
  EXPECT_EQ(asgn.part, 16);
  EXPECT_EQ(asgn.prmMain.ctab, 13);
  EXPECT_EQ(asgn.prmMain.conv, 0);
  EXPECT_EQ(asgn.prmLo.conv, 0);
  EXPECT_EQ(asgn.prmHi.ctab, 0);
  EXPECT_EQ(asgn.split, 49) << "the split is not part of the reset";

  // A drum call on a track of no drum kind resets as well, with no low zone.
  asgn.part = 12;
  // 6 is the atri of the bass rows. The split enters this call as 49 and leaves as 0, although the
  // reset alone keeps it, so the zero comes from the drum call itself.
  asgn.atri = 6;
  ctabAssigner(false).asgnDefaultForDrum(false, true, 0, false, asgn);
  EXPECT_EQ(asgn.part, 16);
  EXPECT_EQ(asgn.split, 0);
}

// The class depends on lsb and program together. Program 49 is ordinary under 8/3 and 8/4 but a
// Vasta voice under 8/2, where 50 is the ordinary one. The upper edge is 8/31; 8/32 no longer
// counts.
TEST(AsgnVoices, VastaAndGuitarClasses) {
  // Ordinary voices hidden in the Vasta bank's first variations.
  for (const tProNo pro : {tProNo{8, 0, 52}, tProNo{8, 1, 57}, tProNo{8, 2, 50}, tProNo{8, 3, 49},
                           tProNo{8, 4, 49}, tProNo{8, 32, 0}, tProNo{0, 0, 0}}) {
    // The casts make the u8 values print as numbers; a stream would otherwise write them as
    // characters.
    EXPECT_FALSE(ctabAssigner::isVastaVoice(pro)) << int(pro.lsb) << "/" << int(pro.program);
  }
  for (const tProNo pro : {tProNo{8, 4, 50}, tProNo{8, 2, 49}, tProNo{8, 31, 127}}) {
    EXPECT_TRUE(ctabAssigner::isVastaVoice(pro)) << int(pro.lsb) << "/" << int(pro.program);
  }
  // Program 31 is the last guitar in bank 0, and an lsb of 5 does not disturb that. Bank 8 has its
  // own range, so 25, a guitar in bank 0, is none there.
  EXPECT_TRUE(ctabAssigner::isGuitarVoice(tProNo{0, 5, 31}));
  EXPECT_FALSE(ctabAssigner::isGuitarVoice(tProNo{0, 0, 32}));
  EXPECT_TRUE(ctabAssigner::isGuitarVoice(tProNo{8, 0, 6}));
  EXPECT_FALSE(ctabAssigner::isGuitarVoice(tProNo{8, 0, 25})) << "the Vasta bank counts 0-6";
}

// Conversions 14 and 15 need both a small style and mode 0. Table 10 then gives 14 and table 2
// gives 15, the latter only with the third argument set; without it table 2 gives 1, as in a large
// style. In mode 1 table 2 gives 5 even in a small style.
TEST(AsgnConvChord, SmallStyleOverridesOnlyInStableMode) {
  const ctabAssigner small(true);
  const ctabAssigner large(false);
  EXPECT_EQ(small.getDefaultNoteConvChord(10, true, false, 0, false), 14);
  EXPECT_EQ(small.getDefaultNoteConvChord(2, true, true, 0, false), 15);
  EXPECT_EQ(small.getDefaultNoteConvChord(2, true, false, 0, false), 1);
  EXPECT_EQ(small.getDefaultNoteConvChord(2, true, true, 1, false), 5);
  EXPECT_EQ(large.getDefaultNoteConvChord(2, true, true, 0, false), 1);
  // The major-minor intro flag wins over mode 1: 12 comes back, the same conversion as in the
  // matching Intro row of the table.
  EXPECT_EQ(large.getDefaultNoteConvChord(4, true, true, 1, true), 12);
  EXPECT_EQ(large.getDefaultNoteConv(0, false, 1, false), 7);
}

}  // namespace
