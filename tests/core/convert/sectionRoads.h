#pragma once

// The edits that extract a real song's sections again, for the cases that hold something the
// user set against each of them: one analysis per song and test process, and every case
// starting from the undo snapshot taken right after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/calvento.h"
#include "core/project/XmlNodes.h"
#include "tests/core/analysis/realSong.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/sectionNumbers.h"

namespace sectionroads {

inline constexpr tTS kThreeFour{0, 3, 4};
inline constexpr styleEnvPrm kTwoMains{
    .QlfVersion = 0, .VariCount = 0, .FillAcmp = 1, .indivTS = 1};
inline constexpr styleEnvPrm kFourMains{
    .QlfVersion = 1, .VariCount = 1, .FillAcmp = 0, .indivTS = 0};

// The analysis is the costly part under the sanitizers.
struct AnalysedSong {
  calvento engine;
  XmlNodes afterAnalysis;
  std::string problem;
};

inline AnalysedSong& analysed(const std::string& stem) {
  static std::map<std::string, std::unique_ptr<AnalysedSong>> songs;
  std::unique_ptr<AnalysedSong>& song = songs[stem];
  if (song) return *song;
  song = std::make_unique<AnalysedSong>();
  const std::filesystem::path path =
      std::filesystem::path(analysistest::kRealSongFolder) / (stem + ".mid");
  if (!std::filesystem::exists(path)) {
    song->problem = path.string() + " is missing (package planetblupi-music-midi)";
  } else if (song->engine.openSmf(path.wstring()) != kOk ||
             song->engine.analyzeSmf(0, true) != kOk ||
             song->engine.createCurrentXmlNodes(song->afterAnalysis) != kOk) {
    song->problem = stem + " did not analyse: " + song->engine.getStrErr();
  }
  return *song;
}

// The cases on one analysed song each: the song missing skips them, and every case starts
// from the state right after the analysis, whatever the case before left.
template <typename Param>
class RestoredSongTest : public testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    song_ = &analysed(songOf(this->GetParam()));
    if (!song_->problem.empty()) GTEST_SKIP() << song_->problem;
    restore();
  }
  // The snapshot brings the style environment back too.
  void restore() { ASSERT_EQ(engine().parseXml(song_->afterAnalysis, true), kOk); }
  calvento& engine() { return song_->engine; }

 private:
  static const std::string& songOf(const std::string& stem) { return stem; }
  template <typename Case>
  static const std::string& songOf(const Case& c) {
    return c.song;
  }

  AnalysedSong* song_ = nullptr;
};

inline const CSecInfo* mainA(const calvento& engine) {
  return engine.anadInfo.fabSec.getSectionByNo(kMainA);
}

inline u64 barOf(const calvento& engine, const CSecInfo& section) {
  return u64{engine.infoSmf.master.division} * 4 / section.tsD * section.tsN;
}

// Main A gets a meter of its own and its area is refitted, as the beat editor's section mode
// does.
inline void meterForMainA(calvento& engine, const tTS& ts) {
  SectionBeatAccessor(engine.anadInfo.fabSec, engine.mixerMngr.initialSetup)
      .setSectionBeat(ts, kMainA);
  unsigned long start = 0, end = 0;
  ASSERT_TRUE(engine.getSecArea(kMainA, start, end));
  int s = static_cast<int>(start), e = static_cast<int>(end);
  ASSERT_EQ(engine.updateSectionLengthBasedOnBeat(engine.anadInfo.fabSec, kMainA, s, e), kOk);
  ASSERT_EQ(engine.updateSectionByIdx(kMainA, static_cast<unsigned long>(s),
                                      static_cast<unsigned long>(e)),
            kOk);
}

// Main A's start and end moved on by the given numbers of its bars.
inline void shiftMainA(calvento& engine, int startBars, int endBars) {
  const CSecInfo* section = mainA(engine);
  ASSERT_NE(section, nullptr);
  const auto bar = static_cast<long>(barOf(engine, *section));
  const long start = static_cast<long>(section->timeS) + startBars * bar;
  const long end = static_cast<long>(section->timeE) + endBars * bar;
  ASSERT_GE(start, 0);
  ASSERT_LT(start, end);
  ASSERT_LE(static_cast<u64>(end), engine.infoSmf.master.songLength);
  ASSERT_EQ(engine.updateSectionByIdx(kMainA, static_cast<unsigned long>(start),
                                      static_cast<unsigned long>(end)),
            kOk);
}

