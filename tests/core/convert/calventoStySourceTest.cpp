#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/parseSty.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/project/XmlNodes.h"
#include "core/project/tMasterInfo.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/model/testTicks.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/fixtures.h"

namespace {

using smfbytes::Bytes;
using smfbytes::Track;

using testticks::kBar;

using fixtures::widen;

// A sequence of `bars` bars at 480 with drums, bass and the given markers, silent
// from the last bar to `end` when that lies later.
Bytes sequence(const std::vector<std::pair<u64, std::string>>& markers, int bars, u64 end = 0) {
  Track trk;
  trk.timeSignature(0, 4, 2).tempo(0, 500000);
  for (const auto& [tick, text] : markers) trk.text(tick, 0x06, text);
  for (int b = 0; b < bars; ++b) {
    for (u64 beat = 0; beat < 4; ++beat)
      trk.note(b * kBar + beat * 480, b * kBar + beat * 480 + 100, 36, 9);
    trk.note(b * kBar, b * kBar + 900, 40, 1);
  }
  trk.endTick = std::max(end, static_cast<u64>(bars) * kBar);
  return smfbytes::build(0, 480, {trk});
}

CCtabData* ctabRecord(u8 trk, u8 part) {
  auto* record = new CCtabData();
  record->setDefault(0);
  record->setTrkNo(trk);
  record->setPart(part);
  return record;
}

// A style image: the sequence, and one segment for "Main A" holding the drum
// track (rhythm 2) and the bass track (bass). A note, when given, is one more marker.
Bytes styleImage(u64 end = 0, const std::string& note = {}) {
  std::vector<std::pair<u64, std::string>> markers = {
      {0, "Intro A"}, {2 * kBar, "Main A"}, {4 * kBar, "Main B"}};
  if (!note.empty()) markers.emplace_back(5 * kBar, note);
  const Bytes seq = sequence(markers, 6, end);
  CSmfStyle style;
  EXPECT_EQ(style.load(seq), kOk);
  CSection segment;
  segment.setNameList(std::vector<std::string>{"Main A"});
  segment.addCtabData(ctabRecord(9, 9));
  segment.addCtabData(ctabRecord(1, 10));
  EXPECT_EQ(style.loadSection({&segment}), kOk);
  Bytes image;
  EXPECT_EQ(style.store(image), kOk);
  return image;
}

std::vector<std::string> sectionNames(const calvento& engine) {
  std::vector<std::string> names;
  for (const CSecInfo& section : engine.anadInfo.fabSec.sections) names.push_back(section.name);
  return names;
}

Result openStyle(calvento& engine) {
  return engine.openSty(widen(smfbytes::writeTemp("source.sty", styleImage())));
}

TEST(StySource, OpenGivesOneSectionPerMarkerWithTheStylesTracks) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk) << engine.getStrErr();
  const CFabricateSec& style = engine.anadInfo.fabSec;
  ASSERT_EQ(style.getSectionSize(), 3);
  EXPECT_EQ(style.getName(0), "Intro A");
  EXPECT_EQ(style.getTimeE(0), 2 * kBar);
  EXPECT_EQ(style.getTimeS(1), 2 * kBar);
  // The last section runs to the last bar line.
  EXPECT_EQ(style.getTimeE(2), engine.infoSmf.master.barLine.back());
  EXPECT_EQ(engine.fileName, L"source");
  EXPECT_EQ(engine.smfOrg.getSectionList().size(), 1u);

  // Only the section with a segment gets track records.
  EXPECT_EQ(style.getTrkSize(0), 0);
  ASSERT_EQ(style.getTrkSize(1), 16);
  EXPECT_EQ(style.getStylePart(1, 9), 9);
  EXPECT_EQ(style.getCtab(0, 9, CFabricateSec::kZoneMain), parseSty::kCtabStyOriginated);
  EXPECT_EQ(style.getStylePart(1, 1), 10);
  EXPECT_EQ(style.getStylePart(1, 2), kPartNone);
  EXPECT_EQ(style.getCtab(0, 2, CFabricateSec::kZoneMain), 13);
}

