/*
 * Checks how CTrkInfo, the record of one track, answers questions about itself, how it copies and
 * resets, and how it goes to project XML and back. The first half sets fields directly and
 * compares the answers of the query methods with fixed values, including indexes outside the
 * lists. The second half sends text through elementOf, trkInfoWith and readRecord into parseXml,
 * or a record through xmlOf into text. Successful reads are compared by field or by writing the
 * record again, and failing reads by the nested step code. The tests build their own records, so
 * they share no state and can run in any order.
 */
#include "core/project/CTrkInfo.h"

#include <gtest/gtest.h>

#include "core/project/XmlNodes.h"
#include "tests/core/project/xmlText.h"

namespace {

using Xml = CTrkInfo::XmlStep;
using Agregate = CTrkInfo::AgregateStep;
using CountNote = CTrkInfo::CountNoteStep;
using Dbc = CTrkInfo::DbcStep;

using xmltext::joined;

// The first element of a text, as the project reader hands it over.
tXmlElement elementOf(const std::string& text) {
  XmlNodes nodes;
  // These are EXPECT checks, so the function goes on after a failure. That is why the return below
  // tests for an empty list again: front() on an empty vector is undefined, and the caller gets a
  // default element instead.
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  EXPECT_FALSE(nodes.nodes.empty());
  return nodes.nodes.empty() ? tXmlElement() : nodes.nodes.front();
}

// Joins the lines into one string so that a test can search for text running over several lines,
// such as a zone's opening tag followed by its first words. The number becomes the "no" attribute,
// 0 unless the test passes another.
std::string xmlOf(const CTrkInfo& record, int number = 0) {
  std::vector<std::string> lines;
  EXPECT_EQ(record.convToXml(number, lines), kOk);
  return joined(lines);
}

// Reads a "trkInfo" text into a new record.
Result readRecord(const std::string& text, CTrkInfo& record, int& number) {
  return record.parseXml(elementOf(text), number);
}

// Wraps the body in a complete record numbered 2, the number LeafReading expects back. The closing
// tag follows the body directly, so the body brings its own final line break.
std::string trkInfoWith(const std::string& body) {
  return "<trkInfo no=\"2\">\n" + body + "</trkInfo>\n";
}

// --- Defaults and zone classes ---

// Callers rely on these defaults: part 16 means unassigned, role 3 no role.
TEST(CTrkInfo, NewRecordHoldsTheDefaults) {
  const CTrkInfo t;
  EXPECT_EQ(t.role, 3);
  EXPECT_EQ(t.asgn.atri, 0);
  EXPECT_EQ(t.asgn.part, 16);
  EXPECT_TRUE(t.enable);
  EXPECT_FALSE(t.melo);
  EXPECT_EQ(t.asgn.split, 0);
  const tQntData q = t.getQntData();
  EXPECT_FALSE(q.qntEnable);
  EXPECT_EQ(q.qntLen, 4u);
  EXPECT_EQ(q.qntSlitRatio, 1);
  EXPECT_EQ(q.qntOffsetRatio, 1);
  // Taking the base type lets one function read the main, low and high zones alike. The six values
  // stand in the order of the array, so {13, 0, 0, 7, 0, 127} means ctab 13, HiKey 7, LoLim 0 and
  // HiLim 127.
  const auto zone = [](const tCTabPrm& p) {
    return std::array<int, 6>{p.ctab, p.conv, p.convAdjust, p.HiKey, p.LoLim, p.HiLim};
  };
  // The main zone differs from the other two in ctab alone, 13 against 0. The writer turns 13 into
  // "-" and 0 into "Bass", as WritesANewRecord shows, so a changed default here also changes
  // stored files.
  EXPECT_EQ(zone(t.asgn.prmMain), (std::array<int, 6>{13, 0, 0, 7, 0, 127}));
  EXPECT_EQ(zone(t.asgn.prmLo), (std::array<int, 6>{0, 0, 0, 7, 0, 127}));
  EXPECT_EQ(zone(t.asgn.prmHi), (std::array<int, 6>{0, 0, 0, 7, 0, 127}));
  // 255 lies above the 0 to 127 range of a MIDI controller, so an unset volume can't be mistaken
  // for a stored one.
  EXPECT_EQ(t.mixChMngr.maxRecord().volume, 255);
}

// Each zone keeps its own defaults through copies: copying the six values must
// not turn a low zone into a main zone.
TEST(CTrkInfo, ZonesKeepTheirClassThroughCopies) {
  tAsgnInfo a;
  a.prmLo.ctab = 5;
  a.prmMain.ctab = 2;
  // The copy is taken while ctab holds 5 and 2, and the resets then have to find 0 and 13. If the
  // copy had lost the kind of its zones, both would fall back to the same number.
  tAsgnInfo b = a;
  b.prmLo.resetPrm();
  b.prmMain.resetPrm();
  EXPECT_EQ(b.prmLo.ctab, 0);
  EXPECT_EQ(b.prmMain.ctab, 13);
  // The reset is called through a reference to the base type and must still give the high zone's
  // own ctab, so 1 goes back to 0.
  tCTabPrm& asBase = b.prmHi;
  asBase.ctab = 1;
  asBase.resetPrm();
  EXPECT_EQ(b.prmHi.ctab, 0);
  // The quantise setting answers to both of its names.
  a.qntData.qntLen = 9;
  EXPECT_EQ(a.qnt.qntLen, 9u);
}

// --- Classification ---

struct VoiceCase {
  tProNo pro;
  bool drumKit;
  bool drum;
  bool drumOrSfx;
};

// Bank and program decide the drum tests; a bank LSB past 127 is no drum kit.
class VoiceClass : public testing::TestWithParam<VoiceCase> {};

// The three questions widen step by step: in the cases below a drum kit is also a drum, and a drum
// also passes isDrumOrSfx. A change to one test should keep that nesting.
TEST_P(VoiceClass, ClassifiesTheVoice) {
  CTrkInfo t;
  t.asgn.pro = GetParam().pro;
  EXPECT_EQ(t.isDrumKit(), GetParam().drumKit);
  EXPECT_EQ(t.isDrum(), GetParam().drum);
  EXPECT_EQ(t.isDrumOrSfx(), GetParam().drumOrSfx);
}

// The first number is the bank MSB, the second the bank LSB and the third the program. Program 117
// in bank 0 is a drum without being a kit, and bank 126 passes the widest test alone. {127, 128,
// 0} fails all three although {127, 0, 0} passes them, because the LSB is checked too.
INSTANTIATE_TEST_SUITE_P(
    Voices, VoiceClass,
    testing::Values(
        VoiceCase{.pro = {0, 0, 117}, .drumKit = false, .drum = true, .drumOrSfx = true},
        VoiceCase{.pro = {127, 0, 0}, .drumKit = true, .drum = true, .drumOrSfx = true},
        VoiceCase{.pro = {126, 0, 5}, .drumKit = false, .drum = false, .drumOrSfx = true},
        VoiceCase{.pro = {127, 128, 0}, .drumKit = false, .drum = false, .drumOrSfx = false},
        VoiceCase{.pro = {54, 3, 7}, .drumKit = true, .drum = true, .drumOrSfx = true}));

// An unset mixer (255) must not count as silent.
TEST(CTrkInfo, DisablesByNotesAttributeAndVolume) {
  CTrkInfo t;
  // The same record goes through three states. Without notes it is disabled; with existNote 1 and
  // the mixer unset it is enabled; once controller 7, the channel volume, is 0 it is disabled
  // again.
  t.asgn.atri = 4;
  EXPECT_TRUE(t.isAtriDisable()) << "a track without notes";
  t.agregate.existNote = 1;
  EXPECT_FALSE(t.isAtriDisable()) << "unset mixer: maximum 255";
  t.mixChMngr.setCc(false, 7, 0);
  EXPECT_TRUE(t.isAtriDisable());
  EXPECT_FALSE(t.hasNonZeroVolume());
  CTrkInfo cantilo;
  cantilo.agregate.existNote = 1;
  // Attribute 9 disables the track by itself: this record has notes and an unset mixer, so neither
  // of the other two reasons applies.
  cantilo.asgn.atri = 9;
  EXPECT_TRUE(cantilo.isAtriDisable());
  EXPECT_TRUE(cantilo.hasNonZeroVolume());
}

// Only the style parts count as assigned; the high zone's vasta item lowers the top.
TEST(CTrkInfo, ClassifiesPartsAndAttributes) {
  CTrkInfo t;
  t.asgn.split = 49;
  u8 split = 0;
  u8 sph = 0;
  t.getSplSph(split, sph);
  EXPECT_EQ(split, 49);
  EXPECT_EQ(sph, 127);
  // The top of the split range comes from the high zone's ctab here, not from its HiLim, which
  // stays at 127. With ctab 0 the top is 127, and with ctab 1 it is 95.
  t.asgn.prmHi.ctab = 1;
  t.getSplSph(split, sph);
  EXPECT_EQ(sph, 95);
  // The loop includes 16, the unassigned default, and the parts below 8, which must answer false
  // to both questions. Parts 8 and 9 are rhythm and 10 to 15 accompaniment, so no part is both.
  for (int part = 0; part <= 16; ++part) {
    t.asgn.part = static_cast<u8>(part);
    EXPECT_EQ(t.isAssignedRhythmPart(), part == 8 || part == 9) << part;
    EXPECT_EQ(t.isAssignedAcmpPart(), part >= 10 && part <= 15) << part;
  }
  for (int atri = 0; atri < 12; ++atri) {
    t.setAtri(static_cast<u8>(atri));
    EXPECT_EQ(t.isBoneChAtri(), atri == 3 || (atri >= 4 && atri <= 7) || atri == 11) << atri;
    EXPECT_EQ(t.isAtriDrum(), atri == 1) << atri;
  }
}

// --- Note counts ---

struct FirstRhythmCase {
  std::vector<u16> cells;
  u8 answer;
};

// The two bits tell "starts only in the first cell" apart from "no cells".
class FirstRhythm : public testing::TestWithParam<FirstRhythmCase> {};

TEST_P(FirstRhythm, AnswersInTwoBits) {
  CTrkInfo t;
  t.agregate.countNote.resize(1);
  t.agregate.countNote[0].rhythm = GetParam().cells;
  EXPECT_EQ(t.existOnlyFirstRhyhm(0), GetParam().answer);
}

// Value 1 says the first cell is empty and value 2 that a later cell holds notes, so {0, 1} gives
// 1 + 2 = 3 and {5, 0, 0} gives 0. A bar without cells gives 4, outside the two bits, and so does
// a bar index outside the list.
INSTANTIATE_TEST_SUITE_P(Bars, FirstRhythm,
                         testing::Values(FirstRhythmCase{.cells = {5, 0, 0}, .answer = 0},
                                         FirstRhythmCase{.cells = {0, 0, 0}, .answer = 1},
                                         FirstRhythmCase{.cells = {5, 1}, .answer = 2},
                                         FirstRhythmCase{.cells = {0, 1}, .answer = 3},
                                         FirstRhythmCase{.cells = {}, .answer = 4}));

// Every bar and cell index is bounded: outside the lists the defaults come back.
TEST(CTrkInfo, NoteCountQueriesStayWithinTheLists) {
  CTrkInfo t;
  t.agregate.countNote.resize(2);
  // The values are the note count, the four key words, the area bits and the rhythm cells. Area 2
  // has the second-half bit without the first-half bit, and the cells {0, 7, 7} hold notes in two
  // later cells but none in the first. The queries on bar 1 below draw on these.
  t.agregate.countNote[1] = {3, {1, 2, 3, 4}, 2, {0, 7, 7}};
  EXPECT_EQ(t.existOnlyFirstRhyhm(-1), 4);
  EXPECT_EQ(t.existOnlyFirstRhyhm(2), 4);
  EXPECT_TRUE(t.hasNoteInBar(1));
  EXPECT_FALSE(t.hasNoteInBar(0));
  EXPECT_FALSE(t.hasNoteInBar(-5));
  EXPECT_EQ(t.getCountNoteBarNoteNum(1), 3);
  EXPECT_EQ(t.getCountNoteRhythm(1, 2), 7);
  EXPECT_EQ(t.getCountNoteRhythm(1, 3), 0);
  EXPECT_EQ(t.getCountNoteRhythm(1, -1), 0);
  EXPECT_TRUE(t.existNotFirstRhyhm(1));
  EXPECT_TRUE(t.hasNoteOnInMultiRhyhmPosition(1));
  EXPECT_TRUE(t.existDistributeInSecondHalf(1));
  EXPECT_FALSE(t.existDistributeInFirstHalf(1));
  // The array starts with nines so that the values found afterwards must come from the calls. Bar
  // 1 fills it with 1, 2, 3, 4; bar 7 does not exist, and the call must then clear the words
  // rather than leave the previous bar's keys in place.
  u64 words[4] = {9, 9, 9, 9};
  t.getCountNoteKey(1, words);
  EXPECT_EQ(words[3], 4u);
  t.getCountNoteKey(7, words);
  EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u);
  EXPECT_EQ(t.getLabelInfoLabel(-1), 0u);
  EXPECT_EQ(t.getLabelInfoAtrb(0), 0);
  EXPECT_EQ(t.getDistributeRhythmSize(3), 0);
}

