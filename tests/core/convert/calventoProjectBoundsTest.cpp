// What a project brings, held to what its song can give: every project that opens saves,
// through every road that writes one, into a project that opens to the same state; what
// lies past a bound, or outside the project's song, is refused at the open.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/fixtures.h"

namespace {

using fixtures::widen;
using projectforms::kProjectForms;
using projectforms::ProjectForm;
using smfbytes::Track;
using xmltext::projectTextOf;

constexpr u64 kFourFourBarAt480 = 1920;   // 4/4 at 480
constexpr u64 kThreeFourBarAt480 = 1440;  // 3/4 at 480
constexpr u64 kWidestTick = 2147483647;   // the widest the readers take
constexpr const char* kBarLinesPastSong =
    "it holds more bar lines than a song can: open project file failed!";
constexpr const char* kSectionOutside =
    "a section in it lies outside its song: open project file failed!";
constexpr const char* kTextsPastSong =
    "its texts together are longer than a project holds: open project file failed!";
constexpr const char* kTextsPastSongOnSave =
    "its texts together are longer than a project holds: save project file failed!";
// The number of markers; their texts are quotation marks, six characters each once
// written.
constexpr size_t kMarkerCount = 57;

size_t lineBoundOf(const std::string& element) {
  for (const calvento::ElementTextBound& bound : calvento::kElementTextBounds) {
    if (bound.element == element) return bound.longestLine;
  }
  ADD_FAILURE() << element;
  return 0;
}

// The lines between the opening line of the first block element of that name and its
// closing line, replaced by lines.
void replaceBlockLines(std::string& text, const std::string& element, const std::string& lines) {
  const std::string open = "<" + element + ">\n";
  const size_t start = text.find(open);
  ASSERT_NE(start, std::string::npos) << element;
  const size_t first = start + open.size();
  const size_t close = text.find("</" + element + ">", first);
  const size_t end = text.rfind('\n', close) + 1;
  text.replace(first, end - first, lines);
}

// The text of the first leaf of that name, replaced.
void replaceLeaf(std::string& text, const std::string& element, const std::string& value) {
  const std::string open = "<" + element + ">";
  const size_t start = text.find(open);
  ASSERT_NE(start, std::string::npos) << element;
  const size_t first = start + open.size();
  text.replace(first, text.find("</" + element + ">", first) - first, value);
}

struct RecordBoundCase {
  const char* name;
  // The project of the case: changes to the fixture's engine, then, for what no engine holds
  // (characters the writers escape, pieces they never write), to its project's text, which
  // only the XML forms carry.
  std::function<void(calvento&)> alterEngine = {};
  std::function<void(std::string&)> alterText = {};
  // The records it changes are kept by the older binary form too.
  bool inOlderForm = false;
  // The reason after the file's name; null for a project that opens.
  const char* refusal = nullptr;
  // What the opened project holds.
  std::function<void(const calvento&)> check = {};
};

void PrintTo(const RecordBoundCase& c, std::ostream* out) {
  *out << c.name;
}

// A two-bar song at 480 with Main A and Main B, one bar each.
class ProjectBoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::string(::testing::TempDir()) + "projectBoundXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Track trk;
    for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
    const std::string song = smfbytes::writeTemp("boundSong.mid", smfbytes::build(0, 480, {trk}));
    ASSERT_EQ(engine.openSmf(widen(song)), kOk) << engine.getStrErr();
    for (const char* name : {"Main A", "Main B"}) {
      CSecInfo section;
      section.name = name;
      section.timeS = engine.anadInfo.fabSec.getSectionSize() * kFourFourBarAt480;
      section.timeE = section.timeS + kFourFourBarAt480;
      section.trkInfo.resize(16);
      engine.anadInfo.fabSec.pushSection(section);
    }
    engine.makeDefaultVariConvInfo();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  calvento engine;
};

class ProjectBound
    : public ProjectBoundFixture,
      public ::testing::WithParamInterface<std::tuple<RecordBoundCase, ProjectForm>> {};