TEST(StySource, FailuresOfTheFileAndItsContent) {
  calvento engine;
  const std::string big = smfbytes::writeTemp("big.sty", Bytes(calvento::kMaxStySize + 1, 0));
  const std::string empty = smfbytes::writeTemp("empty.sty", Bytes{});
  // A header with no track: the reader fails and the open reports it.
  const std::string noTrack = smfbytes::writeTemp(
      "noTrack.sty", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 1, 0xE0});
  struct Case {
    std::string path;
    Result sty;
    Result seq;
    // The window shows the import's text alone; the size failures used to leave it empty.
    std::string seqText;
  };
  const Result noFile = failStep(calvento::kStyOpenFile);
  const Result badSize = failStep(calvento::kStyFileSize);
  ASSERT_EQ(openStyle(engine), kOk);
  const std::vector<char> source = engine.smfBuf;
  for (const Case& c : {Case{"/no/such/file.sty", noFile, failStep(calvento::kImportOpenFile),
                             "file.sty: read SMF error!"},
                        Case{big, badSize, failStep(calvento::kImportFileSize),
                             "big.sty: import sequence failed! (file larger than 768000 bytes)"},
                        Case{empty, badSize, failStep(calvento::kImportFileSize),
                             "empty.sty: import sequence failed! (empty file)"}}) {
    EXPECT_EQ(engine.importSEQ(widen(c.path)), c.seq) << c.path;
    EXPECT_EQ(engine.getStrErr(), c.seqText);
    EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 3) << "a failed import keeps the style";
    EXPECT_EQ(engine.openSty(widen(c.path)), c.sty) << c.path;
    // A style that does not read leaves the loaded one, as a song that does not read does.
    EXPECT_EQ(engine.smfBuf, source);
    EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 3);
  }
  EXPECT_EQ(engine.openSty(widen(noTrack)) & 0xF, 7u);
  EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 3);
  EXPECT_EQ(engine.importSEQ(widen(noTrack)) & 0xF, 4u);
  EXPECT_FALSE(engine.isSeqImported);
}

struct ImportCase {
  const char* name;
  std::vector<std::pair<u64, std::string>> markers;
  int bars;
  std::string error;
};

class ImportTest : public ::testing::TestWithParam<ImportCase> {};

// A refused import keeps every section where it was and sets no import flag.
TEST_P(ImportTest, RefusedImportChangesNothing) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk);
  const std::vector<CSecInfo> before = engine.anadInfo.fabSec.sections;
  const std::string path =
      smfbytes::writeTemp("seq.mid", sequence(GetParam().markers, GetParam().bars));
  EXPECT_EQ(engine.importSEQ(widen(path)) & 0xF, 5u);
  EXPECT_EQ(engine.getStrErr(), GetParam().error);
  EXPECT_FALSE(engine.isSeqImported);
  ASSERT_EQ(engine.anadInfo.fabSec.sections.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(engine.anadInfo.fabSec.sections[i].timeS, before[i].timeS);
    EXPECT_EQ(engine.anadInfo.fabSec.sections[i].timeE, before[i].timeE);
  }
  EXPECT_EQ(engine.fileName, L"source");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ImportTest,
    ::testing::Values(ImportCase{.name = "FirstMarkerNamesNoSection",
                                 .markers = {{0, "Main C"}, {kBar, "Main A"}},
                                 .bars = 3,
                                 .error = "seq.mid: no match section was found!"},
                      ImportCase{.name = "MainBLeftUnmatched",
                                 .markers = {{0, "Intro A"}, {kBar, "Main A"}},
                                 .bars = 3,
                                 .error = "seq.mid: no sequence forMain B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StySource, ImportRetimesTheSections) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk);
  const std::string path = smfbytes::writeTemp(
      "seqGood.mid", sequence({{0, "Main B"}, {kBar, "Intro A"}, {2 * kBar, "Main A"}}, 4));
  ASSERT_EQ(engine.importSEQ(widen(path)), kOk) << engine.getStrErr();
  const CFabricateSec& style = engine.anadInfo.fabSec;
  EXPECT_EQ(style.getTimeS(2), 0u);  // Main B
  EXPECT_EQ(style.getTimeE(2), kBar);
  EXPECT_EQ(style.getTimeS(0), kBar);  // Intro A
  EXPECT_EQ(style.getTimeE(1), engine.infoSmf.master.barLine.back());
  EXPECT_EQ(style.getTrkSize(1), 16) << "the sections keep their track records";
  EXPECT_TRUE(engine.isSeqImported);
  EXPECT_EQ(engine.fileName, L"seqGood");
  EXPECT_TRUE(engine.smfOrg.getSectionList().empty());
}

// An undo step taken before an import holds the sections of the style's song: the import kept
// the history, and such a step restored a section past the shorter sequence, whose save
// answered success and never opened again. It is refused and changes nothing; a step whose
// sections the sequence holds is taken.
TEST(StySource, AnUndoStepBeforeAnImportIsTakenOnlyWhereItsSectionsLieInTheSequence) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk) << engine.getStrErr();
  XmlNodes styleStep;
  ASSERT_EQ(engine.createCurrentXmlNodes(styleStep), kOk);
  const auto import = [&engine](const char* name, int bars) {
    const Bytes seq = sequence({{0, "Intro A"}, {480, "Main A"}, {960, "Main B"}}, bars);
    ASSERT_EQ(engine.importSEQ(widen(smfbytes::writeTemp(name, seq))), kOk) << engine.getStrErr();
  };
  ASSERT_NO_FATAL_FAILURE(import("short.mid", 1));
  const std::string imported = xmltext::projectTextOf(engine);
  EXPECT_EQ(engine.parseXml(styleStep, true), failStep(calvento::kReadSectionOutside));
  EXPECT_TRUE(xmltext::projectTextOf(engine) == imported);
  const std::wstring project = widen(smfbytes::processTempFolder() + "undoneImport.tvpl");
  ASSERT_EQ(engine.saveXmlZlibProject(project), kOk) << engine.getStrErr();
  calvento reopened;
  EXPECT_EQ(reopened.openXmlZlibProject(project), kOk) << reopened.getStrErr();

  ASSERT_NO_FATAL_FAILURE(import("long.mid", 8));
  ASSERT_EQ(engine.parseXml(styleStep, true), kOk);
  EXPECT_EQ(engine.anadInfo.fabSec.getTimeS(2), 4 * kBar);
}