// The distribution may cover more bars than the note counts: those bars are
// not written, and the bits other than the two halves stay.
TEST(CTrkInfo, UpdatesHalfBarAreasFromTheDistribution) {
  CTrkInfo t;
  // Bar 0 has its entry in cell 3, bars 1 and 2 have theirs from cell 0 on, and bar 2 has no note
  // count to go with it. The list must still have two bars afterwards.
  t.distribute.setDistKind(0, 3, 60, kDistOnOnly);
  t.distribute.setDistKind(1, 0, 60, kDistDur);
  t.distribute.setDistKind(2, 0, 60, kDistDur);
  t.distribute.setDistKind(2, 1, 60, kDistDur);
  t.agregate.countNote.resize(2);
  t.agregate.countNote[0].area = 0x81;
  ASSERT_EQ(t.updateDurationArea(), kOk);
  // 0x81 becomes 0x82: the entry in cell 3 sets the second-half bit 0x02, the old first-half bit
  // 0x01 is cleared because no early cell is filled, and 0x80 belongs to neither half and stays.
  EXPECT_EQ(t.agregate.countNote[0].area, 0x82);
  // An entry in cell 0 alone is expected to give the second-half bit here, not the first-half bit.
  // Keep this in mind before changing how a bar is divided.
  EXPECT_EQ(t.agregate.countNote[1].area, 0x02);
  EXPECT_EQ(t.agregate.countNote.size(), 2u);
}