// The sections as the older binary form keeps them.
std::vector<std::tuple<std::string, u64, u64>> olderFormSectionsOf(const calvento& engine) {
  std::vector<std::tuple<std::string, u64, u64>> sections;
  for (const CSecInfo& s : engine.anadInfo.fabSec.sections) {
    sections.emplace_back(s.name, s.timeS, s.timeE);
  }
  return sections;
}

CSecInfo& boundMainB(calvento& engine) {
  return engine.anadInfo.fabSec.sections.at(1);
}

const CSecInfo& boundMainB(const calvento& engine) {
  return engine.anadInfo.fabSec.sections.at(1);
}

// The fixture's song: notes end at 3760, and its bar lines run on to the last within two bars
// of that.
constexpr u64 kSongLength = 3 * kFourFourBarAt480;
// The end of Main B's 3/4 bar that holds the song's end.
constexpr u64 kThreeFourLastBarEnd =
    kFourFourBarAt480 + (kSongLength - kFourFourBarAt480 + kThreeFourBarAt480 - 1) /
                            kThreeFourBarAt480 * kThreeFourBarAt480;

void inThreeFour(calvento& engine, u64 end) {
  boundMainB(engine).tsN = 3;
  boundMainB(engine).timeE = end;
}

// kMarkerCount markers whose texts come to total bytes in all.
void markersSumming(calvento& engine, size_t total) {
  std::vector<tAllMarker>& markers = engine.infoSmf.master.allMarker;
  markers.clear();
  for (size_t i = 0; i < kMarkerCount; ++i) {
    const size_t length = total / kMarkerCount + (i < total % kMarkerCount ? 1 : 0);
    markers.push_back({i * kFourFourBarAt480, std::string(length, '"')});
  }
}

size_t markerBytes(const calvento& engine) {
  size_t total = 0;
  for (const tAllMarker& marker : engine.infoSmf.master.allMarker) total += marker.text.size();
  return total;
}

// Main B's name takes what Main A's leaves of total bytes.
void namesSumming(calvento& engine, size_t total) {
  boundMainB(engine).name.assign(total - engine.anadInfo.fabSec.sections.at(0).name.size(), '"');
}

size_t nameBytes(const calvento& engine) {
  size_t total = 0;
  for (const CSecInfo& section : engine.anadInfo.fabSec.sections) total += section.name.size();
  return total;
}

// The fixture's notes added to trk, as a song file.
smfbytes::Bytes songOf(Track trk, u16 division = 480) {
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
  return smfbytes::build(0, division, {trk});
}

// The song of songOf carried by the engine, its master taken from it.
void withSong(calvento& engine, const Track& trk, u16 division = 480) {
  const smfbytes::Bytes song = songOf(trk, division);
  engine.smfBuf.assign(song.begin(), song.end());
  calvento reader;
  ASSERT_EQ(reader.openSmf(widen(smfbytes::writeTemp("carriedSong.mid", song))), kOk)
      << reader.getStrErr();
  engine.infoSmf.master = reader.infoSmf.master;
}

// The fixture's song, its notes at the same ticks, at another division; the engine's records
// stay as they were.
void withSongAt(calvento& engine, u16 division) {
  const tMasterInfo kept = engine.infoSmf.master;
  withSong(engine, Track(), division);
  engine.infoSmf.master = kept;
}