Bytes markedSequence() {
  return sequence({{0, "Main B"}, {kBar, "Intro A"}, {2 * kBar, "Main A"}}, 4);
}

// A sequence for the style of styleImage, and what its import answers.
struct ImportedSequence {
  const char* name;
  std::function<Bytes()> make;
  Result result;
  std::string text;
};

void PrintTo(const ImportedSequence& c, std::ostream* out) {
  *out << c.name;
}

class ImportedSequenceTest : public ::testing::TestWithParam<ImportedSequence> {};

// The imported sequence is the song a saved project carries, and a project's song passes the
// checks of a song file: an import took any sequence up to the style-file size, even one
// without a song file's head, and the project saved after it could not be opened again.
TEST_P(ImportedSequenceTest, WhatAnImportTakesASavedProjectGivesBack) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk);
  const Bytes seq = GetParam().make();
  const std::string path = smfbytes::writeTemp("sequence.mid", seq);
  const std::vector<char> source = engine.smfBuf;
  const std::vector<CSecInfo> before = engine.anadInfo.fabSec.sections;

  const Result imported = engine.importSEQ(widen(path));
  EXPECT_EQ(imported, GetParam().result);
  EXPECT_EQ(engine.getStrErr(), GetParam().text);
  if (failed(imported)) {
    EXPECT_EQ(engine.smfBuf, source);
    EXPECT_EQ(engine.fileName, L"source");
    ASSERT_EQ(engine.anadInfo.fabSec.sections.size(), before.size());
    EXPECT_EQ(engine.anadInfo.fabSec.getTimeS(2), before[2].timeS);
    EXPECT_FALSE(engine.isSeqImported);
    return;
  }
  const std::wstring project = widen(smfbytes::processTempFolder() + "imported.tvpl");
  ASSERT_EQ(engine.saveXmlZlibProject(project), kOk);
  calvento reopened;
  ASSERT_EQ(reopened.openXmlZlibProject(project), kOk) << reopened.getStrErr();
  EXPECT_EQ(reopened.smfBuf.size(), seq.size());
  EXPECT_EQ(reopened.fileName, L"sequence");
  ASSERT_EQ(reopened.anadInfo.fabSec.getSectionSize(), 3);
  EXPECT_EQ(reopened.anadInfo.fabSec.getTimeS(2), 0u);  // Main B, re-timed
  EXPECT_EQ(reopened.anadInfo.fabSec.getTimeS(0), kBar);
}

using smfbytes::kTooLong;

const std::string kPastTheSize = "sequence.mid: import sequence failed! (file larger than " +
                                 std::to_string(calvento::kMaxSmfSize) + " bytes)";