// Repeated entries all go; entries equal in one member only stay.
TEST(CTrkInfo, RemovesEveryListedDbcEntry) {
  CTrkInfo t;
  t.agregate.dbc = {{49, 3}, {49, 4}, {49, 3}, {57, 3}};
  EXPECT_EQ(t.updateDbcInfo({{49, 3}}), 2);
  const std::vector<std::pair<u8, s32>> expected = {{49, 4}, {57, 3}};
  EXPECT_EQ(t.agregate.dbc, expected);
  // The result is the number of entries left, not the number removed. The first call can't show
  // this, since two go and two stay, but an empty list removes nothing and still gives 2.
  EXPECT_EQ(t.updateDbcInfo({}), 2);
}

// --- Copies ---

// Section copies must not share lists with the song's record; self-assignment keeps them.
TEST(CTrkInfo, CopiesDeeplyAndKeepsDataOnSelfAssignment) {
  CTrkInfo source;
  source.agregate.countNote.resize(1);
  source.agregate.countNote[0].rhythm = {1, 2};
  source.labelInfo.resize(1);
  source.labelInfo[0].members.push_back({1, 36, 2, 3});
  source.labelInfo[0].atrb = 4;
  source.distribute.setDistKind(0, 0, 1, kDistOnOnly);
  CTrkInfo target;
  target = source;
  // The target's lists are changed in three places, a rhythm cell, the label members and the
  // distribution, and the source must keep its own values in each. Sharing any of these lists
  // would let an edit to a section reach the song.
  target.agregate.countNote[0].rhythm[1] = 9;
  target.labelInfo[0].members.clear();
  target.distribute.init();
  EXPECT_EQ(source.agregate.countNote[0].rhythm[1], 2);
  EXPECT_EQ(source.labelInfo[0].members.size(), 1u);
  EXPECT_EQ(source.getDistributeBarSize(), 1);
  EXPECT_EQ(target.getLabelInfoAtrb(0), 4);

  // The reference makes the next line assign the record to itself. An assignment that emptied its
  // lists before copying would lose the rhythm cells, the labels and the distribution checked
  // below.
  CTrkInfo& same = source;
  source = same;
  EXPECT_EQ(source.agregate.countNote[0].rhythm.size(), 2u);
  EXPECT_EQ(source.getLabelInfoSize(), 1);
  EXPECT_EQ(source.getDistKind(0, 0, 1), kDistOnOnly);
}