// The master in full: every field a song gives it, the tempos to the microsecond.
std::string masterPrint(const tMasterInfo& master) {
  std::string out = std::to_string(master.songLength) + " " +
                    std::to_string(master.firstNoteOnTime) + " " +
                    std::to_string(master.lastNoteOnTime) + " " +
                    std::to_string(master.lastNoteOffTime) + " /" + std::to_string(master.division);
  out += "\nbars";
  for (const u64 bar : master.barLine) out += " " + std::to_string(bar);
  out += "\nmeters";
  for (const tTS& ts : master.ts) {
    out += " " + std::to_string(ts.time) + ":" + std::to_string(ts.numerator) + "/" +
           std::to_string(ts.denominator);
  }
  out += "\nkeys";
  for (const tKS& ks : master.ks) {
    out += " " + std::to_string(ks.time) + ":" + std::to_string(ks.key) + "," +
           std::to_string(ks.mode);
  }
  out += "\ntempos";
  for (const tTempo& tempo : master.tempo) {
    out += " " + std::to_string(tempo.time) + ":" + std::to_string(tempo.tempo);
  }
  out += "\nchords";
  for (const tChord& c : master.chord) {
    out += " " + std::to_string(c.time) + ":" + std::to_string(c.root) + "," +
           std::to_string(c.type) + "," + std::to_string(c.bassRoot) + "," +
           std::to_string(c.bassType);
  }
  out += "\nmarkers";
  for (const tAllMarker& marker : master.allMarker) {
    out += " " + std::to_string(marker.time) + ":" + marker.text;
  }
  out += "\nsection markers " + std::to_string(master.sectionMarker.list().size());
  return out;
}

// The master of the engine's song read on its own.
std::string songMasterPrint(const calvento& engine) {
  calvento reader;
  const std::string path = smfbytes::writeTemp(
      "readSong.mid", smfbytes::Bytes(engine.smfBuf.begin(), engine.smfBuf.end()));
  EXPECT_EQ(reader.openSmf(widen(path)), kOk) << reader.getStrErr();
  return masterPrint(reader.infoSmf.master);
}