INSTANTIATE_TEST_SUITE_P(
    Sequences, ImportedSequenceTest,
    ::testing::Values(
        ImportedSequence{
            .name = "AtTheSongFileSize",
            .make = [] { return smfbytes::paddedTo(markedSequence(), calvento::kMaxSmfSize); },
            .result = kOk,
            .text = ""},
        ImportedSequence{
            .name = "PastTheSongFileSize",
            .make = [] { return smfbytes::paddedTo(markedSequence(), calvento::kMaxSmfSize + 1); },
            .result = failStep(calvento::kImportFileSize),
            .text = kPastTheSize},
        ImportedSequence{
            .name = "AtTheStyleFileSize",
            .make = [] { return smfbytes::paddedTo(markedSequence(), calvento::kMaxStySize); },
            .result = failStep(calvento::kImportFileSize),
            .text = kPastTheSize},
        ImportedSequence{.name = "NoSongHead",
                         .make =
                             [] {
                               Bytes riff = markedSequence();
                               std::copy_n("RIFF", 4, riff.begin());
                               return riff;
                             },
                         .result = failStep(calvento::kImportRead, failStep(calvento::kSmfNotSmf)),
                         .text = "sequence.mid: SMF read error!"},
        ImportedSequence{
            .name = "SilentTailPastTheLengthLimit",
            .make =
                [] {
                  return sequence({{0, "Main B"}, {kBar, "Intro A"}, {2 * kBar, "Main A"}}, 4,
                                  CalventoConfig().sumDeltaTimeLimit);
                },
            .result = failStep(calvento::kImportRead, failStep(calvento::kSmfReadSong, kTooLong)),
            .text = "sequence.mid: SMF read error! (song too long)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A style's silent tail past the length limit used to open as a song's did, with its
// bars laid to the end.
TEST(StySource, ASilentTailPastTheLengthLimitIsRefused) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk);
  const std::string path =
      smfbytes::writeTemp("tail.sty", styleImage(CalventoConfig().sumDeltaTimeLimit));
  EXPECT_EQ(engine.openSty(widen(path)) & 0xF, calvento::kStyRead);
  EXPECT_EQ(engine.getStrErr(), "tail.sty: Sty read error!");
  EXPECT_EQ(engine.fileName, L"source");
  EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 3);
  ASSERT_EQ(engine.openSty(widen(smfbytes::writeTemp(
                "below.sty", styleImage(CalventoConfig().sumDeltaTimeLimit - 1)))),
            kOk)
      << engine.getStrErr();
  EXPECT_EQ(engine.fileName, L"below");
}

// A style may be five times a song's size, its markers too; what an edit's undo step or a save
// could not keep is refused as a source.
TEST(StySource, MarkersPastWhatAProjectHoldsAreRefused) {
  calvento engine;
  ASSERT_EQ(openStyle(engine), kOk);
  // The section markers' texts: "Intro A", "Main A", "Main B".
  const size_t note = tMasterInfo::kMaxTextBytes - 19;
  const std::string past =
      smfbytes::writeTemp("past.sty", styleImage(0, std::string(note + 1, 'x')));
  EXPECT_EQ(engine.openSty(widen(past)), failStep(calvento::kStyTextsPastProject));
  EXPECT_EQ(engine.getStrErr(), "past.sty: Sty read error!");
  EXPECT_EQ(engine.fileName, L"source");
  const std::string at = smfbytes::writeTemp("at.sty", styleImage(0, std::string(note, 'x')));
  ASSERT_EQ(engine.openSty(widen(at)), kOk) << engine.getStrErr();
  XmlNodes snapshot;
  EXPECT_EQ(engine.createCurrentXmlNodes(snapshot), kOk);
}

class StyleProjectTest : public ::testing::TestWithParam<projectforms::ProjectForm> {};

// A style's marker names a section with its blanks, and the project gives the name back: the
// XML forms gave "  Main C" back as Main C, and the style exported from the reopened project
// had another section.
TEST_P(StyleProjectTest, GivesTheSectionNamesBackAsTheStyleHasThem) {
  const projectforms::ProjectForm& form = GetParam();
  calvento engine;
  ASSERT_EQ(engine.openSty(widen(smfbytes::writeTemp("blanks.sty", styleImage(0, "  Main C")))),
            kOk)
      << engine.getStrErr();
  const std::vector<std::string> names = sectionNames(engine);
  ASSERT_EQ(names, (std::vector<std::string>{"Intro A", "Main A", "Main B", "  Main C"}));
  std::vector<unsigned char> exported;
  ASSERT_EQ(engine.makeStyImage(true, exported), kOk) << engine.getStrErr();
  const std::wstring project = widen(smfbytes::processTempFolder() + "blanks." + form.extension);
  ASSERT_EQ((engine.*form.save)(project), kOk) << engine.getStrErr();

  calvento reopened;
  ASSERT_EQ((reopened.*form.open)(project), kOk) << reopened.getStrErr();
  EXPECT_EQ(sectionNames(reopened), names);
  std::vector<unsigned char> again;
  ASSERT_EQ(reopened.makeStyImage(true, again), kOk) << reopened.getStrErr();
  EXPECT_TRUE(again == exported);
}

