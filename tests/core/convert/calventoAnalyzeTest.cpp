// The analysis run on a song that carries its own section and part markers, and
// the section songs of its extraction as an independent reader sees them.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/parseSMF.h"
#include "core/convert/progress.h"
#include "core/model/nameTables.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/model/testTicks.h"

namespace {

using smfbytes::Track;

using testticks::kBar;

// Thirteen bars of 4/4 at division 480 with a marker plan and part names.
smfbytes::Bytes markerSong() {
  // The plan gives spans of 2, 4, 1, 4 and 2 bars, and the last marker stands at bar 13, where the
  // notes stop too. Text type 0x06 is a marker and 0x03 a track name; the tests expect results
  // from both.
  Track conductor;
  conductor.timeSignature(0, 4, 2).tempo(0, 500000).keySignature(0, 2, 0);
  const std::pair<u64, const char*> plan[] = {{0, "Intro A"},           {2 * kBar, "Main A"},
                                              {6 * kBar, "Fill In AA"}, {7 * kBar, "Main B"},
                                              {11 * kBar, "Ending A"},  {13 * kBar, "End"}};
  for (const auto& [tick, name] : plan) conductor.text(tick, 0x06, name);
  Track drums, bass, piano;
  drums.text(0, 0x03, "MainDrum");
  bass.text(0, 0x03, "Bass");
  piano.text(0, 0x03, "Chd1");
  for (u64 bar = 0; bar < 13; ++bar) {
    const u64 b = bar * kBar;
    // Note 49, a General MIDI crash cymbal, opens every bar;
    // PartsFromMarkersWithDefaultChordTables needs it to find the cymbal drum table on the drum
    // track.
    drums.note(b, b + 60, 49, 9);
    for (u64 beat = 0; beat < 4; ++beat) {
      const u64 t = b + beat * 480;
      drums.note(t, t + 60, beat % 2 == 0 ? 36 : 38, 9);
      drums.note(t, t + 60, 42, 9);
      drums.note(t + 240, t + 300, 42, 9);
      // Bass and piano share the root of each bar: D (38, 62) on even bars and G (43, 67) on odd
      // ones. Both major triads belong to the D major that the conductor's two sharps declare.
      bass.note(t, t + 400, bar % 2 == 0 ? 38 : 43, 1);
    }
    const u8 root = bar % 2 == 0 ? 62 : 67;
    for (u8 interval : {0, 4, 7}) piano.note(b, b + 1800, static_cast<u8>(root + interval), 0);
  }
  return smfbytes::build(1, 480, {conductor, drums, bass, piano});
}

int ticks = 0;
void countTick(int, int) {
  ++ticks;
}

class CalventoAnalyze : public ::testing::Test {
 protected:
  void SetUp() override {
    path = smfbytes::writeTemp("calventoAnalyze.mid", markerSong());
    ASSERT_EQ(engine.openSmf(std::wstring(path.begin(), path.end())), kOk) << engine.getStrErr();
  }
  // The callback is not tied to one engine, so it is taken off here; otherwise a later test in the
  // process would keep counting.
  void TearDown() override {
    setProgressCB(nullptr);
    std::remove(path.c_str());
  }

  std::string path;
  calvento engine;
};

TEST(CalventoAnalyzeNoSong, FreshEngineHasNoFile) {
  calvento engine;
  EXPECT_EQ(engine.analyzeSmf(0x600, true), failStep(calvento::kAnalyzeNoSong));
  EXPECT_EQ(engine.getStrErr(), "no file is specified!");
}

TEST(CalventoAnalyzeNoSong, ProcessingBytesOnlyWithinTheList) {
  calvento engine;
  // With two entries the valid indices are 0 and 1, so -1 and 2 are the nearest wrong ones. The
  // last two checks show that the refused 9 reached neither entry.
  engine.procInfo.resize(2);
  EXPECT_EQ(engine.updateProcInfo(1, 7), kOk);
  EXPECT_EQ(engine.procInfo[1].value, 7);
  for (int index : {-1, 2}) {
    EXPECT_EQ(engine.updateProcInfo(index, 9), failStep(calvento::kNoProcEntry)) << index;
    EXPECT_EQ(engine.getStrErr(), "set parameter failed!");
  }
  EXPECT_EQ(engine.procInfo[0].value, tProcInfoTrk{}.value);
  EXPECT_EQ(engine.procInfo[1].value, 7);
}

TEST_F(CalventoAnalyze, MarkerSectionsWithKeysAndTheDefaultVariationList) {
  ticks = 0;
  setProgressCB(countTick);
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk) << engine.getStrErr();
  EXPECT_EQ(ticks, 5);

