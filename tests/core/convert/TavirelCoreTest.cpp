/*
 * Drives TavirelCore the way the application does: open a song or style, analyse it, build or
 * export the style, save the project and open it again. The input files are small songs that
 * songWithMarkers writes to temporary files. Calls return a Result, and the matching text is read
 * from getStrErr afterwards. Tests that watch progress share one global callback and the steps
 * vector, so they clear steps before the part they check and take the callback out when done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/progress.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/model/testTicks.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/fixtures.h"

namespace {

using smfbytes::Track;

using testticks::kBar;

using fixtures::widen;

// A four-bar song with the given section markers.
std::wstring songWithMarkers(const std::string& file,
                             const std::vector<std::pair<u64, std::string>>& markers) {
  Track trk;
  trk.timeSignature(0, 4, 2);
  // 0x06 is the marker meta event of a standard MIDI file; the section names travel in its text.
  for (const auto& [tick, text] : markers) trk.text(tick, 0x06, text);
  // Sixteen beats of 480 ticks make four bars of 4/4. Each beat has a drum note on channel 9 and a
  // pitched note on channel 1 that cycles through 40 to 44.
  for (u64 beat = 0; beat < 16; ++beat) {
    trk.note(beat * 480, beat * 480 + 100, 36, 9);
    trk.note(beat * 480, beat * 480 + 400, static_cast<u8>(40 + beat % 5), 1);
  }
  // The last note ends at tick 7600, so the end has to be set explicitly for the fourth bar to be
  // complete.
  trk.endTick = 4 * kBar;
  return widen(smfbytes::writeTemp(file, smfbytes::build(0, 480, {trk})));
}

using xmltext::nodesOf;

TEST(TavirelCore, ValidSectionSearchGoesBySectionNumber) {
  TavirelCore core;
  // With nothing opened there is no section to find, and the answer is -1.
  EXPECT_EQ(core.findValidSectionByMaxSectionOrder(), -1);
  ASSERT_EQ(core.openSty(songWithMarkers("endingOnly.sty", {{0, "Ending A"}})), kOk)
      << core.getStrErr();
  EXPECT_EQ(core.findValidSectionByMaxSectionOrder(), 12);
  ASSERT_EQ(
      core.openSty(songWithMarkers("endingAndMain.sty",
                                   {{0, "Ending A"}, {kBar, "Fill In AA"}, {2 * kBar, "Main A"}})),
      kOk);
  // Main A is number 0 and comes last in this song, yet it is chosen over Ending A, number 12,
  // which comes first. Position in the file does not decide.
  EXPECT_EQ(core.findValidSectionByMaxSectionOrder(), 0);
}

// The processing list is the engine's: the facade hands the write and its refusal through
// and leaves the style image as it was.
TEST(TavirelCore, ProcessingBytesGoToTheEngine) {
  TavirelCore core;
  ASSERT_EQ(core.openSmf(songWithMarkers("processing.mid", {})), kOk);
  std::vector<uint8_t> image;
  // The result is ignored because only the flag matters here: a build lowers shouldMakeStyleData
  // even when it fails, as the end of the real song test shows.
  core.makeStyImage(false, image);
  ASSERT_FALSE(core.shouldMakeStyleData());
  const int size = static_cast<int>(core.getProcInfo().size());
  // These are the two indexes just outside the list, whose valid range is 0 to size - 1. They stay
  // invalid for an empty list too, where they are -1 and 0.
  for (int index : {-1, size}) {
    EXPECT_EQ(core.updateProcInfo(index, 9), failStep(calvento::kNoProcEntry)) << index;
    EXPECT_EQ(core.getStrErr(), "set parameter failed!");
  }
  // A refused write must not mark the style as stale, since nothing that goes into the image has
  // changed.
  EXPECT_FALSE(core.shouldMakeStyleData());
}

TEST(TavirelCore, ChordTableNamesFollowTheFormat) {
  TavirelCore core;
  std::vector<std::string> names;
  core.getCtabMainList(names);
  EXPECT_EQ(names.size(), 13u);
  EXPECT_EQ(names[3], "Phrase chordal");

  // Loads a project fragment that holds nothing but the format version, which is enough to switch
  // the list of names.
  ASSERT_EQ(core.parseXmlForUndo(nodesOf("<TavirelProject>\n  <StyleEnvPrm>\n"
                                         "    <QlfVersion>QLF1.0</QlfVersion>\n"
                                         "  </StyleEnvPrm>\n</TavirelProject>\n")),
            kOk);
  // The same vector is passed again and must come back with exactly these ten names, so the call
  // replaces the old contents and does not append to them.
  core.getCtabMainList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Bass", "Bass(Intro)", "Chord", "Phrase chordal",
                                             "Phrase melodic", "Chromatic", "Maj-min(Intro)",
                                             "Drum no cymbal", "SFX", "-"}));

  // These conversions are static and do not depend on the core's format: Guitar Stroke is not in
  // the QLF1.0 list above but still converts to 11. Matching is case sensitive, and a name that is
  // not found, the empty one included, gives 13.
  EXPECT_EQ(TavirelCore::convItemToIndexCtabMain("Guitar Stroke"), 11);
  EXPECT_EQ(TavirelCore::convItemToIndexCtabMain("guitar stroke"), 13);
  EXPECT_EQ(TavirelCore::convItemToIndexCtabMain(""), 13);
  EXPECT_EQ(TavirelCore::convIndexToItemCtabMain(14), "StyOriginated");
  EXPECT_EQ(TavirelCore::convIndexToItemCtabMain(15), "");
}

TEST(TavirelCore, TemposOutsideThePlayableRangeAreNotTaken) {
  TavirelCore core;
  // The accepted range is 5 to 500, both ends included. A refused tempo leaves the old value of
  // 120 in place, but the fixed-tempo flag passed with it is still taken.
  core.setEditedTempo(4, true);
  EXPECT_EQ(core.getEditedTempo(), 120);
  EXPECT_TRUE(core.isFixTempo());
  core.setEditedTempo(500, false);
  EXPECT_EQ(core.getEditedTempo(), 500);
  core.setTempoMainA(501);
  EXPECT_EQ(core.getTempoMainA(), 120);
  core.setTempoMainA(5);
  EXPECT_EQ(core.getTempoMainA(), 5);
}

// The callback receives only the step and the total, with no pointer to a test's own data, so the
// record has to live at namespace level.
std::vector<std::pair<int, int>> steps;
void recordStep(int step, int total) {
  steps.emplace_back(step, total);
}

struct StyleSetting {
  const char* name;
  std::function<Result(TavirelCore&)> set;
  const char* text;  // empty when the setting is taken
};

class TavirelCoreStyleSetting : public ::testing::TestWithParam<StyleSetting> {};

// Settings an export cannot write used to be taken silently, and a failure's
// text stayed after later calls succeeded.
TEST_P(TavirelCoreStyleSetting, IsRefusedWhereSetWithATextThatTheNextSuccessClears) {
  TavirelCore core;
  ASSERT_EQ(core.openSmf(songWithMarkers("settings.mid", {{0, "Main A"}})), kOk);
  ASSERT_EQ(core.analyzeSmf(0, true), kOk);
  // The meter and environment are noted before the setting is tried, so that a refusal can be
  // shown to have changed neither.
  const tTS meter = core.getStyleTS();
  const styleEnvPrm env = core.getStyleEnv();
  const Result r = GetParam().set(core);
  EXPECT_EQ(core.getStrErr(), GetParam().text);
  if (*GetParam().text != '\0') {
    EXPECT_TRUE(failed(r));
    EXPECT_EQ(core.getStyleTS().numerator, meter.numerator);
    EXPECT_EQ(core.getStyleTS().denominator, meter.denominator);
    EXPECT_EQ(core.getStyleEnv(), env);
  }
  // A valid meter follows directly, and its success must wipe the text left by a refusal.
  EXPECT_EQ(core.setStyleTS(tTS{0, 3, 4}), kOk);
  EXPECT_EQ(core.getStrErr(), "");
  // Trying the setting again must give the same result as before. For a refused one it also brings
  // the error text back, so the setStyleEnv call after it has something to clear.
  EXPECT_EQ(GetParam().set(core), r);
  EXPECT_EQ(core.setStyleEnv(env), kOk);
  EXPECT_EQ(core.getStrErr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TavirelCoreStyleSetting,
    ::testing::Values(StyleSetting{"meter7_8",
                                   [](TavirelCore& c) {
                                     return c.setStyleTS(tTS{0, 7, 8});
                                   },
                                   ""},
                      StyleSetting{"meter255_255",
                                   [](TavirelCore& c) {
                                     return c.setStyleTS(tTS{0, 255, 255});
                                   },
                                   "invalid style time signature! ( 255/255 )"},
                      StyleSetting{"meter0_4",
                                   [](TavirelCore& c) {
                                     return c.setStyleTS(tTS{0, 0, 4});
                                   },
                                   "invalid style time signature! ( 0/4 )"},
                      StyleSetting{"meter33_4",
                                   [](TavirelCore& c) {
                                     // The denominator is valid here, so the refusal is due to the
                                     // numerator 33.
                                     return c.setStyleTS(tTS{0, 33, 4});
                                   },
                                   "invalid style time signature! ( 33/4 )"},
                      StyleSetting{"meter4_3",
                                   [](TavirelCore& c) {
                                     // A MIDI file stores the denominator as a power of two, and 3
                                     // is not one.
                                     return c.setStyleTS(tTS{0, 4, 3});
                                   },
                                   "invalid style time signature! ( 4/3 )"},
                      StyleSetting{"envTwoVariations",
                                   [](TavirelCore& c) {
                                     return c.setStyleEnv(styleEnvPrm{1, 0, 0, 0});
                                   },
                                   ""},
                      StyleSetting{"env7_9_9_9",
                                   [](TavirelCore& c) {
                                     return c.setStyleEnv(styleEnvPrm{7, 9, 9, 9});
                                   },
                                   "invalid style settings! ( 7 9 9 9 )"},
                      StyleSetting{"envIndivTs2",
                                   [](TavirelCore& c) {
                                     return c.setStyleEnv(styleEnvPrm{1, 1, 0, 2});
                                   },
                                   "invalid style settings! ( 1 1 0 2 )"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TavirelCore, OpensRestartTheProgressCount) {
  TavirelCore core;
  setProgressCB(recordStep);
  // The count is moved on by two steps before the song is opened, so the first recorded step can
  // be 0 only if openSmf restarts it.
  initProgress();
  updateProgress();
  updateProgress();
  steps.clear();
  ASSERT_EQ(core.openSmf(songWithMarkers("progress.mid", {})), kOk);
  // An import continues the count of the open before it.
  const size_t afterOpen = steps.size();
  ASSERT_EQ(core.importSEQ(songWithMarkers("progressSeq.mid", {})), kOk) << core.getStrErr();
  setProgressCB(nullptr);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), std::make_pair(0, 45));
  ASSERT_GT(steps.size(), afterOpen);
  // Steps count from 0, so the next number equals how many were reported: had the open reported
  // steps 0 to 6, the import would have to begin with 7.
  EXPECT_EQ(steps[afterOpen].first, static_cast<int>(afterOpen));
}

TEST(TavirelCore, AnalysisContinuesTheCountAndReanalysisRestartsIt) {
  TavirelCore core;
  // Analysing before a file is opened is refused with this code, and the style data still counts
  // as not made.
  EXPECT_EQ(core.analyzeSmf(0, true), 0x80000001u);
  EXPECT_EQ(core.getStrErr(), "no file is specified!");
  EXPECT_TRUE(core.shouldMakeStyleData());

  setProgressCB(recordStep);
  steps.clear();
  ASSERT_EQ(
      core.openSmf(songWithMarkers("analysed.mid", {{0, "Main A"}, {3 * kBar, "Fill In AA"}})),
      kOk);
  const size_t afterOpen = steps.size();
  ASSERT_EQ(core.analyzeSmf(0x600, true), kOk) << core.getStrErr();
  ASSERT_GT(steps.size(), afterOpen);
  EXPECT_EQ(steps[afterOpen].first, static_cast<int>(afterOpen));
  EXPECT_EQ(core.findValidSectionByMaxSectionOrder(), 0);
  EXPECT_TRUE(core.enableVariConvInfo());

  // With the record emptied, the first entry belongs to the reanalysis. No open comes before it,
  // so it has to restart the count itself.
  steps.clear();
  ASSERT_EQ(core.reanalyzeSmfFromReanalyzeSetting(), kOk) << core.getStrErr();
  setProgressCB(nullptr);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front().first, 0);
}

// The application's whole road on a real song: open, analyse, export with the
// progress display, then the exported style opened again as a source.
TEST(TavirelCore, RealSongConvertsAndItsStyleOpensAsASource) {
  const std::string song = "/usr/share/planetblupi/music/music003.mid";
  // The song comes from a system package, so the test is skipped where that is not installed.
  if (!std::filesystem::exists(song)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  TavirelCore core;
  steps.clear();
  setProgressCB(recordStep);
  ASSERT_EQ(core.openSmf(widen(song)), kOk) << core.getStrErr();
  ASSERT_EQ(core.analyzeSmf(0, true), kOk) << core.getStrErr();
  const std::string style = std::string(::testing::TempDir()) + "realSong.sty";
  ASSERT_EQ(core.exportSTY(widen(style)), kOk) << core.getStrErr();
  setProgressCB(nullptr);
  // Opening, analysis and export share one count from 0 to 45, which makes 46 calls. A step added
  // or dropped in any of the three breaks this, and the total of 45 has to be changed with it.
  ASSERT_EQ(steps.size(), 46u);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i], std::make_pair(static_cast<int>(i), 45)) << i;
  }

  // Taken now because opening the exported style replaces the sections, and both counts are
  // compared with this one.
  const int sections = core.getAnadInfo().fabSec.getSectionSize();
  std::vector<u8> image;
  ASSERT_EQ(core.makeStyImage(true, image), kOk) << core.getStrErr();
  EXPECT_FALSE(core.shouldMakeStyleData());
  CSmfStyle written;
  ASSERT_EQ(written.load(image), kOk);
  EXPECT_EQ(static_cast<int>(written.getSectionList().size()), sections);

  ASSERT_EQ(core.openSty(widen(style)), kOk) << core.getStrErr();
  EXPECT_EQ(core.getAnadInfo().fabSec.getSectionSize(), sections);
  // Counts the tracks whose main chord table is 14, the one named StyOriginated; each comparison
  // adds 0 or 1.
  int kept = 0;
  for (const CSecInfo& section : core.getAnadInfo().fabSec.sections)
    for (const CTrkInfo& track : section.trkInfo) kept += track.asgn.prmMain.ctab == 14;
  EXPECT_GT(kept, 0) << "tracks keep the source's chord tables";

  // A failed analysis leaves the style data stale.
  core.clear();
  // The build fails on the cleared core but still leaves the flag false, so the true seen at the
  // end can only come from the failed analysis.
  EXPECT_NE(core.makeStyImage(false, image), kOk);
  EXPECT_FALSE(core.shouldMakeStyleData());
  EXPECT_NE(core.analyzeSmf(0, true), kOk);
  EXPECT_TRUE(core.shouldMakeStyleData());
}

TEST(TavirelCore, ProjectSavesAndReopens) {
  TavirelCore core;
  ASSERT_EQ(core.openSty(songWithMarkers("project.sty", {{0, "Intro A"}, {kBar, "Main A"}})), kOk);
  core.setTempoMainA(90);
  // A project without a variation list reopens with the default one.
  EXPECT_FALSE(core.enableVariConvInfo());
  // The returned value is not used. The call stands before the save because the XML of both cores
  // is compared at the end, and the reopened one has the default list.
  core.getVariConvInfo();
  const std::wstring path = widen(std::string(::testing::TempDir()) + "facade.tvpl");
  ASSERT_EQ(core.saveXmlZlibProject(path), kOk);

  TavirelCore reopened;
  ASSERT_EQ(reopened.openXmlZlibProject(path), kOk) << reopened.getStrErr();
  // A project that has just been opened has no built style yet, so the next use has to make one.
  EXPECT_TRUE(reopened.shouldMakeStyleData());
  EXPECT_EQ(reopened.getTempoMainA(), 90);
  EXPECT_EQ(reopened.findValidSectionByMaxSectionOrder(), 0);
  XmlNodes a, b;
  ASSERT_EQ(core.createCurrentXmlNodes(a), kOk);
  ASSERT_EQ(reopened.createCurrentXmlNodes(b), kOk);
  // Compared inside EXPECT_TRUE, so a mismatch does not print both documents in full.
  EXPECT_TRUE(a.sourceText == b.sourceText);
}

// A project of the small format reopens in the mode that builds it, through the
// manager that reads the environment before the project.
TEST(TavirelCore, ProjectReopensInItsModelMode) {
  TavirelCore core;
  ASSERT_EQ(core.openSty(songWithMarkers("modeProject.sty", {{0, "Main A"}})), kOk);
  TRAModelMode tra;
  TRBModelMode trb;
  modelModeMngr modes(&core, {&tra, &trb});
  // The mode number is the position in the list given to the manager, so 0 selects tra.
  ASSERT_EQ(modes.changeModelMode(0), kOk);
  EXPECT_EQ(core.getStyleEnv().QlfVersion, 0);
  const std::wstring path = widen(std::string(::testing::TempDir()) + "mode.tvpl");
  ASSERT_EQ(core.saveXmlZlibProject(path), kOk);

  TavirelCore reopened;
  modelModeMngr reopenedModes(&reopened, {&tra, &trb});
  // Starts at -1, so a 0 afterwards shows that the call filled it in.
  int mode = -1;
  ASSERT_EQ(reopenedModes.openXmlZlibProject(path, mode), kOk) << reopened.getStrErr();
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(reopenedModes.isTra());
  EXPECT_EQ(reopened.getStyleEnv().FillAcmp, 1);
  EXPECT_EQ(reopened.findValidSectionByMaxSectionOrder(), 0);
}

// The transfer thread reads through the facade while the UI thread opens songs.
TEST(TavirelCore, CallsFromTwoThreadsAreSerialised) {
  TavirelCore core;
  // The file is written before the reader starts, so the two threads share only the core and the
  // done flag.
  const std::wstring song = songWithMarkers("threads.mid", {{0, "Main A"}});
  std::atomic<bool> done{false};
  std::thread reader([&] {
    // The results are ignored because the reader may run before, between or after the opens, and
    // the state it meets differs from pass to pass.
    while (!done.load()) {
      XmlNodes nodes;
      core.createCurrentXmlNodes(nodes);
      core.getStrErr();
      core.findValidSectionByMaxSectionOrder();
    }
  });
  // EXPECT and not ASSERT: returning early would skip the join, and destroying a thread that is
  // still joinable ends the program.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(core.openSmf(song), kOk);
  // Has to come before the join, which would otherwise wait forever for the reader's loop.
  done = true;
  reader.join();
}

}  // namespace