// An undo reset touches only the flags and the mixer; updateMixMngr only the mixer.
TEST(CTrkInfo, ResetsForUndoAndInit) {
  CTrkInfo t;
  t.melo = true;
  t.role = 1;
  t.mixChMngr.setCc(false, 7, 90);
  // After this reset enable is false, although a new record has it true, so this is not the same
  // as init(). Role 1 survives, while the mixer volume returns to the unset 255.
  EXPECT_EQ(t.resetForUndoParseXml(true), kOk);
  EXPECT_FALSE(t.enable);
  EXPECT_FALSE(t.melo);
  EXPECT_EQ(t.role, 1);
  EXPECT_EQ(t.mixChMngr.maxRecord().volume, 255);
  CTrkInfo other;
  other.mixChMngr.setCc(false, 7, 80);
  t.updateMixMngr(other);
  EXPECT_EQ(t.mixChMngr.maxRecord().volume, 80);
  EXPECT_EQ(t.role, 1);
  // Unlike the two calls before it, init() restores the role to 3 and turns enable back on.
  t.init();
  EXPECT_EQ(t.role, 3);
  EXPECT_TRUE(t.enable);
}

// --- Project XML ---

// Stored files depend on the exact words, order and indentation of the element.
TEST(CTrkInfoXml, WritesANewRecord) {
  const CTrkInfo t;
  std::vector<std::string> lines;
  ASSERT_EQ(t.convToXml(4, lines), kOk);
  // Note names count from C-2 as note 0, so the limit 127 is written as G8: ten octaves of 12
  // notes make 120, and G adds 7. The low and high zones share ctab 0 and the word "Bass", but
  // their ctab_V1_2 words differ, "bass" and "-", and the main zone has no such line.
  const std::vector<std::string> head = {"<trkInfo no=\"4\">\n",
                                         "  <role>-</role>\n",
                                         "  <asgn>\n",
                                         "    <pro>0,0,0</pro>\n",
                                         "    <atri>-</atri>\n",
                                         "    <part>-</part>\n",
                                         "    <prmMain>\n",
                                         "      <ctab>-</ctab>\n",
                                         "      <conv>no change</conv>\n",
                                         "      <convAdjust>0</convAdjust>\n",
                                         "      <HiKey>G</HiKey>\n",
                                         "      <LoLim>C-2</LoLim>\n",
                                         "      <HiLim>G8</HiLim>\n",
                                         "    </prmMain>\n",
                                         "    <prmLo>\n",
                                         "      <ctab>Bass</ctab>\n",
                                         "      <ctab_V1_2>bass</ctab_V1_2>\n",
                                         "      <conv>no change</conv>\n",
                                         "      <convAdjust>0</convAdjust>\n",
                                         "      <HiKey>G</HiKey>\n",
                                         "      <LoLim>C-2</LoLim>\n",
                                         "      <HiLim>G8</HiLim>\n",
                                         "    </prmLo>\n",
                                         "    <prmHi>\n",
                                         "      <ctab>Bass</ctab>\n",
                                         "      <ctab_V1_2>-</ctab_V1_2>\n",
                                         "      <conv>no change</conv>\n",
                                         "      <convAdjust>0</convAdjust>\n",
                                         "      <HiKey>G</HiKey>\n",
                                         "      <LoLim>C-2</LoLim>\n",
                                         "      <HiLim>G8</HiLim>\n",
                                         "    </prmHi>\n",
                                         "    <split>C-2</split>\n",
                                         "    <qntData>\n",
                                         "      <qntEnable>0</qntEnable>\n",
                                         "      <qntLen>8th</qntLen>\n",
                                         "      <qntSlitRatio>hard</qntSlitRatio>\n",
                                         "      <qntOffsetRatio>backward</qntOffsetRatio>\n",
                                         "    </qntData>\n",
                                         "  </asgn>\n",
                                         "  <agregate>\n",
                                         "    <existNote>0</existNote>\n",
                                         "    <minNote>0</minNote>\n",
                                         "    <maxNote>127</maxNote>\n",
                                         "    <sumUpperBass>0</sumUpperBass>\n",
                                         "    <sumLowerBass>0</sumLowerBass>\n",
                                         "    <sumLongNote>0</sumLongNote>\n",
                                         "    <sumShortNote>0</sumShortNote>\n",
                                         "    <sumTooShortNote>0</sumTooShortNote>\n",
                                         "    <sumChord>0</sumChord>\n",
                                         "    <sumVocalRange>0</sumVocalRange>\n",
                                         "    <sumCroma>0</sumCroma>\n",
                                         "    <mono>0</mono>\n",
                                         "    <hasCrashNote>0</hasCrashNote>\n",
                                         "    <hasPbMoreHalfTone>0</hasPbMoreHalfTone>\n",
                                         "  </agregate>\n",
                                         "  <enable>1</enable>\n",
                                         "  <melo>0</melo>\n"};
  // This must be an ASSERT: the next line forms an iterator head.size() places into the lines,
  // which is not valid if fewer were written.
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  std::vector<std::string> mixer;
  t.mixChMngr.convToXml(mixer);
  // The mixer writes its own block, so it is taken from the mixer itself rather than spelled out
  // here. The exact total, with one line for the closing tag, also proves that an empty record
  // adds no lines for labels, distribution, note counts or DBC entries.
  ASSERT_EQ(lines.size(), head.size() + mixer.size() + 1);
  EXPECT_EQ(lines[head.size()], "  " + mixer.front());
  EXPECT_EQ(lines.back(), "</trkInfo>\n");
}