const RecordBoundCase kRecordBoundCases[] = {
    {.name = "SongAtTheBound",
     .alterEngine =
         [](calvento& e) {
           const smfbytes::Bytes song = smfbytes::paddedTo(
               smfbytes::Bytes(e.smfBuf.begin(), e.smfBuf.end()), calvento::kMaxSmfSize);
           e.smfBuf.assign(song.begin(), song.end());
         },
     .inOlderForm = true,
     .check = [](const calvento& e) { EXPECT_EQ(e.smfBuf.size(), calvento::kMaxSmfSize); }},
    {.name = "FileNameAtTheBound",
     .alterEngine = [](calvento& e) { e.fileName.assign(calvento::kMaxFileNameUnits, L'n'); },
     .check = [](const calvento& e) { EXPECT_EQ(e.fileName.size(), calvento::kMaxFileNameUnits); }},
    {.name = "BarLinesAtTheBound",
     .alterEngine =
         [](calvento& e) {
           e.infoSmf.master.barLine.assign(tMasterInfo::kMaxBarLines, kWidestTick);
         }},
    // Every piece of the list is a bar line, an empty one too: the writers give them back as 0.
    {.name = "EmptyBarLinesAtTheBound",
     .alterText =
         [](std::string& t) {
           replaceBlockLines(t, "BarLine", std::string(tMasterInfo::kMaxBarLines - 1, ',') + "\n");
         }},
    // The report's 22 million bar lines of commas, accepted and written back as "0,".
    {.name = "EmptyBarLinesPastTheBound",
     .alterText =
         [](std::string& t) {
           replaceBlockLines(t, "BarLine", std::string(tMasterInfo::kMaxBarLines, ',') + "\n");
         },
     .refusal = kBarLinesPastSong},
    // Each of its characters is escaped to six on writing.
    {.name = "MarkerAtTheBound",
     .alterEngine =
         [](calvento& e) {
           e.infoSmf.master.allMarker = {
               {kWidestTick, std::string(tMasterInfo::kMaxTextBytes, '"')}};
         }},
    // Refused with no reason, as the bar lines past theirs were; the markers together are past
    // what a song gives too.
    {.name = "MarkerPastTheBound",
     .alterEngine =
         [](calvento& e) {
           e.infoSmf.master.allMarker = {{0, std::string(tMasterInfo::kMaxTextBytes + 1, '"')}};
         },
     .refusal = kTextsPastSong},
    // The report's marker line at its bound, less indented than the writers put it.
    {.name = "MarkerLineAtItsLineBound",
     .alterText =
         [](std::string& t) {
           const std::string head = "    2147483647:";
           replaceBlockLines(t, "marker",
                             head + std::string(lineBoundOf("marker") - head.size(), 'a') + "\n");
         },
     .refusal = kTextsPastSong},
    // The names together at what a song gives, one of them near a text's own bound.
    {.name = "SectionNamesAtTheTotal",
     .alterEngine = [](calvento& e) { namesSumming(e, tMasterInfo::kMaxTextBytes); },
     .inOlderForm = true,
     .check = [](const calvento& e) { EXPECT_EQ(nameBytes(e), tMasterInfo::kMaxTextBytes); }},
    {.name = "SectionNamesPastTheTotal",
     .alterEngine = [](calvento& e) { namesSumming(e, tMasterInfo::kMaxTextBytes + 1); },
     .inOlderForm = true,
     .refusal = kTextsPastSong},
    // The report's 57 markers each at a text's bound opened, and a save of them never opened
    // again; together they are held to what one song gives.
    {.name = "MarkersAtTheTotal",
     .alterEngine = [](calvento& e) { markersSumming(e, tMasterInfo::kMaxTextBytes); }},
    // As much marker text as a song holds, the song's own, each byte six characters once
    // written.
    {.name = "MarkersAsLongAsASongHolds",
     .alterEngine =
         [](calvento& e) {
           const auto markerOf = [](size_t length) {
             return Track().text(0, 0x06, std::string(length, '"'));
           };
           // Past 2^14 bytes the marker's length takes as many bytes as at the song's size.
           constexpr size_t kSample = 1 << 14;
           const size_t around = songOf(markerOf(kSample)).size() - kSample;
           withSong(e, markerOf(calvento::kMaxSmfSize - around));
         },
     .check =
         [](const calvento& e) {
           EXPECT_EQ(e.smfBuf.size(), calvento::kMaxSmfSize);
           EXPECT_GT(markerBytes(e), tMasterInfo::kMaxTextBytes - 200);
         }},
    {.name = "MarkersPastTheTotal",
     .alterEngine = [](calvento& e) { markersSumming(e, tMasterInfo::kMaxTextBytes + 1); },
     .refusal = kTextsPastSong},
    {.name = "ManyMarkersAtTheirBound",
     .alterEngine =
         [](calvento& e) {
           e.infoSmf.master.allMarker.assign(
               kMarkerCount, tAllMarker{0, std::string(tMasterInfo::kMaxTextBytes, '"')});
         },
     .refusal = kTextsPastSong},
    // Refused with no reason, where the names together past the total had one.
    {.name = "SectionNamePastTheBound",
     .alterEngine =
         [](calvento& e) { boundMainB(e).name.assign(tMasterInfo::kMaxTextBytes + 1, '"'); },
     .inOlderForm = true,
     .refusal = kTextsPastSong},
    // The report's name of quotation marks at its line's bound, six times longer once written.
    {.name = "SectionNameLineAtItsLineBound",
     .alterText =
         [](std::string& t) { replaceLeaf(t, "name", std::string(lineBoundOf("name"), '"')); },
     .refusal = kTextsPastSong},
    {.name = "NumberAtItsLineBound",
     .alterText =
         [](std::string& t) {
           replaceLeaf(t, "editTempo", std::string(calvento::kLongestValueLine - 2, '0') + "97");
         },
     .check = [](const calvento& e) { EXPECT_EQ(e.editTempo, 97); }},
    // The report's song at 120 stored with 480: every exported pattern was squeezed into the
    // first quarter of its bar. The song's division is the one its ticks count in.
    {.name = "DivisionOtherThanTheSongs",
     .alterEngine =
         [](calvento& e) {
           withSongAt(e, 120);
           e.infoSmf.master.division = 480;
         },
     .inOlderForm = true,
     .check = [](const calvento& e) { EXPECT_EQ(e.infoSmf.master.division, 120); }},
    // The report's 2147483647, which ended as 960.
    {.name = "DivisionPastItsRange",
     .alterEngine = [](calvento& e) { withSongAt(e, 120); },
     .alterText = [](std::string& t) { replaceLeaf(t, "division", "2147483647"); },
     .check = [](const calvento& e) { EXPECT_EQ(e.infoSmf.master.division, 120); }},
    // A song outside the divisions the engine takes opens brought into them, every tick
    // rescaled: a save writes the division it opens with, which the song gives again.
    {.name = "DivisionOfARescaledSong",
     .alterEngine = [](calvento& e) { withSongAt(e, 3840); },
     .inOlderForm = true,
     .check = [](const calvento& e) { EXPECT_EQ(e.infoSmf.master.division, 1920); }},
    // A division no song has used to be refused as the song's; it is not the song's.
    {.name = "DivisionOfNoSong",
     .alterText = [](std::string& t) { replaceLeaf(t, "division", "0"); },
     .check = [](const calvento& e) { EXPECT_EQ(e.infoSmf.master.division, 480); }},
    // The report's 4473925 bars of a song of 602.
    {.name = "SongLengthPastTheSong",
     .alterEngine = [](calvento& e) { e.infoSmf.master.songLength = kWidestTick; },
     .check = [](const calvento& e) { EXPECT_EQ(e.infoSmf.master.songLength, kSongLength); }},
    // The file keeps tempos in whole beats a minute: the song's 500.8 BPM, which the song check
    // takes as 500, was written as 501, and every save of the song's project was refused at
    // its reopen as a song past the tempo range.
    {.name = "TempoTheFileRoundsPastTheRange",
     .alterEngine = [](calvento& e) { withSong(e, Track().tempo(0, 119800)); },
     .check =
         [](const calvento& e) {
           ASSERT_EQ(e.infoSmf.master.tempo.size(), 1u);
           EXPECT_EQ(e.infoSmf.master.tempo[0].tempo, 119800u);
         }},
    // Stored records no song has were refused as if the song were at fault.
    {.name = "TempoNoSongHas",
     .alterText = [](std::string& t) { replaceBlockLines(t, "tempo", "      0:4\n"); }},
    {.name = "MeterNoSongHas",
     .alterText = [](std::string& t) { replaceBlockLines(t, "TS", "      0:1,1\n"); }},
    // Stored bar lines out of order opened, and the analysis a re-analysis ran over them failed
    // and left no document.
    {.name = "BarLinesOutOfOrder",
     .alterText = [](std::string& t) { replaceBlockLines(t, "BarLine", "      3840,1920,0\n"); }},
    // The report's end, after which every style export failed.
    {.name = "SectionEndPastTheSong",
     .alterEngine = [](calvento& e) { boundMainB(e).timeE = kWidestTick; },
     .inOlderForm = true,
     .check = [](const calvento& e) { EXPECT_EQ(boundMainB(e).timeE, kSongLength); }},
    // A last bar refitted to a longer meter keeps its silence past the song's end; bars past it
    // hold nothing of the song.
    {.name = "SectionEndInItsLastBar",
     .alterEngine =
         [](calvento& e) {
           // Two bars of 4/4 to the song's end are nearest three of 3/4.
           boundMainB(e).timeE = kSongLength;
           ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(tTS{0, 3, 4}), kOk);
           ASSERT_EQ(boundMainB(e).timeE, kThreeFourLastBarEnd);
         },
     .check = [](const calvento& e) { EXPECT_EQ(boundMainB(e).timeE, kThreeFourLastBarEnd); }},
    {.name = "SectionEndPastItsLastBar",
     .alterEngine = [](calvento& e) { inThreeFour(e, kThreeFourLastBarEnd + kThreeFourBarAt480); },
     .check = [](const calvento& e) { EXPECT_EQ(boundMainB(e).timeE, kThreeFourLastBarEnd); }},
    {.name = "SectionStartAtTheSongsEnd",
     .alterEngine =
         [](calvento& e) {
           boundMainB(e).timeS = kSongLength;
           boundMainB(e).timeE = kSongLength + kFourFourBarAt480;
         },
     .inOlderForm = true,
     .refusal = kSectionOutside},
    {.name = "SectionEndingWhereItStarts",
     .alterEngine = [](calvento& e) { boundMainB(e).timeE = boundMainB(e).timeS; },
     .inOlderForm = true,
     .refusal = kSectionOutside},
};