inline void reopenAs(calvento& engine, const projectforms::ProjectForm& form) {
  const std::string path = smfbytes::processTempFolder() + "sectionRoads." + form.extension;
  ASSERT_EQ((engine.*form.save)(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ((engine.*form.open)(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
}

// The bytes of the style the engine exports now.
inline std::string exported(calvento& engine, const std::string& name) {
  const std::filesystem::path path = smfbytes::processTempFolder() + name + ".sty";
  EXPECT_EQ(engine.exportSTY(path.wstring()), kOk) << engine.getStrErr();
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Road {
  const char* name;
  std::function<void(calvento&)> edit;
  // False for the older binary project, which holds no mixer.
  bool keepsMixer = true;
  // The road changes the style's format, which carries a volume by its ratio to the song's.
  bool changesFormat = false;
};

// The meter edits in both modes, the moves and resizes, the switch to two Mains, undo and redo,
// and a save and reopen in every form.
inline const std::vector<Road>& reextractingRoads() {
  static const std::vector<Road> list = {
      {.name = "MeterForAllUnchanged",
       .edit =
           [](calvento& e) {
             const tTS ts = e.mixerMngr.initialSetup.ts;
             ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(ts), kOk);
           }},
      {.name = "MeterForAllChanged",
       .edit = [](calvento& e) { ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(kThreeFour), kOk); }},
      {.name = "MeterForOneSection", .edit = [](calvento& e) { meterForMainA(e, kThreeFour); }},
      {.name = "OwnRangeAgain", .edit = [](calvento& e) { shiftMainA(e, 0, 0); }},
      {.name = "MovedOneBarOn", .edit = [](calvento& e) { shiftMainA(e, 1, 1); }},
      {.name = "EndDraggedOneBarOn", .edit = [](calvento& e) { shiftMainA(e, 0, 1); }},
      {.name = "StartDraggedOneBarOn", .edit = [](calvento& e) { shiftMainA(e, 1, 0); }},
      // Four to two Mains with a meter of its own refits every section to the style's meter.
      {.name = "FourToTwoMains",
       .edit =
           [](calvento& e) {
             meterForMainA(e, kThreeFour);
             ASSERT_EQ(e.setStyleEnv(kTwoMains), kOk);
           },
       .changesFormat = true},
      {.name = "FourToTwoMainsAndBack",
       .edit =
           [](calvento& e) {
             meterForMainA(e, kThreeFour);
             ASSERT_EQ(e.setStyleEnv(kTwoMains), kOk);
             ASSERT_EQ(e.setStyleEnv(kFourMains), kOk);
           },
       .changesFormat = true},
      // What an undo step stores: the state after the edit, read back over the one before.
      {.name = "UndoAndRedoOfAMeterEdit",
       .edit =
           [](calvento& e) {
             XmlNodes before, after;
             ASSERT_EQ(e.createCurrentXmlNodes(before), kOk);
             ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(kThreeFour), kOk);
             ASSERT_EQ(e.createCurrentXmlNodes(after), kOk);
             ASSERT_EQ(e.parseXml(before, true), kOk);
             ASSERT_EQ(e.parseXml(after, true), kOk);
           }},
      {.name = "MeterEditSavedAsTvplAndReopened",
       .edit =
           [](calvento& e) {
             ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(kThreeFour), kOk);
             reopenAs(e, projectforms::kProjectForms[0]);
           }},
      {.name = "MeterEditSavedAsXmlAndReopened",
       .edit =
           [](calvento& e) {
             ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(kThreeFour), kOk);
             reopenAs(e, projectforms::kProjectForms[1]);
           }},
      {.name = "MeterEditSavedAsTvpAndReopened",
       .edit =
           [](calvento& e) {
             ASSERT_EQ(e.recalcSectionRangeAsSetStyleTS(kThreeFour), kOk);
             reopenAs(e, projectforms::kProjectForms[2]);
           },
       .keepsMixer = false},
  };
  return list;
}

// One road on one song, named after both.
struct RoadCase {
  std::string song;
  Road road;
};

inline void PrintTo(const RoadCase& c, std::ostream* out) {
  *out << c.song << " " << c.road.name;
}

// Every road on every song; with mixerOnly the roads whose projects hold the mixer.
inline std::vector<RoadCase> roadCases(const std::vector<const char*>& songs,
                                       const std::vector<Road>& roads, bool mixerOnly = false) {
  std::vector<RoadCase> cases;
  for (const char* song : songs) {
    for (const Road& road : roads) {
      if (road.keepsMixer || !mixerOnly) cases.push_back({song, road});
    }
  }
  return cases;
}

inline std::string roadCaseName(const testing::TestParamInfo<RoadCase>& info) {
  return info.param.song + "_" + info.param.road.name;
}

}  // namespace sectionroads