// Older readers know only the first fourteen conversion words in the main zone.
TEST(CTrkInfoXml, WritesZoneWordsForOlderReaders) {
  CTrkInfo t;
  // Conversion 14 is the first past those fourteen, 0 to 13. The main zone therefore writes two
  // words for it, in conv and conv_V1_2, where the low zone writes one. Reading the text must
  // still give 14 in both zones.
  t.asgn.prmMain.conv = 14;
  t.asgn.prmLo.conv = 14;
  t.asgn.prmHi.ctab = 1;
  const std::string xml = xmlOf(t);
  EXPECT_NE(xml.find("    <prmMain>\n      <ctab>-</ctab>\n      <conv>Stable for Main</conv>\n"
                     "      <conv_V1_2>Stable Low Root</conv_V1_2>\n"),
            std::string::npos);
  EXPECT_NE(xml.find("      <ctab_V1_2>bass</ctab_V1_2>\n      <conv>Stable Low Root</conv>\n"),
            std::string::npos);
  EXPECT_NE(xml.find("<ctab>Bass(Intro)</ctab>\n      <ctab_V1_2>vasta</ctab_V1_2>"),
            std::string::npos);
  CTrkInfo read;
  // Starting from -1 shows that the 0 found below was read from the text and not left over.
  int number = -1;
  ASSERT_EQ(readRecord(xml, read, number), kOk);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(read.asgn.prmMain.conv, 14);
  EXPECT_EQ(read.asgn.prmLo.conv, 14);
  EXPECT_EQ(read.asgn.prmHi.ctab, 1);
}