std::vector<std::tuple<RecordBoundCase, ProjectForm>> boundCasesByForm() {
  std::vector<std::tuple<RecordBoundCase, ProjectForm>> cases;
  for (const RecordBoundCase& c : kRecordBoundCases) {
    for (const ProjectForm& form : kProjectForms) {
      if (!form.keepsAnalysedSong && (c.alterText || !c.inOlderForm)) continue;
      cases.emplace_back(c, form);
    }
  }
  return cases;
}

// A project that opened used to save into one that did not (a marker line at its bound written
// deeper, a name of quotation marks escaped sixfold, millions of empty bar lines written back
// as "0,"), and records outside the song opened without a word (a length of millions of bars,
// a section end after which every style export failed).
TEST_P(ProjectBound, OpensAndSavesIntoEveryFormAndSnapshotAsItIsOrIsRefused) {
  const auto& [c, form] = GetParam();
  ASSERT_EQ(engine.infoSmf.master.songLength, kSongLength);
  if (c.alterEngine) c.alterEngine(engine);
  const std::string file = std::string("case.") + form.extension;
  const std::string path = folder_ + "/" + file;
  projectforms::writeUnchecked(engine, form, path, c.alterText);

  calvento opened;
  const Result result = (opened.*form.open)(widen(path));
  if (c.refusal != nullptr) {
    EXPECT_TRUE(failed(result));
    EXPECT_EQ(opened.getStrErr(), file + ": " + c.refusal);
    EXPECT_FALSE(opened.hasBufferForSaveProjectFile());
    return;
  }
  ASSERT_EQ(result, kOk) << opened.getStrErr();
  // No edit changes a master: the stored one is the song's, or damage the song's replaces.
  EXPECT_EQ(masterPrint(opened.infoSmf.master), songMasterPrint(opened));
  if (c.check) c.check(opened);
  const std::string state = projectTextOf(opened);
  // What the saves below check of the open's budget is what the opens draw.
  EXPECT_EQ(projectforms::saveCheckDraws(opened, state), projectforms::openReadingDraws(state));

  for (const ProjectForm& saveForm : kProjectForms) {
    SCOPED_TRACE(saveForm.extension);
    const std::string saved = folder_ + "/saved." + saveForm.extension;
    ASSERT_EQ((opened.*saveForm.save)(widen(saved)), kOk) << opened.getStrErr();
    calvento reopened;
    ASSERT_EQ((reopened.*saveForm.open)(widen(saved)), kOk) << reopened.getStrErr();
    if (saveForm.keepsAnalysedSong) {
      EXPECT_TRUE(projectTextOf(reopened) == state);
    } else if (c.inOlderForm) {
      EXPECT_EQ(olderFormSectionsOf(reopened), olderFormSectionsOf(opened));
    }
  }

  // An undo step keeps the snapshot compressed and reads it back over later edits.
  XmlNodes snapshot;
  ASSERT_EQ(opened.createCurrentXmlNodes(snapshot), kOk);
  std::vector<char> kept;
  ASSERT_EQ(infoCommonDecorator::compress_string(snapshot.sourceText, kept), 0);
  opened.anadInfo.fabSec.clearSectionByNo(1);
  opened.editTempo = 61;
  std::string restored;
  ASSERT_EQ(infoCommonDecorator::decompress_string(kept, restored), 0);
  ASSERT_EQ(opened.parseXml(xmltext::nodesOf(restored), true), kOk);
  EXPECT_TRUE(projectTextOf(opened) == state);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectBound, ::testing::ValuesIn(boundCasesByForm()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).extension;
                         });

