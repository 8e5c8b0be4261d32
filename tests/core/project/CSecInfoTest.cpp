/*
 * Checks what a section record derives from its name, tracks and chords, and how it survives being
 * written as XML and read back. The XML tests go through two helpers: one joins the written lines
 * into a single text, the other parses a text into nodes and hands the first node to a section. A
 * round trip therefore writes, reads into a fresh record and compares. Reading goes over whatever
 * the record already holds, so several tests set fields beforehand to tell a kept value from a
 * newly read one.
 */
#include "core/project/CSecInfo.h"

#include <gtest/gtest.h>

#include "core/project/XmlNodes.h"
#include "tests/core/project/sampleStyle.h"
#include "tests/support/xmlWellFormed.h"

namespace {

// The lines are joined with no separator, so each must bring its own line end. A failed write is
// reported by the non-fatal EXPECT, and the text gathered so far still goes back to the caller.
std::string xmlOf(const CSecInfo& section, int number = 0) {
  std::vector<std::string> lines;
  EXPECT_EQ(section.convToXml(number, lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Passes the whole node and not only its children, because the section number sits in the
// element's "no" attribute. The EXPECT does not stop the helper, so the emptiness check is what
// keeps front() from being called on an empty list.
Result readSection(const std::string& text, CSecInfo& section, int& number) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  if (nodes.nodes.empty()) return failStep(15);
  return section.parseXml(nodes.nodes.front(), number);
}

// A "secInfo" element around the given children.
std::string secInfoWith(const std::string& children) {
  return "<secInfo no=\"3\">\n" + children + "</secInfo>\n";
}

// The defaults describe a name of no kind, so a row states only what differs. A number of 20 means
// that no section number was found.
struct KindCase {
  const char* name = "";
  bool main = false;
  bool fillBreak = false;
  bool fill = false;
  bool brk = false;
  bool intro = false;
  bool ending = false;
  u8 number = 20;
};

class SectionKind : public testing::TestWithParam<KindCase> {};

// The break counts as a break and never as a fill; prefixes alone make a kind
// but not a section number.
TEST_P(SectionKind, FollowsTheName) {
  const KindCase& c = GetParam();
  CSecInfo s;
  s.name = c.name;
  EXPECT_EQ(s.isMain(), c.main);
  EXPECT_EQ(s.isFillBreak(), c.fillBreak);
  EXPECT_EQ(s.isFill(), c.fill);
  EXPECT_EQ(s.isBreak(), c.brk);
  EXPECT_EQ(s.isIntro(), c.intro);
  EXPECT_EQ(s.isEnding(), c.ending);
  EXPECT_EQ(s.getSecNo(), c.number);
}

// The kind needs only the prefix, while the number needs the whole name: "Main A " with its
// trailing blank is still a main but gets 20. Case matters, as "main a" shows, and "Mai" covers a
// name shorter than the prefix.
INSTANTIATE_TEST_SUITE_P(
    Names, SectionKind,
    testing::Values(KindCase{.name = "Fill In BA", .fillBreak = true, .brk = true, .number = 17},
                    KindCase{.name = "Fill In AA", .fillBreak = true, .fill = true, .number = 4},
                    KindCase{.name = "Fill", .fillBreak = true, .fill = true, .number = 20},
                    KindCase{.name = "Main", .main = true, .number = 20},
                    KindCase{.name = "Main B", .main = true, .number = 1},
                    KindCase{.name = "Main A ", .main = true, .number = 20},
                    KindCase{.name = "main a", .number = 20}, KindCase{.name = "", .number = 20},
                    KindCase{.name = "Mai", .number = 20},
                    KindCase{.name = "Intro C", .intro = true, .number = 10},
                    KindCase{.name = "Ending D", .ending = true, .number = 15},
                    KindCase{.name = "Fill In DC", .fillBreak = true, .fill = true, .number = 19}));

TEST(CSecInfo, InitKeepsTheListsAndCopiesAreDeep) {
  CSecInfo s = makeSection("Main A", 960, 4800, 2, {{0, 8}});
  s.chords = {{0, 0x31, 0, 127, 127}};
  s.keyR = 5;
  s.keySigMode = 2;
  s.tsN = 3;
  // The writes to the copy below would show in s if the two shared their lists.
  CSecInfo copy = s;
  copy.trkInfo[0].asgn.part = 12;
  copy.chords[0].type = 8;
  EXPECT_EQ(s.trkInfo[0].asgn.part, 8);
  EXPECT_EQ(s.chords[0].type, 0);

  // Times, name, key and time signature go back to their defaults, with keySigMode at 1 and not 0.
  // The two tracks and the chord stay, so a caller wanting an empty section has to clear the lists
  // as well.
  s.init();
  EXPECT_EQ(s.timeS, 0u);
  EXPECT_EQ(s.timeE, 0u);
  EXPECT_TRUE(s.name.empty());
  EXPECT_EQ(s.keyR, 0);
  EXPECT_EQ(s.keySigMode, 1);
  EXPECT_EQ(s.tsN, 4);
  EXPECT_EQ(s.trkInfo.size(), 2u);
  EXPECT_EQ(s.chords.size(), 1u);
}

TEST(CSecInfo, DrumTableAndAssignedChannelStayInsideTheTracks) {
  // Tracks 1 and 2 both get part 10, so the lookup below must return the lower index, 1. A part
  // that no track has gives 255.
  CSecInfo s = makeSection("Main A", 0, 1920, 3, {{1, 10}, {2, 10}});
  // Tables 6 and 7 count as drum tables and 8 does not, which pins the upper edge of the range.
  s.trkInfo[0].asgn.prmMain.ctab = 6;
  s.trkInfo[1].asgn.prmMain.ctab = 7;
  s.trkInfo[2].asgn.prmMain.ctab = 8;
  EXPECT_TRUE(s.hasDrumCtab(0));
  EXPECT_TRUE(s.hasDrumCtab(1));
  EXPECT_FALSE(s.hasDrumCtab(2));
  EXPECT_FALSE(s.hasDrumCtab(3));  // equal to the record count
  EXPECT_EQ(s.getAssingedCh(10), 1);
  EXPECT_EQ(s.getAssingedCh(11), 255);
}

TEST(CSecInfo, ShrinkAndClearResetTheZonesOnly) {
  CSecInfo s = makeSection("Main A", 0, 1920, 1, {{0, 12}});
  // This reference points into the track list, so the checks through it rely on neither call
  // replacing the records.
  tAsgnInfo& a = s.trkInfo[0].asgn;
  a.pro = {1, 2, 3};
  a.atri = 4;
  a.prmMain.ctab = 2;
  a.prmMain.HiLim = 100;
  a.prmLo.ctab = 1;
  a.prmLo.conv = 3;
  a.prmHi.HiKey = 2;
  a.prmHi.LoLim = 60;
  a.split = 48;
  a.qnt.qntEnable = true;

  // Only the low and high zones and the split point are reset; the main zone and the part stay as
  // set.
  s.shrinkParamForQLF1_0();
  EXPECT_EQ(a.prmMain.ctab, 2);
  EXPECT_EQ(a.prmMain.HiLim, 100);
  EXPECT_EQ(a.part, 12);
  // A braced list in a range-for needs one element type, hence the casts to a common pointer type.
  for (const tCTabPrm* z :
       {static_cast<const tCTabPrm*>(&a.prmLo), &static_cast<const tCTabPrm&>(a.prmHi)}) {
    EXPECT_EQ(z->ctab, 0);
    EXPECT_EQ(z->conv, 0);
    EXPECT_EQ(z->HiKey, 7);
    EXPECT_EQ(z->LoLim, 0);
    EXPECT_EQ(z->HiLim, 127);
  }
  EXPECT_EQ(a.split, 0);

  // The split is already 0 after the shrink, so it is set again; otherwise the check after the
  // next call would prove nothing.
  a.split = 30;
  // Clears the part and the zone parameters but keeps the program, the attribute and the quantize
  // setting.
  s.clearStylePart();
  EXPECT_EQ(a.part, 16);
  EXPECT_EQ(a.prmMain.ctab, 13);
  EXPECT_EQ(a.prmMain.HiLim, 127);
  EXPECT_EQ(a.split, 0);
  EXPECT_EQ(a.pro.program, 3);
  EXPECT_EQ(a.atri, 4);
  EXPECT_TRUE(a.qnt.qntEnable);
}

// The copy stops at the first chord past the section's length, even when a
// later one would fit.
TEST(CSecInfo, CopyChordInfoStopsAtTheFirstChordOutside) {
  // The section is 3840 - 1920 = 1920 long and chord times count from its start. The chord at 1920
  // is therefore already outside, and the one at 100 is never reached.
  CSecInfo s = makeSection("Main A", 1920, 3840);
  s.copyChordInfo({{0, 0x31, 0, 127, 127},
                   {960, 0x35, 0, 127, 127},
                   {1920, 0x36, 8, 127, 127},
                   {100, 0x33, 8, 127, 127}});
  ASSERT_EQ(s.chords.size(), 2u);
  EXPECT_EQ(s.chords[0].time, 0u);
  EXPECT_EQ(s.chords[1].time, 960u);
  // Source and destination are the same list here, so emptying the destination before reading the
  // source would lose both chords.
  s.copyChordInfo(s.chords);  // from its own list
  EXPECT_EQ(s.chords.size(), 2u);
}

TEST(CSecInfoXml, WritesKeysChordsAndNoKeyAsDash) {
  CSecInfo s = makeSection("Main A", 0, 3840, 0);
  // The written key is looked up at keyMm * 12 + keyR, here 12 + 9 = 21, "A min". The names end at
  // 23, so the 24 and 200 below come out as "-".
  s.keyR = 9;
  s.keyMm = 1;
  s.keySigSmf = 24;
  s.keySigEst = 3;
  s.keySigMan = 200;
  s.keySigMode = 7;
  s.chords = {{0, 0x31, 0, 127, 127}};
  const std::string text = xmlOf(s, 5);
  EXPECT_EQ(text,
            "<secInfo no=\"5\">\n"
            "  <timeS>0</timeS>\n"
            "  <timeE>3840</timeE>\n"
            "  <name>Main A</name>\n"
            "  <key>A min</key>\n"
            "  <chord>\n"
            "    0:C,Maj,-,-\n"
            "  </chord>\n"
            "  <keySigMode>-</keySigMode>\n"
            "  <keySigSmf>-</keySigSmf>\n"
            "  <keySigEst>D# Maj</keySigEst>\n"
            "  <keySigMan>-</keySigMan>\n"
            "  <TS>4/4</TS>\n"
            "</secInfo>\n");
  s.keyR = 0;
  s.keyMm = 2;  // index 24
  EXPECT_NE(xmlOf(s).find("<key>-</key>"), std::string::npos);
}

TEST(CSecInfoXml, RoundTripsSixteenTracksToIdenticalWellFormedText) {
  CSecInfo s = makeSection("Fill In AB", 3840, 5760, 16, {{0, 8}, {3, 10}, {9, 9}});
  s.keyR = 2;
  s.keySigMode = 2;
  s.keySigMan = 14;
  s.tsN = 7;
  s.tsD = 8;
  s.chords = {{0, 0x41, 10, 127, 127}, {960, 0x35, 19, 0x37, 0}};
  // The controller value differs for each channel, 90 to 105, so records swapped or written twice
  // would change the text.
  for (int ch = 0; ch < 16; ++ch) {
    s.trkInfo[ch].asgn.prmMain.conv = 12;  // "Major minor"
    s.trkInfo[ch].asgn.prmLo.conv = 4;     // "Root & 5th" needs escaping
    s.trkInfo[ch].mixChMngr.setCc(false, 7, static_cast<u8>(90 + ch));
  }
  const std::string text = xmlOf(s, 2);
  EXPECT_TRUE(isWellFormedXml(text));
  CSecInfo read;
  // Starts at a value the text does not contain, so the 2 checked below must come from the "no"
  // attribute.
  int number = -1;
  ASSERT_EQ(readSection(text, read, number), kOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(read.trkInfo.size(), 16u);
  EXPECT_EQ(xmlOf(read, 2), text);
}

class FreeName : public testing::TestWithParam<const char*> {};

// A name that is not one of the fixed ones must still leave a readable project, and read back
// as it was: a style's marker that names a section may begin with blanks, which a reader took
// for the line's indentation, so that "  Main A" came back as the section Main A, and may hold
// a line feed, past which the name was lost.
TEST_P(FreeName, ReadsBackAsItWas) {
  CSecInfo s = makeSection(GetParam(), 0, 1920, 0);
  const std::string text = xmlOf(s);
  EXPECT_TRUE(isWellFormedXml(text));
  CSecInfo read;
  int number = -1;
  ASSERT_EQ(readSection(text, read, number), kOk);
  EXPECT_EQ(read.name, s.name);
}

// Names holding "&#32;" or "&#10;" as plain characters must come back as those characters, not as
// a blank or line feed, so their ampersand has to be escaped too.
INSTANTIATE_TEST_SUITE_P(Names, FreeName,
                         testing::Values("A<B> & \"C\"", "  Main A", "   ", "Main B  ",
                                         "&#32;Main C", " &#32; &amp;", "A\n  B", " \n&#10;"));

// The fields after the text are the record's expected state once the read is done, whether the
// value was taken or ignored.
struct ReadCase {
  const char* children;
  u8 tsN, tsD;
  u64 timeS;
  u8 keySigMode;
};

class SecInfoRead : public testing::TestWithParam<ReadCase> {};

// Values out of range are ignored and leave what the record held.
TEST_P(SecInfoRead, TakesOnlyValidValues) {
  const ReadCase& c = GetParam();
  CSecInfo s;
  // 77 and 0 mark the fields as untouched: a timeS still at 77 was ignored, while "abc" is taken
  // as 0. An unknown keySigMode word is not ignored either, but sets 1.
  s.timeS = 77;
  s.keySigMode = 0;
  int number = -1;
  ASSERT_EQ(readSection(secInfoWith(c.children), s, number), kOk);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(s.tsN, c.tsN);
  EXPECT_EQ(s.tsD, c.tsD);
  EXPECT_EQ(s.timeS, c.timeS);
  EXPECT_EQ(s.keySigMode, c.keySigMode);
}

// The numerator must fit a u8 and not be 0, so 255 passes and 256 fails. 8589934592 is 2 to the
// power 33 and shows that times are not cut to 32 bits; the 23-digit value exceeds 64 bits and is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Values, SecInfoRead,
    testing::Values(
        ReadCase{"  <TS>3/6</TS>\n", 4, 4, 77, 0}, ReadCase{"  <TS>0/4</TS>\n", 4, 4, 77, 0},
        ReadCase{"  <TS>256/4</TS>\n", 4, 4, 77, 0}, ReadCase{"  <TS>4</TS>\n", 4, 4, 77, 0},
        ReadCase{"  <TS>7/8</TS>\n", 7, 8, 77, 0}, ReadCase{"  <TS>255/16</TS>\n", 255, 16, 77, 0},
        ReadCase{"  <timeS>-1</timeS>\n", 4, 4, 77, 0},
        ReadCase{"  <timeS>abc</timeS>\n", 4, 4, 0, 0},
        ReadCase{"  <timeS>8589934592</timeS>\n", 4, 4, 8589934592u, 0},
        ReadCase{"  <timeS>99999999999999999999999</timeS>\n", 4, 4, 77, 0},
        ReadCase{"  <timeS></timeS>\n", 4, 4, 77, 0},
        ReadCase{"  <keySigMode>KeySigEst</keySigMode>\n", 4, 4, 77, 1},
        ReadCase{"  <keySigMode>-</keySigMode>\n", 4, 4, 77, 1},
        ReadCase{"  <keySigMode>anything</keySigMode>\n", 4, 4, 77, 1},
        ReadCase{"  <keySigMode>KeySigMan</keySigMode>\n", 4, 4, 77, 2},
        ReadCase{"  <keySigMode>KeySigSmf</keySigMode>\n", 4, 4, 77, 0}));

TEST(CSecInfoXml, UnknownKeyWordsLeaveKeyAndSetSignatureToC) {
  CSecInfo s;
  s.keyR = 4;
  s.keyMm = 1;
  s.keySigEst = 9;
  int number = -1;
  // The same "-" acts differently by element: key keeps 4 and 1, while keySigEst drops from 9 to
  // 0.
  ASSERT_EQ(readSection(secInfoWith("  <key>-</key>\n  <keySigEst>-</keySigEst>\n"), s, number),
            kOk);
  EXPECT_EQ(s.keyR, 4);
  EXPECT_EQ(s.keyMm, 1);
  EXPECT_EQ(s.keySigEst, 0);
  ASSERT_EQ(readSection(secInfoWith("  <key>F# min</key>\n"), s, number), kOk);
  EXPECT_EQ(s.keyR, 6);
  EXPECT_EQ(s.keyMm, 1);
}

// Record number 5 needs six records, so 0 to 4 are created as new ones and only the last takes the
// melody flag.
TEST(CSecInfoXml, GrowsTheTracksToTheRecordNumber) {
  CSecInfo s;
  int number = -1;
  ASSERT_EQ(readSection(secInfoWith("  <trkInfo no=\"5\">\n    <melo>1</melo>\n  </trkInfo>\n"), s,
                        number),
            kOk);
  ASSERT_EQ(s.trkInfo.size(), 6u);
  EXPECT_TRUE(s.trkInfo[5].isMelodyPart());
  EXPECT_FALSE(s.trkInfo[0].isMelodyPart());
}

struct SectionFailCase {
  const char* text;
  Result code;
};

class SecInfoFailure : public testing::TestWithParam<SectionFailCase> {};

// A track number beyond the sixteen channels would otherwise grow the list to
// billions of records.
TEST_P(SecInfoFailure, GivesTheStepCode) {
  CSecInfo s;
  int number = 0;
  EXPECT_EQ(readSection(GetParam().text, s, number), GetParam().code);
}

// A missing and an empty section number give the same step, and "0C" fails for want of a colon. A
// track number outside 0-15 gives the bare track step, whereas a track with no number nests the
// track's own step inside it, so the code tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Texts, SecInfoFailure,
    testing::Values(
        SectionFailCase{"<secInfo>\n</secInfo>\n", failStep(CSecInfo::XmlStep::kNoNumber)},
        SectionFailCase{"<secInfo no=\"\">\n</secInfo>\n", failStep(CSecInfo::XmlStep::kNoNumber)},
        SectionFailCase{"<secInfo no=\"1\">\n  <chord>\n    0C\n  </chord>\n</secInfo>\n",
                        failStep(CSecInfo::XmlStep::kChordList)},
        SectionFailCase{"<secInfo no=\"1\">\n  <trkInfo no=\"-1\">\n  </trkInfo>\n</secInfo>\n",
                        failStep(CSecInfo::XmlStep::kTrackRecord)},
        SectionFailCase{"<secInfo no=\"1\">\n  <trkInfo no=\"16\">\n  </trkInfo>\n</secInfo>\n",
                        failStep(CSecInfo::XmlStep::kTrackRecord)},
        SectionFailCase{
            "<secInfo no=\"1\">\n  <trkInfo no=\"2000000000\">\n  </trkInfo>\n</secInfo>\n",
            failStep(CSecInfo::XmlStep::kTrackRecord)},
        SectionFailCase{
            "<secInfo no=\"1\">\n  <trkInfo>\n  </trkInfo>\n</secInfo>\n",
            failStep(CSecInfo::XmlStep::kTrackRecord, failStep(CTrkInfo::XmlStep::kNoNumber))}));

}  // namespace