  const CFabricateSec& style = engine.anadInfo.fabSec;
  for (const char* name : {"Intro A", "Main A", "Fill In AA", "Main B", "Ending A"}) {
    int index = -1;
    style.searchSection(name, index);
    ASSERT_GE(index, 0) << name;
    const CSecInfo& section = *style.getSection(index);
    EXPECT_EQ(section.keySigSmf, 2) << name;  // D major from the song's key signature
    EXPECT_EQ(section.trkInfo.size(), 16u) << name;
    EXPECT_FALSE(section.chords.empty()) << name;
  }
  EXPECT_EQ(engine.getLastTime(), 13 * kBar);
  // Intro A, Main A and B with Fill In AA, Ending A.
  const std::vector<tVariConvertPair> expected = {{9, 8}, {0, 0}, {4, 4}, {1, 1}, {13, 12}};
  // The pairs follow the song's order. The second number is the section's own: 8 for Intro A, 0
  // and 1 for the Mains, 4 for the fill, 12 for Ending A. Mains and fill map to themselves, while
  // the intro and the ending have a first number one higher.
  EXPECT_EQ(engine.variConvInfo.pairs, expected);
}

TEST_F(CalventoAnalyze, ReanalysisStartsFromAFreshStyle) {
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk);
  // Two marks are left on the first result: a section name the song's markers do not hold and an
  // emptied variation list. The second run, with other arguments, must wipe out the first and fill
  // the second again.
  engine.anadInfo.fabSec.setName(0, "Main D");
  engine.variConvInfo.pairs.clear();
  ASSERT_EQ(engine.analyzeSmf(0x210, false), kOk) << engine.getStrErr();
  int index = -1;
  engine.anadInfo.fabSec.searchSection("Main D", index);
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(engine.variConvInfo.pairs.empty());
}

std::string python() {
  return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// The export's evaluation: no chords, no keys; every section song reads back.
TEST_F(CalventoAnalyze, ExportExtractionGivesReadableSectionSongs) {
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk);
  // The chords and keys are cleared on the test's own style object, before the mixer is built from
  // it. Chords still empty and keys still 23 after the call show that the extraction with
  // forExport set writes no evaluation back.
  CFabricateSec style = engine.anadInfo.fabSec;
  for (CSecInfo& s : style.sections) {
    s.chords.clear();
    s.keySigEst = 23;
  }
  mixerMngr mixer(engine.mixerMngr, style);
  extractSectionPassingPrm pass;
  pass.forExport = true;
  pass.resetForBuild();
  _tTempoConvPrm tempo;
  std::vector<CSmf> songs(20);
  ASSERT_EQ(engine.smfParser.extractAndEvaAtri(true, engine.smfOrg, 1, engine.infoSmf, 0x42, songs,
                                               mixer, style, pass, tempo),
            kOk);
  for (const CSecInfo& s : style.sections) {
    EXPECT_TRUE(s.chords.empty()) << s.name;
    EXPECT_EQ(s.keySigEst, 23) << s.name;
  }

  int written = 0;
  for (const CSmf& song : songs) {
    if (song.getTrkList().empty()) continue;
    std::vector<u8> image;
    ASSERT_EQ(song.store(image), kOk);
    const std::string file = smfbytes::writeTemp("calventoAnalyzeSection.mid", image);
    // The dump's output is dropped, as only the exit status counts. A shell that cannot find the
    // interpreter exits with 127, so a machine without python3 fails this test instead of skipping
    // it.
    const std::string command =
        python() + " " + SF_TEST_TOOLS_DIR + "/smf_mido.py dump '" + file + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "section song " << written;
    std::remove(file.c_str());
    ++written;
  }
  // Without this count the test would pass if every slot were empty.
  EXPECT_EQ(written, 5);
}