// Counters are saved as their low 32 bits; bars without counts are left out.
TEST(CTrkInfoXml, WritesCountsAndDbcAndReadsThemBackIdentically) {
  CTrkInfo t;
  t.role = 1;
  t.asgn.pro = {8, 3, 49};
  t.asgn.atri = 6;
  t.asgn.part = 10;
  t.asgn.split = 60;
  t.asgn.prmMain.convAdjust = -3;
  t.asgn.prmMain.HiKey = 11;
  t.asgn.qnt = {true, 11, 0, 2};
  t.agregate.existNote = 1;
  t.agregate.sumCroma = -7;
  t.agregate.sumChord = (s64{1} << 32) + 5;  // written as its low half
  // Bars 1 and 3 get data, while bars 0 and 2 stay empty. The text must name the bars by number,
  // because their position in it no longer tells which bar they are.
  t.agregate.countNote.resize(4);
  // 0x80000001 has the top bit of its low half set, so it is written as a negative number:
  // 2147483649 - 4294967296 = -2147483647.
  t.agregate.countNote[1] = {2, {0, 0x80000001u, 0, 0}, 3, {0, 0, 0, 4}};
  t.agregate.countNote[3].rhythm = {0, 65535};
  t.agregate.dbc = {{49, 2}, {255, 0}};
  t.enable = false;
  t.melo = true;
  t.distribute.setDistKind(1, 2, 36, kDistOff_On);
  t.mixChMngr.setPro(false, 8, 3, 49);
  t.mixChMngr.setCc(false, 7, 100);
  const std::string xml = xmlOf(t, 7);
  // Cells are left out as well as bars: of {0, 0, 0, 4} just cell 3 is written, and its "no"
  // attribute puts it back in place.
  EXPECT_NE(xml.find("    <CountNote bar=\"1\">\n      <numNote>2</numNote>\n"
                     "      <NoteNo>0,-2147483647,0,0</NoteNo>\n      <area>3</area>\n"
                     "      <rhythm no=\"3\">4</rhythm>\n    </CountNote>\n"),
            std::string::npos);
  EXPECT_EQ(xml.find("CountNote bar=\"0\""), std::string::npos) << "bars with nothing are left out";
  EXPECT_NE(xml.find("    <DBC>49,2</DBC>\n    <DBC>255,0</DBC>\n  </agregate>\n"),
            std::string::npos);
  EXPECT_NE(xml.find("<sumChord>5</sumChord>"), std::string::npos);

  CTrkInfo read;
  int number = -1;
  ASSERT_EQ(readRecord(xml, read, number), kOk);
  EXPECT_EQ(number, 7);
  // The texts are compared rather than the records, because a record can change on its first trip:
  // sumChord goes in as 2^32 + 5 and comes back as 5. The second text must match the first
  // exactly.
  EXPECT_EQ(xmlOf(read, 7), xml);
  // Bar 3 is in the text, so reading it makes the list four bars long again, with empty bars where
  // the writer left gaps.
  EXPECT_EQ(read.agregate.countNote.size(), 4u);
  // The stored number is signed, so reading -2147483647 into 64 bits fills the upper half with
  // ones. Code that uses the key words should count on the low 32 bits alone.
  EXPECT_EQ(read.agregate.countNote[1].NoteNo[1], 0xFFFFFFFF80000001u);
  EXPECT_EQ(read.getCountNoteRhythm(3, 1), 65535);
  EXPECT_FALSE(read.enable);
  EXPECT_EQ(read.asgn.qnt.qntLen, 11u);
}

// The body goes inside a record, and the other members are the values expected after reading.
// Fields the body does not mention are expected at their new-record values: enable on, melo off,
// part 16, atri 0 and conv 0.
struct LeafCase {
  const char* body;
  bool enable;
  bool melo;
  u8 part;
  u8 atri;
  u8 conv;
};

class LeafReading : public testing::TestWithParam<LeafCase> {};

