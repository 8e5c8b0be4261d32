#include "core/project/CInfoSmf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/project/XmlNodes.h"
#include "tests/core/project/sampleSong.h"

namespace {

std::string xmlOf(const CInfoSmf& song) {
  std::vector<std::string> lines;
  EXPECT_EQ(song.convToXml(lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Reads an "smfInfo" text back, as the engine hands over the element's children.
Result readSong(const std::string& text, CInfoSmf& song) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  EXPECT_EQ(nodes.nodes.size(), 1u);
  if (nodes.nodes.empty()) return failStep(15);
  return song.parseXml(nodes.nodes.front().children);
}

std::string masterWith(const std::string& children) {
  return "<smfInfo>\n  <master>\n" + children + "  </master>\n</smfInfo>\n";
}

// The text of a whole analysed song must come back unchanged through the node
// list, and be well-formed XML for any other reader.
TEST(CInfoSmfXml, SixteenTracksRoundTripToIdenticalWellFormedText) {
  const CInfoSmf song = makeSampleSong();
  const std::string text = xmlOf(song);
  CInfoSmf read;
  ASSERT_EQ(readSong(text, read), kOk);
  EXPECT_EQ(read.getTrkSize(), 16);
  EXPECT_EQ(xmlOf(read), text);
  EXPECT_EQ(read.master.allMarker.at(0).text, "Intro <A> & \"verse\"");
  EXPECT_EQ(read.master.allMarker.at(1).text, "it's > fine");
  EXPECT_NE(text.find("&lt;A&gt; &amp; &quot;verse&quot;"), std::string::npos);

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("smfInfo_" + std::to_string(getpid()) + ".xml");
  std::ofstream(file, std::ios::binary) << text;
  const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "xmllint rejected the text";
  std::filesystem::remove(file);
}

// The statistics the text leaves out belong to the song, which an undo step keeps: reading a
// step over the song's records keeps them, where a record the song lacks takes the defaults.
TEST(CInfoSmfXml, ATrackReadOverARecordKeepsTheStatisticsTheTextLeavesOut) {
  const CInfoSmf saved = makeSampleSong();
  const std::string text = xmlOf(saved);
  CInfoSmf song = saved;
  tAggregateInfo& counted = song.trkInfo.at(3).agregate;
  counted.fewPoly = true;
  counted.polyNoteCount = 7;
  counted.meloSeq = true;
  counted.meloSeqCount = 40;
  song.trkInfo.resize(4);
  ASSERT_EQ(readSong(text, song), kOk);
  const tAggregateInfo& kept = song.trkInfo.at(3).agregate;
  EXPECT_TRUE(kept.fewPoly);
  EXPECT_EQ(kept.polyNoteCount, 7);
  EXPECT_TRUE(kept.meloSeq);
  EXPECT_EQ(kept.meloSeqCount, 40);
  const tAggregateInfo& added = song.trkInfo.at(9).agregate;
  EXPECT_FALSE(added.fewPoly);
  EXPECT_EQ(added.meloSeqCount, 0);
  EXPECT_EQ(xmlOf(song), text);
}

// Tempo is rounded to whole beats per minute and keys past "B min" are "-".
TEST(CInfoSmfXml, WritesTheMasterValueForms) {
  CInfoSmf song;
  song.master.barLine = {0, 1920, 3840};
  song.master.tempo = {{0, 500000}, {960, 461538}};
  song.master.ks = {{0, 11, 1}, {480, 0, 2}};
  const std::string text = xmlOf(song);
  EXPECT_NE(text.find("  <master>\n    <SongLength>0</SongLength>\n"), std::string::npos);
  EXPECT_NE(text.find("    <division>960</division>\n"), std::string::npos);
  EXPECT_NE(text.find("    <BarLine>\n      0,1920,3840\n    </BarLine>\n"), std::string::npos);
  EXPECT_NE(text.find("    <tempo>\n      0:120\n      960:130\n    </tempo>\n"),
            std::string::npos);
  EXPECT_NE(text.find("    <KS>\n      0:B min\n      480:-\n    </KS>\n"), std::string::npos);
  EXPECT_NE(text.find("    <TS>\n    </TS>\n"), std::string::npos);
  EXPECT_EQ(text.rfind("</smfInfo>\n"), text.size() - 11);

  CInfoSmf empty;
  EXPECT_NE(xmlOf(empty).find("    <BarLine>\n    </BarLine>\n"), std::string::npos);
}

// A marker line used to be cut at 254 bytes, losing its end and its line end.
TEST(CInfoSmfXml, KeepsALongMarkerTextWhole) {
  CInfoSmf song;
  song.master.allMarker = {{10, std::string(600, 'x') + "<end>"}, {20, "next"}};
  CInfoSmf read;
  ASSERT_EQ(readSong(xmlOf(song), read), kOk);
  ASSERT_EQ(read.master.allMarker.size(), 2u);
  EXPECT_EQ(read.master.allMarker[0].text, song.master.allMarker[0].text);
  EXPECT_EQ(read.master.allMarker[1].text, "next");
}

// Records are placed by their number, the gaps filled with new records.
TEST(CInfoSmfXml, GrowsTheTrackListToTheRecordNumber) {
  CInfoSmf song;
  ASSERT_EQ(readSong("<smfInfo>\n<trkInfo no=\"5\">\n<role>BoneCh</role>\n</trkInfo>\n"
                     "<trkInfo no=\"5\">\n<role>GraceCh</role>\n</trkInfo>\n</smfInfo>\n",
                     song),
            kOk);
  ASSERT_EQ(song.getTrkSize(), 6);
  EXPECT_EQ(song.getRole(0), 3);
  EXPECT_EQ(song.getRole(5), 2) << "the later element replaces the earlier one";
}

struct TrackNumberCase {
  const char* number;
  Result code;
};

class TrackNumber : public testing::TestWithParam<TrackNumberCase> {};

// Only channels 0-15 have a record: a larger number fails instead of growing
// the list to whatever a damaged file claims.
TEST_P(TrackNumber, RejectsNumbersOutsideTheChannels) {
  CInfoSmf song;
  const std::string text = std::string("<smfInfo>\n<trkInfo no=\"") + GetParam().number +
                           "\">\n<role>-</role>\n</trkInfo>\n</smfInfo>\n";
  EXPECT_EQ(readSong(text, song), GetParam().code);
  EXPECT_LE(song.getTrkSize(), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TrackNumber,
    testing::Values(TrackNumberCase{"-1", 0x80000002}, TrackNumberCase{"16", 0x80000002},
                    TrackNumberCase{"2000000000", 0x80000002},
                    TrackNumberCase{"", failStep(CInfoSmf::XmlStep::kTrack,
                                                 failStep(CTrkInfo::XmlStep::kNoNumber))},
                    TrackNumberCase{"15", kOk}));

// A division that does not fit 16 bits must not wrap into another resolution.
TEST(CInfoSmfXml, ReadsDivisionOnlyWithinSixteenBits) {
  for (const auto& [text, division] :
       std::vector<std::pair<const char*, u16>>{{"70000", 960}, {"-1", 960}, {"480", 480}}) {
    CInfoSmf song;
    ASSERT_EQ(readSong(masterWith(std::string("<division>") + text + "</division>\n"), song), kOk);
    EXPECT_EQ(song.master.division, division) << text;
  }
}

// An empty element in the file must not empty the list it stands for.
TEST(CInfoSmfXml, SkipsEmptyElementsAndKeepsFields) {
  CInfoSmf song;
  song.master.barLine = {0, 960};
  song.master.songLength = 77;
  ASSERT_EQ(readSong("<smfInfo>\n<master>\n</master>\n</smfInfo>\n", song), kOk);
  ASSERT_EQ(readSong(masterWith("<BarLine>\n</BarLine>\n<SongLength></SongLength>\n"), song), kOk);
  EXPECT_EQ(song.master.barLine.size(), 2u);
  EXPECT_EQ(song.master.songLength, 77u);
  ASSERT_EQ(readSong(masterWith("<SongLength>-2</SongLength>\n"), song), kOk);
  EXPECT_EQ(song.master.songLength, ~u64{1}) << "widened with its sign";
}

struct ListFailureCase {
  const char* child;
  Result code;
};

// A malformed value line fails the read with the list's own step.
class MasterListFailure : public testing::TestWithParam<ListFailureCase> {};

TEST_P(MasterListFailure, NestsTheListsStep) {
  CInfoSmf song;
  EXPECT_EQ(readSong(masterWith(GetParam().child), song), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MasterListFailure,
    testing::Values(ListFailureCase{"<TS>\n0:4,4\n1920:4,\n</TS>\n",
                                    failStep(CInfoSmf::XmlStep::kMaster, 0x880000012)},
                    ListFailureCase{"<chord>\n0:C,Maj,-\n</chord>\n",
                                    failStep(CInfoSmf::XmlStep::kMaster, 0x880000013)},
                    ListFailureCase{"<KS>\n:C Maj\n</KS>\n",
                                    failStep(CInfoSmf::XmlStep::kMaster, 0x880000014)},
                    ListFailureCase{"<tempo>\n0\n</tempo>\n",
                                    failStep(CInfoSmf::XmlStep::kMaster, 0x880000015)},
                    ListFailureCase{"<marker>\nno colon\n</marker>\n",
                                    failStep(CInfoSmf::XmlStep::kMaster, 0x880000016)}));

// --- Queries ---

// Track and bar indices outside the records give the defaults, never a read past the list.
TEST(CInfoSmf, PerTrackQueriesGiveDefaultsOutsideTheList) {
  CInfoSmf song;
  song.trkInfo.resize(2);
  song.trkInfo[1].role = 0;
  song.trkInfo[1].agregate.countNote.resize(1);
  song.trkInfo[1].agregate.countNote[0] = {4, {1, 0, 0, 0}, 1, {3}};
  for (int trk : {-1, 2}) {
    EXPECT_EQ(song.getRole(trk), 3);
    const tQntData q = song.getQntData(trk);
    EXPECT_FALSE(q.qntEnable);
    EXPECT_EQ(q.qntLen, 4u);
    EXPECT_EQ(q.qntSlitRatio, 1);
    EXPECT_EQ(q.qntOffsetRatio, 1);
    EXPECT_FALSE(song.isEnable(trk));
    tProNo pro{1, 2, 3};
    song.getPro(trk, pro);
    EXPECT_EQ(pro.program, 3);
    song.setEnable(trk, true);
  }
  EXPECT_EQ(song.getRole(1), 0);
  EXPECT_EQ(song.getCountNoteBarNoteNum(1, 0), 4);
  EXPECT_EQ(song.getCountNoteBarNoteNum(1, 1), 0);
  EXPECT_EQ(song.getCountNoteRhythm(1, 0, 0), 3);
  EXPECT_EQ(song.getCountNoteRhythm(1, 0, 1), 0);
  u64 words[4] = {5, 5, 5, 5};
  song.getCountNoteKey(1, 3, words);
  EXPECT_EQ(words[0], 0u);
  song.getCountNoteKey(1, 0, words);
  EXPECT_EQ(words[0], 1u);
  EXPECT_TRUE(song.existDistributeInFirstHalf(1, 0));
  EXPECT_EQ(song.getCountNoteBarSizeAllTrk(), 1);
}

// Whole-song answers combine every track and stop at the first bar none covers.
TEST(CInfoSmf, AnswersWholeSongQueries) {
  CInfoSmf song;
  EXPECT_EQ(song.getLastMultiRhythmPositionBar(), 0);
  EXPECT_FALSE(song.existOnlyFirstRhyhmInDrumTrk(0));
  song.master.barLine = {0, 1920, 3840, 5760};
  song.trkInfo.resize(3);
  CTrkInfo& drum = song.trkInfo[2];
  drum.asgn.pro = {127, 0, 0};
  drum.agregate.countNote.resize(3);
  drum.agregate.countNote[0] = {3, {}, 0, {0, 1}};
  drum.agregate.countNote[1] = {1, {}, 0, {0, 0}};
  drum.agregate.countNote[2] = {2, {}, 0, {1, 1}};
  song.trkInfo[0].agregate.countNote.resize(1);
  song.trkInfo[0].agregate.countNote[0].numNote = 5;
  drum.distribute.setDistKind(0, 0, 36, kDistOnOff);
  drum.distribute.setDistKind(0, 1, 38, kDistOnOnly);

  std::vector<std::pair<int, int>> sums = {{-1, -1}};
  song.getNoteNumSumInBarList(sums);
  const std::vector<std::pair<int, int>> expected = {{-1, -1}, {8, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(sums, expected);
  EXPECT_EQ(song.getLastMultiRhythmPositionBar(), 2);
  EXPECT_FALSE(song.existOnlyFirstRhyhmInDrumTrk(0)) << "a later cell holds notes";
  EXPECT_TRUE(song.existOnlyFirstRhyhmInDrumTrk(1));
  EXPECT_EQ(song.getDrumNoteOnCountInBar(0), 2);
  EXPECT_EQ(song.getDrumNoteOnCountInBar1stHalf(0, 1), 1);
  EXPECT_EQ(song.getDrumNoteOnCountInBar2ndHalf(0, 1), 1);
  EXPECT_TRUE(song.existNoteInBar(0));
  EXPECT_TRUE(song.existNoteOnInBar(0));
  EXPECT_FALSE(song.existNoteOnInBar(1));
}

// An undo restore resets the tracks but leaves the master record to the reader.
TEST(CInfoSmf, ClearsAndResetsForUndo) {
  CInfoSmf song = makeSampleSong();
  std::vector<tTS> ts;
  song.getTimeSignatures(ts);
  EXPECT_EQ(ts.size(), 2u);
  ASSERT_EQ(song.resetForUndoParseXml(), kOk);
  EXPECT_FALSE(song.isEnable(0));
  EXPECT_FALSE(song.isMelodyPart(0));
  EXPECT_EQ(song.master.barLine.size(), 5u) << "the master record is left to the reader";
  song.clear();
  EXPECT_EQ(song.getTrkSize(), 0);
  EXPECT_EQ(song.master.division, 960);
  ts.clear();
  song.getTimeSignatures(ts);
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0].time, 0u);
  EXPECT_EQ(ts[0].numerator, 4);
  EXPECT_EQ(ts[0].denominator, 4);
}

}  // namespace