INSTANTIATE_TEST_SUITE_P(Forms, StyleProjectTest, ::testing::ValuesIn(projectforms::kProjectForms),
                         [](const auto& info) { return std::string(info.param.extension); });

// A song's bar lines run past its end, so only a hand-made master shows a last
// marker with no bar after it.
TEST(StySource, LastMarkerNeedsABarLineAfterIt) {
  CFabricateSec style;
  for (const char* name : {"Intro A", "Main A"}) {
    CSecInfo s;
    s.name = name;
    style.pushSection(s);
  }
  tMasterInfo master;
  master.sectionMarker.pushBack(SectionMarker(0, "Intro A"));
  master.sectionMarker.pushBack(SectionMarker(2 * kBar, "Main A"));
  CalventoConfig config;
  styleEnvPrm env;
  parseSty parser(config, env);
  for (const std::vector<u64>& bars : {std::vector<u64>{}, std::vector<u64>{0, kBar, 2 * kBar}}) {
    master.barLine = bars;
    EXPECT_EQ(parser.importSEQ(master, style), failStep(parseSty::kImportNoLength));
    EXPECT_EQ(parser.getStyErrorText(), "no section length!");
  }
  master.barLine.push_back(3 * kBar);
  EXPECT_EQ(parser.importSEQ(master, style), kOk);
  EXPECT_EQ(parser.getStyErrorText(), "");
  EXPECT_EQ(style.getTimeE(1), 3 * kBar);
}

// The audition segments: "StyOriginated" tracks copy the source record, the
// others get the defaults of their chord table with the source chord of their
// conversion and key.
TEST(StySource, AuditionSegmentsFromTheFabricatedStyle) {
  CSection reference;
  reference.setNameList(std::vector<std::string>{"Main A"});
  CCtabData* source = ctabRecord(9, 9);
  source->setSourceChordType(30);
  reference.addCtabData(source);

  CSecInfo section;
  section.name = "Main A";
  section.keySigMode = CSecInfo::kKeySigMan;
  section.keySigMan = 21;  // A minor
  section.trkInfo.resize(16);
  auto assign = [&section](u8 trk, u8 part, u8 ctab, u8 conv) {
    section.trkInfo[trk].asgn.part = part;
    section.trkInfo[trk].asgn.prmMain.ctab = ctab;
    section.trkInfo[trk].asgn.prmMain.conv = conv;
  };
  assign(9, 9, parseSty::kCtabStyOriginated, 0);
  assign(1, 10, 1, 12);  // Bass(Intro) fixed to major
  assign(2, 11, 1, 0);   // Bass(Intro) follows the minor key
  assign(3, 12, 2, 9);   // Chord, min11 source
  assign(4, 13, 13, 0);  // no chord table: no record
  assign(5, 16, 2, 0);   // no part: no record
  CFabricateSec style;
  style.pushSection(section);

  CalventoConfig config;
  styleEnvPrm env;
  parseSty parser(config, env);
  std::vector<CSection*> out;
  ASSERT_EQ(parser.makeCasmWithSty({&reference}, style, out), kOk);
  ASSERT_EQ(out.size(), 1u);
  std::unique_ptr<CSection> made(out[0]);
  auto chordOf = [&made](u8 trk) {
    const CCtabData* record = made->getCtabData(trk);
    u8 type = 255;
    if (record != nullptr) record->getSourceChordType(type);
    return type;
  };
  EXPECT_EQ(made->getCtabDataList().size(), 4u);
  EXPECT_EQ(chordOf(9), 30);
  EXPECT_EQ(chordOf(1), 0);
  EXPECT_EQ(chordOf(2), 8);
  EXPECT_EQ(chordOf(3), 14);
  EXPECT_EQ(made->getCtabData(4), nullptr);

  // Without a reference segment of that name the copy fails.
  std::vector<CSection*> none;
  EXPECT_EQ(parser.makeCasmWithSty({}, style, none) & 0xF, 6u);
  EXPECT_TRUE(none.empty());
}

}  // namespace