// Unlisted words give the field's default; "enable" is on only for 1, "melo" for any non-zero.
TEST_P(LeafReading, ReadsWordsAndFlags) {
  CTrkInfo t;
  int number = -1;
  ASSERT_EQ(readRecord(trkInfoWith(GetParam().body), t, number), kOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(t.enable, GetParam().enable);
  EXPECT_EQ(t.melo, GetParam().melo);
  EXPECT_EQ(t.asgn.part, GetParam().part);
  EXPECT_EQ(t.asgn.atri, GetParam().atri);
  EXPECT_EQ(t.asgn.prmMain.conv, GetParam().conv);
}

// Words are matched with their case, so "Bass" is part 10 while "bass" is unlisted and gives 16.
// An unlisted conversion gives 16, not the 0 of a new record. An empty element is different from
// an unlisted word: it changes nothing, so enable stays on and the empty part leaves the 8 read
// from "R1".
INSTANTIATE_TEST_SUITE_P(
    Leaves, LeafReading,
    testing::Values(
        LeafCase{"<enable>2</enable>\n<melo>2</melo>\n", false, true, 16, 0, 0},
        LeafCase{"<enable></enable>\n<melo>0</melo>\n", true, false, 16, 0, 0},
        LeafCase{"<asgn>\n<part>Bass</part>\n<atri>Pad</atri>\n<prmMain>\n<conv>convMin</conv>\n"
                 "</prmMain>\n</asgn>\n",
                 true, false, 10, 3, 6},
        LeafCase{"<asgn>\n<part>bass</part>\n<atri>pad</atri>\n<prmMain>\n<conv>x</conv>\n"
                 "</prmMain>\n</asgn>\n",
                 true, false, 16, 0, 16},
        LeafCase{"<asgn>\n<part>R1</part>\n<part></part>\n</asgn>\n", true, false, 8, 0, 0},
        // Words are written escaped now; files written with the raw "&" still read.
        LeafCase{"<asgn>\n<prmMain>\n<conv>Root &amp; 5th</conv>\n</prmMain>\n</asgn>\n", true,
                 false, 16, 0, 4},
        LeafCase{"<asgn>\n<prmMain>\n<conv>Active root & 5th</conv>\n</prmMain>\n</asgn>\n", true,
                 false, 16, 0, 8}));

// A value outside its field must not wrap into the byte it is stored in.
TEST(CTrkInfoXml, KeepsFieldsWhoseValuesAreOutOfRange) {
  CTrkInfo t;
  int number = -1;
  const std::string body =
      "<asgn>\n<pro>1,2,300</pro>\n<split>C-5</split>\n<prmLo>\n<convAdjust>200</convAdjust>\n"
      "<HiKey>H</HiKey>\n<LoLim>G9</LoLim>\n</prmLo>\n<qntData>\n<qntLen>32nd</qntLen>\n"
      "<qntSlitRatio>soft</qntSlitRatio>\n</qntData>\n</asgn>\n"
      "<agregate>\n<minNote>256</minNote>\n<sumLongNote>-9</sumLongNote>\n</agregate>\n";
  // Bad numbers in these fields do not fail the record, unlike bad DBC entries or bar numbers. The
  // read succeeds and the field keeps what it had.
  ASSERT_EQ(readRecord(trkInfoWith(body), t, number), kOk);
  // Stored in a byte without a check, 300 would become 300 - 256 = 44, a valid but wrong program.
  EXPECT_EQ(t.asgn.pro.program, 0);
  // Octaves start at -2, so C-5 is (-5 + 2) * 12 = -36, below any note. The same sum gives (9 + 2)
  // * 12 + 7 = 139 for the G9 below, which is past the MIDI range but fits the byte.
  EXPECT_EQ(t.asgn.split, 0);
  EXPECT_EQ(t.asgn.prmLo.convAdjust, 0);
  EXPECT_EQ(t.asgn.prmLo.HiKey, 7);
  EXPECT_EQ(t.asgn.prmLo.LoLim, 139) << "G9 is note 139, a valid byte";
  EXPECT_EQ(t.asgn.qnt.qntLen, 12u);
  EXPECT_EQ(t.asgn.qnt.qntSlitRatio, 0);
  EXPECT_EQ(t.agregate.minNote, 0);
  EXPECT_EQ(t.agregate.sumLongNote, -9);
}

// Reading a cell creates the bars and cells before it.
TEST(CTrkInfoXml, ReadsACountNoteCellIntoAnEmptyRecord) {
  CTrkInfo t;
  int number = -1;
  ASSERT_EQ(
      readRecord(trkInfoWith("<agregate>\n<CountNote bar=\"2\">\n<rhythm no=\"3\">4</rhythm>\n"
                             "</CountNote>\n</agregate>\n"),
                 t, number),
      kOk);
  // Bar 2 needs bars 0 to 2, hence three, and cell 3 needs cells 0 to 3, hence four. The bars
  // added on the way stay without cells.
  ASSERT_EQ(t.getCountNoteBarSize(), 3);
  EXPECT_EQ(t.getCountNoteRhythmSize(2), 4);
  EXPECT_EQ(t.getCountNoteRhythm(2, 3), 4);
  EXPECT_EQ(t.getCountNoteRhythmSize(1), 0);
}

struct FailingRecord {
  const char* text;
  Result code;
};

class TrkInfoXmlFailure : public testing::TestWithParam<FailingRecord> {};

// Bad elements fail with their own code; bar and cell numbers that no song
// reaches fail instead of growing the lists.
TEST_P(TrkInfoXmlFailure, FailsWithTheElementsCode) {
  CTrkInfo t;
  int number = 99;
  EXPECT_EQ(readRecord(GetParam().text, t, number), GetParam().code);
  // One bar is allowed because a record may fail inside bar 0 after that bar was made. A list
  // grown to a number such as 2000000000 would use up memory long before this check.
  EXPECT_LE(t.getCountNoteBarSize(), 1);
  EXPECT_LE(t.getCountNoteRhythmSize(0), 1);
}

// Adds the outermost step, so that the expected code holds the whole path of the failure, for
// example kAgregate, then kDbc, then kOutOfRange. Changing a step at one level changes the codes
// of the levels around it.
constexpr Result agregateFailure(Result inner) {
  return failStep(Xml::kAgregate, inner);
}

// An empty number counts as missing and has its own code, apart from a number that is out of
// range: bar "" gives kNoBar and bar "-1" gives kBarOutOfRange. A DBC entry needs two numbers
// within range, and NoteNo needs four, so "1,2,3" fails. An empty DBC fails too, although empty
// leaves elsewhere are passed over.
INSTANTIATE_TEST_SUITE_P(
    Elements, TrkInfoXmlFailure,
    testing::Values(
        FailingRecord{"<trkInfo>\n<role>-</role>\n</trkInfo>\n", failStep(Xml::kNoNumber)},
        FailingRecord{"<trkInfo no=\"\">\n<role>-</role>\n</trkInfo>\n", failStep(Xml::kNoNumber)},
        FailingRecord{"<trkInfo no=\"1\">\n<agregate>\n<DBC>49,-1</DBC>\n</agregate>\n</trkInfo>\n",
                      agregateFailure(failStep(Agregate::kDbc, failStep(Dbc::kOutOfRange)))},
        FailingRecord{"<trkInfo no=\"1\">\n<agregate>\n<DBC>300,2</DBC>\n</agregate>\n</trkInfo>\n",
                      agregateFailure(failStep(Agregate::kDbc, failStep(Dbc::kOutOfRange)))},
        FailingRecord{"<trkInfo no=\"1\">\n<agregate>\n<DBC>49</DBC>\n</agregate>\n</trkInfo>\n",
                      agregateFailure(failStep(Agregate::kDbc, failStep(Dbc::kUnreadable)))},
        FailingRecord{"<trkInfo no=\"1\">\n<agregate>\n<DBC></DBC>\n</agregate>\n</trkInfo>\n",
                      agregateFailure(failStep(Agregate::kDbc, failStep(Dbc::kNoText)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"\">\n<area>1</area>\n</CountNote>\n"
            "</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kNoBar)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"-1\">\n<area>1</area>\n"
            "</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kBarOutOfRange)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"2000000000\">\n"
            "<area>1</area>\n</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kBarOutOfRange)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"0\">\n<NoteNo>1,2,3</NoteNo>\n"
            "</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kNoteNumbers)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"0\">\n<rhythm no=\"\">1</rhythm>\n"
            "</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kNoCell)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"0\">\n"
            "<rhythm no=\"-2\">1</rhythm>\n</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kCellOutOfRange)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<agregate>\n<CountNote bar=\"0\">\n"
            "<rhythm no=\"1500000000\">1</rhythm>\n</CountNote>\n</agregate>\n</trkInfo>\n",
            agregateFailure(failStep(Agregate::kCountNote, failStep(CountNote::kCellOutOfRange)))},
        FailingRecord{
            "<trkInfo no=\"1\">\n<distribute>\n<bar no=\"\">\n<x>1</x>\n</bar>\n"
            "</distribute>\n</trkInfo>\n",
            failStep(Xml::kDistribute, failStep(CDistributeInfo::BarXmlStep::kBarNumber))}));

// A record without its number used to read as record 0 and replace it.
TEST(CTrkInfoXml, MissingNumberLeavesTheOutValueAtMinusOne) {
  CTrkInfo t;
  // The start value 5 is neither a result nor a default, so finding -1 proves that the reader set
  // the number even though it failed.
  int number = 5;
  EXPECT_EQ(readRecord("<trkInfo>\n</trkInfo>\n", t, number), failStep(Xml::kNoNumber));
  EXPECT_EQ(number, -1);
}

// Each block reader refuses or ignores an element of another name.
TEST(CTrkInfoXml, ParsesACountNoteBlockOnlyByItsName) {
  CTrkInfo t;
  EXPECT_EQ(t.parseXmlAgregateCountNote(elementOf("<Other bar=\"1\">\n</Other>\n")),
            failStep(CountNote::kNotCountNote));
  // The text "1,2" would be a valid pair, so the name alone keeps it out. This reader passes over
  // a foreign element with kOk, where the note count reader above returns a failure.
  EXPECT_EQ(t.parseXmlAgregateDbc(elementOf("<Other>1,2</Other>\n")), kOk);
  EXPECT_TRUE(t.agregate.dbc.empty());
}

}  // namespace
