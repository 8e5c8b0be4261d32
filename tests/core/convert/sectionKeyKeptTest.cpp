// A key the user set on a section against every edit that extracts the section again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/calvento.h"
#include "core/project/XmlNodes.h"
#include "tests/core/analysis/realSong.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/sectionNumbers.h"

namespace {

constexpr tTS kThreeFour{0, 3, 4};
constexpr styleEnvPrm kTwoMains{.QlfVersion = 0, .VariCount = 0, .FillAcmp = 1, .indivTS = 1};
constexpr styleEnvPrm kFourMains{.QlfVersion = 1, .VariCount = 1, .FillAcmp = 0, .indivTS = 0};

// One analysis per song and test process, the costly part under the sanitizers; every case
// starts from the undo snapshot taken right after it, whatever the case before left.
struct AnalysedSong {
  calvento engine;
  XmlNodes afterAnalysis;
  std::string problem;
};

AnalysedSong& analysed(const std::string& stem) {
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

const CSecInfo* mainA(const calvento& engine) {
  return engine.anadInfo.fabSec.getSectionByNo(kMainA);
}

u64 barOf(const calvento& engine, const CSecInfo& section) {
  return u64{engine.infoSmf.master.division} * 4 / section.tsD * section.tsN;
}

// Main A gets a meter of its own and its area is refitted, as the beat editor's section mode
// does.
void meterForMainA(calvento& engine, const tTS& ts) {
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
void shiftMainA(calvento& engine, int startBars, int endBars) {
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

void reopenAs(calvento& engine, const projectforms::ProjectForm& form) {
  const std::string path = smfbytes::processTempFolder() + "sectionKeyKept." + form.extension;
  ASSERT_EQ((engine.*form.save)(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ((engine.*form.open)(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
}

struct Road {
  const char* name;
  std::function<void(calvento&)> edit;
};

const std::vector<Road>& roads() {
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
           }},
      {.name = "FourToTwoMainsAndBack",
       .edit =
           [](calvento& e) {
             meterForMainA(e, kThreeFour);
             ASSERT_EQ(e.setStyleEnv(kTwoMains), kOk);
             ASSERT_EQ(e.setStyleEnv(kFourMains), kOk);
           }},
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
           }},
  };
  return list;
}

struct KeyCase {
  std::string song;
  Road road;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.song << " " << c.road.name;
}

std::vector<KeyCase> keyCases() {
  std::vector<KeyCase> cases;
  for (const char* song : {"music003", "music005", "music009"}) {
    for (const Road& road : roads()) cases.push_back({song, road});
  }
  return cases;
}

// A key for Main A that is neither the song's nor the estimate, so that each shows.
u8 keyUnlike(const CSecInfo& section) {
  u8 key = 7;  // G major, then D major, then A major
  while (key == section.keySigSmf || key == section.keySigEst)
    key = static_cast<u8>((key + 7) % 12);
  return key;
}

struct SectionKeys {
  u8 mode, smf, est, inForce;
};

std::map<std::string, SectionKeys> keysOf(const calvento& engine) {
  std::map<std::string, SectionKeys> keys;
  const CFabricateSec& style = engine.anadInfo.fabSec;
  for (const CSecInfo& s : style.sections) {
    keys[s.name] = {s.keySigMode, s.keySigSmf, s.keySigEst,
                    engine.getSecKeySig(static_cast<int>(s.getSecNo()))};
  }
  return keys;
}

class SectionKeyKept : public testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    song_ = &analysed(GetParam().song);
    if (!song_->problem.empty()) GTEST_SKIP() << song_->problem;
    restore();
    ASSERT_NE(mainA(engine()), nullptr);
  }
  // The snapshot brings the style environment back too.
  void restore() { ASSERT_EQ(engine().parseXml(song_->afterAnalysis, true), kOk); }
  calvento& engine() { return song_->engine; }

  AnalysedSong* song_ = nullptr;
};

// The edit renews the song's key and the estimate of every section as it does for one whose
// key was never set, and Main A's own key stays in force, shown and stored.
TEST_P(SectionKeyKept, AKeyTheUserSetStaysInForceAndTheEstimatesAreRenewed) {
  const Road& road = GetParam().road;
  road.edit(engine());
  if (HasFatalFailure()) return;
  const std::map<std::string, SectionKeys> unset = keysOf(engine());

  restore();
  const u8 key = keyUnlike(*mainA(engine()));
  ASSERT_EQ(engine().setSecKeySig(kMainA, key), kOk);
  road.edit(engine());
  if (HasFatalFailure()) return;

  const CSecInfo* section = mainA(engine());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->keySigMode, CSecInfo::kKeySigMan);
  EXPECT_EQ(section->keySigMan, key);
  EXPECT_EQ(engine().getSecKeySig(kMainA), key);
  EXPECT_EQ(section->keyMm, key > 11 ? 1 : 0);
  std::map<std::string, SectionKeys> set = keysOf(engine());
  ASSERT_EQ(set.size(), unset.size());
  const SectionKeys& unsetMainA = unset.at(section->name);
  EXPECT_EQ(section->keySigSmf, unsetMainA.smf);
  EXPECT_EQ(section->keySigEst, unsetMainA.est);
  set.erase(section->name);
  for (const auto& [name, keys] : set) {
    SCOPED_TRACE(name);
    const SectionKeys& other = unset.at(name);
    EXPECT_EQ(keys.mode, other.mode);
    EXPECT_EQ(keys.smf, other.smf);
    EXPECT_EQ(keys.est, other.est);
    EXPECT_EQ(keys.inForce, other.inForce);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, SectionKeyKept, testing::ValuesIn(keyCases()),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return info.param.song + "_" + info.param.road.name;
                         });

std::string exported(calvento& engine, const std::string& name) {
  const std::filesystem::path path = smfbytes::processTempFolder() + name + ".sty";
  EXPECT_EQ(engine.exportSTY(path.wstring()), kOk) << engine.getStrErr();
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SectionKeyExport : public testing::TestWithParam<std::string> {};

// A meter edit that changes no meter leaves the exported style as the key edit made it; the
// song's key in place of the user's changed its chord tables and notes.
TEST_P(SectionKeyExport, AMeterEditLeavesTheStyleAsTheKeyTheUserSetMadeIt) {
  AnalysedSong& song = analysed(GetParam());
  if (!song.problem.empty()) GTEST_SKIP() << song.problem;
  calvento& engine = song.engine;
  ASSERT_EQ(engine.parseXml(song.afterAnalysis, true), kOk);
  const std::string estimated = exported(engine, "estimated");
  ASSERT_EQ(engine.setSecKeySig(kMainA, keyUnlike(*mainA(engine))), kOk);
  const std::string keySet = exported(engine, "keySet");
  ASSERT_FALSE(keySet == estimated) << "the key makes no difference to the style";

  ASSERT_EQ(engine.recalcSectionRangeAsSetStyleTS(engine.mixerMngr.initialSetup.ts), kOk);
  EXPECT_TRUE(exported(engine, "keySetThenMeterEdit") == keySet);
}

INSTANTIATE_TEST_SUITE_P(Songs, SectionKeyExport,
                         testing::Values("music003", "music005", "music009"));

}  // namespace