// The parts come from the track names; in the small fill set a fill keeps only
// rhythm parts. Only the track with cymbals gets the cymbal drum table.
TEST_F(CalventoAnalyze, PartsFromMarkersWithDefaultChordTables) {
  engine.styleEnv.FillAcmp = 1;
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk) << engine.getStrErr();
  const CFabricateSec& style = engine.anadInfo.fabSec;
  int mainA = -1;
  style.searchSection("Main A", mainA);
  ASSERT_GE(mainA, 0);
  // MainDrum on channel 9 becomes part 9, Bass on channel 1 part 10 and Chd1 on channel 0 part 11.
  EXPECT_EQ(style.getStylePart(mainA, 9), 9);
  EXPECT_EQ(style.getStylePart(mainA, 1), 10);
  EXPECT_EQ(style.getStylePart(mainA, 0), 11);
  const auto cymbalTable = valueForName(ctabMainName, "Drum with cymbal");
  ASSERT_TRUE(cymbalTable.has_value());
  EXPECT_EQ(style.getAsgn(mainA, 9)->prmMain.ctab, *cymbalTable);
  EXPECT_NE(style.getAsgn(mainA, 1)->prmMain.ctab, *cymbalTable);
  EXPECT_EQ(style.getAsgn(mainA, 1)->prmMain.LoLim, 28);

  int fill = -1;
  style.searchSection("Fill In AA", fill);
  ASSERT_GE(fill, 0);
  // Bass and piano play in the fill's bar too, so this checks that their channels do not carry
  // parts 10 and 11 there as they do in Main A.
  for (u8 ch = 0; ch < 16; ++ch) {
    const u8 part = style.getStylePart(fill, ch);
    EXPECT_TRUE(part == 8 || part == 9 || part == kPartNone) << "channel " << int{ch};
  }
}

TEST_F(CalventoAnalyze, VariationListSurvivesTheProject) {
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk);
  // A list that differs from the default, with the two Mains crossed, so a rebuilt default cannot
  // pass for the stored one. The other engine has opened no song and can take the pairs only from
  // the text.
  engine.variConvInfo.pairs = {{9, 8}, {0, 1}, {1, 0}};
  std::vector<std::string> lines;
  ASSERT_EQ(engine.convToXml(false, lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  calvento other;
  ASSERT_EQ(other.parseXml(nodes, false), kOk);
  EXPECT_EQ(other.variConvInfo.pairs, engine.variConvInfo.pairs);
}

// One section extracted again and appended to a song of the same tracks.
TEST_F(CalventoAnalyze, SingleSectionIsAppended) {
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk);
  int mainB = -1;
  engine.anadInfo.fabSec.searchSection("Main B", mainB);
  ASSERT_GE(mainB, 0);
  CFabricateSec one;
  one.pushSection(*engine.anadInfo.fabSec.getSection(mainB));
  mixerMngr mixer(engine.mixerMngr, one);
  extractSectionPassingPrm pass;
  pass.resetForBuild();
  _tTempoConvPrm tempo;
  CSmf out;
  CHead head = engine.smfOrg.getHead();
  ASSERT_EQ(out.setHead(head), kOk);
  for (size_t t = 0; t < engine.smfOrg.getTrkList().size(); ++t) out.addTrk(new CTrk);
  ASSERT_EQ(engine.smfParser.extractAndEvaAtriForSection(true, engine.smfOrg, 1, engine.infoSmf,
                                                         0x22, out, mixer, one, pass, tempo),
            kOk);
  // The bass plays a note on every beat of the four bars.
  size_t bassNotes = 0;
  // Track 1 goes with channel 1, not with the file's track order, where the drums come second.
  // Four bars of four beats give 16 bass notes; the drums would give 13 a bar, or 52.
  for (const CEvnt* e : out.getTrk(1)->getEvntList()) {
    u8 status = 0, note = 0, velocity = 0, p2 = 0, p3 = 0;
    e->getStatus(status);
    e->getPost(note, velocity, p2, p3);
    if (status == 0x90 && velocity > 0) ++bassNotes;
  }
  EXPECT_EQ(bassNotes, 16u);
  EXPECT_FALSE(one.getSection(0)->chords.empty());
}