std::string bytesOf(const std::string& path) {
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

struct UnsavableCase {
  const char* name;
  // Puts into the engine what no open gives it, which its writers would make into a file
  // that never opens.
  std::function<void(calvento&)> alterEngine;
  // The save's text in each form: the XML forms, the older binary one; null where the form
  // carries nothing of it.
  const char* xmlRefusal;
  const char* olderFormRefusal;
};

void PrintTo(const UnsavableCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* kSectionOutsideOnSave =
    "a section in it lies outside its song: save project file failed!";
constexpr const char* kPastAProjectFile =
    "it is longer than a project file holds: save project file failed!";

// Bars of count-note cells, each up to the last cell a bar may have, that come to one cell more
// than an open gives a track.
constexpr int kBarsOfCellsPastATrack =
    static_cast<int>(CDistributeInfo::kMaxSlotsOnRead / CDistributeInfo::kMaxSlotsPerBar) + 1;

const UnsavableCase kUnsavableCases[] = {
    // One byte more than a song gives, a section's name being near a text's own bound.
    {.name = "NamesPastTheTotal",
     .alterEngine = [](calvento& e) { namesSumming(e, tMasterInfo::kMaxTextBytes + 1); },
     .xmlRefusal = kTextsPastSongOnSave,
     .olderFormRefusal = kTextsPastSongOnSave},
    // The report's saves of 54 to 60 markers each at a text's bound, which said "completed" over
    // files that never opened again, or named no file; the older form keeps no markers.
    {.name = "MarkersPastTheTotal",
     .alterEngine = [](calvento& e) { markersSumming(e, tMasterInfo::kMaxTextBytes + 1); },
     .xmlRefusal = kTextsPastSongOnSave,
     .olderFormRefusal = nullptr},
    // Records an open's own bounds refuse although every line and the whole text fit.
    {.name = "CountCellsPastWhatATrackBrings",
     .alterEngine =
         [](calvento& e) {
           std::vector<tCountNote>& counts = e.infoSmf.trkInfo.at(0).agregate.countNote;
           counts.resize(kBarsOfCellsPastATrack);
           for (tCountNote& count : counts) {
             count.rhythm.assign(CDistributeInfo::kMaxSlotsPerBar, 0);
             count.rhythm.back() = 1;
           }
         },
     .xmlRefusal = kPastAProjectFile,
     .olderFormRefusal = nullptr},
    {.name = "MapSlotsPastWhatAMapBrings",
     .alterEngine =
         [](calvento& e) {
           CDistributeInfo& map = e.infoSmf.trkInfo.at(0).distribute;
           for (int bar = 0; bar < kBarsOfCellsPastATrack; ++bar) {
             map.setDistKind(bar, CDistributeInfo::kMaxSlotsPerBar - 1, 60, kDistOnOnly);
           }
         },
     .xmlRefusal = kPastAProjectFile,
     .olderFormRefusal = nullptr},
    // An undo step from before a sequence import gave the style's sections over a shorter song.
    {.name = "SectionStartingPastTheSong",
     .alterEngine =
         [](calvento& e) {
           boundMainB(e).timeS = kSongLength + kFourFourBarAt480;
           boundMainB(e).timeE = kSongLength + 2 * kFourFourBarAt480;
         },
     .xmlRefusal = kSectionOutsideOnSave,
     .olderFormRefusal = kSectionOutsideOnSave},
    {.name = "MoreSectionsThanAProjectNumbers",
     .alterEngine =
         [](calvento& e) {
           e.anadInfo.fabSec.sections.resize(CFabricateSec::kMaxSectionsOnRead + 1,
                                             e.anadInfo.fabSec.sections.at(0));
         },
     .xmlRefusal = kPastAProjectFile,
     .olderFormRefusal = nullptr},
};

std::vector<std::tuple<UnsavableCase, ProjectForm>> unsavableCasesByForm() {
  std::vector<std::tuple<UnsavableCase, ProjectForm>> cases;
  for (const UnsavableCase& c : kUnsavableCases) {
    for (const ProjectForm& form : kProjectForms) {
      if (form.keepsAnalysedSong || c.olderFormRefusal != nullptr) cases.emplace_back(c, form);
    }
  }
  return cases;
}

class UnsavableProject
    : public ProjectBoundFixture,
      public ::testing::WithParamInterface<std::tuple<UnsavableCase, ProjectForm>> {};

// A save used to write whatever the writers made: the file said "saved" and never opened
// again, and the one it replaced, which did, was gone.
TEST_P(UnsavableProject, IsRefusedWithATextAndTheOldFileStaysWhole) {
  const auto& [c, form] = GetParam();
  const std::string path = folder_ + "/kept." + form.extension;
  ASSERT_EQ((engine.*form.save)(widen(path)), kOk) << engine.getStrErr();
  const std::string kept = bytesOf(path);
  c.alterEngine(engine);

  EXPECT_EQ((engine.*form.save)(widen(path)), 0x80000001u);
  EXPECT_EQ(engine.getStrErr(), std::filesystem::path(path).filename().string() + ": " +
                                    (form.keepsAnalysedSong ? c.xmlRefusal : c.olderFormRefusal));
  EXPECT_TRUE(bytesOf(path) == kept);
  // Nothing of the refused file is left beside it.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{std::filesystem::path(path).filename().string()});
  calvento reopened;
  EXPECT_EQ((reopened.*form.open)(widen(path)), kOk) << reopened.getStrErr();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsavableProject, ::testing::ValuesIn(unsavableCasesByForm()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).extension;
                         });

}  // namespace