TEST_F(CalventoAnalyze, FormatZeroIsRefusedForEvaluation) {
  ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk);
  CFabricateSec style = engine.anadInfo.fabSec;
  mixerMngr mixer(engine.mixerMngr, style);
  extractSectionPassingPrm pass;
  _tTempoConvPrm tempo;
  CSmf out;
  // The song and section 0 are valid, so the format argument of 0 alone causes the refusal. The
  // second call has an accepted format and fails on section 99 in a style of five.
  EXPECT_EQ(engine.smfParser.extractAndEvaAtri1(true, engine.smfOrg, 0, engine.infoSmf, 0x02, mixer,
                                                0, style, out, pass, tempo),
            failStep(parseSMF::kFormat0));
  EXPECT_EQ(engine.smfParser.getErrorText(), "ilegal : format 0!");
  EXPECT_EQ(engine.smfParser.extractAndEvaAtri1(true, engine.smfOrg, 1, engine.infoSmf, 0x02, mixer,
                                                99, style, out, pass, tempo),
            failStep(parseSMF::kNoSection));
}

// A strummed part struck again on every beat without note-offs used to leave its
// chord sounding into every later section, which then detected the wrong chords.
// Each re-strike must read as the same song with a note-off before it.
smfbytes::Bytes strumSong(bool closeEachStroke) {
  Track conductor;
  conductor.timeSignature(0, 4, 2).tempo(0, 500000);
  const std::pair<u64, const char*> plan[] = {
      {0, "Main A"}, {4 * kBar, "Main B"}, {8 * kBar, "Main C"}, {12 * kBar, "End"}};
  for (const auto& [tick, name] : plan) conductor.text(tick, 0x06, name);
  Track drums, guitar;
  const std::vector<u8> chords[] = {{60, 64, 67}, {65, 69, 72}, {67, 71, 74}};
  for (u64 bar = 0; bar < 12; ++bar) {
    const u64 b = bar * kBar;
    for (u64 beat = 0; beat < 4; ++beat) drums.note(b + beat * 480, b + beat * 480 + 60, 36, 9);
    const std::vector<u8>& chord = chords[bar / 4];
    for (u64 beat = 0; beat < 4; ++beat) {
      const u64 t = b + beat * 480;
      for (u8 note : chord) {
        // The first beat of a section has nothing to close, so no note-off is written there.
        // Elsewhere it is added before the note-on of the same tick; the other way round it would
        // end the new stroke.
        if (closeEachStroke && (bar % 4 != 0 || beat != 0)) guitar.add(t, {0x82, note, 0});
        guitar.add(t, {0x92, note, 90});
      }
    }
    // Both variants release the chord 10 ticks before the section ends. In the open variant that
    // single note-off follows 16 strikes of each note, and whatever it left sounding would reach
    // the next section.
    if (bar % 4 == 3) {
      for (u8 note : chord) guitar.add(b + kBar - 10, {0x82, note, 0});
    }
  }
  return smfbytes::build(1, 480, {conductor, drums, guitar});
}

TEST(CalventoAnalyzeStrums, RestruckNotesGiveTheChordsOfClosedOnes) {
  // Entry 0 holds the song without note-offs between strokes and entry 1 the closed one. Each
  // string spells a section's chords as time:root/type, so a mismatch can be read from the
  // failure.
  std::vector<std::string> described[2];
  for (bool closed : {false, true}) {
    const std::string path = smfbytes::writeTemp("calventoStrum.mid", strumSong(closed));
    calvento engine;
    ASSERT_EQ(engine.openSmf(std::wstring(path.begin(), path.end())), kOk) << engine.getStrErr();
    ASSERT_EQ(engine.analyzeSmf(0x600, true), kOk) << engine.getStrErr();
    std::remove(path.c_str());
    for (const char* name : {"Main A", "Main B", "Main C"}) {
      int index = -1;
      engine.anadInfo.fabSec.searchSection(name, index);
      ASSERT_GE(index, 0) << name;
      std::string chords = name;
      for (const tChord& c : engine.anadInfo.fabSec.getSection(index)->chords) {
        chords += " " + std::to_string(c.time) + ":" + std::to_string(c.root) + "/" +
                  std::to_string(c.type);
      }
      described[closed].push_back(chords);
    }
  }
  EXPECT_EQ(described[0], described[1]);
}

}  // namespace