namespace {

class SnapshotRoad : public ProjectBoundFixture, public ::testing::WithParamInterface<bool> {};

// An undo step's snapshot, and the engine's project XML read on its own, are roads of a
// project's records too: they are held to the same totals, and an undo keeps the song's
// master, which the snapshot writes in forms that lose (a tempo in whole beats a minute). A
// snapshot that would not be read back is not made.
TEST_P(SnapshotRoad, HoldsTheTotalsAndAnUndoTheSongsMaster) {
  const bool forUndo = GetParam();
  withSong(engine, Track().tempo(0, 119800));
  markersSumming(engine, tMasterInfo::kMaxTextBytes + 1);
  XmlNodes refused;
  EXPECT_EQ(engine.createCurrentXmlNodes(refused), 0x80000003u);
  // The text an undo step keeps alone is refused as its nodes are, and is their text.
  std::string refusedText = "an earlier snapshot";
  EXPECT_EQ(engine.createCurrentXmlText(refusedText), 0x80000003u);
  EXPECT_TRUE(refusedText.empty());
  const XmlNodes past = xmltext::nodesOf(projectTextOf(engine, true));
  markersSumming(engine, tMasterInfo::kMaxTextBytes);
  engine.infoSmf.master.division = 120;
  XmlNodes atTheTotal;
  ASSERT_EQ(engine.createCurrentXmlNodes(atTheTotal), kOk);
  std::string textAtTheTotal;
  ASSERT_EQ(engine.createCurrentXmlText(textAtTheTotal), kOk);
  EXPECT_TRUE(textAtTheTotal == atTheTotal.sourceText);

  calvento reader;
  ASSERT_EQ(reader.openSmf(widen(smfbytes::writeTemp(
                "snapshotSong.mid", smfbytes::Bytes(engine.smfBuf.begin(), engine.smfBuf.end())))),
            kOk);
  const std::string before = projectTextOf(reader);
  const std::string songMaster = masterPrint(reader.infoSmf.master);
  EXPECT_EQ(reader.parseXml(past, forUndo), failStep(calvento::kReadTextsPastSong));
  EXPECT_TRUE(projectTextOf(reader) == before);
  ASSERT_EQ(reader.parseXml(atTheTotal, forUndo), kOk);
  if (forUndo) {
    EXPECT_EQ(masterPrint(reader.infoSmf.master), songMaster);
  } else {
    EXPECT_EQ(markerBytes(reader), tMasterInfo::kMaxTextBytes);
    EXPECT_EQ(reader.infoSmf.master.division, 120);
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, SnapshotRoad, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Undo" : "EngineXml");
});

}  // namespace
